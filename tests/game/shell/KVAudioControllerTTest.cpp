/*
 * Plays real sound keys through the audio controller on a virtual clock and checks which sounds
 * run, for how long, and which plays are refused. Most tests write generated WAV files under the
 * names the key's row uses, then call the controller, move the clock and read the result back from
 * the controller, RKUtils and AudioEngine. Files must exist before the play, since a missing one
 * is not registered. Delays, durations and exclusion lists come from the SoundTemplate table, so
 * changing a row there can move the instants tested here.
 */
#include "game/shell/KVAudioControllerT.h"
#include "game/shell/SoundTemplate.h"

#include "engine/audio/AudioEngine.h"
#include "framework/platform/RKUtils.h"
#include "tests/support/SoundFixture.h"
#include "tests/support/WavFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using engine::AudioEngine;
using Controller = KVAudioControllerT<SoundTemplate>;

// Used both for counting frames and for the WAV header; the two must agree or a file's length in
// seconds would be wrong.
constexpr int kRate = 44100;

// Sounds on the virtual clock: every file is a WAV of a known length (the engine reads it by its
// content, whatever the name says), and the audio engine's states show what the controller started.
class SoundControllerTest : public engine::test::SoundFixture {
protected:
    SoundControllerTest() { configure({.withGL = false}); }

    // A 16-bit stereo WAV under the resources, `seconds` long once decoded.
    void writeSound(const std::string& path, double seconds) const {
        // The fraction of a frame is cut off: 0.4 s gives 17640 frames, so 35280 interleaved
        // samples for the two channels.
        const auto frames = static_cast<std::uint32_t>(seconds * kRate);
        std::vector<std::int16_t> samples(static_cast<std::size_t>(frames) * 2);
        for (std::size_t i = 0; i < samples.size(); ++i) {
            // A sawtooth running from -15000 to 199 * 150 - 15000 = 14850, which stays inside the
            // 16-bit range.
            samples[i] = static_cast<std::int16_t>((i % 200) * 150 - 15000);
        }
        writeResource(path, engine::test::WavFile(2, 16, kRate).bytes(engine::test::WavFile::samples16(samples)));
    }

    void writeSounds(std::initializer_list<const char*> paths, double seconds) const {
        for (const char* path : paths) {
            writeSound(path, seconds);
        }
    }

    // The id of the key's last start; -1 when it never started.
    int lastId(const std::string& key) { return controller.getFreeConParam(key)->audioId; }
    static bool sounding(int id) { return RKUtils::isEffectPlaying(id); }
    // Counts equal entries, so 0 means the file was not registered and 2 would reveal a duplicate.
    static long registrations(const std::string& path) {
        return std::count(RKUtils::s_effectVector.begin(), RKUtils::s_effectVector.end(), path);
    }
    // Advances from the start of the test to `seconds` after it.
    void advanceTo(double seconds) {
        // advance() takes a step, not an instant: advanceTo(0.4) followed by advanceTo(0.65) moves
        // the clock by 0.25 s. Instants must therefore rise within a test, and a direct advance()
        // would leave _elapsed behind.
        advance(seconds - _elapsed);
        _elapsed = seconds;
    }

    Controller controller;

private:
    double _elapsed = 0;
};

// The row has a delay of 0.5 s, so play() has no id to return yet. The id appears in the key's
// parameters once the start has happened, between the checks at 0.4 and 0.65.
TEST_F(SoundControllerTest, DelayedKeyStartsOnceItsDelayIsUsedUp) {
    writeSound("sound/P001_fruit.mp3", 1.0);
    EXPECT_EQ(controller.play("P001:friut"), -1);
    advanceTo(0.4);
    EXPECT_EQ(lastId("P001:friut"), -1);
    advanceTo(0.65);
    int id = lastId("P001:friut");
    EXPECT_TRUE(sounding(id));
    // A later play of a delayed key answers the id of the start before.
    advanceTo(1.8);
    // The 1 s file that began at about 0.5 s has ended by now, and the new start is again half a
    // second away, so the returned id is still the old one.
    EXPECT_EQ(controller.play("P001:friut"), id);
}

TEST_F(SoundControllerTest, DelayedTimedKeyStopsItsDurationAfterItStarted) {
    // The file is 6 s long, so silence at 4.8 s can only come from the timed stop and not from the
    // file running out.
    writeSound("sound/voice_15.mp3", 6.0);
    controller.play("P005:voice15");
    advanceTo(4.4);
    EXPECT_TRUE(sounding(lastId("P005:voice15")));
    advanceTo(4.8);
    EXPECT_FALSE(RKUtils::isEffectPlayingOrPaused(lastId("P005:voice15")));
    EXPECT_FALSE(controller.isPlaying("P005:voice15"));
}

