#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// The file system a fuzz target reads through: one temporary resource folder (searched first, then
// the generated asset pack, so inputs may name the pack's pictures) and one data folder, made at the
// first call and kept for the process. The engine's log is silenced: a reader's complaint about a
// malformed input is expected, and printing it would slow every run. Main thread only.
class FuzzFiles {
public:
    // Sets the folders up once; later calls do nothing.
    static void prepare();
    // Writes the input as the resource of that name and answers its full path.
    static std::string write(const std::string& name, const std::uint8_t* data, std::size_t size);
    static std::string resourceFolder();
    static std::string dataFolder();
};

} // namespace fuzz
