/*
 * Plays the game's music and effects through AudioEngine and keeps the state that engine does not
 * hold: the stored mute switches, the current music track and its wanted volume, and the list of
 * registered effects. Effects are registered first, then looked up by key to an index, and played
 * by that index. The music is one looping sound whose id is handed along in the calls that act on
 * the effects as a group. Started sounds are remembered, so those playing can be paused together
 * and later resumed. Fades run as scheduler steps that change a sound's volume until the target is
 * reached.
 */
#include "framework/platform/RKUtils.h"

#include "framework/platform/RKUtilsTimer.h"

#include "engine/audio/AudioEngine.h"
#include "engine/core/Log.h"
#include "engine/scheduler/Scheduler.h"
#include "engine/storage/UserDefault.h"

#include <algorithm>
#include <memory>
#include <utility>

using engine::AudioEngine;
using State = engine::AudioEngine::AudioState;

namespace {

constexpr const char* kMusicMuteKey = "isBGMusicMute";
constexpr const char* kEffectMuteKey = "isEffectMute";
// Lies outside the stored values 0 and 1, so a cache holding it has neither been read nor written
// yet.
constexpr int kNotRead = -1;

// Lets a null pointer be turned into a std::string, which may not be built from null.
const char* orEmpty(const char* text) {
    return text ? text : "";
}

// The cached switch, read from the store on first use.
int& readSwitch(int& cache, const char* key) {
    if (cache == kNotRead) {
        cache = engine::UserDefault::getInstance()->getIntegerForKey(key, 0);
    }
    return cache;
}

// Stores the switch only when it changes against the cache (which is not read first, so the first
// call after start-up always writes). Answers whether it changed.
bool writeSwitch(int& cache, const char* key, bool mute) {
    int value = mute ? 1 : 0;
    if (cache == value) {
        return false;
    }
    cache = value;
    engine::UserDefault* store = engine::UserDefault::getInstance();
    store->setIntegerForKey(key, value);
    store->flush();
    return true;
}

} // namespace

int RKUtils::s_bgMusicMute = kNotRead;
int RKUtils::s_effectMute = kNotRead;
// The volume the music should have when it is not muted. It is kept up to date during mute, so
// unmuting has a value to return to.
float RKUtils::s_bgMusicVolume = 1.0f;
int RKUtils::s_bgMusicEffectId = AudioEngine::INVALID_AUDIO_ID;
std::string RKUtils::s_currentBGMusic;
bool RKUtils::s_bgMusicIsPlaying = false;
std::vector<std::string> RKUtils::s_effectKeyVector;
// Parallel to s_effectKeyVector: entry i here is the path for key i there, so both must grow and
// shrink together.
std::vector<std::string> RKUtils::s_effectVector;
bool RKUtils::s_volume0Mute = true;
int RKUtils::s_fadeCounter = 0;
std::vector<int> RKUtils::s_startedSounds;
std::vector<int> RKUtils::s_pausedByBackground;

// ---- switches

bool RKUtils::getIsBGMusicMute() {
    return readSwitch(s_bgMusicMute, kMusicMuteKey) == 1;
}

void RKUtils::setIsBGMusicMute(bool mute) {
    if (!writeSwitch(s_bgMusicMute, kMusicMuteKey, mute)) {
        return;
    }
    // Muting only turns the music down and does not stop it; unmuting brings back the wanted
    // volume at the point the track has reached.
    if (s_bgMusicIsPlaying && s_bgMusicEffectId != AudioEngine::INVALID_AUDIO_ID) {
        AudioEngine::setVolume(s_bgMusicEffectId, mute ? 0.0f : s_bgMusicVolume, false);
    }
}

bool RKUtils::getIsEffectMute() {
    return readSwitch(s_effectMute, kEffectMuteKey) == 1;
}

void RKUtils::setIsEffectMute(bool mute) {
    if (writeSwitch(s_effectMute, kEffectMuteKey, mute)) {
        AudioEngine::setMasterVolume(mute ? 0.0f : 1.0f, s_bgMusicEffectId);
    }
}

void RKUtils::setVolume0ToMute(bool mute) {
    s_volume0Mute = mute;
}

// ---- music

