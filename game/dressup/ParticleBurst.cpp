/*
 * Starts a self-removing particle effect, either at a given point or where another node stands.
 * addAtNode() only converts the position and leaves creation to add().
 */
#include "game/dressup/ParticleBurst.h"

#include "engine/nodes/ParticleSystemQuad.h"
#include "framework/platform/RKLog.h"

engine::ParticleSystemQuad* ParticleBurst::add(engine::Node* parent, const std::string& file, const engine::Vec2& point,
                                               int zOrder, float scale) {
    engine::ParticleSystemQuad* particle = engine::ParticleSystemQuad::create(file);
    if (!particle) {
        RKLog::line("ParticleBurst::add", "cannot read " + file);
        return nullptr;
    }
    particle->setPosition(point);
    particle->setScale(scale);
    // The parent drops the particle once it finishes, so callers shouldn't keep the returned
    // pointer beyond that.
    particle->setAutoRemoveOnFinish(true);
    parent->addChild(particle, zOrder);
    return particle;
}

engine::ParticleSystemQuad* ParticleBurst::addAtNode(engine::Node* parent, engine::Node* node, const std::string& file,
                                                     int zOrder) {
    engine::Node* from = node->getParent();
    // A node's position is in its parent's space, so the parent does the conversion; without one
    // the position already counts as world space.
    const engine::Vec2 world = from ? from->convertToWorldSpace(node->getPosition()) : node->getPosition();
    return add(parent, file, parent->convertToNodeSpace(world), zOrder);
}
