#pragma once

#include "engine/actions/ActionInstant.h"
#include "engine/core/WeakPtr.h"
#include "engine/nodes/Node.h"

// Hides the node given at creation (not the action's target), when it still exists.
class RKActionHide : public engine::ActionInstant {
public:
    static RKActionHide* create(engine::Node* node);
    RKActionHide* clone() const override;
    void update(float t) override;

private:
    explicit RKActionHide(engine::Node* node) : _node(node) {}

    engine::WeakPtr<engine::Node> _node;
};
