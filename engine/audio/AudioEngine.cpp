/*
 * Plays sound files through SDL_mixer and tracks them by id. The static facade forwards to one
 * Mixer, which resolves a path to a cached decoded clip, opening the audio device on the first
 * decode, then reserves a mixer channel and records a Sound. Whether a sound has finished is
 * worked out from the engine clock and the clip's length, not asked of SDL_mixer, so a finished
 * sound keeps its entry and channel until an operation that prunes comes along. Clips are shared
 * between the cache and the sounds playing them. After end() a later play opens the device again.
 */
#include "engine/audio/AudioEngine.h"

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/storage/FileUtils.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>

namespace engine {

namespace {

constexpr const char* kTag = "AudioEngine";
constexpr int kFrequency = 44100;
constexpr int kOutputChannels = 2;
constexpr int kChunkSize = 1024;
constexpr int kInitialMixChannels = 16;

// NaN is caught first because std::clamp would hand it back unchanged: its comparisons with NaN
// are false.
float clampVolume(float volume) {
    if (std::isnan(volume)) {
        return 0.0f;
    }
    return std::clamp(volume, 0.0f, 1.0f);
}

// A decoded file, converted to the device format.
struct Clip {
    // Freed only when neither the cache nor a Sound holds the clip. Copying is deleted because two
    // owners would free the chunk twice.
    Mix_Chunk* chunk = nullptr;
    std::int64_t durationMicros = 0;

    Clip() = default;
    Clip(const Clip&) = delete;
    Clip& operator=(const Clip&) = delete;
    ~Clip() { Mix_FreeChunk(chunk); }
};

struct Sound {
    std::shared_ptr<Clip> clip;
    std::string fullPath;
    int channel = -1;
    bool loop = false;
    bool paused = false;
    float volume = 1.0f;
    float playerVolume = 1.0f;
    // Unpaused time before the last resume, and the clock reading at that resume.
    std::int64_t playedMicros = 0;
    std::int64_t resumedAtMicros = 0;

    // A sound resumed at 2,000,000 and paused at 2,300,000 has played 300,000; resumed again at
    // 5,000,000, it stands at 400,000 when the clock reads 5,100,000. Time spent paused does not
    // count.
    std::int64_t elapsedMicros(std::int64_t now) const {
        return playedMicros + (paused ? 0 : now - resumedAtMicros);
    }
    // A looping sound is never over by itself, so it holds its channel until something releases
    // it.
    bool isOver(std::int64_t now) const { return !loop && elapsedMicros(now) >= clip->durationMicros; }
};

// The state behind the static facade. Sounds are kept by id in start order; a sound that has run its
// length is dropped (and its mixer channel freed) at the start of every operation.
class Mixer {
public:
    static Mixer& instance() {
        static Mixer mixer;
        return mixer;
    }

    int play(const std::string& path, bool loop, float volume, bool withMaster) {
        std::string fullPath;
        // Has to come before freeChannel: obtaining a clip guarantees that the device is open and
        // the channel list filled.
        std::shared_ptr<Clip> clip = clipFor(path, &fullPath);
        if (!clip) {
            return AudioEngine::INVALID_AUDIO_ID;
        }
        prune();
        int channel = freeChannel();
        Sound sound;
        sound.clip = clip;
        sound.fullPath = fullPath;
        sound.channel = channel;
        sound.loop = loop;
        sound.resumedAtMicros = Clock::nowMicros();
        applyVolume(sound, volume, withMaster);
        if (Mix_PlayChannel(channel, clip->chunk, loop ? -1 : 0) < 0) {
            Log::debugf(kTag, "cannot play %s: %s", fullPath.c_str(), Mix_GetError());
            // The Sound never reached _sounds, so prune would not give this channel back.
            _channelBusy[static_cast<std::size_t>(channel)] = false;
            return AudioEngine::INVALID_AUDIO_ID;
        }
        int id = _nextId++;
        _sounds.emplace(id, std::move(sound));
        return id;
    }

