/*
 * Controls a nested timeline from a frame of the outer one. Entry looks up the inner action on the
 * bound node, works out a frame range from a name or from stored indexes, and then plays it or
 * pauses the inner action at one frame.
 */
#include "engine/timeline/InnerActionFrame.h"

#include "engine/nodes/Node.h"
#include "engine/timeline/ActionTimeline.h"

namespace engine {

InnerActionFrame* InnerActionFrame::create() {
    auto* frame = new InnerActionFrame();
    frame->autorelease();
    return frame;
}

void InnerActionFrame::onEnter(Frame* /*nextFrame*/, int /*currentFrameIndex*/) {
    Node* node = getNode();
    if (!node) {
        return;
    }
    // The cast also rejects an action under this tag that is not a timeline; nothing starts then.
    auto* inner = dynamic_cast<ActionTimeline*>(node->getActionByTag(node->getTag()));
    if (!inner) {
        return;
    }
    auto [start, end] = rangeOn(*inner);
    startInner(*inner, start, end);
}

std::pair<int, int> InnerActionFrame::rangeOn(const ActionTimeline& inner) const {
    if (_enterWithName) {
        if (_animationName == AnimationAllName) {
            return {0, inner.getDuration()};
        }
        if (const AnimationInfo* info = inner.getAnimationInfo(_animationName)) {
            return {info->startIndex, info->endIndex};
        }
    }
    return {_startFrameIndex, _endFrameIndex};
}

void InnerActionFrame::startInner(ActionTimeline& inner, int start, int end) const {
    // This kind ignores the range that onEnter worked out, names included.
    if (_innerActionType == InnerActionType::SingleFrame) {
        inner.gotoFrameAndPause(_singleFrameIndex);
        return;
    }
    inner.gotoFrameAndPlay(start, end, _innerActionType == InnerActionType::LoopAction);
}

// A new setting must be copied here too, or clones silently keep its default.
void InnerActionFrame::copyInnerPropertiesTo(InnerActionFrame* copy) const {
    copyFramePropertiesTo(copy);
    copy->_innerActionType = _innerActionType;
    copy->_singleFrameIndex = _singleFrameIndex;
    copy->_startFrameIndex = _startFrameIndex;
    copy->_endFrameIndex = _endFrameIndex;
    copy->_animationName = _animationName;
    copy->_enterWithName = _enterWithName;
}

Frame* InnerActionFrame::clone() const {
    InnerActionFrame* copy = create();
    copyInnerPropertiesTo(copy);
    return copy;
}

} // namespace engine
