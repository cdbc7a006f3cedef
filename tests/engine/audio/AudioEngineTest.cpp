/*
 * Checks the audio engine against a virtual clock and small sound files generated once for the
 * whole suite. A test plays a file, gets an id, moves the clock and asks for the state or volume
 * of that id, so no real time passes and end points can be tested to the microsecond. The engine
 * is used through static calls and keeps state between tests, which is why TearDown() ends it and
 * resets the master volume. ERROR is the state of any id that is no longer playing, whether
 * finished, stopped or unknown.
 */
#include "engine/audio/AudioEngine.h"

#include "engine/core/Clock.h"
#include "tests/support/WavFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace engine {
namespace {

using State = AudioEngine::AudioState;
namespace fs = std::filesystem;

constexpr std::int64_t kSecond = Clock::kMicrosPerSecond;

// A 16-bit stereo WAV at the device rate, so its decoded length is exactly frames / 44100 s.
void writeWav(const fs::path& path, int frames) {
    std::vector<std::int16_t> samples;
    for (int i = 0; i < frames; ++i) {
        // A sawtooth from -15000 to 14700 that repeats every 100 frames; it stays inside 16 bits,
        // so the cast loses nothing.
        const auto sample = static_cast<std::int16_t>((i % 100) * 300 - 15000);
        samples.insert(samples.end(), {sample, sample});
    }
    test::WavFile(2, 16, 44100).write(path, test::WavFile::samples16(samples));
}

class AudioEngineTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Has to be set before the engine first opens the audio device. The dummy driver lets the
        // tests run on machines without sound hardware.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The process id keeps test runs at the same time out of each other's files.
        dir = fs::temp_directory_path() / ("audio_test_" + std::to_string(getpid()));
        fs::create_directories(dir);
        writeWav(dir / "half.wav", 22050);  // 0.5 s
        writeWav(dir / "tenth.wav", 4410);  // 0.1 s
        // It starts like a WAV file but has no valid content, so the failure comes from decoding
        // and not from a missing file.
        std::ofstream(dir / "broken.wav") << "RIFF not really a wave file";
    }
    static void TearDownTestSuite() { fs::remove_all(dir); }

    void SetUp() override {
        Clock::useVirtual(true);
        // Sets the same start time for each test, well away from zero.
        Clock::setVirtualMicros(1000 * kSecond);
    }
    void TearDown() override {
        AudioEngine::end();
        AudioEngine::setMasterVolumeValue(1.0f);
        Clock::useVirtual(false);
    }

    static std::string file(const char* name) { return (dir / name).string(); }

    static inline fs::path dir;
};

TEST_F(AudioEngineTest, SoundPlaysForItsDecodedLengthOnTheEngineClock) {
    int once = AudioEngine::play(file("half.wav"));
    int looped = AudioEngine::play(file("half.wav"), true);
    ASSERT_NE(once, AudioEngine::INVALID_AUDIO_ID);
    EXPECT_EQ(AudioEngine::getState(once), State::PLAYING);

    // One microsecond before the 0.5 s are over the sound still plays; at exactly 0.5 s it is
    // gone.
    Clock::advance(kSecond / 2 - 1);
    EXPECT_EQ(AudioEngine::getState(once), State::PLAYING);
    Clock::advance(1);
    EXPECT_EQ(AudioEngine::getState(once), State::ERROR);

    Clock::advance(10 * kSecond);
    EXPECT_EQ(AudioEngine::getState(looped), State::PLAYING);
}

TEST_F(AudioEngineTest, PausedSoundDoesNotAdvance) {
    int id = AudioEngine::play(file("half.wav"));
    // 0.2 s are played here, so 0.3 s remain after the resume, however long the pause lasts.
    Clock::advance(kSecond / 5);
    AudioEngine::pause(id);
    EXPECT_EQ(AudioEngine::getState(id), State::PAUSED);
    Clock::advance(10 * kSecond);
    EXPECT_EQ(AudioEngine::getState(id), State::PAUSED);

    AudioEngine::pause(id); // a second pause must not count the paused time again
    AudioEngine::resume(id);
    // The second resume finds a playing sound and must not shift its end.
    AudioEngine::resume(id);
    EXPECT_EQ(AudioEngine::getState(id), State::PLAYING);
    Clock::advance(kSecond * 3 / 10 - 1);
    EXPECT_EQ(AudioEngine::getState(id), State::PLAYING);
    Clock::advance(1);
    EXPECT_EQ(AudioEngine::getState(id), State::ERROR);
}