TEST_F(SoundControllerTest, TimedKeyIsCutAtItsDurationAndCountsAsPlayingUntilThen) {
    writeSound("sound/voice_03.mp3", 4.0);
    writeSound("sound/voice_05.mp3", 1.0);
    int longer = controller.play("P001:voice03");  // 3 s of a 4 s file
    int shorter = controller.play("P001:voice05"); // 2.5 s of a 1 s file
    advanceTo(1.5);
    EXPECT_FALSE(sounding(shorter));
    // isPlaying() follows the pending timed stop, not the engine: the 1 s file is already silent
    // at 1.5 s, but its stop is due only at 2.5 s.
    EXPECT_TRUE(controller.isPlaying("P001:voice05"));
    advanceTo(2.9);
    EXPECT_TRUE(sounding(longer));
    // Past the 3 s cut and before the file's natural end at 4 s, so only the cut explains the
    // silence. The shorter key's stop has passed too.
    advanceTo(3.25);
    EXPECT_FALSE(RKUtils::isEffectPlayingOrPaused(longer));
    EXPECT_FALSE(controller.isPlaying("P001:voice03"));
    EXPECT_FALSE(controller.isPlaying("P001:voice05"));
}

// An exclusion holds for the whole duration of the other key, not just while its file is audible.
// With 1 s files the engine is silent at 2.0 s, yet the second key is refused until the first
// one's stop has run, which happens before 3.7 s.
TEST_F(SoundControllerTest, KeyIsRefusedWhileAKeyOfItsListSoundsOrWaitsForItsStop) {
    writeSounds({"sound/voice_32.mp3", "sound/voice_33.mp3"}, 1.0);
    EXPECT_NE(controller.play("P009:voice33"), -1);
    EXPECT_EQ(controller.play("P009:voice32"), -1);
    // Refused before anything is registered or remembered.
    EXPECT_EQ(registrations("sound/voice_32.mp3"), 0);
    EXPECT_FALSE(controller.isPlaying("P009:voice32"));
    advanceTo(2.0); // the file has ended; its timed stop is still pending
    EXPECT_EQ(controller.play("P009:voice32"), -1);
    advanceTo(3.7);
    EXPECT_TRUE(sounding(controller.play("P009:voice32")));
}

TEST_F(SoundControllerTest, ExclusionListsHoldBackOnlyTheKeysThatNameThem) {
    // A row with several files picks one at random, so each file that a played key may choose has
    // to exist for the test to give the same result on every run.
    writeSounds({"sound/Common_metalput.mp3", "sound/P005_babysmile.mp3", "sound/P005_babylaugh.mp3",
                 "sound/P005_babyexciting_02.mp3", "sound/P005_babycry_01.mp3", "sound/P005_babycry_02.mp3"},
                0.5);
    // "Common:metalput" lists "P004:metalput", not the other way round.
    EXPECT_NE(controller.play("Common:metalput"), -1);
    EXPECT_NE(controller.play("P004:metalput"), -1);
    // This key does not list itself, so the refusal comes from "P004:metalput", which is sounding
    // since the line before.
    EXPECT_EQ(controller.play("Common:metalput"), -1);

    // "babySmile1" is absent from the lists tested here, so it does not hold back "babySmile". It
    // does list "babySmile" itself, which is why its own second play is refused below.
    EXPECT_NE(controller.play("P005:babySmile1"), -1);
    EXPECT_NE(controller.play("P005:babySmile"), -1);
    EXPECT_EQ(controller.play("P005:babyCry"), -1);
    EXPECT_EQ(controller.play("P005:babySmile1"), -1);
}

// The 0.4 s file is over at 0.6 s, but the key names itself in its list and its stop is still
// pending, so the play is refused and the remembered id stays that of the first start. By 1.2 s
// the stop has run and a new id is given.
TEST_F(SoundControllerTest, SelfListingKeyWaitsForItsOwnStop) {
    writeSound("sound/Common_bling.mp3", 0.4);
    int first = controller.play("Common:bling");
    EXPECT_NE(first, -1);
    advanceTo(0.6);
    EXPECT_EQ(controller.play("Common:bling"), -1);
    EXPECT_EQ(lastId("Common:bling"), first);
    advanceTo(1.2);
    int second = controller.play("Common:bling");
    EXPECT_TRUE(sounding(second));
    EXPECT_NE(second, first);
}

TEST_F(SoundControllerTest, FilePickerNeverRepeatsTheLastFileOfARow) {
    std::set<std::string> seen;
    std::string last;
    for (int i = 0; i < 200; ++i) {
        // Without a row the controller looks the key up in the table; this key has five files. The
        // first comparison is with an empty string, which no file name equals.
        std::string file = controller.getSoundFilePath("P008:voice31", nullptr);
        EXPECT_NE(file, last);
        seen.insert(file);
        last = file;
    }
    // Two hundred draws make it practically impossible for a random pick to leave out one of the
    // five.
    EXPECT_EQ(seen.size(), 5u);
    // With a single file there is nothing else to choose, so the rule against repeats must give
    // way and return the same file each time.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(controller.getSoundFilePath("Common:star", nullptr), "sound/Common_star.mp3");
    }
    // A key without a row yields an empty path.
    EXPECT_EQ(controller.getSoundFilePath("Common:tips03", nullptr), "");
}

