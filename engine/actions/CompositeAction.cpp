#include "engine/actions/CompositeAction.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {

std::int64_t CompositeAction::addDurations(std::int64_t a, std::int64_t b) {
    return std::min(a + b, kForeverMicros);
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
}

void CompositeAction::step(float dt) {
    _stepped = true;
    advanceBy(std::max<std::int64_t>(toMicros(dt), 0));
}

void CompositeAction::update(float t) {
    const std::int64_t goal =
        t >= 1.0f ? _durationMicros
                  : std::llround(static_cast<double>(std::max(t, 0.0f)) * static_cast<double>(_durationMicros));
    advanceBy(std::max<std::int64_t>(goal - _elapsedMicros, 0));
}

void CompositeAction::advanceBy(std::int64_t micros) {
    _elapsedMicros += micros;
    if (!_finished) {
        advance(micros);
    }
}

void CompositeAction::startMember(FiniteTimeAction& member, MemberClock& clock) {
    member.startWithTarget(_target);
    clock = MemberClock{0, member.getDurationMicros(), true, false};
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
    const std::int64_t need = clock.duration - clock.elapsed;
    if (need > 0 && available == 0) {
        return 0;
    }
    // A member that outlasts the duration it announced gets all the time there is.
    const std::int64_t used = need > 0 ? std::min(available, need) : (clock.duration > 0 ? available : 0);
    member.step(toSeconds(used));
    clock.elapsed += used;
    if (member.isDone()) {
        clock.ended = true;
        member.stop();
    }
    return used;
}

} // namespace engine
