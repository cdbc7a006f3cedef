/*
 * Scales a node towards the next key frame, each axis on its own but with one shared eased
 * percent.
 */
#include "engine/timeline/ScaleFrame.h"

#include "engine/nodes/Node.h"

namespace engine {

ScaleFrame* ScaleFrame::create() {
    auto* frame = new ScaleFrame();
    frame->autorelease();
    return frame;
}

void ScaleFrame::onEnter(Frame* nextFrame, int /*currentFrameIndex*/) {
    auto* next = dynamic_cast<ScaleFrame*>(nextFrame);
    _targetX = next ? next->_scaleX : _scaleX;
    _targetY = next ? next->_scaleY : _scaleY;
    if (Node* node = getNode()) {
        node->setScale(_scaleX, _scaleY);
    }
}

void ScaleFrame::onApply(float tweenedPercent) {
    if (Node* node = getNode()) {
        // Signs may differ: 1 towards -1 passes through 0 at 0.5, where the node has no extent.
        node->setScale(mix(_scaleX, _targetX, tweenedPercent), mix(_scaleY, _targetY, tweenedPercent));
    }
}

Frame* ScaleFrame::clone() const {
    ScaleFrame* copy = create();
    copyFramePropertiesTo(copy);
    copy->_scaleX = _scaleX;
    copy->_scaleY = _scaleY;
    return copy;
}

} // namespace engine
