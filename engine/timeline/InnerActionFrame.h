#pragma once

#include "engine/timeline/Frame.h"

#include <string>
#include <utility>

namespace engine {

// Starts the timeline of a nested layout when its track passes it. The nested timeline is the
// ActionTimeline running on the bound node under the node's own tag.
class InnerActionFrame : public Frame {
public:
    enum class InnerActionType { LoopAction, NoLoopAction, SingleFrame };
    // The animation name that stands for the whole nested timeline.
    static constexpr const char* AnimationAllName = "-- ALL --";

    static InnerActionFrame* create();

    InnerActionType getInnerActionType() const { return _innerActionType; }
    void setInnerActionType(InnerActionType type) { _innerActionType = type; }
    int getSingleFrameIndex() const { return _singleFrameIndex; }
    void setSingleFrameIndex(int frameIndex) { _singleFrameIndex = frameIndex; }
    int getStartFrameIndex() const { return _startFrameIndex; }
    void setStartFrameIndex(int frameIndex) { _startFrameIndex = frameIndex; }
    int getEndFrameIndex() const { return _endFrameIndex; }
    void setEndFrameIndex(int frameIndex) { _endFrameIndex = frameIndex; }
    const std::string& getAnimationName() const { return _animationName; }
    void setAnimationName(const std::string& name) { _animationName = name; }
    // Whether the range comes from the animation name rather than the start and end indexes.
    bool isEnterWithName() const { return _enterWithName; }
    void setEnterWithName(bool byName) { _enterWithName = byName; }

    void onEnter(Frame* nextFrame, int currentFrameIndex) override;
    bool firesWhenPassed() const override { return true; }
    Frame* clone() const override;

protected:
    // The range a looping or one-shot kind plays on the inner timeline: by name the whole timeline
    // or the named animation (the own indexes when the name is unknown), else the own indexes.
    std::pair<int, int> rangeOn(const ActionTimeline& inner) const;
    // Pauses the inner timeline at the single frame, or plays [start, end] once or looping.
    void startInner(ActionTimeline& inner, int start, int end) const;
    void copyInnerPropertiesTo(InnerActionFrame* copy) const;

private:
    InnerActionType _innerActionType = InnerActionType::LoopAction;
    int _singleFrameIndex = 0;
    int _startFrameIndex = 0;
    int _endFrameIndex = 0;
    std::string _animationName;
    bool _enterWithName = false;
};

} // namespace engine
