#pragma once

#include "tools/assetgen/PackSpec.h"

#include <string>

namespace assetgen {

// Writes a model file in the engine's model format: the texture by its file name, each mesh a box of
// 24 vertices (x, y, z, u, v; each face its own four, the whole texture on it) and 12 triangles, and
// the animations with their lengths.
class ModelWriter {
public:
    static std::string write(const ModelSpec& model);
};

} // namespace assetgen
