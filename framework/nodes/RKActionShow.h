#pragma once

#include "engine/actions/ActionInstant.h"
#include "engine/core/WeakPtr.h"
#include "engine/nodes/Node.h"

// Shows the node given at creation (not the action's target), when it still exists.
class RKActionShow : public engine::ActionInstant {
public:
    static RKActionShow* create(engine::Node* node);
    RKActionShow* clone() const override;
    void update(float t) override;

private:
    explicit RKActionShow(engine::Node* node) : _node(node) {}

    engine::WeakPtr<engine::Node> _node;
};
