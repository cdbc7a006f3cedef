/*
 * Checks the text, number, time, throttle, path and file helpers of RKUtils, mostly with tables in
 * which a row fixes one edge case. The text and path tests need no fixture. The throttle tests run
 * on the engine's virtual clock so that they can stand exactly on a limit, and the file tests
 * borrow the data folder and the log of a director fixture without GL.
 */
#include "framework/platform/RKUtils.h"

#include "tests/support/DirectorFixture.h"

#include "engine/core/Clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

TEST(RKUtilsTextTest, NumbersPadByTheWidthRule) {
    struct Case {
        const char* prefix;
        int n;
        int width;
        const char* expected;
    };
    // Widths 2 and 3 pad with zeros, widths 10 and 12 with spaces: 7 at width 3 gives 007, and
    // 123456 at width 10 gets four spaces. The width is a minimum, so 12 at width 1 keeps both
    // digits, and the sign counts towards it, so -5 at width 3 gives -05. The prefix is copied as
    // it is, percent signs included.
    for (const Case& c : {Case{"P", 7, 3, "P007"}, Case{"_utilsTimer", 12, 1, "_utilsTimer12"}, Case{"", 5, 0, "5"},
                          Case{"", 5, 12, "           5"}, Case{"x", 123456, 10, "x    123456"},
                          Case{"", -5, 3, "-05"}, Case{"%s%n", 1, 2, "%s%n01"}}) {
        EXPECT_EQ(RKUtils::stringAddInt(c.prefix, c.n, c.width), c.expected) << c.prefix << " " << c.width;
    }
    std::string appended = "start";
    RKUtils::stringAddInt(appended, 1, 3);
    EXPECT_EQ(appended, "start001");
}

TEST(RKUtilsTextTest, NumberedFileNamesNeverFormatTheCallersText) {
    // A null ending stands for .png; a given one is used whole, with its own dot.
    EXPECT_EQ(RKUtils::createFileName("img%d_", 4, 2, nullptr), "img%d_04.png");
    EXPECT_EQ(RKUtils::createFileName("a", 4, 2, ".%s.jpg"), "a04.%s.jpg");
    EXPECT_EQ(RKUtils::createFileNameSuffix("f", 1, 12, 2), "f01-12.png");

    // The list counts up from 9, so its third entry carries 11. The long prefix would not fit a
    // small fixed buffer.
    std::string longPrefix(300, 'p');
    const char** list = RKUtils::createFileList(longPrefix.c_str(), 3, 9, 2);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(std::string(list[0]), longPrefix + "09.png") << "no entry is cut short";
    EXPECT_EQ(std::string(list[2]), longPrefix + "11.png");
    // The caller owns the list and hands it back with the count it was made with.
    RKUtils::deleteFileList(list, 3);
    EXPECT_EQ(RKUtils::createFileList("a", 0, 0, 1), nullptr);
}

TEST(RKUtilsTextTest, SplitFollowsTheSeparatorRuns) {
    struct Case {
        const char* text;
        const char* separator;
        Strings expected;
    };
    // The separator is matched as a whole, and then the run of its characters is skipped: in
    // a-+-b+c the match -+ also takes the next -, while the lone + splits nothing. A leading
    // separator gives an empty first part, a trailing one adds no part, and an empty separator
    // leaves the text whole.
    for (const Case& c : {Case{"a,b,c", ",", {"a", "b", "c"}}, Case{"a,,b", ",", {"a", "b"}},
                          Case{",a", ",", {"", "a"}}, Case{"a,", ",", {"a"}}, Case{"", ",", {""}},
                          Case{"a-+-b+c", "-+", {"a", "b+c"}}, Case{"a,b", "", {"a,b"}}}) {
        // The parts are appended, so the entry already in the list must stay in front.
        Strings out{"kept"};
        RKUtils::split(c.text, c.separator, out);
        Strings expected{"kept"};
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        EXPECT_EQ(out, expected) << "'" << c.text << "' by '" << c.separator << "'";
    }
}

TEST(RKUtilsTextTest, ReplaceChangesTheFirstOccurrenceAndReplaceAllEveryOne) {
    std::string text = "a/b/c";
    EXPECT_FALSE(RKUtils::replace(text, "x", "y"));
    EXPECT_EQ(text, "a/b/c");
    EXPECT_TRUE(RKUtils::replace(text, "/", "-"));
    EXPECT_EQ(text, "a-b/c");
    EXPECT_EQ(RKUtils::replaceAll("a/b/c/", "/", ""), "abc");
    // The steps are aab, ab, b; a single pass from left to right would stop at ab.
    EXPECT_EQ(RKUtils::replaceAll("aab", "ab", "b"), "b") << "each pass searches from the start again";

    // The empty text is found at the start of any string, so replacing it again and again would
    // never end.
    EXPECT_FALSE(RKUtils::replace(text, "", "z")) << "an empty 'from' changes nothing";
    EXPECT_EQ(RKUtils::replaceAll("abc", "", "z"), "abc");
    EXPECT_EQ(RKUtils::replaceAll("a-a", "a", "aa"), "aa-aa") << "a replacement holding the searched text ends";
}

