/*
 * Puts the stored visibility on the bound node when the frame is entered; without a node, entering
 * does nothing. A clone carries the flag beside the shared frame properties.
 */
#include "engine/timeline/VisibleFrame.h"

#include "engine/nodes/Node.h"

namespace engine {

VisibleFrame* VisibleFrame::create() {
    auto* frame = new VisibleFrame();
    frame->autorelease();
    return frame;
}

void VisibleFrame::onEnter(Frame* /*nextFrame*/, int /*currentFrameIndex*/) {
    if (Node* node = getNode()) {
        node->setVisible(_visible);
    }
}

Frame* VisibleFrame::clone() const {
    VisibleFrame* copy = create();
    copyFramePropertiesTo(copy);
    copy->_visible = _visible;
    return copy;
}

} // namespace engine