    void setVolume(int id, float volume, bool withMaster) {
        if (Sound* sound = find(id)) {
            applyVolume(*sound, volume, withMaster);
        }
    }

    float getVolume(int id) {
        Sound* sound = find(id);
        return sound ? sound->volume : 1.0f;
    }

    float getPlayerVolume(int id) {
        Sound* sound = find(id);
        return sound ? sound->playerVolume : 0.0f;
    }

    // Reapplies the master to each live sound but the excepted one, including sounds that were
    // started with withMaster false.
    void setMasterVolume(float volume, int exceptId) {
        _master = clampVolume(volume);
        prune();
        for (auto& [id, sound] : _sounds) {
            if (id != exceptId) {
                applyVolume(sound, sound.volume, true);
            }
        }
    }

    // Stores the value alone: live sounds keep their level until their volume is applied again.
    void setMasterVolumeValue(float volume) { _master = clampVolume(volume); }
    float master() const { return _master; }

    void pause(Sound& sound) {
        if (sound.paused) {
            return;
        }
        // Read while paused is still false; afterwards elapsedMicros would leave out the stretch
        // since the last resume.
        sound.playedMicros = sound.elapsedMicros(Clock::nowMicros());
        sound.paused = true;
        Mix_Pause(sound.channel);
    }

    void resume(Sound& sound) {
        if (!sound.paused) {
            return;
        }
        sound.resumedAtMicros = Clock::nowMicros();
        sound.paused = false;
        Mix_Resume(sound.channel);
    }

    void stop(int id) {
        prune();
        auto it = _sounds.find(id);
        if (it != _sounds.end()) {
            release(it->second);
            _sounds.erase(it);
        }
    }

    // Runs fn on every live sound whose id is not excepted.
    template <typename Excepted, typename Fn> void forEachExcept(Excepted excepted, Fn fn) {
        prune();
        for (auto& [id, sound] : _sounds) {
            if (!excepted(id)) {
                fn(sound);
            }
        }
    }

    template <typename Excepted> void stopAllExcept(Excepted excepted) {
        prune();
        eraseIf([&](int id, const Sound&) { return !excepted(id); });
    }

    // The pointer leads into the map and stays valid until that sound is erased, which the prune
    // of a later call can do, so it should not be kept.
    Sound* find(int id) {
        prune();
        auto it = _sounds.find(id);
        return it == _sounds.end() ? nullptr : &it->second;
    }

    bool preload(const std::string& path) { return clipFor(path, nullptr) != nullptr; }

    void uncache(const std::string& path) {
        std::string fullPath = FileUtils::getInstance()->fullPathForFilename(path);
        auto it = _clips.find(fullPath);
        if (it == _clips.end()) {
            return;
        }
        // Sounds go first, so their channels are halted before the erase below drops the last
        // reference and frees the chunk.
        eraseIf([&](int, const Sound& sound) { return sound.fullPath == fullPath; });
        _clips.erase(it);
    }

    void uncacheAll() {
        eraseIf([](int, const Sound&) { return true; });
        _clips.clear();
    }

    void end() {
        if (!_open) {
            return;
        }
        // Channels are halted and chunks freed while the mixer is still open.
        uncacheAll();
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        _channelBusy.clear();
        _open = false;
    }

private:
    Mixer() = default;

