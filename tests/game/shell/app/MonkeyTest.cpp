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
constexpr const char* kRunArguments = "--size 270x480";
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
    std::string logPath() const { return (fs::path(dataDir()).parent_path() / "monkey.txt").string(); }
};

class ShellMonkeyTest : public MonkeyTest, public ::testing::WithParamInterface<std::uint32_t> {};

TEST_P(ShellMonkeyTest, ASixtySecondRunFromTheSplashSurvivesAndItsLogReplaysToTheSameEnd) {
    const ScriptOutcome played = play(GetParam(), kPlaySeconds);
    ASSERT_EQ(played.status, 0) << played.output;

    // The replay starts on a fresh data folder, as the run did.
    std::stringstream log;
    log << std::ifstream(logPath()).rdbuf();
    restart();
    std::ofstream(logPath()) << log.str();
    const ScriptOutcome replayed = runGameScript(logPath(), kRunArguments);
    EXPECT_EQ(replayed.status, 0) << replayed.output;
    EXPECT_GE(lastFrame(played.output), kPlaySeconds * 60) << "the run lasted its length";
    EXPECT_EQ(lastFrame(replayed.output), lastFrame(played.output));
}

INSTANTIATE_TEST_SUITE_P(Seeds, ShellMonkeyTest, ::testing::Values(1u, 2u, 9u));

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