int RKUtils::playBackgroundMusic(const char* path, float volume) {
    std::string file = orEmpty(path);
    // Asking again for the track that is still alive keeps it running from where it is, and the
    // volume passed in is then ignored. ERROR is the state this class treats as a sound that is
    // gone, so a dead track is started anew.
    if (file == s_currentBGMusic && AudioEngine::getState(s_bgMusicEffectId) != State::ERROR) {
        return s_bgMusicEffectId;
    }
    s_currentBGMusic = file;
    s_bgMusicIsPlaying = true;
    s_bgMusicVolume = volume;
    AudioEngine::stop(s_bgMusicEffectId);
    s_bgMusicEffectId = AudioEngine::play(file, true, getIsBGMusicMute() ? 0.0f : volume, false);
    rememberStartedSound(s_bgMusicEffectId);
    return s_bgMusicEffectId;
}

void RKUtils::stopBackgroundMusic() {
    AudioEngine::stop(s_bgMusicEffectId);
    s_bgMusicEffectId = AudioEngine::INVALID_AUDIO_ID;
    s_bgMusicIsPlaying = false;
    // With the name forgotten, the next request for the same file no longer matches the current
    // track.
    s_currentBGMusic.clear();
}

void RKUtils::setBackgroundMusicVolume(float volume) {
    s_bgMusicVolume = volume;
    // While muted, only the wanted volume is recorded; it becomes audible when the switch is
    // turned off.
    if (!getIsBGMusicMute()) {
        AudioEngine::setVolume(s_bgMusicEffectId, volume, false);
    }
}

float RKUtils::getBackgroundMusicVolume() {
    return s_bgMusicVolume;
}

void RKUtils::pauseBackgroundMusic() {
    AudioEngine::pause(s_bgMusicEffectId);
}

void RKUtils::resumeBackgroundMusic() {
    AudioEngine::resume(s_bgMusicEffectId);
}

int RKUtils::getBackgroundMusicId() {
    return s_bgMusicEffectId;
}

// ---- effects

void RKUtils::addEffect(const char* path) {
    addEffect(getEffectKeyByFileName(orEmpty(path)).c_str(), path);
}

void RKUtils::addEffect(const char* key, const char* path) {
    if (!fileExists(path)) {
        engine::Log::debugf("RKUtils", "WARNING addEffect: Not found sound file: %s", orEmpty(path));
        return;
    }
    s_effectKeyVector.emplace_back(orEmpty(key));
    s_effectVector.emplace_back(path);
    AudioEngine::preload(path);
}

void RKUtils::addEffectOnce(const char* path) {
    // Sameness is judged by key, not by path: file names click.mp3 and click.ogg both give the key
    // "click", so the second is not added.
    if (getEffectIndexByKey(getEffectKeyByFileName(orEmpty(path)).c_str()) < 0) {
        addEffect(path);
    }
}

int RKUtils::getEffectIndexByKey(const char* key) {
    auto found = std::find(s_effectKeyVector.begin(), s_effectKeyVector.end(), orEmpty(key));
    // Returns the first match, or -1, which the play methods answer with the invalid id.
    return found == s_effectKeyVector.end() ? -1 : static_cast<int>(found - s_effectKeyVector.begin());
}

std::string RKUtils::getEffectKeyByFileName(const std::string& path) {
    std::string name = getFileName(path.c_str());
    // Cuts at the last dot only: "click.v2.mp3" becomes "click.v2". Without a dot rfind gives
    // npos, and the whole name is kept.
    return name.substr(0, name.rfind('.'));
}

std::string RKUtils::getEffectFileNameByKey(const char* key) {
    int index = getEffectIndexByKey(key);
    return index < 0 ? std::string() : s_effectVector[static_cast<std::size_t>(index)];
}

int RKUtils::playEffect(const char* key, bool loop, float volume) {
    return playEffectByIndex(getEffectIndexByKey(key), loop, volume);
}

int RKUtils::playEffectForce(const char* key, bool loop, float volume) {
    return playEffectForceByIndex(getEffectIndexByKey(key), loop, volume);
}

int RKUtils::playEffectByIndex(int index, bool loop, float volume) {
    if (getIsEffectMute()) {
        AudioEngine::setMasterVolumeValue(0.0f); // the effect starts silently and still has an id
    }
    return playEffectForceByIndex(index, loop, volume);
}

