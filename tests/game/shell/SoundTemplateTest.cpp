/*
 * Checks the sound table that the audio controller plays from, and the scene names built by
 * Common. The table tests compare counts, chosen rows, key lookup and group lists with fixed
 * values, then look for each file named in a row on disk. A row's files are one string joined by
 * colons, taken apart with the controller's own split(), so both sides agree on the format. Adding
 * or removing a row means updating the counts here.
 */
#include "game/shell/Common.h"
#include "game/shell/SoundTemplate.h"

#include "tests/support/DirectorFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

std::vector<std::string> keysOf(const std::vector<SoundTemplate*>& rows) {
    std::vector<std::string> keys;
    for (const SoundTemplate* row : rows) {
        keys.push_back(row->key);
    }
    return keys;
}

// The language setting reads the store, which lives in the fixture's data folder.
class SoundTemplateTest : public engine::test::DirectorFixture {
protected:
    // Nothing is drawn, so the fixture runs without GL.
    SoundTemplateTest() { configure({.withGL = false}); }
};

TEST_F(SoundTemplateTest, TableHoldsEveryKeyOnceWithOneFileChoice) {
    SoundTemplate::InitData();
    EXPECT_EQ(SoundTemplate::mapdata.size(), 161u);
    // Each row also stores its own key, and the two copies must agree, because the group lists
    // below are compared through the row's copy.
    for (const auto& [key, row] : SoundTemplate::mapdata) {
        EXPECT_EQ(row->key, key);
        EXPECT_EQ(row->mode, "NoRepetitionRandom") << key;
        EXPECT_EQ(row->volume, 1.0f) << key;
        EXPECT_FALSE(row->files.empty()) << key;
    }
}

TEST_F(SoundTemplateTest, RowsCarryTheirTimingLoopAndExclusions) {
    // One sample for each combination that matters: plain, timed, delayed, looping, with several
    // files, and with exclusions that do or do not name the key itself.
    struct Case {
        const char* key;
        const char* files;
        float duration;
        float delay;
        bool loop;
        const char* exclusion;
    };
    const Case cases[] = {
        {"Common:button", "sound/Common_button.mp3", 0, 0, false, ""},
        {"Common:pickRong", "sound/Common_pickwrong.mp3", 5.0f, 0, false, "Common:pickRong"},
        {"Common:camera", "sound/Common_camera.wav", 0, 0, false, ""},
        {"Common:shine", "sound/Common_shine.mp3", 0, 0.3f, false, ""},
        {"Common:metalput", "sound/Common_metalput.mp3", 0, 0, false, "P004:metalput"},
        {"General:lullaby", "sound/music_sleep.mp3", 0, 0, true, ""},
        {"General:babyCry", "sound/P005_babycry01.mp3", 0, 0, true,
         "General:babyCry,General:babyExciting,General:babyLaugh,General:babySmile,General:babyUnhappy"},
        {"P001:friut", "sound/P001_fruit.mp3", 0, 0.5f, false, ""},
        {"P001:voice01", "sound/voice_01_1.mp3:sound/voice_01_2.mp3", 0, 0, false,
         "P001:voice01,P001:voice03,P001:voice04"},
        {"P003:pillow", "sound/Common_tips02.mp3", 0.7f, 0.6f, false, "P003:pillow"},
        {"P005:voice17", "sound/voice_17.mp3", 4.0f, 0.5f, false, "P005:voice15,P005:voice17"},
        {"P005:babySmile1", "sound/P005_babysmile.mp3:sound/P005_babylaugh.mp3:sound/P005_babyexciting_02.mp3",
         5.0f, 0, false, "P005:babyCry,P005:babyExciting,P005:babyLaugh,P005:babySmile,P005:babyUnhappy"},
        {"P006:comb", "sound/General_comb.mp3", 0, 0, false, "P006:comb"},
        {"P007:voice28", "sound/voice_28.mp3", 6.5f, 0, false,
         "P007:voice26,P007:voice27,P007:voice28,P007:voice29"},
        {"P007:switch", "sound/General_switch.mp3", 0.7f, 0, false, ""},
        {"P008:voice31",
         "sound/voice_31_1.mp3:sound/voice_31_2.mp3:sound/voice_31_3.mp3:sound/voice_31_4.mp3:sound/voice_31_5.mp3",
         2.0f, 0, false, "P008:voice31"},
        {"P009:voice36", "sound/voice_36.mp3", 3.5f, 0, false,
         "P009:voice32,P009:voice33,P009:voice34,P009:voice35,P009:voice36"},
    };
    for (const Case& c : cases) {
        // find() is called with no InitData() before it, unlike the tests that read mapdata
        // directly.
        const SoundTemplate* row = SoundTemplate::find(c.key);
        ASSERT_NE(row, nullptr) << c.key;
        EXPECT_EQ(row->files, c.files) << c.key;
        EXPECT_FLOAT_EQ(row->duration, c.duration) << c.key;
        EXPECT_FLOAT_EQ(row->delay, c.delay) << c.key;
        EXPECT_EQ(row->loop, c.loop) << c.key;
        EXPECT_EQ(row->exclusion, c.exclusion) << c.key;
    }
}