TEST_F(SoundControllerTest, OrderModeCyclesAndOtherModesPickAnyFile) {
    // The table's rows all use one mode, so the other modes are reached only through a row built
    // by hand and passed in.
    SoundTemplate row;
    row.files = "a.mp3:b.mp3:c.mp3";
    row.mode = "Order";
    std::vector<std::string> order;
    // Five draws from three files show the wrap: after c.mp3 the order begins again at a.mp3.
    for (int i = 0; i < 5; ++i) {
        order.push_back(controller.getSoundFilePath("Test:order", &row));
    }
    EXPECT_EQ(order, (std::vector<std::string>{"a.mp3", "b.mp3", "c.mp3", "a.mp3", "b.mp3"}));

    row.mode = "";
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) {
        // A key of its own keeps these draws apart from whatever was remembered for "Test:order".
        seen.insert(controller.getSoundFilePath("Test:any", &row));
    }
    EXPECT_EQ(seen, (std::set<std::string>{"a.mp3", "b.mp3", "c.mp3"}));
}

// The file lasts 0.5 s, so sounding at 1.3 s proves the loop. The second play has to stop the
// first sound, or the old loop would go on with no key leading to its id.
TEST_F(SoundControllerTest, LoopingKeyRunsUntilStoppedAndASecondPlayReplacesIt) {
    writeSound("sound/P006_water.mp3", 0.5);
    int first = controller.play("P006:water");
    advanceTo(1.3);
    EXPECT_TRUE(sounding(first));
    int second = controller.play("P006:water");
    EXPECT_FALSE(RKUtils::isEffectPlayingOrPaused(first));
    EXPECT_TRUE(sounding(second));
    controller.stop("P006:water");
    EXPECT_FALSE(RKUtils::isEffectPlayingOrPaused(second));
    EXPECT_FALSE(controller.isPlaying("P006:water"));
}

TEST_F(SoundControllerTest, MutedEffectsStartSilentlyAndRiseWhenUnmuted) {
    writeSound("sound/Common_button.mp3", 1.0);
    RKUtils::setIsEffectMute(true);
    int id = controller.play("Common:button");
    // The volume checks say something only if the muted effect was really started, hence the
    // assertion. Muting lowers the player's volume to 0 instead of refusing the play, so unmuting
    // can bring the same id up to 1.
    ASSERT_TRUE(sounding(id));
    EXPECT_EQ(AudioEngine::getPlayerVolume(id), 0.0f);
    RKUtils::setIsEffectMute(false);
    EXPECT_EQ(AudioEngine::getPlayerVolume(id), 1.0f);
}

TEST_F(SoundControllerTest, EachFileIsRegisteredOnceWhateverKeysShareIt) {
    writeSound("sound/Common_button.mp3", 0.5);
    controller.preload("Common:button");
    controller.preloadOne("Common:button");
    controller.preload("Common:button01");
    controller.play("Common:button01");
    EXPECT_EQ(registrations("sound/Common_button.mp3"), 1);

    writeSounds({"sound/voice_30.mp3", "sound/voice_31_1.mp3", "sound/voice_31_2.mp3", "sound/voice_31_3.mp3",
                 "sound/voice_31_4.mp3", "sound/P008_takeoff.mp3"},
                0.5);
    // A group name preloads the group's keys: one file for takeoff, one for voice30 and the four
    // existing ones of voice31. With the button file from above that makes 7.
    controller.preload("P008");
    EXPECT_EQ(RKUtils::s_effectVector.size(), 7u);
    EXPECT_EQ(registrations("sound/voice_31_5.mp3"), 0); // missing files are reported, not registered
    EXPECT_TRUE(logContains("WARNING addEffect: Not found sound file: sound/voice_31_5.mp3"));
}

