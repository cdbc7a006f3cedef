/*
 * Turns the command line into a HostOptions value and supplies the help text. parseHostOptions
 * looks each argument up in a table of flags or a table of options with a value, whose entries
 * write straight into the result; combinations are judged after the loop. frameLimit brings both
 * forms of run length down to frames, for the parser's own check and for the host's loops. The
 * help text is not built from the tables, so a new option needs an entry in both places.
 */
#include "host/HostOptions.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <map>

namespace host {

namespace {

constexpr double kFramesPerSecond = 60.0;

// The whole text must be the number: 12x stops at the x and is refused, as are an empty text, a
// leading space and a plus sign. The result does not depend on the locale. out may already hold
// the 12 when the answer is false.
template <typename Number> bool parseNumber(const std::string& text, Number& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && !text.empty();
}

// Splits at the first x, so 540x960x2 fails on its second half and x960 on its empty first half.
// Both sides must lie between 1 and 16384.
bool parseSize(const std::string& text, int& width, int& height) {
    std::size_t x = text.find('x');
    if (x == std::string::npos) {
        return false;
    }
    return parseNumber(text.substr(0, x), width) && parseNumber(text.substr(x + 1), height) && width > 0 &&
           height > 0 && width <= 16384 && height <= 16384;
}

} // namespace

// Frames win over seconds when a caller sets both. 1.5 s gives 90 frames and 0.005 s rounds to 0;
// a limit of 0 is still a limit and differs from none.
std::optional<std::int64_t> HostOptions::frameLimit() const {
    if (frames) {
        return frames;
    }
    if (seconds) {
        return static_cast<std::int64_t>(std::llround(*seconds * kFramesPerSecond));
    }
    return std::nullopt;
}

std::string hostUsage() {
    return "Usage: game [options]\n"
           "Runs the game in a window when a display is there, headless otherwise.\n"
           "\n"
           "  --headless          no window: draw off-screen on the virtual clock at 60 frames a second\n"
           "  --assets DIR        the asset folder (resource root); default: the working folder\n"
           "  --data DIR          the data folder (settings, saved files); default: the per-user folder\n"
           "  --size WxH          the frame size in pixels; default 540x960\n"
           "  --frames N          run N frames, then end\n"
           "  --seconds S         run S seconds (S x 60 frames), then end\n"
           "  --script FILE       run the input and checks of FILE (one command a line, '#' comments);\n"
           "                      a failed check ends the run with exit status 1 naming the line\n"
           "  --screenshots DIR   write screenshots into DIR, and the last frame when the run ends\n"
           "  --stats             print the median and worst CPU time per frame (update, drawing) and\n"
           "                      draw calls per frame, and the peak resident memory of the run\n"
           "  --monkey SEED       play at random, reproducibly from SEED, for the run length (after the\n"
           "                      script, if any), checking that the game survives, never hangs, keeps\n"
           "                      its settings readable and lets the player back to the map\n"
           "  --monkey-log FILE   write what the random play did as a script that replays the run\n"
           "  --help              print this text\n"
           "\n"
           "Without --frames, --seconds or --script a run lasts until the program ends.\n"
           "A scripted or headless run uses the virtual clock, so the same script gives the same frames.\n"
           "In a window the mouse is the finger, Escape the back key and F1 the menu key; minimising\n"
           "the window sends the app to the background.\n"
           "\n"
           "Script commands (coordinates in design units, times in seconds):\n"
           "  wait S | tap X Y | drag X1 Y1 X2 Y2 S | down ID X Y | move ID X Y | up ID X Y\n"
           "  tap-node NAME | drag-node NAME X Y S | drag-node-to NAME OTHER S\n"
           "    (from the centre of the front-most visible running node of that name; drag-node ends at X Y)\n"
           "  key back | key menu | background S | screenshot FILE | dump-tree FILE\n"
           "  expect-node NAME | expect-no-node NAME | expect-log TEXT | expect-setting KEY VALUE\n"
           "The script starts after the first frame; relative files go into the screenshots folder.\n";
}

// error must not be null and is written only on failure. A repeated option overwrites the earlier
// value, and --help does not end the parsing, so a bad argument after it still fails.
std::optional<HostOptions> parseHostOptions(const std::vector<std::string>& args, std::string* error) {
    HostOptions options;
    using Handler = std::function<bool(const std::string&)>;
    // The handlers write into the local options by reference, so the tables must not outlive this
    // call.
    const std::map<std::string, Handler> withValue = {
        {"--assets", [&](const std::string& v) { options.assetsDir = v; return true; }},
        {"--data", [&](const std::string& v) { options.dataDir = v; return true; }},
        {"--size", [&](const std::string& v) { return parseSize(v, options.width, options.height); }},
        {"--frames",
         [&](const std::string& v) {
             std::int64_t n = 0;
             // Gives the optional a value first, so that the number can be parsed straight into
             // it.
             options.frames = n;
             return parseNumber(v, *options.frames) && *options.frames >= 0;
         }},
        {"--seconds",
         [&](const std::string& v) {
             double s = 0;
             // Written as !(s >= 0) because a NaN fails that comparison too, where s < 0 would let
             // it pass. The upper bound refuses infinity and keeps the frame count, at most 60 000
             // 000 000, well inside 64 bits.
             if (!parseNumber(v, s) || !(s >= 0) || s > 1e9) {
                 return false;
             }
             options.seconds = s;
             return true;
         }},
        {"--script", [&](const std::string& v) { options.scriptPath = v; return true; }},
        {"--screenshots", [&](const std::string& v) { options.screenshotsDir = v; return true; }},
        {"--monkey",
         [&](const std::string& v) {
             // Unsigned 32 bits: -1 and 4294967296 are refused, while 0 is a seed like any other.
             std::uint32_t seed = 0;
             if (!parseNumber(v, seed)) {
                 return false;
             }
             options.monkeySeed = seed;
             return true;
         }},
        {"--monkey-log", [&](const std::string& v) { options.monkeyLogPath = v; return true; }},
    };
    const std::map<std::string, bool*> flags = {
        {"--headless", &options.headless}, {"--stats", &options.stats}, {"--help", &options.help}};

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (auto flag = flags.find(arg); flag != flags.end()) {
            *flag->second = true;
            continue;
        }
        auto option = withValue.find(arg);
        if (option == withValue.end()) {
            *error = "unknown option: " + arg;
            return std::nullopt;
        }
        if (i + 1 >= args.size()) {
            *error = arg + " needs a value";
            return std::nullopt;
        }
        // The next argument is taken as the value whatever it looks like, and the index moves past
        // it so that it is not read as an option.
        const std::string& value = args[++i];
        if (!option->second(value)) {
            *error = "bad value for " + arg + ": " + value;
            return std::nullopt;
        }
    }
    // Checked after the loop, so the order of the arguments does not matter.
    if (options.frames && options.seconds) {
        *error = "give --frames or --seconds, not both";
        return std::nullopt;
    }
    // Host::runMonkey relies on this when it dereferences the frame limit.
    if (options.monkeySeed && !options.frameLimit()) {
        *error = "--monkey needs a run length (--seconds or --frames)";
        return std::nullopt;
    }
    if (!options.monkeyLogPath.empty() && !options.monkeySeed) {
        *error = "--monkey-log goes with --monkey";
        return std::nullopt;
    }
    return options;
}

} // namespace host
