#pragma once

#include "engine/actions/FiniteTimeAction.h"

namespace engine {

// An action of no duration: its one step applies it and it is done.
class ActionInstant : public FiniteTimeAction {
public:
    ActionInstant* clone() const override = 0;

    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return _done; }

protected:
    ActionInstant() = default;

    bool _done = false;
};

} // namespace engine
