#pragma once

#include "engine/3d/ModelData.h"

#include <cstddef>
#include <optional>
#include <string>

namespace engine {

// Reads the engine's model files (JSON, see README.md). A file that is not a model answers nothing
// and says why; nothing in the text can make the reader crash or allocate beyond the file's own
// size. Safe on any thread (no GL, no caches).
class ModelReader {
public:
    static constexpr int FORMAT_VERSION = 1;

    // The text of a model file; on failure *error says what is wrong.
    static std::optional<ModelData> readText(const char* text, std::size_t length, std::string* error);
    // A file through the file utilities; a failure is logged with the file's name.
    static std::optional<ModelData> readFile(const std::string& path);
};

} // namespace engine