TEST_F(SoundControllerTest, StopsDropPendingStartsAndTimedStops) {
    // Four seconds outlast the test, so no sound can end by itself and be taken for a stopped one.
    writeSounds({"sound/P001_fruit.mp3", "sound/voice_03.mp3", "sound/Common_button.mp3", "sound/P007_spoon01.mp3"},
                4.0);
    controller.play("P007:spoon01");
    controller.stop("P007:spoon01");

    controller.play("P001:friut");
    int timed = controller.play("P001:voice03");
    int plain = controller.play("Common:button");
    controller.stopAllEffect();
    EXPECT_FALSE(RKUtils::isEffectPlayingOrPaused(timed));
    EXPECT_FALSE(RKUtils::isEffectPlayingOrPaused(plain));
    EXPECT_FALSE(controller.isPlaying("P001:voice03"));
    // Beyond the 0.5 s delay of "P001:friut": a start that was still queued would have given the
    // key an id by now.
    advanceTo(1.0);
    EXPECT_EQ(lastId("P001:friut"), -1);
    EXPECT_EQ(lastId("P007:spoon01"), -1);
    // The files stay registered: the next play starts at once.
    EXPECT_TRUE(sounding(controller.play("Common:button")));
}

// Unlike stopAllEffect(), clearAll() also empties the list of registered files, so the next play
// must register the file again, and exactly once.
TEST_F(SoundControllerTest, ClearAllForgetsKeysAndRegistersThemAgainOnTheNextPlay) {
    writeSound("sound/Common_button.mp3", 1.0);
    int before = controller.play("Common:button");
    controller.clearAll();
    EXPECT_FALSE(RKUtils::isEffectPlayingOrPaused(before));
    EXPECT_TRUE(RKUtils::s_effectVector.empty());
    EXPECT_FALSE(controller.isPlaying("Common:button"));
    EXPECT_TRUE(sounding(controller.play("Common:button")));
    EXPECT_EQ(registrations("sound/Common_button.mp3"), 1);
}

TEST_F(SoundControllerTest, PlayDuringADelayTakesTheNewValuesAndStartsOnce) {
    writeSound("sound/P001_fruit.mp3", 2.0);
    controller.play("P001:friut");
    advanceTo(0.3);
    // The second play moves the start from 0.5 s to 0.3 + 0.5 = 0.8 s. Silence at 0.65 s shows
    // that the first start was dropped, and the volume of 0.5 shows that the new values replaced
    // the row's 1.0.
    controller.play("P001:friut", 0.0f, 0.5f, false, nullptr, 0.5f);
    advanceTo(0.65);
    EXPECT_EQ(lastId("P001:friut"), -1);
    advanceTo(0.95);
    int id = lastId("P001:friut");
    EXPECT_TRUE(sounding(id));
    EXPECT_EQ(AudioEngine::getVolume(id), 0.5f);
}

TEST_F(SoundControllerTest, KeysWithoutARowPlayNothing) {
    // The file is there, so the refusal below can only be due to the absent row.
    writeSound("sound/Common_tips03.mp3", 1.0);
    EXPECT_EQ(controller.play("Common:tips03"), -1);
    EXPECT_EQ(controller.play("P007:subjectOut", 1.0f, 0.0f, false, nullptr, 1.0f), -1);
    controller.playBackgroundMusic("Common:sfx_01");
    EXPECT_EQ(RKUtils::getBackgroundMusicId(), -1);
    EXPECT_FALSE(controller.isPlaying("Common:tips03"));
    EXPECT_TRUE(RKUtils::s_effectVector.empty());
}

TEST_F(SoundControllerTest, MusicLoopsTheKeysFileAtTheRowsOrTheGivenVolume) {
    writeSounds({"sound/BGM_02.mp3", "sound/BGM_03.mp3"}, 1.0);
    controller.playBackgroundMusic("BG:bg002");
    EXPECT_EQ(RKUtils::s_currentBGMusic, "sound/BGM_02.mp3");
    int music = RKUtils::getBackgroundMusicId();
    EXPECT_EQ(AudioEngine::getVolume(music), 1.0f);
    // The file is 1 s long, so music still sounding at 2.5 s has looped. The controller's
    // isPlaying() does not count it as one of its keys.
    advanceTo(2.5);
    EXPECT_TRUE(sounding(music));
    EXPECT_FALSE(controller.isPlaying("BG:bg002"));

    controller.playBackgroundMusic("BG:bg003", 0.4f);
    EXPECT_EQ(AudioEngine::getVolume(RKUtils::getBackgroundMusicId()), 0.4f);
}

TEST(SoundControllerSplitTest, SplitKeepsEmptyPieces) {
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"", {""}},
        {"a", {"a"}},
        {"a:b", {"a", "b"}},
        {"a::b", {"a", "", "b"}},
        {":a:", {"", "a", ""}},
    };
    for (const auto& [text, expected] : cases) {
        // The piece already in the vector shows that split() appends and leaves clearing to the
        // caller. A text with n separators adds n + 1 pieces, so ":a:" adds three and an empty
        // text adds one empty piece.
        std::vector<std::string> pieces{"kept"};
        Controller::split(text, ':', pieces);
        std::vector<std::string> appended{"kept"};
        appended.insert(appended.end(), expected.begin(), expected.end());
        EXPECT_EQ(pieces, appended) << text;
    }
}

} // namespace
