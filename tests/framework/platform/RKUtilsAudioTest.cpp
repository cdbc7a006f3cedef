/*
 * Plays real sound files through RKUtils and checks the outcome in AudioEngine, covering the
 * effect registry, background music, mute switches, pausing and fades. The fixture writes silent
 * WAV files into the resource folder and starts a scene; a test then registers effects, plays them
 * by key and advances frames to move time on. The switches live both in RKUtils' static cache and
 * in UserDefault, so some tests change one behind the other's back to see which is used. Volumes
 * are read with getPlayerVolume where muting matters, and with getVolume in the effect fades.
 */
#include "framework/platform/RKUtils.h"

#include "tests/support/SoundFixture.h"
#include "tests/support/WavFile.h"

#include "engine/audio/AudioEngine.h"
#include "engine/storage/UserDefault.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using engine::AudioEngine;
using engine::UserDefault;
using State = engine::AudioEngine::AudioState;
namespace fs = std::filesystem;

// A silent 16-bit stereo WAV at 44100 Hz lasting `seconds`.
void writeWav(const fs::path& path, double seconds) {
    const engine::test::WavFile format(2, 16, 44100);
    // The cast drops a partial frame. Two seconds give 88200 frames of 4 bytes, and zero bytes are
    // silence in signed 16-bit samples.
    const auto frames = static_cast<std::uint32_t>(seconds * 44100);
    format.write(path, std::string(frames * format.bytesPerFrame(), '\0'));
}

// Gives each test two music tracks of 2 s and two effects of 1 s. The lengths matter where a sound
// is not looped: the test of a fade on an ended sound relies on pop.wav running out after 1 s.
class RKUtilsAudioTest : public engine::test::SoundFixture {
protected:
    RKUtilsAudioTest() { configure({.withGL = false}); }

    void SetUp() override {
        SoundFixture::SetUp();
        // The folder has to exist before the WAV files can be written into it.
        fs::create_directories(resourceDir() / "sound");
        writeWav(resourceDir() / "sound" / "music.wav", 2.0);
        writeWav(resourceDir() / "sound" / "other.wav", 2.0);
        writeWav(resourceDir() / "sound" / "pop.wav", 1.0);
        writeWav(resourceDir() / "sound" / "ding.wav", 1.0);
        runScene();
    }

    fs::path storeFile() const { return UserDefault::getInstance()->getFilePath(); }
};

TEST_F(RKUtilsAudioTest, SwitchesAreStoredOnlyWhenTheyChange) {
    UserDefault* store = UserDefault::getInstance();
    store->setStringForKey("isEffectMute", "1"); // reads as 1; the store rewrites it only when asked to
    // With the file gone, its reappearance after the next call proves that the store was written.
    fs::remove(storeFile());
    RKUtils::setIsEffectMute(true);
    EXPECT_TRUE(fs::exists(storeFile())) << "the first call after start-up writes, the cache was not read";

    // Putting 0 into the store behind RKUtils' back makes a second write visible: had the repeated
    // call stored its value, the key would read 1.
    store->setIntegerForKey("isEffectMute", 0);
    RKUtils::setIsEffectMute(true);
    EXPECT_EQ(store->getIntegerForKey("isEffectMute", -1), 0) << "the cached value again writes nothing";

    RKUtils::setIsBGMusicMute(true);
    RKUtils::setIsEffectMute(false);
    UserDefault::getInstance()->reload();
    // The fallback -1 differs from both switch values, so a key that was never written fails here
    // instead of passing as "off".
    EXPECT_EQ(UserDefault::getInstance()->getIntegerForKey("isBGMusicMute", -1), 1);
    EXPECT_EQ(UserDefault::getInstance()->getIntegerForKey("isEffectMute", -1), 0);

    // After the reset the getters can no longer answer from the cached switches and must return
    // what was stored: 1 for music, 0 for effects.
    RKUtils::reset();
    EXPECT_TRUE(RKUtils::getIsBGMusicMute()) << "read back from the store in a later run";
    EXPECT_FALSE(RKUtils::getIsEffectMute());
}

TEST_F(RKUtilsAudioTest, SwitchesDefaultToSoundOn) {
    EXPECT_FALSE(RKUtils::getIsBGMusicMute());
    EXPECT_FALSE(RKUtils::getIsEffectMute());
    // The switch is cached as an integer, with 0 meaning not muted.
    EXPECT_EQ(RKUtils::s_bgMusicMute, 0);
}

