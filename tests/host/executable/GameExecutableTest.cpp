/*
 * Starts the built game through the shell as a separate process and judges it by its exit code,
 * its printed output and the pictures it leaves behind. The tests work in a temporary folder of
 * their own, which is also the game's working directory, so the relative paths in the arguments
 * and scripts land there. One test also opens a window and compares its picture with that of a
 * headless run; it is skipped when there is no display.
 */
#include "tests/support/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Initialised before main, since the environment has to be registered before the tests start
// running. GoogleTest takes ownership of the object.
const auto* const virtualDisplay = ::testing::AddGlobalTestEnvironment(new engine::test::VirtualDisplay);

struct Outcome {
    // The exit code, or -1 when the pipe could not be opened or the command did not exit normally.
    int status;
    std::string output; // stdout and stderr
};

// The arguments go into the command line unquoted, so the shell splits them and a path with blanks
// needs its own quotes. If the folder cannot be entered, the game is not started.
Outcome runGame(const std::string& arguments, const fs::path& workingDir) {
    // As a user starts it: no sound driver chosen in the environment.
    std::string command = "cd '" + workingDir.string() + "' && env -u SDL_AUDIODRIVER '" GAME_EXECUTABLE "' " +
                          arguments + " 2>&1";
    Outcome outcome{-1, ""};
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        return outcome;
    }
    std::array<char, 4096> buffer{};
    // Reads to the end of the output before waiting for the process, which would otherwise block
    // once the pipe is full.
    for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) {
        outcome.output.append(buffer.data(), n);
    }
    int raw = pclose(pipe);
    // pclose returns a wait status, not the exit code: on Linux an exit code of 2 arrives as 512.
    outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return outcome;
}

class GameExecutableTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "game-exe-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path dir;
};

TEST_F(GameExecutableTest, HelpListsEveryOption) {
    Outcome outcome = runGame("--help", dir);
    EXPECT_EQ(outcome.status, 0);
    for (const char* option : {"--headless", "--assets", "--data", "--size", "--frames", "--seconds", "--script",
                               "--screenshots", "--stats", "--help"}) {
        EXPECT_NE(outcome.output.find(option), std::string::npos) << option;
    }
}

TEST_F(GameExecutableTest, HeadlessRunWritesAPicture) {
    Outcome outcome = runGame("--headless --seconds 2 --screenshots out --data data", dir);
    ASSERT_EQ(outcome.status, 0) << outcome.output;
    std::ifstream picture(dir / "out" / "frame-000120.png", std::ios::binary);
    // If the picture is missing or too short, zero bytes remain here and the comparison with the
    // PNG signature fails.
    std::string signature(8, '\0');
    picture.read(signature.data(), 8);
    EXPECT_EQ(signature, "\x89PNG\r\n\x1a\n") << outcome.output;
}

TEST_F(GameExecutableTest, AHeadlessRunWithSoundPrintsNothingFromTheSoundLibrary) {
    // The splash's sounds and the home page's music play; no device is tried, so the sound library
    // has nothing to say (without a sound card it used to print a page of errors).
    Outcome outcome = runGame("--headless --seconds 4 --data data --assets '" ASSET_PACK_DIR "'", dir);
    ASSERT_EQ(outcome.status, 0) << outcome.output;
    // What the sound library prints about its back ends (ALSA, PulseAudio, JACK) names them.
    std::istringstream lines(outcome.output);
    for (std::string line; std::getline(lines, line);) {
        // Lines that start with "D/" are left out, so a back end's name inside one of them does
        // not count.
        if (line.rfind("D/", 0) == 0) {
            continue;
        }
        for (const char* backEnd : {"ALSA", "alsa", "snd_", "pulse", "Pulse", "jack", "JACK"}) {
            EXPECT_EQ(line.find(backEnd), std::string::npos) << line;
        }
    }
}

// A file that cannot be opened gives an empty string, not an error.
std::string fileBytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Both draw with the same software renderer into an RGBA 8-bit surface, so the pictures match exactly.
TEST_F(GameExecutableTest, AScriptInAWindowEndsOnTheSamePictureAsHeadless) {
    if (!std::getenv("DISPLAY")) {
        GTEST_SKIP() << "no display and no Xvfb to make one";
    }
    if (engine::test::kWindowLeaksUnderSanitizer) {
        GTEST_SKIP() << "the X libraries leak past their unloading under the address sanitizer";
    }
    // The node "play" has to be visible after 3.5 s, otherwise tap-node fails and the run ends
    // with status 1.
    std::ofstream(dir / "map.script") << "wait 3.5\ntap-node play\nwait 5\nscreenshot map.png\n";
    const std::string common = "--assets '" ASSET_PACK_DIR "' --size 384x682 --script map.script ";
    // The two runs get separate data folders, so the second does not start from what the first one
    // saved.
    Outcome headless = runGame(common + "--headless --data data1 --screenshots headless", dir);
    ASSERT_EQ(headless.status, 0) << headless.output;
    Outcome window = runGame(common + "--data data2 --screenshots window", dir);
    ASSERT_EQ(window.status, 0) << window.output;
    const std::string picture = fileBytes(dir / "headless" / "map.png");
    // Without this, two missing pictures would both read as empty and count as equal.
    EXPECT_GT(picture.size(), 1000u);
    // Compared inside EXPECT_TRUE so that a difference does not print the bytes of both files.
    EXPECT_TRUE(picture == fileBytes(dir / "window" / "map.png")) << "the window's picture differs";
}

TEST_F(GameExecutableTest, FailingScriptExitsOneNamingItsLine) {
    std::ofstream(dir / "check.script") << "wait 0.5\n# nothing logs this\nexpect-log no such line\n";
    Outcome outcome = runGame("--headless --data data --script check.script", dir);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.output.find("check.script:3: no log line contains \"no such line\""), std::string::npos)
        << outcome.output;
}

TEST_F(GameExecutableTest, MalformedOptionIsRefusedWithTheUsage) {
    Outcome outcome = runGame("--size big", dir);
    // Status 2 marks a refused command line, as opposed to 1 for a script that failed.
    EXPECT_EQ(outcome.status, 2);
    EXPECT_NE(outcome.output.find("bad value for --size: big"), std::string::npos) << outcome.output;
    EXPECT_NE(outcome.output.find("Usage: game"), std::string::npos);
}

} // namespace
