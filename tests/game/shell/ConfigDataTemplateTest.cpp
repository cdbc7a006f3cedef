/*
 * Checks how the current language is chosen and how a keyed table built on ConfigDataTemplate
 * follows it. The language comes from the stored number, or from the device when there is none,
 * and is held by a single instance until that is released. The table is built on first use, then
 * kept until a listing finds that the language name has changed. Both keep their state in statics,
 * so the fixture resets them before every test, and a test that changes a stored value has to
 * release the instance to see it.
 */
#include "game/shell/ConfigDataTemplate.h"
#include "game/shell/ConfigLanguageSetting.h"

#include "engine/app/Device.h"
#include "engine/storage/UserDefault.h"
#include "tests/support/DirectorFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using engine::Device;
using engine::UserDefault;

// A small table whose rows the test chooses, counting its builds.
struct TestRow : ConfigDataTemplate<TestRow> {
    std::string key;
    int value = 0;

    static inline int builds = 0;
    // The rows are read only during a build, so a change here shows up only after the next
    // rebuild.
    static inline std::vector<std::pair<std::string, int>> source;

    static void InitData() {
        // Returns false while the table is already built for the current language. Counting comes
        // after this check, so builds holds real builds and not calls.
        if (!beginBuild()) {
            return;
        }
        ++builds;
        for (const auto& [rowKey, rowValue] : source) {
            auto row = std::make_unique<TestRow>();
            row->key = rowKey;
            row->value = rowValue;
            // The table takes over ownership of the row; the first row with a key stays and later
            // ones are dropped.
            insert(std::move(row));
        }
    }
};

std::vector<std::string> keysOf(const std::vector<TestRow*>& rows) {
    std::vector<std::string> keys;
    for (const TestRow* row : rows) {
        keys.push_back(row->key);
    }
    return keys;
}

class LanguageTest : public engine::test::DirectorFixture {
protected:
    LanguageTest() { configure({.withGL = false}); }
    void SetUp() override {
        DirectorFixture::SetUp();
        // The instance and the table's statics outlive a test, so they are put back to the unbuilt
        // state here; otherwise the order of the tests would change the build counts.
        ConfigLanguageSetting::release();
        Device::setLanguageCode("");
        TestRow::isInstance = false;
        TestRow::lastLoadLanguage.clear();
        TestRow::builds = 0;
        // The six rows hold one repeated key, a key equal to the group name itself, and Commonx:c,
        // which starts with the same letters but belongs to another group.
        TestRow::source = {{"Common:b", 1}, {"Common:a", 2}, {"Common:a", 3}, {"Commonx:c", 4},
                           {"P003:d", 5},   {"Common", 6}};
    }
    void TearDown() override {
        ConfigLanguageSetting::release();
        Device::setLanguageCode("");
        DirectorFixture::TearDown();
    }
};

TEST_F(LanguageTest, WithoutAStoredLanguageTheDeviceLanguageIsUsed) {
    // The region and encoding after the language do not matter: this still gives French, number 2.
    Device::setLanguageCode("fr_FR.UTF-8");
    ConfigLanguageSetting* setting = ConfigLanguageSetting::instance();
    EXPECT_EQ(setting->getCurLanguage(), 2);
    EXPECT_EQ(setting->getCurLanguageName(), "French");
}

TEST_F(LanguageTest, StoredLanguageWinsOverTheDevice) {
    // Unknown numbers such as 13 and -7 are named Default but are still returned unchanged as the
    // number.
    const std::pair<int, const char*> cases[] = {
        {0, "English"}, {1, "Chinese"},    {5, "Spanish"}, {6, "Default"}, {7, "Russian"},
        {12, "Arabic"}, {13, "Default"},   {-7, "Default"}, {11, "Portuguese"},
    };
    Device::setLanguageCode("ja");
    for (const auto& [number, name] : cases) {
        UserDefault::getInstance()->setIntegerForKey("LanguageType", number);
        ConfigLanguageSetting::release();
        EXPECT_EQ(ConfigLanguageSetting::instance()->getCurLanguage(), number);
        EXPECT_EQ(ConfigLanguageSetting::instance()->getCurLanguageName(), name) << number;
    }
    // Unlike -7, the value -1 counts as no choice, so the device's ja decides and the name is
    // Japanese.
    UserDefault::getInstance()->setIntegerForKey("LanguageType", -1);
    ConfigLanguageSetting::release();
    EXPECT_EQ(ConfigLanguageSetting::instance()->getCurLanguageName(), "Japanese");
}

