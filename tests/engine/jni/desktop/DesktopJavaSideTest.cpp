/*
 * Runs the desktop version of the Java side in an embedded virtual machine and checks its answers,
 * its files and its log lines. A global environment starts the machine once, with a temporary data
 * folder, and registers onAnswer as the receiver. The helpers send and ask pass an action number
 * and a text to Java; later answers are collected when a test drains them. The fixture empties the
 * shared answers and log lines and switches to virtual time for each test.
 */
#include "engine/app/JniBridge.h"
#include "engine/app/JniEmbeddedVm.h"
#include "engine/app/JniHelper.h"

#include "engine/core/Clock.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr const char* kClass = "rk/utils/RKUtils";

struct Answer {
    int result;
    std::string data;
    int action;
    bool operator==(const Answer&) const = default;
};

// Kept at namespace scope because onAnswer is a plain function and has no fixture to write to.
std::vector<Answer> answers;
std::vector<std::string> logLines;
fs::path dataDir;

void JNICALL onAnswer(JNIEnv* env, jclass, jint result, jstring data, jint action) {
    answers.push_back({result, JniHelper::toUtf8(env, data), action});
}

class DesktopJvm : public ::testing::Environment {
public:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "desktop-java-XXXXXX").string();
        // mkdtemp replaces the six X characters in the buffer itself, so pattern holds the real
        // folder name afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dataDir = pattern;
        // The machine must be running before the native method can be registered. The data folder
        // is passed as a system property, which keeps the files written by Java inside the
        // temporary folder.
        ASSERT_TRUE(JniEmbeddedVm::start(RKUTILS_DESKTOP_JAR, {"-Xcheck:jni", "-Drk.dataDir=" + dataDir.string()}));
        ASSERT_TRUE(JniBridge::registerNatives(&onAnswer));
    }
    void TearDown() override { fs::remove_all(dataDir); }
};
// GoogleTest takes ownership of the environment and deletes it, so nothing here does.
const auto* const desktopJvm = ::testing::AddGlobalTestEnvironment(new DesktopJvm);

// Returns void because a fatal assertion needs that. It also fails when Java throws, since the
// call then reports false.
void send(int action, const std::string& data) {
    ASSERT_TRUE(JniHelper::callStaticVoidMethod(kClass, "cpp_actionvoid", "(ILjava/lang/String;)V", {action, data}));
}

std::string ask(int action, const std::string& data = "") {
    return JniHelper::callStaticStringMethod(kClass, "cpp_action_retstring", "(ILjava/lang/String;)Ljava/lang/String;",
                                             {action, data});
}

// A file that cannot be opened reads as the empty text, so a missing file shows up as a mismatch
// in the comparison.
std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class DesktopJavaSideTest : public ::testing::Test {
protected:
    void SetUp() override {
        answers.clear();
        logLines.clear();
        Log::setSink([](const std::string& tag, const std::string& text) { logLines.push_back(tag + ": " + text); });
        Clock::useVirtual(true);
        JniBridge::drainAnswers(); // nothing left over from an earlier test
        // The drain may just have delivered old answers into the list, so it is emptied a second
        // time.
        answers.clear();
    }
    void TearDown() override {
        Clock::useVirtual(false);
        Log::setSink(nullptr);
    }
};

TEST_F(DesktopJavaSideTest, QueriesAnswerAsADesktopWould) {
    struct Case {
        int action;
        const char* answer;
    };
    for (Case c : {Case{118, "1"}, Case{93, "1"}, Case{79, "1"}, Case{64, "Y"}, Case{6000, "Y"}, Case{18, GAME_VERSION},
                   Case{33, "Desktop"}, Case{32, "0"}, Case{102, "{728,90}"}, Case{9999, ""}}) {
        EXPECT_EQ(ask(c.action), c.answer) << "action " << c.action;
    }
    // Query 57 follows the banner: N at first, Y after action 12 shows it, N again after action
    // 13.
    EXPECT_EQ(ask(57), "N");
    send(12, "b,0,0,-1,-1,unit,0,0");
    EXPECT_EQ(ask(57), "Y") << "the banner was shown";
    send(13, "");
    EXPECT_EQ(ask(57), "N");
    EXPECT_EQ(ask(40), (dataDir / "tmp").string() + "/");
    // The folder does not depend on the album name passed in, and the query itself creates it.
    EXPECT_EQ(ask(5, "My Album"), (dataDir / "album").string() + "/");
    EXPECT_TRUE(fs::is_directory(dataDir / "album"));
}

