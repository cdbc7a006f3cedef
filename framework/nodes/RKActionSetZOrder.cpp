/*
 * Passes the stored order straight to the target, which must be set before update runs.
 */
#include "framework/nodes/RKActionSetZOrder.h"

#include "engine/nodes/Node.h"

RKActionSetZOrder* RKActionSetZOrder::create(int zOrder) { return finishCreate(new RKActionSetZOrder(zOrder), true); }

RKActionSetZOrder* RKActionSetZOrder::clone() const { return create(_zOrder); }

void RKActionSetZOrder::update(float) { _target->setLocalZOrder(_zOrder); }
