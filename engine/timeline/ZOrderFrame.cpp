/*
 * Puts the stored local z-order on the bound node when the frame is entered; without a node,
 * entering does nothing. A clone carries the number beside the shared frame properties.
 */
#include "engine/timeline/ZOrderFrame.h"

#include "engine/nodes/Node.h"

namespace engine {

ZOrderFrame* ZOrderFrame::create() {
    auto* frame = new ZOrderFrame();
    frame->autorelease();
    return frame;
}

void ZOrderFrame::onEnter(Frame* /*nextFrame*/, int /*currentFrameIndex*/) {
    if (Node* node = getNode()) {
        node->setLocalZOrder(_zOrder);
    }
}

Frame* ZOrderFrame::clone() const {
    ZOrderFrame* copy = create();
    copyFramePropertiesTo(copy);
    copy->_zOrder = _zOrder;
    return copy;
}

} // namespace engine
