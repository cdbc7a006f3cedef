/*
 * Runs the host headless on the scene of TestApplication, drives it with short scripts and judges
 * the run by its exit status, its stderr and the files it writes. The fixture supplies the options
 * and a temporary folder, and runScript turns a script text into one complete run with a fresh
 * application. The tests outside the fixture need no run: they cover option parsing, script
 * parsing and the watchdog that ends a process whose frame takes too much CPU time.
 */
#include "tests/host/TestApplication.h"

#include "host/HangWatchdog.h"
#include "host/Host.h"
#include "host/HostOptions.h"
#include "host/Script.h"

#include "engine/app/Application.h"
#include "engine/app/Director.h"
#include "engine/app/GLView.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"
#include "engine/nodes/Scene.h"
#include "engine/scheduler/Scheduler.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/UserDefault.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace host {
namespace {

namespace fs = std::filesystem;
using host_test::TestApplication;
using host_test::touchableNode;
using engine::Director;
using engine::Node;
using engine::Vec2;

class HostScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "host-test-XXXXXX").string();
        // mkdtemp replaces the X's in place, so the pattern has to be a writable string and holds
        // the real folder name afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        options.headless = true;
        options.withJava = false;
        // Half the 768 x 1363 design of the test scene, rounded up to whole pixels.
        options.width = 384;
        options.height = 682;
        options.dataDir = (dir / "data").string();
        options.screenshotsDir = (dir / "shots").string();
    }
    void TearDown() override {
        // FileUtils outlives the test, so it is reset before the folder of this run is deleted.
        engine::FileUtils::getInstance()->reset();
        fs::remove_all(dir);
    }

    // Runs the script; the exit status, with what the run wrote on stderr in *errors.
    int runScript(const std::string& text, std::string* errors = nullptr) {
        options.scriptPath = (dir / "test.script").string();
        // The temporary stream is closed at the end of this statement, so the script is complete
        // on disk before the host opens it.
        std::ofstream(options.scriptPath) << text;
        // A new application for each run starts with zero ticks and builds its scene again, so a
        // test may run several scripts in a row.
        TestApplication application;
        testing::internal::CaptureStderr();
        int status = Host(options).run(application, nullptr);
        std::string captured = testing::internal::GetCapturedStderr();
        if (errors) {
            *errors = captured;
        }
        return status;
    }

    fs::path dir;
    HostOptions options;
};

TEST_F(HostScriptTest, ScriptTapsNodesAndChecksTheLog) {
    std::string errors;
    // tap-node aims at the centre of a node: the button at (300, 600) is 100 units wide and high,
    // which gives (350, 650). Of the two cards the front one at (520, 220) must be chosen, hence
    // (570, 270) and not (550, 250). A drag logs its end point even outside the button, because
    // the node that claimed the touch on the press also gets the release. The volume, stored as
    // the float 0.5, is matched with two decimals.
    EXPECT_EQ(runScript("# taps by name and by point\n"
                        "tap-node button\n"
                        "expect-log button released at (350, 650)\n"
                        "tap 10 10   # nothing there\n"
                        "tap-node card\n"
                        "expect-log card released at (570, 270)\n"
                        "drag-node-to button target 0.5\n"
                        "expect-log button released at (150, 1050)\n"
                        "down 3 310 610\nmove 3 320 620\nup 3 330 630\n"
                        "expect-log button released at (330, 630)\n"
                        "key back\n"
                        "expect-log back pressed\n"
                        "expect-node button\n"
                        "expect-no-node hidden\n"
                        "expect-setting launches 1\n"
                        "expect-setting volume 0.50\n",
                        &errors),
              Host::kExitOk)
        << errors;
}

