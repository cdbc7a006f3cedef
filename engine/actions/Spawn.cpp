/*
 * Plays actions at the same time, each with its own clock at the same index in _clocks. A step
 * offers each running member the full time units, and the action finishes once no member is left
 * running. The duration is the longest member's.
 */
#include "engine/actions/Spawn.h"

#include <algorithm>

namespace engine {

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
    Vector<FiniteTimeAction> members;
    return collectMembers(actions, members, "spawn") ? create(members) : nullptr;
}

Spawn* Spawn::create(const Vector<FiniteTimeAction>& actions) {
    auto* action = new Spawn();
    return finishCreate(action, action->initWithActions(actions));
}

bool Spawn::initWithActions(const Vector<FiniteTimeAction>& actions) {
    _actions = actions;
    _durationUnits = 0;
    for (FiniteTimeAction* member : _actions) {
        // Members of 30 and 50 units give 50, where a Sequence would add them.
        _durationUnits = std::max(_durationUnits, member->getDurationUnits());
    }
    return true;
}

Spawn* Spawn::clone() const { return create(cloneMembers(_actions)); }

void Spawn::startWithTarget(Node* target) {
    initWithActions(_actions);
    CompositeAction::startWithTarget(target);
    _clocks.assign(_actions.size(), MemberClock{});
    for (std::size_t i = 0; i < _actions.size(); ++i) {
        startMember(*_actions.at(i), _clocks[i]);
    }
}

void Spawn::stop() {
    // Counts clocks, not actions: before the first start there are none, so no member is stopped.
    for (std::size_t i = 0; i < _clocks.size(); ++i) {
        stopMember(*_actions.at(i), _clocks[i]);
    }
    CompositeAction::stop();
}

std::int64_t Spawn::advance(std::int64_t available) {
    bool allEnded = true;
    for (std::size_t i = 0; i < _actions.size() && canRunMembers(); ++i) {
        if (!_clocks[i].ended) {
            runMember(*_actions.at(i), _clocks[i], available);
            allEnded = allEnded && _clocks[i].ended;
        }
    }
    // A loop cut short by canRunMembers leaves members unvisited, and allEnded may be true without
    // them, hence the second check.
    _finished = allEnded && canRunMembers();
    // Members run side by side: one that ended ahead owes nothing to the others.
    return 0;
}

} // namespace engine
