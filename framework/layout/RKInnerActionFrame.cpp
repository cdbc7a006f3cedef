#include "framework/layout/RKInnerActionFrame.h"

#include "framework/layout/RKActionTimeline.h"
#include "framework/layout/RKLayerJson.h"

RKInnerActionFrame* RKInnerActionFrame::create() {
    auto* frame = new RKInnerActionFrame();
    frame->autorelease();
    return frame;
}

void RKInnerActionFrame::onEnter(engine::Frame* /*nextFrame*/, int currentFrameIndex) {
    auto* nested = dynamic_cast<RKLayerJson*>(getNode());
    if (!nested || currentFrameIndex != getFrameIndex()) {
        return;
    }
    RKActionTimeline* stored = nested->getActionTimeline();
    if (!stored) {
        return;
    }
    // Each pass of a looping outer play would otherwise pile up another clone on the nested layout.
    if (RKActionTimeline* previous = _started.get()) {
        nested->stopAction(previous);
    }
    RKActionTimeline* inner = stored->clone();
    nested->runAction(inner);
    _started = inner;
    auto [start, end] = rangeOn(*inner);
    if (const engine::ActionTimeline* outer = getActionTimeline()) {
        // The inner animation ends no later than the outer timeline.
        const int outerFramesLeft = outer->getDuration() - getFrameIndex();
        if (outerFramesLeft - (end - start) < 0) {
            end = start + outerFramesLeft;
        }
    }
    startInner(*inner, start, end);
}

engine::Frame* RKInnerActionFrame::clone() const {
    RKInnerActionFrame* copy = create();
    copyInnerPropertiesTo(copy);
    return copy;
}