TEST_F(RKUtilsAudioTest, MutedEffectsPlaySilentlyAndComeUpWhenSwitchedOn) {
    // With one argument the key is the file name without folder and extension, here "pop"; with
    // two arguments the caller picks the key.
    RKUtils::addEffect("sound/pop.wav");
    RKUtils::addEffect("bell", "sound/ding.wav");
    int music = RKUtils::playBackgroundMusic("sound/music.wav", 0.6f);
    // One effect starts before the switch and one after it, since muting must both silence running
    // sounds and apply to new ones.
    int running = RKUtils::playEffect("bell", true, 0.5f);
    RKUtils::setIsEffectMute(true);

    // A muted effect is still started and gets a valid id. Its requested volume of 0.8 is
    // remembered, so switching effects on makes it audible without playing it again.
    int pop = RKUtils::playEffect("pop", true, 0.8f);
    ASSERT_NE(pop, AudioEngine::INVALID_AUDIO_ID);
    EXPECT_EQ(AudioEngine::getState(pop), State::PLAYING);
    EXPECT_EQ(AudioEngine::getPlayerVolume(pop), 0.0f);
    EXPECT_EQ(AudioEngine::getPlayerVolume(running), 0.0f);
    EXPECT_FLOAT_EQ(AudioEngine::getPlayerVolume(music), 0.6f) << "the effect switch leaves the music alone";

    RKUtils::setIsEffectMute(false);
    EXPECT_FLOAT_EQ(AudioEngine::getPlayerVolume(pop), 0.8f);
    EXPECT_FLOAT_EQ(AudioEngine::getPlayerVolume(running), 0.5f);
    EXPECT_EQ(RKUtils::playEffect("absent", false, 1.0f), AudioEngine::INVALID_AUDIO_ID);
    // Two effects are registered, so the valid indices are 0 and 1; 2 lies just past the end and
    // -1 before the start.
    EXPECT_EQ(RKUtils::playEffectByIndex(2, false, 1.0f), AudioEngine::INVALID_AUDIO_ID);
    EXPECT_EQ(RKUtils::playEffectForceByIndex(-1, false, 1.0f), AudioEngine::INVALID_AUDIO_ID);
}

TEST_F(RKUtilsAudioTest, MusicSwitchAndRepeatedRequests) {
    RKUtils::setIsBGMusicMute(true);
    int music = RKUtils::playBackgroundMusic("sound/music.wav", 0.7f);
    EXPECT_EQ(AudioEngine::getState(music), State::PLAYING);
    EXPECT_EQ(AudioEngine::getPlayerVolume(music), 0.0f);
    RKUtils::setIsBGMusicMute(false);
    EXPECT_FLOAT_EQ(AudioEngine::getPlayerVolume(music), 0.7f);

    advance(0.5);
    // Asking for the track that is already running returns its id and ignores the new volume, so
    // 0.7 stays in force rather than 0.2.
    EXPECT_EQ(RKUtils::playBackgroundMusic("sound/music.wav", 0.2f), music) << "the same track keeps running";
    EXPECT_FLOAT_EQ(AudioEngine::getPlayerVolume(music), 0.7f);

    int other = RKUtils::playBackgroundMusic("sound/other.wav", 0.3f);
    EXPECT_NE(other, music);
    // AudioEngine reports ERROR for the id of a stopped sound; the fade tests below rely on the
    // same answer.
    EXPECT_EQ(AudioEngine::getState(music), State::ERROR) << "the previous track stops";
    RKUtils::stopBackgroundMusic();
    EXPECT_EQ(AudioEngine::getState(other), State::ERROR);
    EXPECT_EQ(RKUtils::getBackgroundMusicId(), AudioEngine::INVALID_AUDIO_ID);
    // The remembered name has to be cleared with the stop. If it stayed, the next request for
    // other.wav would be taken for a repeat and start nothing.
    EXPECT_TRUE(RKUtils::s_currentBGMusic.empty());
    EXPECT_NE(RKUtils::playBackgroundMusic("sound/other.wav", 0.3f), other) << "a stopped track starts again";
}

TEST_F(RKUtilsAudioTest, GameSoundPauseAndResumeKeepTheSwitches) {
    RKUtils::addEffect("sound/pop.wav");
    int music = RKUtils::playBackgroundMusic("sound/music.wav", 0.6f);
    int pop = RKUtils::playEffect("pop", true, 0.8f);
    RKUtils::setIsEffectMute(true);

    // Here game sound is silenced by volume, so resuming must restore only what the switches
    // allow. The first round has effects muted and music on, the second the reverse, so each
    // switch is seen to survive.
    RKUtils::pauseGameSound();
    EXPECT_EQ(AudioEngine::getPlayerVolume(music), 0.0f);
    RKUtils::resumeGameSound();
    EXPECT_FLOAT_EQ(AudioEngine::getPlayerVolume(music), 0.6f);
    EXPECT_EQ(AudioEngine::getPlayerVolume(pop), 0.0f) << "effects stay off";

    RKUtils::setIsEffectMute(false);
    RKUtils::setIsBGMusicMute(true);
    RKUtils::pauseGameSound();
    RKUtils::resumeGameSound();
    EXPECT_EQ(AudioEngine::getPlayerVolume(music), 0.0f) << "music stays off";
    EXPECT_FLOAT_EQ(AudioEngine::getPlayerVolume(pop), 0.8f);
}

