/*
 * Plays an inner action _times times in a row. startWithTarget resets the run count and starts the
 * first run; advance then spends the step's time units run by run. _clock belongs to the current
 * run and is replaced after each.
 */
#include "engine/actions/Repeat.h"

#include <algorithm>

namespace engine {

Repeat* Repeat::create(FiniteTimeAction* action, unsigned int times) {
    auto* repeat = new Repeat();
    return finishCreate(repeat, repeat->initWithAction(action, times));
}

bool Repeat::initWithAction(FiniteTimeAction* action, unsigned int times) {
    if (!action) {
        return false;
    }
    _inner = action;
    _times = times;
    const std::int64_t once = action->getDurationUnits();
    // The division tests for overflow before multiplying, and once > 0 guards the divisor: 40
    // units 3 times give 120.
    _durationUnits = once > 0 && times > kForeverUnits / once ? kForeverUnits : once * times;
    return true;
}

Repeat* Repeat::clone() const { return create(_inner->clone(), _times); }

void Repeat::startWithTarget(Node* target) {
    initWithAction(_inner.get(), _times);
    CompositeAction::startWithTarget(target);
    _runs = 0;
    _clock = MemberClock{};
    if (_times > 0) {
        startMember(*_inner, _clock);
    }
}

void Repeat::stop() {
    stopMember(*_inner, _clock);
    CompositeAction::stop();
}

std::int64_t Repeat::advance(std::int64_t available) {
    while (_runs < _times && canRunMembers()) {
        // If a run uses 40 of 100 units, the next gets the remaining 60.
        available -= runMember(*_inner, _clock, available);
        if (!_clock.ended) {
            return available;
        }
        ++_runs;
        _clock = MemberClock{};
    }
    // Zero times skips the loop and finishes on the first advance.
    _finished = _runs >= _times;
    return available;
}

} // namespace engine