TEST(RKUtilsTextTest, PrefixesSuffixesAndEquality) {
    EXPECT_TRUE(RKUtils::startWith("abc", "ab"));
    EXPECT_TRUE(RKUtils::startWith("abc", ""));
    EXPECT_FALSE(RKUtils::startWith("ab", "abc"));
    EXPECT_TRUE(RKUtils::endWith("abcabc", "abc"));
    // The suffix is longer than the text, so a start position of 2 - 3 would wrap round in
    // unsigned arithmetic.
    EXPECT_FALSE(RKUtils::endWith("ab", "abc"));
    EXPECT_TRUE(RKUtils::endWith(std::string("x"), ""));
    EXPECT_TRUE(RKUtils::equals("a\xC3\xA9", "a\xC3\xA9"));
    EXPECT_FALSE(RKUtils::equals(std::string("a"), "A"));
}

TEST(RKUtilsTextTest, PointColourAndIntegerListTexts) {
    float x = 9, y = 9;
    RKUtils::parsePositionCString("{1.5,-2}", x, y);
    EXPECT_FLOAT_EQ(x, 1.5f);
    EXPECT_FLOAT_EQ(y, -2.0f);
    // Without its outer characters the text is a lone comma, and both empty halves read as 0.
    RKUtils::parsePositionCString("1,2", x, y);
    EXPECT_EQ(x, 0.0f) << "the first and last characters are skipped whatever they are";
    EXPECT_EQ(y, 0.0f);
    x = y = 7;
    RKUtils::parsePositionString("{12}", x, y);
    EXPECT_EQ(x, 7.0f) << "without a comma nothing changes";
    RKUtils::parsePositionCString(nullptr, x, y);
    EXPECT_EQ(y, 7.0f);

    // Each part is cut to a byte: 300 - 256 is 44, and -1 becomes 255.
    EXPECT_EQ(RKUtils::parseColorString("300|0|1"), (engine::Color3B{44, 0, 1}));
    EXPECT_EQ(RKUtils::parseColorString("-1|128|255"), (engine::Color3B{255, 128, 255}));
    EXPECT_EQ(RKUtils::parseColorString("10|20"), engine::Color3B::BLACK);

    std::vector<int> numbers{1};
    RKUtils::parseIntString("3,14,-5", numbers);
    RKUtils::parseIntString("", numbers);
    EXPECT_EQ(numbers, (std::vector<int>{1, 3, 14, -5}));
}

TEST(RKUtilsTextTest, RandomIntOfZeroLeavesTheGeneratorAlone) {
    std::srand(7);
    int first = std::rand();
    // Seeding again repeats the sequence, so getting first below proves that randomInt(0) drew no
    // number.
    std::srand(7);
    EXPECT_EQ(RKUtils::randomInt(0), 0);
    EXPECT_EQ(std::rand(), first);
    for (int i = 0; i < 50; ++i) {
        int value = RKUtils::randomInt(6);
        EXPECT_TRUE(value >= 0 && value < 6) << value;
    }
}

TEST(RKUtilsTextTest, LocalTimeTextsAreAllDigits) {
    std::string full = RKUtils::getSystemYMDHMS(), date = RKUtils::getSystemYMD();
    EXPECT_EQ(full.size(), 14u);
    EXPECT_EQ(date.size(), 8u);
    EXPECT_EQ(full.find_first_not_of("0123456789"), std::string::npos) << full;
}

class RKUtilsThrottleTest : public ::testing::Test {
protected:
    void SetUp() override {
        RKUtils::reset();
        engine::Clock::useVirtual(true);
        engine::Clock::setVirtualMicros(1000 * engine::Clock::kMicrosPerSecond);
    }
    // The switch applies to the whole clock, so later tests would otherwise run on virtual time
    // too.
    void TearDown() override { engine::Clock::useVirtual(false); }
};

TEST_F(RKUtilsThrottleTest, CanClickPassesOnlyStrictlyAfterItsTime) {
    EXPECT_TRUE(RKUtils::canClick("a", 500));
    engine::Clock::advance(500 * 1000);
    EXPECT_FALSE(RKUtils::canClick("a", 500)) << "exactly 500 ms later";
    EXPECT_TRUE(RKUtils::canClick("b", 500)) << "keys are independent";
    // The refused try at 500 ms must not restart the wait, or only 1 ms would have passed here.
    engine::Clock::advance(1000);
    EXPECT_TRUE(RKUtils::canClick("a", 500)) << "501 ms after it last passed";
    engine::Clock::advance(400 * 1000);
    EXPECT_FALSE(RKUtils::canClick("a", 500)) << "counted from the last pass, not the last try";
}

