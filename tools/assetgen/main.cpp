// assetgen: writes the placeholder asset pack from the descriptions, or checks a written pack.
//   assetgen <descriptions folder> <pack folder> [--font <TrueType file>]
//   assetgen --check <pack folder>

#include "tools/assetgen/DescriptionReader.h"
#include "tools/assetgen/PackChecker.h"
#include "tools/assetgen/PackGenerator.h"

#include <chrono>
#include <cstdio>
#include <string>

namespace {

// Used when the command line has no --font.
constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Returns 2, so a calling script can tell a wrong command line from a failed run, which returns 1.
int usage() {
    std::fprintf(stderr, "usage: assetgen <descriptions folder> <pack folder> [--font <file>]\n"
                         "       assetgen --check <pack folder>\n");
    return 2;
}

// Problems go to stderr one per line and the verdict to stdout; the exit code follows the verdict,
// not the number of problems.
int check(const std::string& packDir) {
    assetgen::PackChecker checker(packDir);
    bool ok = checker.check();
    for (const auto& problem : checker.problems()) {
        std::fprintf(stderr, "assetgen: %s\n", problem.c_str());
    }
    std::printf("assetgen: %s: %s\n", packDir.c_str(), ok ? "pack is complete" : "pack has problems");
    return ok ? 0 : 1;
}

int generate(const std::string& descriptions, const std::string& packDir, const std::string& font) {
    auto started = std::chrono::steady_clock::now();
    assetgen::DescriptionReader reader;
    std::string error;
    // The short circuit matters: finish runs only after the folder was read, and the error printed
    // comes from the step that failed.
    if (!reader.readFolder(descriptions, &error) || !reader.finish(&error)) {
        std::fprintf(stderr, "assetgen: %s\n", error.c_str());
        return 1;
    }
    assetgen::PackGenerator generator(packDir);
    // The font is set up before generating; if that fails, generate is not called.
    if (!generator.initWithFont(font, &error) || !generator.generate(reader.pack(), &error)) {
        std::fprintf(stderr, "assetgen: %s\n", error.c_str());
        return 1;
    }
    auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    // The millisecond count's type varies by platform, so it is cast to match %lld.
    std::printf("assetgen: %d files written, %d kept, %lld ms\n", generator.writtenCount(), generator.keptCount(),
                static_cast<long long>(millis.count()));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // Must come before the plain three-argument case, which has the same argc and would take
    // "--check" as the descriptions folder.
    if (argc == 3 && std::string(argv[1]) == "--check") {
        return check(argv[2]);
    }
    if (argc == 3) {
        return generate(argv[1], argv[2], kDefaultFont);
    }
    if (argc == 5 && std::string(argv[3]) == "--font") {
        return generate(argv[1], argv[2], argv[4]);
    }
    return usage();
}