int RKUtils::playEffectForceByIndex(int index, bool loop, float volume) {
    // Catches the -1 of a failed key lookup as well as an index past the end of the list.
    if (index < 0 || index >= static_cast<int>(s_effectVector.size())) {
        return AudioEngine::INVALID_AUDIO_ID;
    }
    int id = AudioEngine::play(s_effectVector[static_cast<std::size_t>(index)], loop, volume, true);
    rememberStartedSound(id);
    return id;
}

void RKUtils::stopEffect(int id) {
    AudioEngine::stop(id);
}

void RKUtils::pauseEffect(int id) {
    AudioEngine::pause(id);
}

void RKUtils::resumeEffect(int id) {
    AudioEngine::resume(id);
}

void RKUtils::stopAllEffect() {
    AudioEngine::stopAll(s_bgMusicEffectId);
}

void RKUtils::pauseAllEffect() {
    AudioEngine::pauseAll(s_bgMusicEffectId);
}

void RKUtils::resumeAllEffect() {
    AudioEngine::resumeAll(s_bgMusicEffectId);
}

void RKUtils::stopAllEffectExcept(const std::vector<int>& ids) {
    // Works on a copy because the music id has to join the caller's constant list of sounds to
    // keep.
    std::vector<int> kept = ids;
    kept.push_back(s_bgMusicEffectId);
    AudioEngine::stopAll(kept);
}

void RKUtils::stopAllEffectExcept(std::initializer_list<int> ids) {
    stopAllEffectExcept(std::vector<int>(ids));
}

bool RKUtils::isEffectPlaying(int id) {
    State state = AudioEngine::getState(id);
    // A sound still being set up counts as playing, so pauseSound3x also catches one that was
    // started a moment ago.
    return state == State::INITIALIZING || state == State::PLAYING;
}

bool RKUtils::isEffectPaused(int id) {
    return AudioEngine::getState(id) == State::PAUSED;
}

bool RKUtils::isEffectPlayingOrPaused(int id) {
    return AudioEngine::getState(id) != State::ERROR;
}

void RKUtils::releaseEffect(const char* path) {
    AudioEngine::uncache(orEmpty(path));
}

void RKUtils::releaseEffectByKey(const char* key) {
    int index = getEffectIndexByKey(key);
    if (index >= 0) {
        // Only the cached audio is dropped. The key and path stay registered, so the effect can
        // still be found and played by key, unlike after clearAllEffectExcept.
        AudioEngine::uncache(s_effectVector[static_cast<std::size_t>(index)]);
    }
}

