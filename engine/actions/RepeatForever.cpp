/*
 * Runs an inner action anew whenever it ends, within the time units of each step. advance does not
 * set _finished, and the duration is fixed at kForeverUnits. Each run has a fresh _clock.
 */
#include "engine/actions/RepeatForever.h"

namespace engine {

RepeatForever* RepeatForever::create(FiniteTimeAction* action) {
    auto* repeat = new RepeatForever();
    return finishCreate(repeat, repeat->initWithAction(action));
}

bool RepeatForever::initWithAction(FiniteTimeAction* action) {
    if (!action) {
        return false;
    }
    _inner = action;
    _durationUnits = kForeverUnits;
    return true;
}

RepeatForever* RepeatForever::clone() const { return create(_inner->clone()); }

void RepeatForever::startWithTarget(Node* target) {
    CompositeAction::startWithTarget(target);
    _clock = MemberClock{};
    startMember(*_inner, _clock);
}

void RepeatForever::stop() {
    stopMember(*_inner, _clock);
    CompositeAction::stop();
}

std::int64_t RepeatForever::advance(std::int64_t available) {
    while (canRunMembers()) {
        available -= runMember(*_inner, _clock, available);
        if (!_clock.ended) {
            return available;
        }
        // Read before the clock is reset. A run that used no time would leave available unchanged
        // and could loop without end, so the step stops here.
        const bool tookNoTime = _clock.elapsed == 0;
        _clock = MemberClock{};
        if (tookNoTime) {
            return available;
        }
    }
    return available;
}

} // namespace engine
