/*
 * Tweens a node's two rotation-skew angles independently, with entry and tween steps both writing
 * through applyTo, which does nothing while no node is bound.
 */
#include "engine/timeline/RotationSkewFrame.h"

#include "engine/nodes/Node.h"

namespace engine {

RotationSkewFrame* RotationSkewFrame::create() {
    auto* frame = new RotationSkewFrame();
    frame->autorelease();
    return frame;
}

void RotationSkewFrame::onEnter(Frame* nextFrame, int /*currentFrameIndex*/) {
    auto* next = dynamic_cast<RotationSkewFrame*>(nextFrame);
    _targetX = next ? next->_skewX : _skewX;
    _targetY = next ? next->_skewY : _skewY;
    applyTo(_skewX, _skewY);
}

void RotationSkewFrame::onApply(float tweenedPercent) {
    // Angles are mixed as plain numbers, not along the shorter arc: 350 towards 10 at 0.5 gives
    // 180.
    applyTo(mix(_skewX, _targetX, tweenedPercent), mix(_skewY, _targetY, tweenedPercent));
}

void RotationSkewFrame::applyTo(float skewX, float skewY) const {
    if (Node* node = getNode()) {
        node->setRotationSkewX(skewX);
        node->setRotationSkewY(skewY);
    }
}

Frame* RotationSkewFrame::clone() const {
    RotationSkewFrame* copy = create();
    copyFramePropertiesTo(copy);
    copy->_skewX = _skewX;
    copy->_skewY = _skewY;
    return copy;
}

} // namespace engine
