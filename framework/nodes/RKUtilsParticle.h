#pragma once

#include "engine/core/Vec2.h"

namespace engine {
class Node;
class ParticleSystem;
} // namespace engine

// The one-call particle effect of the framework's utilities; it lives beside the node classes because
// it finds the centre of a framework parent through RKBase.
class RKUtilsParticle {
public:
    RKUtilsParticle() = delete;

    // A particle system from the file, added to parent at z under the file's path as its name: at the
    // centre of the parent's content (its RKBase content rectangle when it has one) or at position.
    // Null without a parent or when the file cannot be read.
    static engine::ParticleSystem* playParticle(const char* file, engine::Node* parent, int z, bool autoRemove,
                                                bool atCentre, const engine::Vec2& position, float scale,
                                                float rotation);
};
