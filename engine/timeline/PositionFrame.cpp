/*
 * Moves a node from this key frame's position to the next one's, both coordinates in step, so
 * linear easing gives a straight path at even speed.
 */
#include "engine/timeline/PositionFrame.h"

#include "engine/nodes/Node.h"

namespace engine {

PositionFrame* PositionFrame::create() {
    auto* frame = new PositionFrame();
    frame->autorelease();
    return frame;
}

void PositionFrame::onEnter(Frame* nextFrame, int /*currentFrameIndex*/) {
    auto* next = dynamic_cast<PositionFrame*>(nextFrame);
    _target = next ? next->_position : _position;
    if (Node* node = getNode()) {
        node->setPosition(_position);
    }
}

void PositionFrame::onApply(float tweenedPercent) {
    if (Node* node = getNode()) {
        // From (0, 0) to (100, 40) at 0.25 gives (25, 10).
        node->setPosition(mix(_position.x, _target.x, tweenedPercent), mix(_position.y, _target.y, tweenedPercent));
    }
}

Frame* PositionFrame::clone() const {
    PositionFrame* copy = create();
    copyFramePropertiesTo(copy);
    copy->_position = _position;
    return copy;
}

} // namespace engine
