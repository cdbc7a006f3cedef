/*
 * Keeps a temporary folder tree for the process and points the engine's file access at it. The
 * root path doubles as the flag that the setup has been done.
 */
#include "fuzz/support/FuzzFiles.h"

#include "engine/core/Log.h"
#include "engine/storage/FileUtils.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fuzz {

namespace {

std::filesystem::path& root() {
    static std::filesystem::path folder;
    return folder;
}

} // namespace

void FuzzFiles::prepare() {
    if (!root().empty()) {
        return;
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "fuzz-XXXXXX").string();
    // mkdtemp replaces the X's in place, so the pattern then holds the real folder name; without a
    // folder no input could be written, and the run stops.
    if (!mkdtemp(pattern.data())) {
        std::abort();
    }
    // Set before the folder getters are called below, as they build their paths from it.
    root() = pattern;
    std::filesystem::create_directories(root() / "resources");
    std::filesystem::create_directories(root() / "data");
    engine::Log::setSink([](const std::string&, const std::string&) {});
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setSearchPaths({resourceFolder(), std::string(FUZZ_ASSET_PACK_DIR) + "/"});
    files->setWritablePath(dataFolder());
}

std::string FuzzFiles::write(const std::string& name, const std::uint8_t* data, std::size_t size) {
    prepare();
    std::string path = resourceFolder() + name;
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before the path is returned.
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                  static_cast<std::streamsize>(size));
    return path;
}

std::string FuzzFiles::resourceFolder() {
    return (root() / "resources").string() + "/";
}

std::string FuzzFiles::dataFolder() {
    return (root() / "data").string() + "/";
}

} // namespace fuzz
