#pragma once

#include "engine/actions/CompositeAction.h"
#include "engine/core/RefPtr.h"

namespace engine {

// Runs an action again and again; it never ends by itself. An action that takes no time runs once per
// step.
class RepeatForever : public CompositeAction {
public:
    // Null when the action is null.
    static RepeatForever* create(FiniteTimeAction* action);
    bool initWithAction(FiniteTimeAction* action);

    RepeatForever* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    FiniteTimeAction* getInnerAction() const { return _inner.get(); }

protected:
    RepeatForever() = default;
    std::int64_t advance(std::int64_t available) override;

    RefPtr<FiniteTimeAction> _inner;
    MemberClock _clock;
};

} // namespace engine
