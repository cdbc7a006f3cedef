#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/core/Vector.h"

#include <cstdint>
#include <initializer_list>

namespace engine {

// The base of actions made of other actions (sequence, spawn, repeat). They count time themselves and
// hand it on to their members: a member starts when it is reached, its duration is read then, and the
// time it leaves unused goes on to what follows within the same step. A member that comes within the
// grid's slack of its end gets its whole duration and ends; the time it got ahead is owed by what
// follows, so member ends stay on exact sums of durations. Driven through update(t) (under an easing),
// they only move forward.
class CompositeAction : public ActionInterval {
public:
    CompositeAction* clone() const override = 0;

    void startWithTarget(Node* target) override;
    void step(float dt) override;
    void update(float t) override;
    bool isDone() const override { return _finished; }

    // The duration of an action that never ends, large enough that containers hand it all their time.
    static constexpr std::int64_t kForeverUnits = TimeGrid::MAX_UNITS;
    static std::int64_t addDurations(std::int64_t a, std::int64_t b);

protected:
    CompositeAction() = default;

    struct MemberClock {
        std::int64_t elapsed = 0;
        std::int64_t duration = 0;
        bool started = false;
        bool ended = false;
    };

    // The members as a retaining list; false (and logged) when one is null.
    static bool collectMembers(std::initializer_list<FiniteTimeAction*> actions, Vector<FiniteTimeAction>& members,
                               const char* what);
    static Vector<FiniteTimeAction> cloneMembers(const Vector<FiniteTimeAction>& members);

    // Hands on up to `available` time (less than 0 while time is owed); answers what is left, less than
    // 0 when members took time ahead, which the next step pays first.
    virtual std::int64_t advance(std::int64_t available) = 0;

    void startMember(FiniteTimeAction& member, MemberClock& clock);
    // Starts the member when it has not started, steps it by the time it needs (at most `available`, or
    // all it needs when that is within the slack) and stops it when it has ended. Answers the time used.
    std::int64_t runMember(FiniteTimeAction& member, MemberClock& clock, std::int64_t available);
    // Stops the member when it has started and not ended.
    static void stopMember(FiniteTimeAction& member, const MemberClock& clock);
    // What the member is stepped by: all it still needs when that is within the slack of `available`,
    // else what is available.
    static std::int64_t timeToHand(const MemberClock& clock, std::int64_t available);
    // Whether members may still be run in this step: false once the composite itself has been stopped.
    bool canRunMembers() const { return _target != nullptr; }

    bool _finished = false;

private:
    void advanceBy(std::int64_t units);
    // Time members took ahead of the steps (ending within the slack), paid from the next step.
    std::int64_t _ahead = 0;
};

} // namespace engine
