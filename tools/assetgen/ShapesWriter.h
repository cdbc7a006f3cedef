#pragma once

#include "tools/assetgen/PackSpec.h"

#include <string>

namespace assetgen {

// Writes a physics-shape plist: "metadata" (format, ptm_ratio) and "bodies", each with its anchor point
// and fixtures (polygons or circles in pixels, with material and collision filter).
class ShapesWriter {
public:
    static std::string write(const ShapesSpec& shapes);
};

} // namespace assetgen
