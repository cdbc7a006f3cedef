#pragma once

#include "engine/core/RefPtr.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/SkeletonData.h"

#include <string>

namespace engine {

// Reads skeleton files in the skeletal JSON layout described in engine/skeleton/README.md. Safe on
// worker threads (it touches no textures).
class SkeletonJson {
public:
    // Null, with *error set and a log line, when the file is missing or malformed. Attachments take
    // their regions from the atlas; scale multiplies every length of the file.
    static RefPtr<SkeletonData> readFile(const std::string& path, RefPtr<Atlas> atlas, float scale = 1.0f,
                                         std::string* error = nullptr);
    static RefPtr<SkeletonData> readText(const std::string& text, RefPtr<Atlas> atlas, float scale = 1.0f,
                                         std::string* error = nullptr);
};

} // namespace engine
