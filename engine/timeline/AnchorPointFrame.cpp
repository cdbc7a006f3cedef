/*
 * Moves a node's anchor point from this key frame to the next, with the end point fixed on entry
 * and both coordinates mixed by the same eased percent.
 */
#include "engine/timeline/AnchorPointFrame.h"

#include "engine/nodes/Node.h"

namespace engine {

AnchorPointFrame* AnchorPointFrame::create() {
    auto* frame = new AnchorPointFrame();
    frame->autorelease();
    return frame;
}

void AnchorPointFrame::onEnter(Frame* nextFrame, int /*currentFrameIndex*/) {
    auto* next = dynamic_cast<AnchorPointFrame*>(nextFrame);
    // With no following frame of this type the own value is the target, so tweening holds still.
    _target = next ? next->_anchorPoint : _anchorPoint;
    if (Node* node = getNode()) {
        node->setAnchorPoint(_anchorPoint);
    }
}

void AnchorPointFrame::onApply(float tweenedPercent) {
    if (Node* node = getNode()) {
        node->setAnchorPoint(
            Vec2{mix(_anchorPoint.x, _target.x, tweenedPercent), mix(_anchorPoint.y, _target.y, tweenedPercent)});
    }
}

Frame* AnchorPointFrame::clone() const {
    AnchorPointFrame* copy = create();
    copyFramePropertiesTo(copy);
    copy->_anchorPoint = _anchorPoint;
    return copy;
}

} // namespace engine
