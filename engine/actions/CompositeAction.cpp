/*
 * Counts time in whole grid units and passes it to members through the subclass's advance. Both
 * step and update end in advanceBy, which settles time owed from earlier steps; runMember then
 * starts, steps and stops a single member.
 */
#include "engine/actions/CompositeAction.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {

// The cap keeps forever plus a further length at forever.
std::int64_t CompositeAction::addDurations(std::int64_t a, std::int64_t b) {
    return std::min(a + b, kForeverUnits);
}

bool CompositeAction::collectMembers(std::initializer_list<FiniteTimeAction*> actions,
                                     Vector<FiniteTimeAction>& members, const char* what) {
    if (std::find(actions.begin(), actions.end(), nullptr) != actions.end()) {
        Log::debugf("actions", "%s with a null action", what);
        return false;
    }
    members = Vector<FiniteTimeAction>(actions);
    return true;
}

Vector<FiniteTimeAction> CompositeAction::cloneMembers(const Vector<FiniteTimeAction>& members) {
    Vector<FiniteTimeAction> copies;
    for (FiniteTimeAction* member : members) {
        copies.pushBack(member->clone());
    }
    return copies;
}

void CompositeAction::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _finished = false;
    _ahead = 0;
}

void CompositeAction::step(float dt) {
    _stepped = true;
    advanceBy(TimeGrid::fromSeconds(dt));
}

void CompositeAction::update(float t) {
    const std::int64_t goal =
        t >= 1.0f ? _durationUnits
                  : std::llround(static_cast<double>(std::max(t, 0.0f)) * static_cast<double>(_durationUnits));
    // Progress becomes a point in time and only the difference is handed on: with 1000 units, 400
    // elapsed and t = 0.7, members get 300. Progress that falls back hands on 0.
    advanceBy(std::max<std::int64_t>(goal - _elapsedUnits, 0));
}

void CompositeAction::advanceBy(std::int64_t units) {
    _elapsedUnits += units;
    if (!_finished) {
        // Debt is paid first: with 3 units owed, a step of 10 offers 7. A negative answer becomes
        // the new debt, while time left over at the end is dropped.
        _ahead = std::max<std::int64_t>(-advance(units - _ahead), 0);
    }
}

void CompositeAction::startMember(FiniteTimeAction& member, MemberClock& clock) {
    member.startWithTarget(_target);
    clock = MemberClock{0, member.getDurationUnits(), true, false};
}

void CompositeAction::stopMember(FiniteTimeAction& member, const MemberClock& clock) {
    if (clock.started && !clock.ended) {
        member.stop();
    }
}

std::int64_t CompositeAction::runMember(FiniteTimeAction& member, MemberClock& clock, std::int64_t available) {
    if (!clock.started) {
        startMember(member, clock);
    }
    const std::int64_t used = timeToHand(clock, available);
    // With no time to give, an unfinished member is not stepped, but one of zero duration still
    // gets its single step of 0.
    if (used == 0 && clock.elapsed < clock.duration) {
        return 0;
    }
    member.step(TimeGrid::toSeconds(used));
    clock.elapsed += used;
    if (member.isDone()) {
        clock.ended = true;
        member.stop();
    }
    return used;
}

std::int64_t CompositeAction::timeToHand(const MemberClock& clock, std::int64_t available) {
    const std::int64_t need = clock.duration - clock.elapsed;
    if (need > 0) {
        // With 100 needed and 250 available it hands over 100, leaving 150 for what follows. Owed
        // time makes available negative, which counts as 0.
        return TimeGrid::hasReached(available, need) ? need : std::max<std::int64_t>(available, 0);
    }
    // A member that outlasts the duration it announced gets all the time there is.
    return clock.duration > 0 ? std::max<std::int64_t>(available, 0) : 0;
}

} // namespace engine
