/*
 * Reports itself to the timeline action on entry.
 */
#include "engine/timeline/EventFrame.h"

#include "engine/timeline/ActionTimeline.h"

namespace engine {

EventFrame* EventFrame::create() {
    auto* frame = new EventFrame();
    frame->autorelease();
    return frame;
}

void EventFrame::onEnter(Frame* /*nextFrame*/, int /*currentFrameIndex*/) {
    // A frame without a track, or whose track has no action, has no receiver, so its event is
    // dropped.
    if (ActionTimeline* owner = getActionTimeline()) {
        owner->emitFrameEvent(this);
    }
}

Frame* EventFrame::clone() const {
    EventFrame* copy = create();
    copyFramePropertiesTo(copy);
    copy->_event = _event;
    return copy;
}

} // namespace engine
