#pragma once

#include "engine/actions/CompositeAction.h"
#include "engine/core/Vector.h"

#include <initializer_list>
#include <vector>

namespace engine {

// Runs its actions side by side; it ends when the longest has ended.
class Spawn : public CompositeAction {
public:
    // Null when a member is null.
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
    static Spawn* create(const Vector<FiniteTimeAction>& actions);
    template <typename... More>
    static Spawn* create(FiniteTimeAction* first, More... more) {
        return create({first, static_cast<FiniteTimeAction*>(more)...});
    }
    bool initWithActions(const Vector<FiniteTimeAction>& actions);

    Spawn* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;

protected:
    Spawn() = default;
    std::int64_t advance(std::int64_t available) override;

    Vector<FiniteTimeAction> _actions;
    std::vector<MemberClock> _clocks;
};

} // namespace engine
