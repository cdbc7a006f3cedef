// The `game` executable on the host scripts, as a player's machine runs it (with the desktop Java side).
#include "tests/support/SceneFixture.h"

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

class GameScriptTest : public SceneFixture {
protected:
    ScriptOutcome runScript(const std::string& script, const std::string& extra = "") {
        return runGameScript(std::string(SCRIPTS_DIR) + "/" + script, extra);
    }
};

TEST_F(GameScriptTest, HomePageToMapAndBackEndsByTheJavaSidesAnswer) {
    const ScriptOutcome outcome = runScript("home_and_map.txt");
    EXPECT_EQ(outcome.status, 0) << outcome.output;
    for (const char* shot : {"home.png", "map.png"}) {
        EXPECT_GT(fs::file_size(fs::path(screenshotsDir()) / shot), 1000u) << shot;
    }
}

TEST_F(GameScriptTest, StatsReportTheCpuTimePerFrameOnTheMap) {
    const ScriptOutcome outcome = runScript("map_stats.txt", "--stats");
    EXPECT_EQ(outcome.status, 0) << outcome.output;
    EXPECT_NE(outcome.output.find("CPU per frame"), std::string::npos) << outcome.output;
}

} // namespace
