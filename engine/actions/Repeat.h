#pragma once

#include "engine/actions/CompositeAction.h"
#include "engine/core/RefPtr.h"

namespace engine {

// Runs an action a number of times, one run after the other.
class Repeat : public CompositeAction {
public:
    // Null when the action is null.
    static Repeat* create(FiniteTimeAction* action, unsigned int times);
    bool initWithAction(FiniteTimeAction* action, unsigned int times);

    Repeat* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    FiniteTimeAction* getInnerAction() const { return _inner.get(); }

protected:
    Repeat() = default;
    std::int64_t advance(std::int64_t available) override;

    RefPtr<FiniteTimeAction> _inner;
    unsigned int _times = 0;
    unsigned int _runs = 0;
    MemberClock _clock;
};

} // namespace engine
