// The `game` executable on the host scripts, as a player's machine runs it (with the desktop Java side).
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int status = -1;
    std::string output;
};

class GameScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "game-script-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }

    Outcome runScript(const std::string& script, const std::string& extra = "") const {
        const std::string command = "cd '" + dir.string() + "' && '" GAME_EXECUTABLE "' --headless --assets '" ASSET_PACK_DIR
                                    "' --data data --screenshots shots --script '" SCRIPTS_DIR "/" +
                                    script + "' " + extra + " 2>&1";
        Outcome outcome;
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) {
            return outcome;
        }
        std::array<char, 4096> buffer{};
        for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) {
            outcome.output.append(buffer.data(), n);
        }
        const int raw = pclose(pipe);
        outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        return outcome;
    }

    fs::path dir;
};

TEST_F(GameScriptTest, HomePageToMapAndBackEndsByTheJavaSidesAnswer) {
    const Outcome outcome = runScript("home_and_map.txt");
    EXPECT_EQ(outcome.status, 0) << outcome.output;
    for (const char* shot : {"home.png", "map.png"}) {
        EXPECT_GT(fs::file_size(dir / "shots" / shot), 1000u) << shot;
    }
}

TEST_F(GameScriptTest, StatsReportTheCpuTimePerFrameOnTheMap) {
    const Outcome outcome = runScript("map_stats.txt", "--stats");
    EXPECT_EQ(outcome.status, 0) << outcome.output;
    EXPECT_NE(outcome.output.find("CPU per frame"), std::string::npos) << outcome.output;
}

} // namespace
