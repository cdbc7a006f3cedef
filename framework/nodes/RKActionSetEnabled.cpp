/*
 * Looks up the target's RKBase at each update and passes it both stored flags, which a clone
 * carries over unchanged.
 */
#include "framework/nodes/RKActionSetEnabled.h"

#include "framework/nodes/RKBase.h"

RKActionSetEnabled* RKActionSetEnabled::create(bool enabled, bool recursive) {
    return finishCreate(new RKActionSetEnabled(enabled, recursive), true);
}

RKActionSetEnabled* RKActionSetEnabled::clone() const { return create(_enabled, _recursive); }

void RKActionSetEnabled::update(float) {
    if (RKBase* base = RKBase::convertToRKBase(_target)) {
        base->setEnabled(_enabled, _recursive);
    }
}
