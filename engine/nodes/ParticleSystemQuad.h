#pragma once

#include "engine/nodes/ParticleSystem.h"

namespace engine {

// The particle system under the name the layout files' readers use.
class ParticleSystemQuad : public ParticleSystem {
public:
    // Null (and a log line) when the plist cannot be used.
    static ParticleSystemQuad* create(const std::string& plistFile);

protected:
    ParticleSystemQuad() = default;
};

} // namespace engine
