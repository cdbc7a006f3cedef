#pragma once

#include "engine/core/Ref.h"

#include <cstdint>
#include <vector>

namespace engine {

class ActionTimeline;
class Node;
class Timeline;

// One key frame of a track. A value frame sets its property when its track enters it and tweens
// towards the next key frame; a frame that fires when passed (event, inner action) is entered once
// for every pass of a play through its index instead.
class Frame : public Ref {
public:
    int getFrameIndex() const { return _frameIndex; }
    // Keeps the owning track's frames in index order.
    void setFrameIndex(int frameIndex);
    bool isTween() const { return _tween; }
    void setTween(bool tween) { _tween = tween; }
    // A tween type of the tween table (-1: custom easing through the easing parameters).
    int getTweenType() const { return _tweenType; }
    void setTweenType(int tweenType) { _tweenType = tweenType; }
    const std::vector<float>& getEasingParams() const { return _easingParams; }
    void setEasingParams(const std::vector<float>& params) { _easingParams = params; }

    // The track this frame belongs to (null when it belongs to none), the node that track drives
    // (null when unbound or destroyed) and the timeline action owning the track.
    Timeline* getTimeline() const { return _timeline; }
    Node* getNode() const;
    ActionTimeline* getActionTimeline() const;

    // Entry step: the owning track enters this frame at currentFrameIndex; nextFrame is the
    // following key frame of the track, or null.
    virtual void onEnter(Frame* nextFrame, int currentFrameIndex);
    // Tweens between this frame and the next one entered with it; percent 0..1 of the way.
    void apply(float percent);
    // Event-like frames answer true: entered once per pass, not when a paused frame is shown.
    virtual bool firesWhenPassed() const { return false; }
    virtual Frame* clone() const = 0;

protected:
    Frame() = default;

    // The tweened value of percent, by this frame's tween type.
    float tweenPercent(float percent) const;
    // Applies the tween at an eased percent (values outside 0..1 possible).
    virtual void onApply(float /*tweenedPercent*/) {}
    static float mix(float from, float to, float percent) { return from + (to - from) * percent; }
    // Rounded and kept in 0..255: eased percents may overshoot.
    static std::uint8_t mixByte(std::uint8_t from, std::uint8_t to, float percent);
    // Copies index, tween flag, tween type and easing parameters into a clone.
    void copyFramePropertiesTo(Frame* copy) const;

private:
    friend class Timeline;
    void setTimeline(Timeline* timeline) { _timeline = timeline; }

    int _frameIndex = 0;
    bool _tween = true;
    int _tweenType = 0;
    std::vector<float> _easingParams;
    Timeline* _timeline = nullptr;
};

} // namespace engine