TEST_F(HostScriptTest, FailedCheckExitsWithTheLineNamed) {
    struct Case {
        const char* script;
        const char* message;
    };
    for (const Case& c : {
             Case{"wait 0.1\n\nexpect-log never logged\n", "test.script:3: no log line contains \"never logged\""},
             Case{"expect-node hidden\n", ":1: expected a visible running node hidden"},
             Case{"expect-no-node button\n", ":1: expected no visible running node button"},
             Case{"tap-node nowhere\n", ":1: no visible running node nowhere"},
             Case{"expect-setting launches 2\n", ":1: the setting launches is 1, not 2"},
             Case{"expect-setting absent 2\n", ":1: the setting absent is not stored"},
             Case{"key menu\nwait 1\n", ":2: the program ended before this line finished"},
             Case{"wait 0\nfly away\n", "line 2: unknown command fly"},
             Case{"tap 1\n", "line 1: missing arguments"},
             Case{"wait -1\n", "line 1: bad number: -1"},
             Case{"key home\n", "line 1: key takes back or menu"},
         }) {
        // Adds the script to the message of a failed expectation, since all the cases share the
        // same two lines.
        SCOPED_TRACE(c.script);
        std::string errors;
        EXPECT_EQ(runScript(c.script, &errors), Host::kExitFailed);
        EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
    }
}

// One second is 60 frames, and the opening frame makes 61 ticks. The application stops the frame
// loop on its way to the background, so the count is still 61 on return, although the clock has
// moved on by 90 s, or 90000 ms.
TEST_F(HostScriptTest, BackgroundStopsTicksWhileTheVirtualClockRuns) {
    std::string errors;
    // The first frame runs before the script.
    EXPECT_EQ(runScript("wait 1\nbackground 90\nwait 1\n"
                        "expect-log background at 61 ticks\n"
                        "expect-log foreground after 90000 ms at 61 ticks\n",
                        &errors),
              Host::kExitOk)
        << errors;
}

TEST_F(HostScriptTest, ScreenshotsAndTreeDumpGoIntoTheScreenshotsFolder) {
    std::string errors;
    ASSERT_EQ(runScript("screenshot first.png\ndump-tree tree.txt\n", &errors), Host::kExitOk) << errors;
    EXPECT_TRUE(fs::exists(dir / "shots" / "first.png"));
    std::ifstream tree(dir / "shots" / "tree.txt");
    std::stringstream text;
    text << tree.rdbuf();
    // The scene has the design size, not the 384 x 682 of the window.
    EXPECT_NE(text.str().find("Scene \"\" tag=-1 pos=(0, 0) size=(768, 1363) visible=1 opacity=255\n"),
              std::string::npos)
        << text.str();
    // The line break and the two blanks pin the node one level below the scene, and visible=0
    // shows that invisible nodes are dumped too.
    EXPECT_NE(text.str().find("\n  Node \"hidden\" tag=-1 pos=(0, 0) size=(100, 100) visible=0 opacity=255\n"),
              std::string::npos)
        << text.str();
    // The back card (z 0, tag 1) is drawn before the front one (z 1).
    EXPECT_LT(text.str().find("\"card\" tag=1"), text.str().find("\"card\" tag=-1")) << text.str();
}

TEST_F(HostScriptTest, RunOfFixedLengthWritesTheLastFrame) {
    // No script is set, so the length alone ends the run: 2 s at 60 frames a second is 120 frames,
    // which is both the number in the picture's name and the tick count.
    options.seconds = 2;
    TestApplication application;
    EXPECT_EQ(Host(options).run(application, nullptr), Host::kExitOk);
    EXPECT_TRUE(fs::exists(dir / "shots" / "frame-000120.png"));
    EXPECT_EQ(application.ticks, 120);
}

