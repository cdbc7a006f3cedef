#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace host {

// What one run of `game` is asked to do.
struct HostOptions {
    bool headless = false;
    std::string assetsDir;      // resource root; the working folder when empty
    std::string dataDir;        // writable folder; the per-user data folder when empty
    int width = 540;            // frame size in pixels
    int height = 960;
    std::optional<std::int64_t> frames; // run length; without one a run lasts until the program ends
    std::optional<double> seconds;      // (or, with a script, until the script ends)
    std::string scriptPath;
    std::string screenshotsDir;
    bool stats = false;
    std::optional<std::uint32_t> monkeySeed; // random play from that seed (after the script, if any)
    std::string monkeyLogPath;               // where the random play writes its input as a script
    bool help = false;
    // Not an option: in-process tests run without the embedded JVM.
    bool withJava = true;

    // The number of frames the run length asks for at 60 frames a second, if any.
    std::optional<std::int64_t> frameLimit() const;
};

// Parses the arguments (without the program name). On a malformed or unknown argument answers nothing
// and sets *error.
std::optional<HostOptions> parseHostOptions(const std::vector<std::string>& args, std::string* error);

// The text of --help: every option.
std::string hostUsage();

} // namespace host