TEST_F(AudioEngineTest, IdsAreNeverReused) {
    std::set<int> seen;
    // ASSERT_NE returns only from this lambda, so the test goes on after a bad id.
    auto expectFresh = [&](int id) {
        ASSERT_NE(id, AudioEngine::INVALID_AUDIO_ID);
        EXPECT_TRUE(seen.insert(id).second) << "id " << id << " was handed out twice";
    };
    int stopped = AudioEngine::play(file("tenth.wav"));
    expectFresh(stopped);
    AudioEngine::stop(stopped);
    expectFresh(AudioEngine::play(file("tenth.wav")));
    Clock::advance(kSecond); // it finishes
    expectFresh(AudioEngine::play(file("tenth.wav")));
    // Ending the engine must not restart the numbering, or an id kept from before could address a
    // new sound.
    AudioEngine::end();
    expectFresh(AudioEngine::play(file("tenth.wav")));
    EXPECT_EQ(AudioEngine::getState(stopped), State::ERROR);
}

TEST_F(AudioEngineTest, MoreSoundsThanMixerChannelsAllPlayAndStayApart) {
    std::vector<int> ids;
    for (int i = 0; i < 40; ++i) {
        ids.push_back(AudioEngine::play(file("half.wav"), true));
    }
    for (int id : ids) {
        ASSERT_EQ(AudioEngine::getState(id), State::PLAYING);
    }
    AudioEngine::pause(ids[3]);
    EXPECT_EQ(AudioEngine::getState(ids[3]), State::PAUSED);
    // Pausing one sound must not reach another that was started 32 places later.
    EXPECT_EQ(AudioEngine::getState(ids[35]), State::PLAYING);
}

TEST_F(AudioEngineTest, MissingOrUndecodableFilesGiveNoSound) {
    for (const std::string& path : {file("absent.wav"), file("broken.wav"), std::string()}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(AudioEngine::play(path), AudioEngine::INVALID_AUDIO_ID);
        EXPECT_FALSE(AudioEngine::preload(path));
    }
    // A good file still loads, so the refusals above are not a general failure.
    EXPECT_TRUE(AudioEngine::preload(file("half.wav")));
}

TEST_F(AudioEngineTest, OperationsOnUnknownOrFinishedIdsDoNothing) {
    int id = AudioEngine::play(file("tenth.wav"));
    // The 0.1 s sound is over after this, so id was valid once, unlike the other two.
    Clock::advance(kSecond);
    for (int unknown : {id, 12345, AudioEngine::INVALID_AUDIO_ID}) {
        AudioEngine::setVolume(unknown, 0.3f);
        AudioEngine::pause(unknown);
        AudioEngine::resume(unknown);
        AudioEngine::stop(unknown);
        EXPECT_EQ(AudioEngine::getState(unknown), State::ERROR);
        // 1.0 is the answer for an id without a sound; the 0.3 set above was not kept.
        EXPECT_FLOAT_EQ(AudioEngine::getVolume(unknown), 1.0f);
    }
}

TEST_F(AudioEngineTest, VolumesAreClampedStoredAndScaledByTheMasterOnRequest) {
    struct Case {
        float volume;
        bool withMaster;
        float stored;
        float player;
    };
    AudioEngine::setMasterVolumeValue(0.5f);
    // The volume is first clamped to 0..1 and stored, then multiplied by the master if asked: 1.5
    // is stored as 1.0 and played at 1.0 * 0.5 = 0.5.
    for (Case c : {Case{0.8f, true, 0.8f, 0.4f}, Case{0.8f, false, 0.8f, 0.8f}, Case{1.5f, true, 1.0f, 0.5f},
                   Case{-2.0f, false, 0.0f, 0.0f}}) {
        SCOPED_TRACE(testing::Message() << c.volume << (c.withMaster ? " with master" : " alone"));
        int started = AudioEngine::play(file("half.wav"), true, c.volume, c.withMaster);
        EXPECT_FLOAT_EQ(AudioEngine::getVolume(started), c.stored);
        EXPECT_FLOAT_EQ(AudioEngine::getPlayerVolume(started), c.player);

        // The same figures must come out when the volume is set later instead of at the start.
        int set = AudioEngine::play(file("half.wav"), true);
        AudioEngine::setVolume(set, c.volume, c.withMaster);
        EXPECT_FLOAT_EQ(AudioEngine::getVolume(set), c.stored);
        EXPECT_FLOAT_EQ(AudioEngine::getPlayerVolume(set), c.player);
    }
}