TEST_F(RKUtilsAudioTest, ResumeSoundLeavesADeliberatePauseAlone) {
    RKUtils::addEffect("sound/pop.wav");
    RKUtils::addEffect("sound/ding.wav");
    int music = RKUtils::playBackgroundMusic("sound/music.wav", 1.0f);
    int pop = RKUtils::playEffect("pop", true, 1.0f);
    int ding = RKUtils::playEffect("ding", true, 1.0f);
    // Music and ding are paused before the general pause, so only pop is stopped by pauseSound3x.
    // Resuming whatever is paused would wrongly bring back the other two.
    RKUtils::pauseBackgroundMusic();
    RKUtils::pauseEffect(ding);

    RKUtils::pauseSound3x();
    EXPECT_EQ(AudioEngine::getState(pop), State::PAUSED);
    RKUtils::resumeSound();
    EXPECT_EQ(AudioEngine::getState(pop), State::PLAYING);
    EXPECT_EQ(AudioEngine::getState(music), State::PAUSED);
    EXPECT_EQ(AudioEngine::getState(ding), State::PAUSED);
    RKUtils::resumeBackgroundMusic();
    EXPECT_EQ(AudioEngine::getState(music), State::PLAYING);
}

TEST_F(RKUtilsAudioTest, StopAllEffectsExceptTheListedOnesAndTheMusic) {
    RKUtils::addEffect("sound/pop.wav");
    int music = RKUtils::playBackgroundMusic("sound/music.wav", 1.0f);
    // Three instances share one key, so the exception list has to work on audio ids rather than on
    // keys.
    int a = RKUtils::playEffect("pop", true, 1.0f), b = RKUtils::playEffect("pop", true, 1.0f);
    int c = RKUtils::playEffect("pop", true, 1.0f);
    RKUtils::stopAllEffectExcept({a, c});
    EXPECT_TRUE(RKUtils::isEffectPlaying(a));
    // Asking for playing or paused shows that the instance was stopped, not merely paused.
    EXPECT_FALSE(RKUtils::isEffectPlayingOrPaused(b));
    EXPECT_TRUE(RKUtils::isEffectPlaying(c));
    // The query accepts the id of the music too, which is how the test sees that the effect-wide
    // calls pass it by.
    EXPECT_TRUE(RKUtils::isEffectPlaying(music));
    RKUtils::pauseAllEffect();
    EXPECT_TRUE(RKUtils::isEffectPaused(a));
    EXPECT_TRUE(RKUtils::isEffectPlaying(music));
    RKUtils::stopAllEffect();
    EXPECT_FALSE(RKUtils::isEffectPlayingOrPaused(c));
    EXPECT_TRUE(RKUtils::isEffectPlaying(music));
}

TEST_F(RKUtilsAudioTest, EffectRegistryKeepsKeysAndPathsTogether) {
    RKUtils::addEffect("bell", "sound/ding.wav");
    RKUtils::addEffect("sound/pop.wav");
    // The repeated path adds no second entry, and the missing file is logged but not registered,
    // so two keys remain.
    RKUtils::addEffectOnce("sound/pop.wav");
    RKUtils::addEffect("sound/missing.wav");
    EXPECT_TRUE(logContains("RKUtils: WARNING addEffect: Not found sound file: sound/missing.wav"));
    EXPECT_EQ(RKUtils::s_effectKeyVector, (std::vector<std::string>{"bell", "pop"}));
    EXPECT_EQ(RKUtils::getEffectFileNameByKey("bell"), "sound/ding.wav");
    EXPECT_EQ(RKUtils::getEffectFileNameByKey("missing"), "");

    // The list holds paths, not keys. Removing bell shifts pop from index 1 to 0, so an index
    // taken before a clear must not be used after it.
    RKUtils::clearAllEffectExcept({"sound/pop.wav"});
    EXPECT_EQ(RKUtils::s_effectKeyVector, (std::vector<std::string>{"pop"}))
        << "a key that is not the file's own name leaves with its path";
    EXPECT_EQ(RKUtils::s_effectVector, (std::vector<std::string>{"sound/pop.wav"}));
    EXPECT_EQ(RKUtils::getEffectIndexByKey("pop"), 0);
    RKUtils::clearEffect();
    EXPECT_TRUE(RKUtils::s_effectKeyVector.empty());
    EXPECT_TRUE(RKUtils::s_effectVector.empty());
}

