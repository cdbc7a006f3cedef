/*
 * Checks the dress-up tables as data, without entering the scene. A list row gives a category and
 * an item, which joined make the key of a row in the mother's or the baby's table, and that row
 * names pictures and slots. The tests follow this path, then check the key order, a reload in
 * another language and the picture files on disk. The tables are static, so the tests share them.
 */
#include "game/dressup/BabyDecorationConfig.h"
#include "game/dressup/DecorationScrollConfig.h"
#include "game/dressup/MirelleDecorationConfig.h"
#include "tests/support/DirectorFixture.h"

#include "engine/storage/FileUtils.h"
#include "game/shell/ConfigLanguageSetting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class DecorationTablesTest : public engine::test::DirectorFixture {
protected:
    void SetUp() override {
        DirectorFixture::SetUp();
        // The tables name pictures relative to the pack, such as game/P008/cancel.png, so the pack
        // has to be a search path before isFileExist can find them.
        engine::FileUtils::getInstance()->addSearchPath(std::string(ASSET_PACK_DIR) + "/");
    }
};

// The row of the character's table that a list row names.
const DecorationRow* characterRow(int list, const DecorationScrollConfig& row) {
    const std::string key = row.category + ":" + row.item;
    // Lists 1 to 4 are the mother's and those from 5 up the baby's. Both tables have keys such as
    // Clothes:Clothes6, so the list number has to choose the table.
    if (list <= 4) {
        return MirelleDecorationConfig::find(key);
    }
    return BabyDecorationConfig::find(key);
}

TEST_F(DecorationTablesTest, EveryListRowNamesARowOfItsCharactersTableAndNoneTakesADressOff) {
    int rows = 0;
    for (int list = 1; list <= DecorationScrollConfig::LIST_COUNT; ++list) {
        for (int index = 0; index < DecorationScrollConfig::countOf(list); ++index) {
            SCOPED_TRACE(DecorationScrollConfig::listKey(list, index));
            const DecorationScrollConfig* row = DecorationScrollConfig::at(list, index);
            ASSERT_NE(row, nullptr) << "the keys run from index 0 without gaps";
            EXPECT_NE(characterRow(list, *row), nullptr);
            // Only dresses are barred from a take-off row: HandCatenary_None at list 1, index 0
            // passes.
            EXPECT_NE(row->item, "Clothes_None");
            ++rows;
        }
    }
    // The tables hold 28 + 60 = 88 rows, so at least two of them are named by no list row.
    EXPECT_EQ(rows, 86);
    EXPECT_EQ(MirelleDecorationConfig::mapdata.size(), 28u);
    EXPECT_EQ(BabyDecorationConfig::mapdata.size(), 60u);
}

TEST_F(DecorationTablesTest, PicturesFollowTheNumberRule) {
    struct Case {
        bool baby;
        const char* key;
        const char* images;
    };
    // The number follows a fixed 0, so 9 gives clothes09 and 10 gives clothes010. Baby dresses
    // change after 22: 23 gives clothes301 and 32 gives clothes310. A None row gives 000.
    const Case cases[] = {
        {false, "Earrings:Earrings2", "game/P008/mirelle/dress02/clothes02.png,game/P008/mirelle/dress03/clothes02.png"},
        {false, "HandCatenary:HandCatenary_None", "game/P008/mirelle/dress05/clothes000.png"},
        {false, "Clothes:Clothes6", "game/P008/mirelle/dress06/clothes06.png"},
        {true, "Glasses:Glasses9", "game/P008/baby/dress01/clothes09.png"},
        {true, "Glasses:Glasses10", "game/P008/baby/dress01/clothes010.png"},
        {true, "Clothes:Clothes22", "game/P008/baby/dress03/clothes022.png"},
        {true, "Clothes:Clothes23", "game/P008/baby/dress03/clothes301.png"},
        {true, "Clothes:Clothes32", "game/P008/baby/dress03/clothes310.png"},
        {true, "HairAccessories:HairAccessories_None", "game/P008/baby/dress02/clothes000.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // The two finds return pointers to different classes, so one is cast to the shared base to
        // give the conditional a common type.
        const DecorationRow* row =
            c.baby ? static_cast<const DecorationRow*>(BabyDecorationConfig::find(c.key)) : MirelleDecorationConfig::find(c.key);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->images, c.images);
    }
    // Slots and pictures are comma lists in the same order: the first picture lies in the dress02
    // folder, the second in dress03.
    EXPECT_EQ(MirelleDecorationConfig::find("Earrings:Earrings2")->slots, "dress02,dress03");
    EXPECT_EQ(BabyDecorationConfig::find("Clothes:Clothes33"), nullptr);
    EXPECT_EQ(BabyDecorationConfig::mapdata.size(), 60u) << "a lookup adds no row";
}

