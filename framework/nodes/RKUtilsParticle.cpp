// RKUtils::playParticle lives with the node framework: it finds the centre of a framework parent through
// RKBase, which the platform library below it cannot see.
#include "framework/platform/RKUtils.h"

#include "engine/nodes/ParticleSystemQuad.h"
#include "framework/nodes/RKBase.h"

engine::ParticleSystem* RKUtils::playParticle(const char* file, engine::Node* parent, int z, bool autoRemove,
                                              bool atCentre, const engine::Vec2& position, float scale,
                                              float rotation) {
    if (!file || !parent) {
        return nullptr;
    }
    engine::ParticleSystem* particle = engine::ParticleSystemQuad::create(file);
    if (!particle) {
        return nullptr;
    }
    particle->setAutoRemoveOnFinish(autoRemove);
    engine::Vec2 at = position;
    if (atCentre) {
        if (RKBase* base = RKBase::convertToRKBase(parent)) {
            const engine::Rect content = base->getContentRectInNode();
            at = {content.getMidX(), content.getMidY()};
        } else {
            at = {parent->getContentSize().width / 2, parent->getContentSize().height / 2};
        }
    }
    particle->setPosition(at);
    particle->setScale(scale);
    particle->setRotation(rotation);
    parent->addChild(particle, z, file);
    return particle;
}
