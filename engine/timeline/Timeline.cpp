/*
 * Keeps one track's frames sorted and turns a frame index into a value on the bound node.
 * gotoFrame finds the segment around the index, enters it when it changed and tweens inside it,
 * while firing frames are only collected for the caller. Changes to the frames or the node drop
 * the remembered segment.
 */
#include "engine/timeline/Timeline.h"

#include "engine/nodes/Node.h"

#include <algorithm>

namespace engine {

Timeline* Timeline::create() {
    auto* timeline = new Timeline();
    timeline->autorelease();
    return timeline;
}

Timeline::~Timeline() {
    for (Frame* frame : _frames) {
        // Frames can outlive the track, so their back pointers must not dangle.
        frame->setTimeline(nullptr);
    }
}

void Timeline::addFrame(Frame* frame) {
    if (!frame || frame->getTimeline() == this) {
        return;
    }
    if (Timeline* previous = frame->getTimeline()) {
        previous->removeFrame(frame);
    }
    // Searching past equal indexes keeps insertion order: adding 10 to 0, 10, 20 puts it third.
    auto after = std::upper_bound(_frames.begin(), _frames.end(), frame->getFrameIndex(),
                                  [](int index, const Frame* other) { return index < other->getFrameIndex(); });
    _frames.insert(static_cast<std::size_t>(after - _frames.begin()), frame);
    frame->setTimeline(this);
    forgetEnteredSegment();
}

void Timeline::removeFrame(Frame* frame) {
    if (!frame || frame->getTimeline() != this) {
        return;
    }
    frame->setTimeline(nullptr);
    forgetEnteredSegment();
    // Erased last, because the track may hold the final reference to the frame.
    _frames.eraseObject(frame);
}

Frame* Timeline::getNextFrame(const Frame* frame) const {
    long index = _frames.getIndex(frame);
    // Counts firing frames as well, unlike the search in gotoFrame.
    if (index < 0 || static_cast<std::size_t>(index) + 1 >= _frames.size()) {
        return nullptr;
    }
    return _frames.at(static_cast<std::size_t>(index) + 1);
}

void Timeline::setNode(Node* node) {
    _node = node;
    forgetEnteredSegment();
}

Timeline* Timeline::clone() const {
    Timeline* copy = create();
    copy->_actionTag = _actionTag;
    for (const Frame* frame : _frames) {
        copy->addFrame(frame->clone());
    }
    return copy;
}

void Timeline::gotoFrame(int frameIndex, bool forceEnter) {
    if (!getNode()) {
        return;
    }
    Frame* from = nullptr;
    Frame* to = nullptr;
    for (Frame* frame : _frames) {
        if (frame->firesWhenPassed()) {
            continue;
        }
        if (frame->getFrameIndex() <= frameIndex) {
            // Among value frames with the same index the last one wins.
            from = frame;
            continue;
        }
        if (from) {
            to = frame;
        } else {
            from = frame; // before the first value frame the first one holds
        }
        break;
    }
    if (!from) {
        return;
    }
    if (forceEnter || from != _enteredFrame || to != _enteredNext) {
        _enteredFrame = from;
        _enteredNext = to;
        from->onEnter(to, frameIndex);
    }
    int fromIndex = from->getFrameIndex();
    if (to && frameIndex > fromIndex) {
        // With frames at 10 and 20, index 15 gives 5 / 10 = 0.5. The divisor is positive because
        // the next frame lies beyond frameIndex.
        float percent = static_cast<float>(frameIndex - fromIndex) / static_cast<float>(to->getFrameIndex() - fromIndex);
        from->apply(percent);
    }
}

void Timeline::collectPassedFrames(int fromIndex, int toIndex, std::vector<Frame*>& out) const {
    for (Frame* frame : _frames) {
        int index = frame->getFrameIndex();
        // Both ends count, so adjoining ranges that share an index collect its frames twice; a
        // reversed range collects none.
        if (frame->firesWhenPassed() && index >= fromIndex && index <= toIndex) {
            out.push_back(frame);
        }
    }
}

void Timeline::sortFrames() {
    std::stable_sort(_frames.raw().begin(), _frames.raw().end(),
                     [](const Frame* a, const Frame* b) { return a->getFrameIndex() < b->getFrameIndex(); });
    forgetEnteredSegment();
}

// A null entered frame never equals the one gotoFrame finds, which forces the next entry.
void Timeline::forgetEnteredSegment() {
    _enteredFrame = nullptr;
    _enteredNext = nullptr;
}

} // namespace engine
