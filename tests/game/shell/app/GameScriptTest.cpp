// The `game` executable on the host scripts, as a player's machine runs it (with the desktop Java side).
#include "tests/support/SceneFixture.h"

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

class GameScriptTest : public SceneFixture {
protected:
    ScriptOutcome runScript(const std::string& script, const std::string& extra = "") {
        // Scripts are named relative to SCRIPTS_DIR; the extra text carries further options, such
        // as --stats below.
        return runGameScript(std::string(SCRIPTS_DIR) + "/" + script, extra);
    }
};

TEST_F(GameScriptTest, HomePageToMapAndBackEndsByTheJavaSidesAnswer) {
    const ScriptOutcome outcome = runScript("home_and_map.txt");
    EXPECT_EQ(outcome.status, 0) << outcome.output;
    for (const char* shot : {"home.png", "map.png"}) {
        // A screenshot that was never written fails as well, because file_size() throws for a
        // missing file.
        EXPECT_GT(fs::file_size(fs::path(screenshotsDir()) / shot), 1000u) << shot;
    }
}

TEST_F(GameScriptTest, StatsReportCpuTimeDrawCallsAndPeakMemoryOnTheMap) {
    const ScriptOutcome outcome = runScript("map_stats.txt", "--stats");
    EXPECT_EQ(outcome.status, 0) << outcome.output;
    // Only the labels are compared, since the measured values differ between machines and runs.
    for (const char* line : {"CPU per frame for update", "CPU per frame for drawing", "draw calls per frame: median",
                             "peak resident memory"}) {
        EXPECT_NE(outcome.output.find(line), std::string::npos) << line << "\n" << outcome.output;
    }
    // The comma after the zero matters: it restricts the match to a median of exactly 0 and lets a
    // value such as 0.5 pass.
    EXPECT_EQ(outcome.output.find("draw calls per frame: median 0,"), std::string::npos) << "the map is drawn";
}

} // namespace