TEST(RKUtilsPathTest, FileNameParts) {
    EXPECT_EQ(RKUtils::getFilePath("a/b/c.png"), "a/b/");
    EXPECT_EQ(RKUtils::getFilePath("c.png"), "");
    EXPECT_EQ(RKUtils::getFileName("a/b/c.png"), "c.png");
    EXPECT_EQ(RKUtils::getFileName("c.png"), "c.png");
    EXPECT_EQ(RKUtils::getFileNameNo("a/12.png"), 12);
    // The number is read only between a slash and a dot; a path lacking either gives -1.
    EXPECT_EQ(RKUtils::getFileNameNo("12.png"), -1);
    EXPECT_EQ(RKUtils::getFileNameNo("a/12"), -1);
    EXPECT_EQ(RKUtils::getEffectKeyByFileName("sounds/General/pop.mp3"), "pop");
    EXPECT_EQ(RKUtils::getEffectKeyByFileName("pop"), "pop");
    EXPECT_EQ(RKUtils::getEffectKeyByFileName("a.b/pop"), "pop");
}

TEST(RKUtilsPathTest, FileSuffixes) {
    struct Case {
        const char* path;
        const char* suffix;
        const char* expected;
    };
    // The suffix is looked for in the file name alone, so the _b of the folder a_b stays. A name
    // without a dot is left as it is, but a suffix behind the ending goes.
    for (const Case& c : {Case{"a/b_x.png", "_x", "a/b.png"}, Case{"a_b/c.png", "_b", "a_b/c.png"},
                          Case{"b.png", "_x", "b.png"}, Case{"a/b_x", "_x", "a/b_x"},
                          Case{"b.png_x", "_x", "b.png"}}) {
        EXPECT_EQ(RKUtils::removeFileSuffix(c.path, c.suffix), c.expected) << c.path << " - " << c.suffix;
    }
    EXPECT_EQ(RKUtils::addFileSuffix("b.png", "_", "opened"), "b_opened.png");
    EXPECT_EQ(RKUtils::addFileSuffix("ui/b_closed.png", "_", "opened"), "ui/b_opened.png");
    EXPECT_EQ(RKUtils::addFileSuffix("ui/b", "_", "opened"), "ui/b");
    EXPECT_EQ(RKUtils::addFileSuffix("star.png", "_", 3), "star_3.png");
}

class RKUtilsFilesTest : public engine::test::DirectorFixture {
protected:
    RKUtilsFilesTest() { configure({.withGL = false}); }
};

TEST_F(RKUtilsFilesTest, WritableSubFoldersAreCreatedLevelByLevel) {
    std::string writable = (dataDir() / "").string();
    EXPECT_EQ(RKUtils::getWritableFolderPath(""), writable);
    EXPECT_EQ(RKUtils::getWritableFolderPath("shots/2024"), writable + "shots/2024/");
    EXPECT_TRUE(fs::is_directory(dataDir() / "shots" / "2024"));
    EXPECT_EQ(RKUtils::getCachesFolderPath("shots/"), writable + "shots/");
}

TEST_F(RKUtilsFilesTest, SubFoldersOutsideTheWritableFolderAreRefused) {
    std::string writable = (dataDir() / "").string();
    // The second path starts inside the folder and climbs out later, so looking at its first part
    // would not be enough. A refused path yields the writable folder itself.
    for (const char* sub : {"../escape", "a/../../escape", "/tmp/escape", ".."}) {
        EXPECT_EQ(RKUtils::getWritableFolderPath(sub), writable) << sub;
    }
    EXPECT_FALSE(fs::exists(dataDir().parent_path() / "escape"));
    EXPECT_TRUE(logContains("RKUtils: getWritableFolderPath: "));
}

TEST_F(RKUtilsFilesTest, CopyAndDeleteFiles) {
    std::string from = (dataDir() / "from.bin").string(), to = (dataDir() / "to.bin").string();
    // The zero byte in the middle would end a copy made as C text after one character.
    std::ofstream(from, std::ios::binary) << std::string("a\0b", 3);
    std::ofstream(to) << "much longer old contents";
    RKUtils::copyFile(from.c_str(), to.c_str());
    std::ifstream in(to, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), std::string("a\0b", 3));

    // The target may be emptied only once the source has been opened.
    RKUtils::copyFile((dataDir() / "missing").string().c_str(), to.c_str());
    EXPECT_EQ(fs::file_size(to), 3u) << "a missing source leaves the target as it was";

    EXPECT_EQ(RKUtils::deleteFile(from.c_str()), 0);
    EXPECT_EQ(RKUtils::deleteFile(from.c_str()), -1);
    EXPECT_FALSE(RKUtils::fileExists(from.c_str()));
    EXPECT_TRUE(RKUtils::fileExists(to.c_str()));
}

} // namespace