void RKUtils::clearAllEffectExcept(const std::vector<std::string>& paths) {
    // Key and path leave together, at the same index, so the two lists never drift apart.
    for (std::size_t i = s_effectVector.size(); i-- > 0;) {
        if (std::find(paths.begin(), paths.end(), s_effectVector[i]) != paths.end()) {
            continue;
        }
        AudioEngine::uncache(s_effectVector[i]);
        s_effectVector.erase(s_effectVector.begin() + static_cast<std::ptrdiff_t>(i));
        s_effectKeyVector.erase(s_effectKeyVector.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void RKUtils::clearAllEffectExcept(std::initializer_list<const char*> paths) {
    std::vector<std::string> kept;
    for (const char* path : paths) {
        if (path) {
            kept.emplace_back(path);
        }
    }
    clearAllEffectExcept(kept);
}

void RKUtils::clearEffect() {
    clearAllEffectExcept(std::vector<std::string>());
}

void RKUtils::clearAllEffect() {
    clearEffect();
}

// ---- whole-game sound

void RKUtils::pauseGameSound() {
    AudioEngine::setMasterVolume(0.0f);
}

// The music and the effects are brought back separately, because each has its own mute switch and
// a muted one must stay silent.
void RKUtils::resumeGameSound() {
    if (!getIsBGMusicMute()) {
        AudioEngine::setVolume(s_bgMusicEffectId, s_bgMusicVolume, false);
    }
    if (!getIsEffectMute()) {
        AudioEngine::setMasterVolume(1.0f, s_bgMusicEffectId);
    }
}

void RKUtils::pauseSound3x() {
    for (int id : s_startedSounds) {
        // Sounds the game had already paused are not listed, so resumeSound leaves them paused.
        if (isEffectPlaying(id)) {
            AudioEngine::pause(id);
            s_pausedByBackground.push_back(id);
        }
    }
}

void RKUtils::resumeSound() {
    for (int id : s_pausedByBackground) {
        AudioEngine::resume(id);
    }
    s_pausedByBackground.clear();
}

void RKUtils::rememberStartedSound(int id) {
    if (id == AudioEngine::INVALID_AUDIO_ID) {
        return;
    }
    // Drops the ids of ended sounds before adding a new one, so the list does not grow with every
    // sound ever played.
    std::erase_if(s_startedSounds, [](int started) { return AudioEngine::getState(started) == State::ERROR; });
    s_startedSounds.push_back(id);
}

// ---- fades

namespace {
// Progress of one fade. It is held by shared pointer because the step is a copyable callback: its
// copies then all advance the same elapsed time. The first six members are filled in this order by
// the braces in setEffectVolumeFadeTo.
struct Fade {
    int id;
    float duration;
    float target;
    bool stopAtEnd;
    std::function<void()> done;
    std::string key;
    bool started = false;
    float start = 0.0f;
    float elapsed = 0.0f;
};
} // namespace

// While the music is muted its fade makes no sound change, yet the fade goes on counting and still
// ends on time.
void RKUtils::applyFadeStep(int id, float volume) {
    if (id != s_bgMusicEffectId) {
        AudioEngine::setVolume(id, volume, true);
    } else if (!getIsBGMusicMute()) {
        // The music is heard past the master everywhere else; a fade keeps it so.
        AudioEngine::setVolume(id, volume, false);
    }
}

std::string RKUtils::setEffectVolumeFadeTo(int id, float duration, float target, float delay, bool stopAtEnd,
                                           std::function<void()> done) {
    auto fade = std::make_shared<Fade>(Fade{id, duration, target, stopAtEnd, std::move(done),
                                            stringAddInt("_effectTimer", ++s_fadeCounter, 1)});
    RKUtilsTimer* timer = RKUtilsTimer::getInstance();
    auto step = [fade, timer](float dt) {
        const bool isMusic = fade->id == s_bgMusicEffectId;
        const bool finished = AudioEngine::getState(fade->id) == State::ERROR;
        // The start volume is read at the first step, not when the fade is requested, so changes
        // made during the delay are respected. That step adds no time. Muted music starts from its
        // wanted volume, since its actual one is 0.
        if (!finished && !fade->started) {
            fade->started = true;
            fade->start = isMusic && getIsBGMusicMute() ? s_bgMusicVolume : AudioEngine::getVolume(fade->id);
        } else {
            fade->elapsed += dt;
        }
        // Linear blend: from 1.0 to 0.0 over 2 seconds, 0.5 seconds in gives 1.0 + 0.25 * -1.0 =
        // 0.75. A duration of 0 fails this test at the first step, so it goes straight to the
        // target and never divides by zero.
        if (!finished && fade->elapsed < fade->duration) {
            applyFadeStep(fade->id, fade->start + fade->elapsed / fade->duration * (fade->target - fade->start));
            return;
        }
        if (!finished) {
            applyFadeStep(fade->id, fade->target);
            if (isMusic) {
                // Makes the faded value the wanted volume, so a later unmute or resumeGameSound
                // does not jump back to the old one.
                s_bgMusicVolume = fade->target;
            }
            if (fade->stopAtEnd && isMusic) {
                // Music needs the full stop, which also clears the track name and id, not just the
                // engine call.
                stopBackgroundMusic();
            } else if (fade->stopAtEnd) {
                AudioEngine::stop(fade->id);
            }
        }
        // Also reached when the sound ended before the fade did, so a waiting caller is still
        // told.
        if (fade->done) {
            fade->done();
        }
        // The step is scheduled to repeat forever, so it has to remove itself here.
        engine::Scheduler::getInstance()->unschedule(fade->key, timer);
    };
    engine::Scheduler::getInstance()->schedule(step, timer, 0.0f, engine::Scheduler::REPEAT_FOREVER, delay, false,
                                               fade->key);
    return fade->key;
}

std::string RKUtils::stopEffectFadeOut(int id, float duration, float delay, std::function<void()> done) {
    return setEffectVolumeFadeTo(id, duration, 0.0f, delay, true, std::move(done));
}

// The sound stays at the volume of the last step. The done callback is not run, the sound is not
// stopped, and for music the wanted volume keeps its value from before the fade.
void RKUtils::breakEffectVolumeFade(const std::string& key) {
    engine::Scheduler::getInstance()->unschedule(key, RKUtilsTimer::getInstance());
}
