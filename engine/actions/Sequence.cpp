/*
 * Plays a list of actions in order out of one budget of time units. _index names the current
 * member and _clock its progress; advance moves both on when a member ends and passes the leftover
 * units to the next. stop reaches just the current member.
 */
#include "engine/actions/Sequence.h"

namespace engine {

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    Vector<FiniteTimeAction> members;
    return collectMembers(actions, members, "sequence") ? create(members) : nullptr;
}

Sequence* Sequence::create(const Vector<FiniteTimeAction>& actions) {
    auto* action = new Sequence();
    return finishCreate(action, action->initWithActions(actions));
}

bool Sequence::initWithActions(const Vector<FiniteTimeAction>& actions) {
    _actions = actions;
    _durationUnits = 0;
    for (FiniteTimeAction* member : _actions) {
        _durationUnits = addDurations(_durationUnits, member->getDurationUnits());
    }
    return true;
}

Sequence* Sequence::clone() const { return create(cloneMembers(_actions)); }

void Sequence::startWithTarget(Node* target) {
    // Sums the durations again, as a member's may have changed since the last init.
    initWithActions(_actions);
    CompositeAction::startWithTarget(target);
    _index = 0;
    _clock = MemberClock{};
    if (!_actions.empty()) {
        startMember(*_actions.at(0), _clock);
    }
}

void Sequence::stop() {
    // After the last member _index equals the size, so there is no current member to stop.
    if (_index < _actions.size()) {
        stopMember(*_actions.at(_index), _clock);
    }
    CompositeAction::stop();
}

std::int64_t Sequence::advance(std::int64_t available) {
    while (_index < _actions.size() && canRunMembers()) {
        available -= runMember(*_actions.at(_index), _clock, available);
        if (!_clock.ended) {
            return available;
        }
        ++_index;
        _clock = MemberClock{};
    }
    // An empty list finishes on the first advance.
    _finished = _index >= _actions.size();
    return available;
}

} // namespace engine
