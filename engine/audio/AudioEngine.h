#pragma once

#include <string>
#include <vector>

namespace engine {

// The one audio engine of the program: music and effects share one id space, and ids are never reused
// during a run. Files are decoded whole when first played or preloaded and kept in a cache by full path.
//
// A sound's state follows the engine clock and the decoded length of its file, not the sound card, so
// with the virtual clock a sound that is n microseconds long ends exactly n microseconds (of unpaused
// time) after it started. Without a usable audio device SDL's dummy driver stands in and nothing else
// changes. Operations on an unknown or finished id do nothing. Main thread only.
class AudioEngine {
public:
    static constexpr int INVALID_AUDIO_ID = -1;

    enum class AudioState : int {
        ERROR = -1, // unknown or finished
        INITIALIZING = 0,
        PLAYING = 1,
        PAUSED = 2,
    };

    // Starts a file (through the resource roots); answers its id, or INVALID_AUDIO_ID when the file is
    // missing or cannot be decoded. The volume is clamped to 0..1 and stored; the player gets it times
    // the master volume when withMaster is set, alone otherwise.
    static int play(const std::string& path, bool loop = false, float volume = 1.0f, bool withMaster = true);

    // Stores the clamped volume and sets the player to it, times the master when withMaster is set.
    static void setVolume(int audioId, float volume, bool withMaster = true);
    // The stored volume; 1 for an unknown id.
    static float getVolume(int audioId);
    // What the player was last set to (stored volume, with or without the master); 0 for an unknown id.
    static float getPlayerVolume(int audioId);

    // Stores the clamped master volume and sets every sound but exceptId to its stored volume times the
    // master, whichever way it was started. INVALID_AUDIO_ID excepts none.
    static void setMasterVolume(float volume, int exceptId = INVALID_AUDIO_ID);
    // Stores the master volume only; sounds started or set with the master later use it.
    static void setMasterVolumeValue(float volume);
    static float getMasterVolume();

    static void pause(int audioId);
    static void resume(int audioId);
    static void stop(int audioId);
    // Every sound, or every sound but one.
    static void pauseAll(int exceptId = INVALID_AUDIO_ID);
    static void resumeAll(int exceptId = INVALID_AUDIO_ID);
    static void stopAll(int exceptId = INVALID_AUDIO_ID);
    // Every sound whose id is not listed.
    static void stopAll(const std::vector<int>& exceptIds);

    // Decoding is synchronous, so a started sound is playing at once; INITIALIZING is never reported.
    static AudioState getState(int audioId);

    // Decodes a file into the cache; false when it is missing or cannot be decoded.
    static bool preload(const std::string& path);
    // Drops a file from the cache, stopping the sounds that play it.
    static void uncache(const std::string& path);
    static void uncacheAll();

    // Stops everything, empties the cache and closes the device (it reopens on the next use). The id
    // count goes on, so ids stay unique across an end.
    static void end();
};

} // namespace engine