TEST_F(DecorationTablesTest, ListRowsCarryTheirIconsAndItems) {
    const DecorationScrollConfig* cancel = DecorationScrollConfig::at(1, 0);
    const DecorationScrollConfig* dress = DecorationScrollConfig::at(4, 0);
    // List 8 starts at Clothes23, so index 9 is Clothes32, while list 7 starts at Clothes1 and has
    // Clothes22 at index 21.
    const DecorationScrollConfig* pyjamas = DecorationScrollConfig::at(8, 9);
    ASSERT_TRUE(cancel && dress && pyjamas);
    EXPECT_EQ(cancel->icon, "game/P008/cancel.png");
    EXPECT_EQ(cancel->item, "HandCatenary_None");
    EXPECT_EQ(dress->icon, "game/P008/mirelleIcon/mirelleDress/mirelleDress01.png");
    EXPECT_EQ(dress->item, "Clothes1");
    EXPECT_EQ(pyjamas->icon, "game/P008/babyIcon/pajamas/pajamas10.png");
    EXPECT_EQ(pyjamas->item, "Clothes32");
    EXPECT_EQ(DecorationScrollConfig::at(7, 21)->item, "Clothes22");
    EXPECT_EQ(DecorationScrollConfig::at(6, 13)->icon, "game/P008/babyIcon/glasses/glasses13.png");
}

TEST_F(DecorationTablesTest, LisGivesAListInByteOrderOfItsKeys) {
    std::vector<std::string> keys;
    for (const DecorationScrollConfig* row : DecorationScrollConfig::Lis("5")) {
        keys.push_back(row->key);
    }
    // Keys compare as text, so 5:10 comes before 5:2, and a row's place in the result is not its
    // index.
    const std::vector<std::string> expected{"5:0", "5:1", "5:10", "5:11", "5:12", "5:2", "5:3",
                                            "5:4", "5:5", "5:6",  "5:7",  "5:8",  "5:9"};
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(DecorationScrollConfig::Lis("5:").size(), 13u);
}

TEST_F(DecorationTablesTest, ALanguageChangeRebuildsTheSameRows) {
    // Copied as a string, so the comparison does not hang on a row that the reload may replace.
    const std::string before = MirelleDecorationConfig::find("Clothes:Clothes3")->images;
    const std::string language = MirelleDecorationConfig::lastLoadLanguage;
    // Picks a setting that differs from the loaded language. The find on the next line comes
    // before lastLoadLanguage is compared, since the lookup is what reloads.
    ConfigLanguageSetting::instance()->setCurLanguage(language == "Chinese" ? 0 : 1);
    const MirelleDecorationConfig* after = MirelleDecorationConfig::find("Clothes:Clothes3");
    EXPECT_NE(MirelleDecorationConfig::lastLoadLanguage, language);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->images, before);
    EXPECT_EQ(MirelleDecorationConfig::mapdata.size(), 28u);
    ConfigLanguageSetting::instance()->setCurLanguage(-1);
}

TEST_F(DecorationTablesTest, EveryPictureTheTablesNameIsInThePack) {
    std::vector<std::string> files;
    for (const auto& [key, row] : MirelleDecorationConfig::mapdata) {
        files.push_back(row->images);
    }
    for (const auto& [key, row] : BabyDecorationConfig::mapdata) {
        files.push_back(row->images);
    }
    for (const auto& [key, row] : DecorationScrollConfig::mapdata) {
        files.push_back(row->icon);
    }
    for (const std::string& list : files) {
        std::string rest = list;
        // For "a.png,b.png" the loop checks a.png and leaves b.png for the check after it. A
        // single name skips the loop.
        for (size_t comma; (comma = rest.find(',')) != std::string::npos; rest = rest.substr(comma + 1)) {
            EXPECT_TRUE(engine::FileUtils::getInstance()->isFileExist(rest.substr(0, comma))) << rest;
        }
        EXPECT_TRUE(engine::FileUtils::getInstance()->isFileExist(rest)) << rest;
    }
}

} // namespace
