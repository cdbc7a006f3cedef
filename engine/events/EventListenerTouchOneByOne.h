#pragma once

#include "engine/core/RefPtr.h"
#include "engine/events/EventListener.h"
#include "engine/events/Touch.h"

#include <functional>
#include <vector>

namespace engine {

class Event;

// Hears touches one at a time. Answering true from onTouchBegan claims the touch: its moves, end
// and cancel then reach this listener whatever happens to its node meanwhile.
class EventListenerTouchOneByOne : public EventListener {
public:
    using BeganCallback = std::function<bool(Touch*, Event*)>;
    using Callback = std::function<void(Touch*, Event*)>;

    static EventListenerTouchOneByOne* create();

    // A swallowing listener keeps the touches it claims from the listeners after it.
    void setSwallowTouches(bool swallow) { _swallowTouches = swallow; }
    bool isSwallowTouches() const { return _swallowTouches; }

    bool hasClaimed(const Touch* touch) const;
    void claim(Touch* touch);
    void releaseClaim(const Touch* touch);
    void releaseAllClaims() { _claimedTouches.clear(); }

    BeganCallback onTouchBegan;
    Callback onTouchMoved;
    Callback onTouchEnded;
    Callback onTouchCancelled;

private:
    EventListenerTouchOneByOne() : EventListener(Type::TOUCH_ONE_BY_ONE, "") {}

    bool _swallowTouches = false;
    std::vector<RefPtr<Touch>> _claimedTouches;
};

} // namespace engine
