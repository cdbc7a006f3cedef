#pragma once

#include "engine/core/Vec2.h"

#include <string>

namespace engine {
class Node;
class ParticleSystemQuad;
} // namespace engine

// A particle system of a file that removes itself when done, added to a parent at a point of the
// parent's space: the sparkles of the photo scenes. Main thread only.
class ParticleBurst {
public:
    ParticleBurst() = delete;

    // Null, with a line, when the file cannot be read.
    static engine::ParticleSystemQuad* add(engine::Node* parent, const std::string& file, const engine::Vec2& point,
                                           int zOrder, float scale = 1.0f);
    // At the node's position, taken from its parent's space into the parent's given here.
    static engine::ParticleSystemQuad* addAtNode(engine::Node* parent, engine::Node* node, const std::string& file,
                                                 int zOrder);
};