TEST_F(SoundTemplateTest, KeysAreExactAndSomePlayedKeysHaveNoRow) {
    // Lookup is sensitive to case and spelling: "Common:pickWrong" has no row while
    // "Common:pickRong" has one. A group name alone is not a key. The odd spellings are therefore
    // part of the data, and changing one means changing the code that plays it as well.
    for (const char* key : {"Common:sfx_01", "Common:sfx_02", "Common:tips03", "P007:subjectOut",
                            "common:button", "Common:pickWrong", "P001:fruit", "Common"}) {
        EXPECT_FALSE(SoundTemplate::hasSoundKey(key)) << key;
    }
    for (const char* key : {"Common:pickRong", "P001:friut", "P007:durty", "P007:shark", "General:mirelleleld"}) {
        EXPECT_TRUE(SoundTemplate::hasSoundKey(key)) << key;
    }
}

TEST_F(SoundTemplateTest, GroupsListTheirKeysInByteOrder) {
    EXPECT_EQ(keysOf(SoundTemplate::Lis("BG")),
              (std::vector<std::string>{"BG:bg001", "BG:bg002", "BG:bg003", "BG:bg004"}));
    // Byte order puts "takeoff" before "voice30", since t comes before v.
    EXPECT_EQ(keysOf(SoundTemplate::Lis("P008")),
              (std::vector<std::string>{"P008:takeoff", "P008:voice30", "P008:voice31"}));
    EXPECT_EQ(SoundTemplate::Lis("Common").size(), 24u);
    EXPECT_EQ(SoundTemplate::Lis("Homepage").size(), 1u);
    // A group without rows gives an empty list.
    EXPECT_TRUE(SoundTemplate::Lis("P010").empty());
}

TEST_F(SoundTemplateTest, EveryFileOfTheTableIsInTheAssetPack) {
    const std::filesystem::path pack = ASSET_PACK_DIR;
    // Stops here when the pack is absent; otherwise each file would be reported as missing on its
    // own.
    ASSERT_TRUE(std::filesystem::is_directory(pack)) << pack;
    SoundTemplate::InitData();
    // Several rows share a file, and the set makes each one checked and reported once.
    std::set<std::string> files;
    for (const auto& [key, row] : SoundTemplate::mapdata) {
        std::vector<std::string> pieces;
        KVAudioControllerT<SoundTemplate>::split(row->files, ':', pieces);
        files.insert(pieces.begin(), pieces.end());
    }
    for (const std::string& file : files) {
        EXPECT_TRUE(std::filesystem::is_regular_file(pack / file)) << file;
    }
}

TEST(CommonTest, GameNameIsThePaddedNumberUnlessTheMapNamesIt) {
    // The number is padded to three digits, so 3 becomes P003 and 10 becomes P010.
    EXPECT_EQ(Common::getGameName(0), "P000");
    EXPECT_EQ(Common::getGameName(3), "P003");
    EXPECT_EQ(Common::getGameName(10), "P010");
    Common::s_gameNamesMap[4] = "Hospital";
    EXPECT_EQ(Common::getGameName(4), "Hospital");
    // The map is static, so the entry for 4 would otherwise stay in force for later tests in this
    // process.
    Common::s_gameNamesMap.clear();
}

} // namespace