TEST_F(DesktopJavaSideTest, FullScreenAdIsShownAtOnceAndClosedASecondLater) {
    send(31, "2");
    JniBridge::drainAnswers();
    EXPECT_EQ(answers, (std::vector<Answer>{{0, "2", 119}}));
    // Action 119 reports the ad as shown and 120 as closed. At 999 ms only the first has arrived;
    // the last millisecond below brings the second.
    Clock::advance(999 * 1000);
    JniBridge::drainAnswers();
    EXPECT_EQ(answers.size(), 1u);
    Clock::advance(1000);
    JniBridge::drainAnswers();
    EXPECT_EQ(answers.back(), (Answer{0, "2", 120}));
}

TEST_F(DesktopJavaSideTest, RequestsQuitAndPermissionsAreAnsweredOnTheNextDrain) {
    ASSERT_TRUE(JniHelper::callStaticVoidMethod(kClass, "cpp_actionvoid_callback", "(IILjava/lang/String;)V",
                                                {3, 5, "Leave?"}));
    send(16, "");
    send(6001, "3,5");
    EXPECT_TRUE(answers.empty());
    JniBridge::drainAnswers();
    // One drain delivers all three in the order they were asked. The permission request 6001 is
    // answered under its own number, 6002.
    EXPECT_EQ(answers, (std::vector<Answer>{{1, "", 3}, {0, "", 16}, {0, "Y", 6002}}));
}

TEST_F(DesktopJavaSideTest, MailsAreWrittenAndPicturesSharedIntoFolders) {
    fs::path picture = dataDir / "picture.png";
    std::ofstream(picture) << "not really a png";
    // The fields are separated by bars, with the picture's path in second place. The copy keeps
    // the file name.
    send(8, "appid|" + picture.string() + "|look");
    EXPECT_EQ(contents(dataDir / "shared" / "picture.png"), "not really a png");

    send(2, "help@example.com|Feedback V1.0");
    EXPECT_EQ(contents(dataDir / "mails" / "mail-1.txt"),
              "To: help@example.com\nSubject: Feedback V1.0\nBody: \nAttachment: \n");

    send(8, "appid|" + (dataDir / "missing.png").string() + "|");
    // Empty data has no path field at all; send would fail here if Java threw.
    send(8, "");
    bool logged = false;
    for (const std::string& line : logLines) {
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test.
        logged = logged || line.rfind("RKUtils-java: cannot share", 0) == 0;
    }
    EXPECT_TRUE(logged) << "a missing picture is logged, not thrown";
}

TEST_F(DesktopJavaSideTest, FolderFilesListsNamesWithTheSuffix) {
    // A folder whose name ends in the suffix, to show that only files are listed.
    fs::create_directories(dataDir / "listing" / "sub.png");
    for (const char* name : {"b.png", "a.png", "c.jpg", ".hidden.png"}) {
        std::ofstream(dataDir / "listing" / name) << "x";
    }
    // Names come back sorted, each followed by a bar. The hidden file is left out despite its
    // suffix, and a folder that does not exist gives the empty text.
    EXPECT_EQ(ask(28, (dataDir / "listing").string() + "|.png"), "a.png|b.png|");
    EXPECT_EQ(ask(28, (dataDir / "nowhere").string() + "|.png"), "");
}

TEST_F(DesktopJavaSideTest, EveryActionIsLogged) {
    send(43, "initiativeRate");
    ask(64);
    // Fatal, because the lines below index the list. SetUp emptied it, so entries 0 and 1 belong
    // to the two calls above.
    ASSERT_GE(logLines.size(), 2u);
    EXPECT_EQ(logLines[0], "RKUtils-java: action 43 \"initiativeRate\"");
    EXPECT_EQ(logLines[1], "RKUtils-java: ask 64 \"\" -> \"Y\"");
}

} // namespace
} // namespace engine
