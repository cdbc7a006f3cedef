#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/core/RefPtr.h"

namespace engine {

// Runs an inner action over the same duration with its progress passed through an easing curve.
// Progress 1 stays exactly 1, so the inner action still ends exactly on its end value.
class EaseAction : public ActionInterval {
public:
    EaseAction* clone() const override = 0;

    bool initWithAction(ActionInterval* action);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    ActionInterval* getInnerAction() const { return _inner.get(); }

    virtual float ease(float t) const = 0;

protected:
    EaseAction() = default;

    RefPtr<ActionInterval> _inner;
};

} // namespace engine