    bool ensureOpen() {
        if (_open) {
            return true;
        }
        if (!openDevice()) {
            Log::debugf(kTag, "no audio device (%s), using the dummy driver", SDL_GetError());
            // The driver is chosen when the audio subsystem starts, so the hint goes before the
            // second attempt. The dummy driver makes no sound but lets ids and timing work as
            // usual.
            SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
            if (!openDevice()) {
                Log::debugf(kTag, "cannot open the dummy audio driver: %s", SDL_GetError());
                return false;
            }
        }
        Mix_Init(MIX_INIT_MP3);
        _channelBusy.assign(static_cast<std::size_t>(Mix_AllocateChannels(kInitialMixChannels)), false);
        int frequency = 0;
        Uint16 format = 0;
        int channels = 0;
        Mix_QuerySpec(&frequency, &format, &channels);
        // Uses what the device was opened with, which may differ from the request. At 44100 Hz,
        // two channels and 16 bits this is 44100 * 2 * 2 = 176400.
        _bytesPerSecond = static_cast<std::int64_t>(frequency) * channels * (SDL_AUDIO_BITSIZE(format) / 8);
        _open = true;
        return true;
    }

    static bool openDevice() {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            return false;
        }
        if (Mix_OpenAudio(kFrequency, AUDIO_S16SYS, kOutputChannels, kChunkSize) != 0) {
            // Undoes the successful init; with the subsystem still running, a second attempt would
            // keep the same driver.
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        return true;
    }

    // The decoded file from the cache, decoding it on first use. Null (with a log line) when the file
    // is missing, cannot be decoded, or there is no audio at all.
    std::shared_ptr<Clip> clipFor(const std::string& path, std::string* fullPathOut) {
        FileUtils* files = FileUtils::getInstance();
        std::string fullPath = files->fullPathForFilename(path);
        if (fullPath.empty() || !files->isFileExist(fullPath)) {
            Log::debugf(kTag, "sound file not found: %s", path.c_str());
            return nullptr;
        }
        if (fullPathOut) {
            *fullPathOut = fullPath;
        }
        // A hit implies an open device, since clips are added only after ensureOpen and end()
        // empties the cache.
        if (auto it = _clips.find(fullPath); it != _clips.end()) {
            return it->second;
        }
        if (!ensureOpen()) {
            return nullptr;
        }
        Mix_Chunk* chunk = Mix_LoadWAV(fullPath.c_str());
        if (!chunk) {
            Log::debugf(kTag, "cannot decode %s: %s", fullPath.c_str(), Mix_GetError());
            return nullptr;
        }
        auto clip = std::make_shared<Clip>();
        clip->chunk = chunk;
        // alen counts bytes in the device format, so at 176400 bytes per second a chunk of 88200
        // lasts 500,000 microseconds. Multiplying in 64 bits before dividing keeps the fraction of
        // a second.
        clip->durationMicros = static_cast<std::int64_t>(chunk->alen) * Clock::kMicrosPerSecond / _bytesPerSecond;
        _clips.emplace(fullPath, clip);
        return clip;
    }

    void applyVolume(Sound& sound, float volume, bool withMaster) {
        sound.volume = clampVolume(volume);
        // With volume 0.8 and master 0.5 the player volume is 0.4; times MIX_MAX_VOLUME, 128, that
        // is 51.2, rounded to 51. The unscaled volume is kept so that a later master change starts
        // from it, not from a scaled value.
        sound.playerVolume = withMaster ? sound.volume * _master : sound.volume;
        Mix_Volume(sound.channel, static_cast<int>(std::lround(sound.playerVolume * MIX_MAX_VOLUME)));
    }

    // A mixer channel no live sound holds, so the mixer never hands one sound's channel to another.
    int freeChannel() {
        auto it = std::find(_channelBusy.begin(), _channelBusy.end(), false);
        if (it == _channelBusy.end()) {
            std::size_t count = _channelBusy.size();
            // When all 16 are taken the count doubles to 32 and index 16, the first new one, is
            // handed out.
            _channelBusy.resize(static_cast<std::size_t>(Mix_AllocateChannels(static_cast<int>(count * 2))), false);
            it = _channelBusy.begin() + static_cast<std::ptrdiff_t>(count);
        }
        *it = true;
        return static_cast<int>(it - _channelBusy.begin());
    }

    void release(Sound& sound) {
        Mix_HaltChannel(sound.channel);
        _channelBusy[static_cast<std::size_t>(sound.channel)] = false;
    }

