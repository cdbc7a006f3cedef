#pragma once

#include "engine/core/Ref.h"
#include "game/shell/ConParam.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Plays sound keys ("Group:name") of a static table through the audio manager: registers a key's files
// on first use, picks one file per play, refuses a key while a key of its exclusion list sounds, and
// runs delayed starts and timed stops on its own 0.1 s timer (scheduled by the first play). T is the
// table's row type. Main thread only. The members are compiled once, in KVAudioControllerT.cpp, for
// SoundTemplate: the one table that plays.
template <typename T>
class KVAudioControllerT : public engine::Ref {
public:
    KVAudioControllerT() = default;
    ~KVAudioControllerT() override;

    // Plays the key with its row's values; -1 for a key without a row.
    int play(const std::string& key);
    // The caller's values take the place of the row's; a null row is looked up. Answers the id started
    // now, the key's previous id when the start is delayed, or -1 when the key has no row or is refused.
    int play(const std::string& key, float duration, float delay, bool loop, T* row, float volume);
    // Loops one of the key's files as the music track; a volume of -1 takes the row's.
    void playBackgroundMusic(const std::string& key, float volume = -1.0f);
    // Told of every play request before it is judged, refused ones included (tests count requests
    // this way); an empty function stops telling.
    using PlayObserver = std::function<void(const std::string& key)>;
    void setPlayObserver(PlayObserver observer) { _playObserver = std::move(observer); }

    // A timed key counts as playing until its stop, even when its file has ended.
    bool isPlaying(const std::string& key) const;

    // Registers the files of every key of a group ("Common", or a whole key).
    void preload(const std::string& group);
    void preloadOne(const std::string& key);

    // Ends the key's sound at once and drops its pending start or stop.
    void stop(const std::string& key);
    // Stops every effect and drops every pending start and stop; files stay registered.
    void stopAllEffect();
    // stopAllEffect, then forgets every key, unregisters every file from the audio manager and stops the
    // tick until the next play.
    void clearAll();

    ConParam* getFreeConParam(const std::string& key);
    std::string getSoundFilePath(const std::string& key, T* row);
    // Appends the parts of the text between separators; an empty text gives one empty part.
    static void split(const std::string& text, char separator, std::vector<std::string>& pieces);

    void tick(float elapsed);

private:
    void notifyPlay(const std::string& key);
    void startTickOnce();
    bool isExcluded(const T& row) const;
    int chooseFileIndex(const std::string& key, const std::string& mode, int fileCount);
    void start(ConParam& param);
    void markAllDone();

    std::map<std::string, std::unique_ptr<ConParam>> _conParams;
    // File path to the number of keys that registered it.
    std::map<std::string, int> _registeredFiles;
    // The index reached ("Order") or chosen last ("NoRepetitionRandom") per key.
    std::map<std::string, int> _fileIndexes;
    bool _tickStarted = false;
    PlayObserver _playObserver;
};
