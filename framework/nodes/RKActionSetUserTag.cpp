/*
 * Looks up the target's RKBase at each update and gives it the stored float, which a clone carries
 * over unchanged.
 */
#include "framework/nodes/RKActionSetUserTag.h"

#include "framework/nodes/RKBase.h"

RKActionSetUserTag* RKActionSetUserTag::create(float tag) { return finishCreate(new RKActionSetUserTag(tag), true); }

RKActionSetUserTag* RKActionSetUserTag::clone() const { return create(_tag); }

void RKActionSetUserTag::update(float) {
    if (RKBase* base = RKBase::convertToRKBase(_target)) {
        base->setUserTag(_tag);
    }
}
