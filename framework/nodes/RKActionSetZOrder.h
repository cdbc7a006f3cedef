/*
 * One integer fixed at creation is all the state this action adds, so a clone needs nothing else.
 */
#pragma once

#include "engine/actions/ActionInstant.h"

// Sets the target's local z-order.
class RKActionSetZOrder : public engine::ActionInstant {
public:
    static RKActionSetZOrder* create(int zOrder);
    RKActionSetZOrder* clone() const override;
    void update(float t) override;

private:
    explicit RKActionSetZOrder(int zOrder) : _zOrder(zOrder) {}

    int _zOrder;
};
