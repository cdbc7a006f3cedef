#pragma once

#include "engine/actions/CompositeAction.h"
#include "engine/core/Vector.h"

#include <cstddef>
#include <initializer_list>

namespace engine {

// Runs its actions one after the other. Instant members run in order within the step that reaches them.
class Sequence : public CompositeAction {
public:
    // Null when a member is null.
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    static Sequence* create(const Vector<FiniteTimeAction>& actions);
    template <typename... More>
    static Sequence* create(FiniteTimeAction* first, More... more) {
        return create({first, static_cast<FiniteTimeAction*>(more)...});
    }
    bool initWithActions(const Vector<FiniteTimeAction>& actions);

    Sequence* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;

protected:
    Sequence() = default;
    std::int64_t advance(std::int64_t available) override;

    Vector<FiniteTimeAction> _actions;
    std::size_t _index = 0;
    MemberClock _clock;
};

} // namespace engine