TEST_F(RKUtilsAudioTest, FadeMovesTheVolumeAndCanBeBroken) {
    RKUtils::addEffect("sound/pop.wav");
    int pop = RKUtils::playEffect("pop", true, 1.0f);
    bool done = false;
    // The volume goes from 1.0 to 0.5 in one second, so half a second in it is 0.75. Breaking the
    // fade leaves it there and drops the callback.
    std::string key = RKUtils::setEffectVolumeFadeTo(pop, 1.0f, 0.5f, 0.0f, false, [&] { done = true; });
    EXPECT_TRUE(key.starts_with("_effectTimer"));
    advance(0.5);
    EXPECT_NEAR(AudioEngine::getVolume(pop), 0.75f, 0.01f);
    RKUtils::breakEffectVolumeFade(key);
    advance(1.0);
    EXPECT_NEAR(AudioEngine::getVolume(pop), 0.75f, 0.01f);
    EXPECT_FALSE(done);
    EXPECT_NE(RKUtils::setEffectVolumeFadeTo(pop, 1.0f, 0.5f, 0.0f, false, nullptr), key) << "every fade has its key";
}

TEST_F(RKUtilsAudioTest, FadeOutStopsTheSoundAndReportsOnce) {
    RKUtils::addEffect("sound/pop.wav");
    int pop = RKUtils::playEffect("pop", true, 0.8f);
    int done = 0;
    // Delay and fade together take 0.75 s, which the first two advances cover exactly. The further
    // half second would expose a second callback.
    RKUtils::stopEffectFadeOut(pop, 0.5f, 0.25f, [&] { ++done; });
    advance(0.25);
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(pop), 0.8f) << "nothing moves during the delay";
    advance(0.5);
    EXPECT_EQ(AudioEngine::getState(pop), State::ERROR);
    advance(0.5);
    EXPECT_EQ(done, 1);
}

TEST_F(RKUtilsAudioTest, MusicFadeFollowsTheMusicSwitch) {
    int music = RKUtils::playBackgroundMusic("sound/music.wav", 1.0f);
    RKUtils::setIsEffectMute(true); // the master is 0 now; the music is heard past it
    // The fade to 0.4 lasts half a second, so it is over when one second has passed. It also
    // updates the stored music volume, not just the player's.
    RKUtils::setEffectVolumeFadeTo(music, 0.5f, 0.4f, 0.0f, false, nullptr);
    advance(1.0);
    EXPECT_FLOAT_EQ(AudioEngine::getPlayerVolume(music), 0.4f);
    EXPECT_FLOAT_EQ(RKUtils::getBackgroundMusicVolume(), 0.4f);

    RKUtils::setIsBGMusicMute(true);
    // While muted, the fade may only move the remembered volume: the player stays at 0 halfway and
    // at the end, and unmuting then uses the target 0.9.
    RKUtils::setEffectVolumeFadeTo(music, 0.5f, 0.9f, 0.0f, false, nullptr);
    advance(0.25);
    EXPECT_EQ(AudioEngine::getPlayerVolume(music), 0.0f) << "a fade does not bring muted music back";
    advance(0.5);
    EXPECT_EQ(AudioEngine::getPlayerVolume(music), 0.0f);
    RKUtils::setIsBGMusicMute(false);
    EXPECT_FLOAT_EQ(AudioEngine::getPlayerVolume(music), 0.9f) << "switched on at the fade's target";
}

TEST_F(RKUtilsAudioTest, MusicFadeOutStopsTheMusic) {
    int music = RKUtils::playBackgroundMusic("sound/music.wav", 1.0f);
    // A fade without length still needs frames to run, hence the two steps. Ending it must also
    // reset RKUtils' own music state, and a null callback is allowed.
    RKUtils::stopEffectFadeOut(music, 0.0f, 0.0f, nullptr);
    step(2);
    EXPECT_EQ(AudioEngine::getState(music), State::ERROR);
    EXPECT_FALSE(RKUtils::s_bgMusicIsPlaying);
    EXPECT_EQ(RKUtils::getBackgroundMusicId(), AudioEngine::INVALID_AUDIO_ID);
}

TEST_F(RKUtilsAudioTest, FadeOnAnEndedSoundTouchesNothing) {
    RKUtils::addEffect("sound/pop.wav");
    // pop is not looped and ends after 1 s, well before its fade is over at 2.5 s. The looping
    // second sound keeps running, so a fade that hit the wrong instance would change its volume or
    // stop it.
    int pop = RKUtils::playEffect("pop", false, 1.0f);
    int later = RKUtils::playEffect("pop", true, 0.3f);
    bool done = false;
    RKUtils::stopEffectFadeOut(pop, 0.5f, 2.0f, [&] { done = true; });
    advance(2.5);
    EXPECT_TRUE(done) << "the fade ends, so a caller waiting for it goes on";
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(later), 0.3f);
    EXPECT_TRUE(RKUtils::isEffectPlaying(later));
}

} // namespace