TEST_F(AudioEngineTest, MasterVolumeIsReappliedToEverySoundButTheExceptedOne) {
    int music = AudioEngine::play(file("half.wav"), true, 0.6f, false);
    int effect = AudioEngine::play(file("half.wav"), true, 0.8f);
    int quiet = AudioEngine::play(file("half.wav"), true, 0.4f, false);

    AudioEngine::setMasterVolume(0.0f, music);
    EXPECT_FLOAT_EQ(AudioEngine::getPlayerVolume(music), 0.6f);
    EXPECT_FLOAT_EQ(AudioEngine::getPlayerVolume(effect), 0.0f);
    EXPECT_FLOAT_EQ(AudioEngine::getPlayerVolume(quiet), 0.0f); // however it was started
    // The master changes only what the player gets. The stored volume survives, which lets a later
    // master value bring the sound back.
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(effect), 0.8f);

    AudioEngine::setMasterVolumeValue(0.5f); // stores only
    EXPECT_FLOAT_EQ(AudioEngine::getPlayerVolume(effect), 0.0f);
    EXPECT_FLOAT_EQ(AudioEngine::getMasterVolume(), 0.5f);

    AudioEngine::setMasterVolume(2.0f); // clamped to 1, nothing excepted
    EXPECT_FLOAT_EQ(AudioEngine::getMasterVolume(), 1.0f);
    // The player volumes are worked out again from the stored ones, so the earlier master of 0
    // leaves no trace.
    EXPECT_FLOAT_EQ(AudioEngine::getPlayerVolume(music), 0.6f);
    EXPECT_FLOAT_EQ(AudioEngine::getPlayerVolume(effect), 0.8f);
    EXPECT_FLOAT_EQ(AudioEngine::getPlayerVolume(quiet), 0.4f);
}

TEST_F(AudioEngineTest, GroupOperationsSpareTheExceptedIds) {
    int a = AudioEngine::play(file("half.wav"), true);
    int b = AudioEngine::play(file("half.wav"), true);
    int c = AudioEngine::play(file("half.wav"), true);
    int d = AudioEngine::play(file("half.wav"), true);
    auto states = [&] {
        return std::vector<State>{AudioEngine::getState(a), AudioEngine::getState(b), AudioEngine::getState(c),
                                  AudioEngine::getState(d)};
    };
    using S = State;

    AudioEngine::pauseAll(b);
    EXPECT_EQ(states(), (std::vector<S>{S::PAUSED, S::PLAYING, S::PAUSED, S::PAUSED}));
    AudioEngine::resumeAll(c);
    // b was never paused and stays as it was; only c is held back.
    EXPECT_EQ(states(), (std::vector<S>{S::PLAYING, S::PLAYING, S::PAUSED, S::PLAYING}));
    AudioEngine::resumeAll();
    // The exceptions can be given as one id or as a list.
    AudioEngine::stopAll(std::vector<int>{a, c});
    EXPECT_EQ(states(), (std::vector<S>{S::PLAYING, S::ERROR, S::PLAYING, S::ERROR}));
    AudioEngine::stopAll(c);
    EXPECT_EQ(states(), (std::vector<S>{S::ERROR, S::ERROR, S::PLAYING, S::ERROR}));
    AudioEngine::stopAll();
    EXPECT_EQ(AudioEngine::getState(c), S::ERROR);
}

TEST_F(AudioEngineTest, UncacheStopsTheSoundsOfThatFileOnly) {
    int half = AudioEngine::play(file("half.wav"), true);
    int tenth = AudioEngine::play(file("tenth.wav"), true);
    AudioEngine::uncache(file("half.wav"));
    EXPECT_EQ(AudioEngine::getState(half), State::ERROR);
    EXPECT_EQ(AudioEngine::getState(tenth), State::PLAYING);
    // After the uncache the file can be loaded and played again, under a new id.
    EXPECT_NE(AudioEngine::play(file("half.wav")), AudioEngine::INVALID_AUDIO_ID);

    AudioEngine::uncacheAll();
    EXPECT_EQ(AudioEngine::getState(tenth), State::ERROR);
}

TEST_F(AudioEngineTest, Mp3PlaysForAboutItsLength) {
    if (std::system("command -v lame >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "lame is not installed: no MP3 to decode";
    }
    std::string mp3 = file("half.mp3");
    // The single quotes keep paths with spaces in one piece for the shell.
    std::string command = "lame --quiet -b 128 '" + file("half.wav") + "' '" + mp3 + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);

    int id = AudioEngine::play(mp3);
    ASSERT_NE(id, AudioEngine::INVALID_AUDIO_ID);
    // The encoder adds a few milliseconds of padding; the length is the decoded one.
    Clock::advance(kSecond * 45 / 100);
    EXPECT_EQ(AudioEngine::getState(id), State::PLAYING);
    // 0.45 + 0.25 = 0.70 s, which leaves 0.2 s for the padding after the nominal 0.5 s.
    Clock::advance(kSecond * 25 / 100);
    EXPECT_EQ(AudioEngine::getState(id), State::ERROR);
}

} // namespace
} // namespace engine
