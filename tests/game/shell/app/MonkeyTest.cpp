// The random player over the `game` executable: the shell from its first frame, and every scene the game
// links entered from the map on seeded progress. A seed that once found a fault stays in its table.
#include "tests/support/SceneFixture.h"

#include "game/shell/P010.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Small frames: the random player's runs are long and their pictures are not looked at.
constexpr const char* kRunArguments = "--size 192x341";
constexpr int kPlaySeconds = 60;
// The entry script's length: home page, map, scene.
constexpr int kEntrySeconds = 14;

class MonkeyTest : public SceneFixture {
protected:
    ScriptOutcome play(std::uint32_t seed, int seconds, const std::string& before = "") {
        return runGame(before + std::string(kRunArguments) + " --monkey " + std::to_string(seed) + " --seconds " +
                       std::to_string(seconds) + " --monkey-log '" + logPath() + "'");
    }
    // The frame the run ended on, from the name of its last screenshot ("frame-003600.png").
    static int lastFrame(const std::string& output) {
        const std::size_t at = output.rfind("frame-");
        return at == std::string::npos ? -1 : std::stoi(output.substr(at + 6, 6));
    }
    std::string lastPicture(const std::string& output) const {
        const int frame = lastFrame(output);
        char name[32];
        std::snprintf(name, sizeof name, "frame-%06d.png", frame);
        return (fs::path(screenshotsDir()) / name).string();
    }
    static std::string fileText(const std::string& path) {
        std::stringstream text;
        text << std::ifstream(path, std::ios::binary).rdbuf();
        return text.str();
    }
    std::string logPath() const { return (fs::path(dataDir()).parent_path() / "monkey.txt").string(); }
};

class ShellMonkeyTest : public MonkeyTest, public ::testing::WithParamInterface<std::uint32_t> {};

TEST_P(ShellMonkeyTest, ASixtySecondRunFromTheSplashSurvives) {
    const ScriptOutcome played = play(GetParam(), kPlaySeconds);
    EXPECT_EQ(played.status, 0) << played.output;
    EXPECT_GE(lastFrame(played.output), kPlaySeconds * 60) << "the run lasted its length";
}

INSTANTIATE_TEST_SUITE_P(Seeds, ShellMonkeyTest, ::testing::Values(2u, 9u));

TEST_F(MonkeyTest, TheLogOfARunReplaysAsAScriptToTheSameEnd) {
    const ScriptOutcome played = play(1, kPlaySeconds);
    ASSERT_EQ(played.status, 0) << played.output;

    const std::string log = fileText(logPath());
    const std::string playedPicture = fileText(lastPicture(played.output));
    // The replay starts on a fresh data folder, as the run did.
    restart();
    std::ofstream(logPath()) << log;
    const ScriptOutcome replayed = runGameScript(logPath(), kRunArguments);
    EXPECT_EQ(replayed.status, 0) << replayed.output;
    EXPECT_EQ(lastFrame(replayed.output), lastFrame(played.output));
    EXPECT_TRUE(fileText(lastPicture(replayed.output)) == playedPicture) << "the last frames differ";
}

class SceneMonkeyTest : public MonkeyTest, public ::testing::WithParamInterface<std::tuple<GameNumber, std::uint32_t>> {
protected:
    std::string entryScript(GameNumber scene) const {
        char icon[16];
        std::snprintf(icon, sizeof icon, "scene%03d", scene);
        const fs::path path = fs::path(dataDir()).parent_path() / "entry.txt";
        std::ofstream(path) << "wait 3.5\ntap-node play\nwait 4.5\ntap-node " << icon << "\nwait 6\n";
        return path.string();
    }
};

TEST_P(SceneMonkeyTest, ASixtySecondRunInTheSceneSurvives) {
    const auto [scene, seed] = GetParam();
    seedProgress(10, 10);
    const ScriptOutcome played = play(seed, kEntrySeconds + kPlaySeconds, "--script '" + entryScript(scene) + "' ");
    EXPECT_EQ(played.status, 0) << played.output;
}

std::vector<GameNumber> linkedScenes() { return {GAME_SCENE_NUMBERS}; }

INSTANTIATE_TEST_SUITE_P(Scenes, SceneMonkeyTest,
                         ::testing::Combine(::testing::ValuesIn(linkedScenes()), ::testing::Values(1u, 2u)));
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(SceneMonkeyTest);

} // namespace
