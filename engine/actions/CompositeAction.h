#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/core/Vector.h"

#include <cstdint>
#include <initializer_list>

namespace engine {

// The base of actions made of other actions (sequence, spawn, repeat). They count time themselves and
// hand it on to their members: a member starts when it is reached, its duration is read then, and the
// time it leaves unused goes on to what follows within the same step. Driven through update(t) (under an
// easing), they only move forward.
class CompositeAction : public ActionInterval {
public:
    CompositeAction* clone() const override = 0;

    void startWithTarget(Node* target) override;
    void step(float dt) override;
    void update(float t) override;
    bool isDone() const override { return _finished; }

    // The duration of an action that never ends, large enough that containers hand it all their time.
    static constexpr std::int64_t kForeverMicros = INT64_MAX / 4;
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

    // Hands on up to `available` microseconds; whatever was not used is left for later members.
    virtual void advance(std::int64_t available) = 0;

    void startMember(FiniteTimeAction& member, MemberClock& clock);
    // Starts the member when it has not started, steps it by the time it needs (at most `available`)
    // and stops it when it has ended. Answers the time used.
    std::int64_t runMember(FiniteTimeAction& member, MemberClock& clock, std::int64_t available);
    // Stops the member when it has started and not ended.
    static void stopMember(FiniteTimeAction& member, const MemberClock& clock);
    // Whether members may still be run in this step: false once the composite itself has been stopped.
    bool canRunMembers() const { return _target != nullptr; }

    bool _finished = false;

private:
    void advanceBy(std::int64_t micros);
};

} // namespace engine
