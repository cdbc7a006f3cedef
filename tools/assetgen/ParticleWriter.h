#pragma once

#include "tools/assetgen/PackSpec.h"

#include <string>

namespace assetgen {

// Writes a particle system in the engine's particle plist keys, gravity mode, with an external texture
// beside the plist.
class ParticleWriter {
public:
    static std::string write(const ParticleSpec& particle);
};

} // namespace assetgen
