/*
 * Turns play requests into effects of the audio manager and keeps one ConParam per key, holding
 * its last audio id, its state and its remaining times. A request is reported to the observer,
 * checked against the exclusions, has its files registered, and then starts at once or waits for
 * the tick. The tick counts delays and durations down and starts or stops the sounds. The states,
 * the file counts and the chosen indexes live until clearAll, after which each key begins anew.
 */
#include "game/shell/KVAudioControllerT.h"

#include "engine/scheduler/Scheduler.h"
#include "framework/platform/RKUtils.h"
#include "game/shell/SoundTemplate.h"


namespace {

constexpr const char* kTickKey = "KVAudioControllerT::tick";
constexpr float kTickInterval = 0.1f;
// This state is passing: play turns it into kDone right after the start, since a sound without a
// duration ends without the tick's help.
constexpr int kStartNow = 0;
constexpr int kWaiting = 1;
constexpr int kTimed = 2;
constexpr int kDone = 3;

} // namespace

template <typename T>
KVAudioControllerT<T>::~KVAudioControllerT() {
    // The scheduled function captures this object, so it has to be gone before the members are
    // destroyed.
    if (_tickStarted) {
        engine::Scheduler::getInstance()->unschedule(kTickKey, this);
    }
}

template <typename T>
void KVAudioControllerT<T>::notifyPlay(const std::string& key) {
    if (_playObserver) {
        _playObserver(key);
    }
}

template <typename T>
int KVAudioControllerT<T>::play(const std::string& key) {
    T* row = T::find(key);
    if (!row) {
        // Reported here because the other overload, which reports for itself, is not reached.
        // Either way the observer hears of a request once.
        notifyPlay(key);
        return -1;
    }
    return play(key, row->duration, row->delay, row->loop, row, row->volume);
}

template <typename T>
int KVAudioControllerT<T>::play(const std::string& key, float duration, float delay, bool loop, T* row,
                                float volume) {
    notifyPlay(key);
    startTickOnce();
    if (!row) {
        row = T::find(key);
        if (!row) {
            return -1;
        }
    }
    // Judged before the files are registered, so a refused key changes no state of its own.
    if (isExcluded(*row)) {
        return -1;
    }
    preloadOne(key);
    std::string path = getSoundFilePath(key, row);
    // The record still holds the previous start. Its loop flag and audio id must be read before
    // the new values overwrite them.
    ConParam& param = *getFreeConParam(key);
    // A loop never ends by itself: left running it would sound on under the new start.
    if (param.loop) {
        RKUtils::stopEffect(param.audioId);
    }
    // A delay takes precedence over a duration: delay 0.5 with duration 2 waits, and the tick
    // makes it timed later. Delay 0 with duration 2 is timed at once, and 0 with 0 just starts.
    param.state = delay > 0 ? kWaiting : (duration > 0 ? kTimed : kStartNow);
    param.effectKey = RKUtils::getEffectKeyByFileName(path);
    param.loop = loop;
    param.duration = duration;
    param.delay = delay;
    param.volume = volume;
    if (param.state != kWaiting) {
        start(param);
        if (param.state == kStartNow) {
            param.state = kDone;
        }
    }
    return param.audioId;
}

template <typename T>
void KVAudioControllerT<T>::playBackgroundMusic(const std::string& key, float volume) {
    T* row = T::find(key);
    if (!row) {
        return;
    }
    // This picks through the same per-key index as play, so in "Order" mode a music start also
    // moves the key on to its next file.
    std::string path = getSoundFilePath(key, row);
    RKUtils::playBackgroundMusic(path.c_str(), volume == -1.0f ? row->volume : volume);
}

template <typename T>
bool KVAudioControllerT<T>::isPlaying(const std::string& key) const {
    auto found = _conParams.find(key);
    if (found == _conParams.end()) {
        return false;
    }
    const ConParam& param = *found->second;
    // A key still waiting for its delay does not count by its state; it counts if the effect of
    // its previous id still sounds.
    return param.state == kTimed || RKUtils::isEffectPlaying(param.audioId);
}

template <typename T>
void KVAudioControllerT<T>::preload(const std::string& group) {
    // A copy: the table's listing is shared with every other reader.
    const std::vector<T*> rows = T::Lis(group);
    for (const T* row : rows) {
        preloadOne(row->key);
    }
}

template <typename T>
void KVAudioControllerT<T>::preloadOne(const std::string& key) {
    if (_conParams.contains(key)) {
        return;
    }
    const T* row = T::find(key);
    if (!row) {
        return;
    }
    // The record doubles as the mark that the key's files are registered, which is why play calls
    // preloadOne before it asks for the record itself. Created the other way round, the check
    // above would skip the registration.
    getFreeConParam(key);
    std::vector<std::string> files;
    split(row->files, ':', files);
    for (const std::string& file : files) {
        auto [entry, isNew] = _registeredFiles.try_emplace(file, 0);
        if (isNew) {
            RKUtils::addEffect(file.c_str());
        }
        ++entry->second;
    }
}

template <typename T>
void KVAudioControllerT<T>::stop(const std::string& key) {
    auto found = _conParams.find(key);
    if (found == _conParams.end()) {
        return;
    }
    // Without this a waiting key would still start on a later tick.
    found->second->state = kDone;
    RKUtils::stopEffect(found->second->audioId);
}

template <typename T>
void KVAudioControllerT<T>::stopAllEffect() {
    markAllDone();
    RKUtils::stopAllEffect();
}