TEST(HostOptionsTest, ParsesEveryOptionAndRefusesMalformedOnes) {
    std::string error;
    auto options = parseHostOptions({"--headless", "--assets", "a", "--data", "d", "--size", "300x500", "--frames",
                                     "7", "--script", "s", "--screenshots", "o", "--stats"},
                                    &error);
    ASSERT_TRUE(options) << error;
    EXPECT_TRUE(options->headless && options->stats);
    EXPECT_EQ(options->assetsDir, "a");
    EXPECT_EQ(options->dataDir, "d");
    EXPECT_EQ(options->width, 300);
    EXPECT_EQ(options->height, 500);
    EXPECT_EQ(options->frameLimit(), 7);
    EXPECT_EQ(options->scriptPath, "s");
    EXPECT_EQ(options->screenshotsDir, "o");
    // Seconds are turned into frames at 60 a second, so 1.5 gives 90.
    EXPECT_EQ(parseHostOptions({"--seconds", "1.5"}, &error)->frameLimit(), 90);
    auto monkey = parseHostOptions({"--monkey", "42", "--seconds", "60", "--monkey-log", "m.txt"}, &error);
    ASSERT_TRUE(monkey) << error;
    EXPECT_EQ(monkey->monkeySeed, 42u);
    EXPECT_EQ(monkey->monkeyLogPath, "m.txt");

    // Besides malformed numbers this covers combinations: --frames together with --seconds,
    // --monkey without a length for the run, and --monkey-log without --monkey. "0x10" is refused
    // as a size with a width of 0.
    for (const std::vector<std::string>& bad :
         {std::vector<std::string>{"--size", "300"}, {"--size", "0x10"}, {"--size", "10x-5"}, {"--frames", "-1"},
          {"--frames", "many"}, {"--seconds", "nan"}, {"--seconds"}, {"--fast"}, {"--frames", "1", "--seconds", "1"},
          {"--monkey", "-3", "--seconds", "1"}, {"--monkey", "7"}, {"--monkey-log", "m.txt", "--seconds", "1"}}) {
        EXPECT_FALSE(parseHostOptions(bad, &error)) << bad[0];
    }
}

TEST(HostOptionsTest, UsageListsEveryOptionAndCommand) {
    std::string usage = hostUsage();
    // The argument names are part of the searched text, so renaming one in the usage breaks this
    // test as well.
    for (const char* word : {"--headless", "--assets DIR", "--data DIR", "--size WxH", "--frames N", "--seconds S",
                             "--script FILE", "--screenshots DIR", "--stats", "--monkey SEED", "--monkey-log FILE", "--help", "wait S", "tap X Y",
                             "drag X1 Y1 X2 Y2 S", "down ID X Y", "move ID X Y", "up ID X Y", "tap-node NAME",
                             "drag-node NAME X Y S", "drag-node-to NAME OTHER S", "key back", "key menu",
                             "background S", "screenshot FILE", "dump-tree FILE", "expect-node NAME",
                             "expect-no-node NAME", "expect-log TEXT", "expect-setting KEY VALUE"}) {
        EXPECT_NE(usage.find(word), std::string::npos) << word;
    }
}

TEST(ScriptTest, TextArgumentsKeepTheirBlanksAndCommentsNeedABlankBefore) {
    std::string error;
    auto script = Script::parse("expect-log a  b#c # comment\n  # only a comment\nexpect-setting name Anna Lee\n",
                                &error);
    ASSERT_TRUE(script) << error;
    ASSERT_EQ(script->commands().size(), 2u);
    EXPECT_EQ(script->commands()[0].name, "a  b#c");
    EXPECT_EQ(script->commands()[1].line, 3);
    EXPECT_EQ(script->commands()[1].name, "name");
    EXPECT_EQ(script->commands()[1].other, "Anna Lee");
}


// Burns CPU on the calling thread for about that long.
void spinFor(std::chrono::milliseconds time) {
    // The thread has to work and not sleep, because sleeping uses no CPU time. The end is set by
    // the wall clock, so on a busy machine the thread may get less CPU time than asked for.
    std::atomic<unsigned> sink{0};
    const auto until = std::chrono::steady_clock::now() + time;
    while (std::chrono::steady_clock::now() < until) {
        sink.fetch_add(1, std::memory_order_relaxed);
    }
}

TEST(HangWatchdogDeathTest, AFrameThatUsesTooMuchCpuEndsTheProcessWithTheMessage) {
    // In this style the child process starts the test binary afresh instead of going on from a
    // bare fork, which matters once a process has threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            HangWatchdog watchdog(0.3, "monkey: a frame hung");
            spinFor(std::chrono::seconds(10));
        },
        ::testing::ExitedWithCode(1), "monkey: a frame hung");
}

TEST(HangWatchdogTest, FramesThatEndInTimeNeverTripIt) {
    HangWatchdog watchdog(0.3, "monkey: a frame hung");
    // 60 frames of 10 ms add up to 0.6 s, twice the limit, so the test passes only if frameEnded
    // starts the count again.
    for (int frame = 0; frame < 60; ++frame) {
        spinFor(std::chrono::milliseconds(10));
        watchdog.frameEnded();
    }
    // Getting here is the check itself, since a watchdog that trips ends the whole process.
    SUCCEED();
}

} // namespace
} // namespace host
