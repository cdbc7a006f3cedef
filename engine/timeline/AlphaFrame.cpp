/*
 * Tweens a node's opacity between key frames: entry shows the own alpha and stores the following
 * frame's as the target, and later steps blend the two.
 */
#include "engine/timeline/AlphaFrame.h"

#include "engine/nodes/Node.h"

namespace engine {

AlphaFrame* AlphaFrame::create() {
    auto* frame = new AlphaFrame();
    frame->autorelease();
    return frame;
}

void AlphaFrame::onEnter(Frame* nextFrame, int /*currentFrameIndex*/) {
    auto* next = dynamic_cast<AlphaFrame*>(nextFrame);
    _target = next ? next->_alpha : _alpha;
    if (Node* node = getNode()) {
        node->setOpacity(_alpha);
    }
}

void AlphaFrame::onApply(float tweenedPercent) {
    if (Node* node = getNode()) {
        // Overshoot is clamped: 200 towards 250 at 1.2 gives 260, stored as 255.
        node->setOpacity(mixByte(_alpha, _target, tweenedPercent));
    }
}

Frame* AlphaFrame::clone() const {
    AlphaFrame* copy = create();
    copyFramePropertiesTo(copy);
    copy->_alpha = _alpha;
    return copy;
}

} // namespace engine