template <typename T>
void KVAudioControllerT<T>::clearAll() {
    stopAllEffect();
    _conParams.clear();
    RKUtils::clearAllEffect();
    _registeredFiles.clear();
    _fileIndexes.clear();
    // The next play starts the tick again, also on a scheduler that was reset meanwhile.
    if (_tickStarted) {
        engine::Scheduler::getInstance()->unschedule(kTickKey, this);
        _tickStarted = false;
    }
}

template <typename T>
ConParam* KVAudioControllerT<T>::getFreeConParam(const std::string& key) {
    // The map owns the record through a pointer, so the address stays valid while other keys are
    // added, until clearAll.
    std::unique_ptr<ConParam>& param = _conParams[key];
    if (!param) {
        param = std::make_unique<ConParam>();
    }
    return param.get();
}

template <typename T>
std::string KVAudioControllerT<T>::getSoundFilePath(const std::string& key, T* row) {
    if (!row) {
        row = T::find(key);
        if (!row) {
            return "";
        }
    }
    std::vector<std::string> files;
    split(row->files, ':', files);
    // split gives at least one piece, even for an empty text, so there is a file to choose from.
    return files[static_cast<std::size_t>(chooseFileIndex(key, row->mode, static_cast<int>(files.size())))];
}

template <typename T>
int KVAudioControllerT<T>::chooseFileIndex(const std::string& key, const std::string& mode, int fileCount) {
    const int randomChoice = RKUtils::randomInt(fileCount);
    auto recorded = _fileIndexes.find(key);
    if (mode == "Order") {
        if (recorded == _fileIndexes.end()) {
            _fileIndexes[key] = 0;
            return 0;
        }
        int& index = recorded->second;
        // With three files the plays give 0, 1, 2 and then 0 again.
        index = index + 1 >= fileCount ? 0 : index + 1;
        return index;
    }
    if (mode == "NoRepetitionRandom") {
        if (recorded == _fileIndexes.end()) {
            _fileIndexes[key] = randomChoice;
            return randomChoice;
        }
        if (fileCount == 1) {
            return 0;
        }
        std::vector<int> others;
        for (int index = 0; index < fileCount; ++index) {
            if (index != recorded->second) {
                others.push_back(index);
            }
        }
        // Draws among the remaining indexes: with three files and 1 played last, others is {0, 2}
        // and the draw is over two places. The single-file case returned earlier because others
        // would be empty.
        recorded->second = others[static_cast<std::size_t>(RKUtils::randomInt(fileCount - 1))];
        return recorded->second;
    }
    return randomChoice;
}

template <typename T>
void KVAudioControllerT<T>::split(const std::string& text, char separator, std::vector<std::string>& pieces) {
    std::string::size_type begin = 0;
    for (std::string::size_type at = text.find(separator); at != std::string::npos;
         at = text.find(separator, begin)) {
        pieces.push_back(text.substr(begin, at - begin));
        begin = at + 1;
    }
    // The rest after the last separator is a piece too: "a:b" gives "a" and "b", and "a:" gives
    // "a" and an empty piece.
    pieces.push_back(text.substr(begin));
}

template <typename T>
void KVAudioControllerT<T>::tick(float elapsed) {
    for (auto& [key, param] : _conParams) {
        if (param->state == kWaiting) {
            // With ticks of 0.1 s a delay of 0.25 falls to 0.15, 0.05 and -0.05, so the sound
            // starts on the third tick. A duration begins to count on the tick after the start.
            param->delay -= elapsed;
            if (param->delay <= 0) {
                start(*param);
                param->state = param->duration > 0 ? kTimed : kDone;
            }
        } else if (param->state == kTimed) {
            param->duration -= elapsed;
            if (param->duration < 0) {
                RKUtils::stopEffect(param->audioId);
                param->state = kDone;
            }
        }
    }
}

template <typename T>
void KVAudioControllerT<T>::startTickOnce() {
    if (_tickStarted) {
        return;
    }
    RKUtils::randomize();
    engine::Scheduler::getInstance()->schedule([this](float elapsed) { tick(elapsed); }, this, kTickInterval,
                                               engine::Scheduler::REPEAT_FOREVER, 0.0f, false, kTickKey);
    _tickStarted = true;
}

template <typename T>
bool KVAudioControllerT<T>::isExcluded(const T& row) const {
    if (row.exclusion.empty()) {
        return false;
    }
    std::vector<std::string> names;
    // Names are compared exactly as split, so a space after a comma would be part of the name.
    split(row.exclusion, ',', names);
    for (const std::string& name : names) {
        auto found = _conParams.find(name);
        if (found != _conParams.end() &&
            (found->second->state == kTimed || RKUtils::isEffectPlayingOrPaused(found->second->audioId))) {
            return true;
        }
    }
    return false;
}

template <typename T>
void KVAudioControllerT<T>::start(ConParam& param) {
    param.audioId = RKUtils::playEffect(param.effectKey.c_str(), param.loop, param.volume);
}

template <typename T>
void KVAudioControllerT<T>::markAllDone() {
    // Has to cover waiting keys too, because stopping the effects alone would not cancel their
    // starts.
    for (auto& entry : _conParams) {
        entry.second->state = kDone;
    }
}

// The member bodies are visible in this file alone, so another row type needs its own line here to
// link.
template class KVAudioControllerT<SoundTemplate>;
