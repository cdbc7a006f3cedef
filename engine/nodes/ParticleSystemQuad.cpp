/*
 * Builds a ready particle system from a plist: a failed load is deleted, a loaded one
 * autoreleased.
 */
#include "engine/nodes/ParticleSystemQuad.h"

namespace engine {

ParticleSystemQuad* ParticleSystemQuad::create(const std::string& plistFile) {
    auto* system = new ParticleSystemQuad();
    if (!system->initWithFile(plistFile)) {
        delete system;
        return nullptr;
    }
    system->autorelease();
    return system;
}

} // namespace engine
