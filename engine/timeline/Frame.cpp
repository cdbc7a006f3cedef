/*
 * Shared base of the key frames: it reaches node and action through the owning track and eases the
 * percent before a subclass applies it.
 */
#include "engine/timeline/Frame.h"

#include "engine/timeline/Timeline.h"
#include "engine/timeline/TweenFunction.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Frame::setFrameIndex(int frameIndex) {
    if (frameIndex == _frameIndex) {
        return;
    }
    _frameIndex = frameIndex;
    if (_timeline) {
        // Sorting also forgets the entered segment, so the next gotoFrame enters afresh.
        _timeline->sortFrames();
    }
}

Node* Frame::getNode() const {
    return _timeline ? _timeline->getNode() : nullptr;
}

ActionTimeline* Frame::getActionTimeline() const {
    return _timeline ? _timeline->getActionTimeline() : nullptr;
}

void Frame::onEnter(Frame* /*nextFrame*/, int /*currentFrameIndex*/) {}

void Frame::apply(float percent) {
    // Without tweening the value set on entry holds until another frame is entered.
    if (_tween) {
        onApply(tweenPercent(percent));
    }
}

float Frame::tweenPercent(float percent) const {
    return tweenfunc::tweenTo(percent, _tweenType, _easingParams);
}

std::uint8_t Frame::mixByte(std::uint8_t from, std::uint8_t to, float percent) {
    long value = std::lround(mix(from, to, percent));
    return static_cast<std::uint8_t>(std::clamp(value, 0L, 255L));
}

// The track is left out, so a copy belongs to none until addFrame.
void Frame::copyFramePropertiesTo(Frame* copy) const {
    copy->_frameIndex = _frameIndex;
    copy->_tween = _tween;
    copy->_tweenType = _tweenType;
    copy->_easingParams = _easingParams;
}

} // namespace engine