TEST_F(LanguageTest, LanguageIsReadOnceAndSetLanguageIsStored) {
    ConfigLanguageSetting* setting = ConfigLanguageSetting::instance();
    // The instance already exists, so the 4 stored behind its back is not noticed.
    UserDefault::getInstance()->setIntegerForKey("LanguageType", 4);
    EXPECT_EQ(setting->getCurLanguageName(), "English");

    setting->setCurLanguage(9);
    EXPECT_EQ(setting->getCurLanguageName(), "Japanese");
    // Reloading drops the values in memory, so the 9 must come from storage; the fallback of -1
    // would show that it was not saved.
    UserDefault::getInstance()->reload();
    EXPECT_EQ(UserDefault::getInstance()->getIntegerForKey("LanguageType", -1), 9);
}

TEST_F(LanguageTest, TableIsBuiltOnceAndKeepsTheFirstRowOfAKey) {
    TestRow::InitData();
    TestRow* first = TestRow::find("Common:a");
    TestRow::InitData();
    EXPECT_EQ(TestRow::builds, 1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->value, 2);
    // Six source rows with Common:a twice leave five keys, and the value kept is 2, not 3.
    EXPECT_EQ(TestRow::mapdata.size(), 5u);
    EXPECT_EQ(TestRow::find("Common:z"), nullptr);
}

TEST_F(LanguageTest, ListingTakesOneKeyGroupInKeyOrder) {
    // A prefix matches a whole key or the part before a colon, with or without the colon itself.
    // So Common takes in the bare Common row but not Commonx:c, and the partial Comm finds
    // nothing.
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"Common", {"Common", "Common:a", "Common:b"}},
        {"Common:", {"Common", "Common:a", "Common:b"}},
        {"Common:a", {"Common:a"}},
        {"Comm", {}},
        {"P009", {}},
        {"", {}},
    };
    for (const auto& [prefix, expected] : cases) {
        EXPECT_EQ(keysOf(TestRow::Lis(prefix)), expected) << prefix;
    }
}

TEST_F(LanguageTest, NextListingReplacesTheSharedList) {
    // Lis returns a reference to one shared list, so a caller that needs the rows after another
    // listing must copy them first.
    const std::vector<TestRow*>& common = TestRow::Lis("Common");
    TestRow::Lis("P003");
    EXPECT_EQ(keysOf(common), std::vector<std::string>{"P003:d"});
}

TEST_F(LanguageTest, ChangeOfLanguageRebuildsTheTable) {
    Device::setLanguageCode("en");
    TestRow::Lis("P003");
    // The device already gave English, so choosing number 0 leaves the name the same and the table
    // is not rebuilt.
    ConfigLanguageSetting::instance()->setCurLanguage(0);
    TestRow::Lis("P003");
    EXPECT_EQ(TestRow::builds, 1);

    TestRow::source = {{"P003:new", 7}};
    // French differs from the name of the last build, so the next listing rebuilds from the new
    // source and the old rows are gone.
    ConfigLanguageSetting::instance()->setCurLanguage(2);
    EXPECT_EQ(keysOf(TestRow::Lis("P003")), std::vector<std::string>{"P003:new"});
    EXPECT_EQ(TestRow::builds, 2);
    EXPECT_EQ(TestRow::lastLoadLanguage, "French");
    EXPECT_EQ(TestRow::find("Common:a"), nullptr);
}

} // namespace
