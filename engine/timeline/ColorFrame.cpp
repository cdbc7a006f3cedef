/*
 * Fades a node's colour towards the next key frame's colour, which is captured on entry so that
 * later steps need no look at the track.
 */
#include "engine/timeline/ColorFrame.h"

#include "engine/nodes/Node.h"

namespace engine {

ColorFrame* ColorFrame::create() {
    auto* frame = new ColorFrame();
    frame->autorelease();
    return frame;
}

void ColorFrame::onEnter(Frame* nextFrame, int /*currentFrameIndex*/) {
    auto* next = dynamic_cast<ColorFrame*>(nextFrame);
    _target = next ? next->_color : _color;
    if (Node* node = getNode()) {
        node->setColor(_color);
    }
}

void ColorFrame::onApply(float tweenedPercent) {
    if (Node* node = getNode()) {
        // Channels are mixed and rounded one by one: 0 towards 255 at 0.5 is 127.5 and becomes
        // 128.
        node->setColor(Color3B{mixByte(_color.r, _target.r, tweenedPercent), mixByte(_color.g, _target.g, tweenedPercent),
                               mixByte(_color.b, _target.b, tweenedPercent)});
    }
}

Frame* ColorFrame::clone() const {
    ColorFrame* copy = create();
    copyFramePropertiesTo(copy);
    copy->_color = _color;
    return copy;
}

} // namespace engine
