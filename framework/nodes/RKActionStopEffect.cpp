/*
 * The action does its work in update, which hands the stored id to RKUtils::stopEffect, so clone
 * needs only that id.
 */
#include "framework/nodes/RKActionStopEffect.h"

#include "framework/platform/RKUtils.h"

RKActionStopEffect* RKActionStopEffect::create(int audioId) { return finishCreate(new RKActionStopEffect(audioId), true); }

RKActionStopEffect* RKActionStopEffect::clone() const { return create(_audioId); }

void RKActionStopEffect::update(float) {
    if (_audioId >= 0) {
        RKUtils::stopEffect(_audioId);
    }
}