    template <typename Pred> void eraseIf(Pred pred) {
        for (auto it = _sounds.begin(); it != _sounds.end();) {
            if (pred(it->first, it->second)) {
                release(it->second);
                it = _sounds.erase(it);
            } else {
                ++it;
            }
        }
    }

    // Sounds that SDL_mixer has already played out still need this, as their channels stay marked
    // busy until released.
    void prune() {
        std::int64_t now = Clock::nowMicros();
        eraseIf([now](int, const Sound& sound) { return sound.isOver(now); });
    }

    bool _open = false;
    std::int64_t _bytesPerSecond = 1;
    std::vector<bool> _channelBusy;
    std::map<std::string, std::shared_ptr<Clip>> _clips;
    std::map<int, Sound> _sounds;
    // Counts up from 0 and is not reset by end(), so an id from before a reopening finds no newer
    // sound.
    int _nextId = 0;
    float _master = 1.0f;
};

} // namespace

int AudioEngine::play(const std::string& path, bool loop, float volume, bool withMaster) {
    return Mixer::instance().play(path, loop, volume, withMaster);
}

void AudioEngine::setVolume(int audioId, float volume, bool withMaster) {
    Mixer::instance().setVolume(audioId, volume, withMaster);
}

float AudioEngine::getVolume(int audioId) { return Mixer::instance().getVolume(audioId); }

float AudioEngine::getPlayerVolume(int audioId) { return Mixer::instance().getPlayerVolume(audioId); }

void AudioEngine::setMasterVolume(float volume, int exceptId) { Mixer::instance().setMasterVolume(volume, exceptId); }

void AudioEngine::setMasterVolumeValue(float volume) { Mixer::instance().setMasterVolumeValue(volume); }

float AudioEngine::getMasterVolume() { return Mixer::instance().master(); }

void AudioEngine::pause(int audioId) {
    if (Sound* sound = Mixer::instance().find(audioId)) {
        Mixer::instance().pause(*sound);
    }
}

void AudioEngine::resume(int audioId) {
    if (Sound* sound = Mixer::instance().find(audioId)) {
        Mixer::instance().resume(*sound);
    }
}

void AudioEngine::stop(int audioId) { Mixer::instance().stop(audioId); }

void AudioEngine::pauseAll(int exceptId) {
    Mixer& mixer = Mixer::instance();
    mixer.forEachExcept([exceptId](int id) { return id == exceptId; }, [&mixer](Sound& s) { mixer.pause(s); });
}

// Also resumes sounds that were paused one by one, as no record is kept of which call paused them.
void AudioEngine::resumeAll(int exceptId) {
    Mixer& mixer = Mixer::instance();
    mixer.forEachExcept([exceptId](int id) { return id == exceptId; }, [&mixer](Sound& s) { mixer.resume(s); });
}

void AudioEngine::stopAll(int exceptId) {
    Mixer::instance().stopAllExcept([exceptId](int id) { return id == exceptId; });
}

void AudioEngine::stopAll(const std::vector<int>& exceptIds) {
    Mixer::instance().stopAllExcept(
        [&exceptIds](int id) { return std::find(exceptIds.begin(), exceptIds.end(), id) != exceptIds.end(); });
}

AudioEngine::AudioState AudioEngine::getState(int audioId) {
    Sound* sound = Mixer::instance().find(audioId);
    if (!sound) {
        // Finished, stopped and never issued ids look the same here, because find prunes before it
        // searches.
        return AudioState::ERROR;
    }
    return sound->paused ? AudioState::PAUSED : AudioState::PLAYING;
}

bool AudioEngine::preload(const std::string& path) { return Mixer::instance().preload(path); }

void AudioEngine::uncache(const std::string& path) { Mixer::instance().uncache(path); }

void AudioEngine::uncacheAll() { Mixer::instance().uncacheAll(); }

void AudioEngine::end() { Mixer::instance().end(); }

} // namespace engine
