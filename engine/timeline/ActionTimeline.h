#pragma once

#include "engine/actions/Action.h"
#include "engine/core/Vector.h"
#include "engine/timeline/AnimationInfo.h"
#include "engine/timeline/Timeline.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

class Frame;
class Node;

// The layout editor's timeline, run as an action on a layout's node. Frames are counted at 60 a
// second times the time speed, from the moment a play starts: frame = start + floor(time x 60 x speed).
// A play applies its start frame inside the call; every frame that fires when passed (events, inner
// actions) in [start, end] fires once per pass in frame order, also when one step passes several
// frames, with the values of its frame shown. A play that does not loop reaches its end frame, applies
// it, fires its frames and is then done; a looping play wraps from end to start (the two coincide in
// time, so a pass lasts end - start frames). Main thread only.
class ActionTimeline : public Action {
public:
    static constexpr int FramesPerSecond = 60;
    using FrameEventCallback = std::function<void(Frame* frame)>;
    using LastFrameCallback = std::function<void()>;

    static ActionTimeline* create();
    ~ActionTimeline() override;
    virtual bool init();

    // Length in frames; a play without an end frame ends here.
    int getDuration() const { return _duration; }
    void setDuration(int frames);
    float getTimeSpeed() const { return _timeSpeed; }
    // Takes effect from the current moment; zero or less holds the current frame.
    void setTimeSpeed(float speed);

    void gotoFrameAndPlay(int startIndex, bool loop);
    // Start below 0 plays from 0; an end before the start ends at the start.
    void gotoFrameAndPlay(int startIndex, int endIndex, bool loop);
    // Shows the values of the frame at once and holds there (the action is not done); nothing fires.
    void gotoFrameAndPause(int frameIndex);
    // Plays the named animation range; false, and nothing changes, when there is none of that name.
    bool play(const std::string& animationName, bool loop);
    void pause();
    // Continues a paused play; a finished one stays finished.
    void resume();
    bool isPlaying() const { return _playing; }
    bool isLooping() const { return _loop; }
    int getStartFrame() const { return _startFrame; }
    int getEndFrame() const { return _endFrame; }
    int getCurrentFrame() const { return _currentFrame; }

    // Tracks, in the order they were added.
    void addTimeline(Timeline* timeline);
    void removeTimeline(Timeline* timeline);
    const Vector<Timeline>& getTimelines() const { return _timelines; }
    std::vector<Timeline*> getTimelinesByTag(int actionTag) const;
    // Binds every track of the action tag to the node.
    void bindTimelines(int actionTag, Node* node);

    // Named ranges; a name already present keeps its first range (and adding answers false).
    bool addAnimationInfo(const AnimationInfo& info);
    void removeAnimationInfo(const std::string& name);
    bool isAnimationInfoExists(const std::string& name) const { return getAnimationInfo(name) != nullptr; }
    const AnimationInfo* getAnimationInfo(const std::string& name) const;
    const std::vector<AnimationInfo>& getAnimationInfos() const { return _animationInfos; }

    // Called with each event frame as it fires.
    void setFrameEventCallFunc(FrameEventCallback callback) { _frameEventCallback = std::move(callback); }
    void clearFrameEventCallFunc() { _frameEventCallback = nullptr; }
    // Called each time a play reaches its end frame, after the end frame's events.
    void setLastFrameCallFunc(LastFrameCallback callback) { _lastFrameCallback = std::move(callback); }
    void clearLastFrameCallFunc() { _lastFrameCallback = nullptr; }
    void emitFrameEvent(Frame* frame);

    // Same duration, time speed, tracks (cloned, unbound) and animation ranges; the tag, target, play
    // state and callbacks are not copied.
    ActionTimeline* clone() const override;
    // Binds the tracks to the target's descendants (pre-order, a later node of the same tag wins) by
    // node tag as action tag.
    void startWithTarget(Node* target) override;
    // Also ends a passage under way when the stop comes at once (from a callback of a play call); a stop
    // during the action's own step is deferred by the action manager until that step returns.
    void stop() override;
    // A one-shot play has finished, or nothing was ever played or shown.
    bool isDone() const override;
    void step(float dt) override;

protected:
    ActionTimeline() = default;

    // Fills a fresh copy with what clone copies.
    void copyContentTo(ActionTimeline* copy) const;

private:
    // Frames counted since the play started, at the play time counted so far.
    std::int64_t countedFrames() const;
    // Frames per microsecond of play time at the time speed (0 for a speed of zero or less).
    double framesPerMicro() const;
    // Moves the play on by that many frames: through the end, wrapping or finishing there.
    void advance(std::int64_t frames);
    // Moves from the current frame to toIndex, firing what lies after the current frame up to it.
    std::int64_t withoutSurplusPasses(std::int64_t frames) const;
    void passTo(int toIndex);
    // Shows the start frame and fires what lies on it.
    void beginPass();
    void showFrame(int frameIndex, bool forceEnter);
    void bindDescendants(Node* node);
    void fireFrames(int fromIndex, int toIndex);
    void restartClock();
    bool interrupted(std::uint64_t generation) const { return generation != _generation; }

    int _duration = 0;
    float _timeSpeed = 1.0f;
    bool _playing = false;
    bool _finished = true;
    bool _loop = false;
    int _startFrame = 0;
    int _endFrame = 0;
    int _currentFrame = 0;
    // Play time since the last clock restart, and the frames (with fraction) counted before it.
    std::int64_t _playMicros = 0;
    double _framesBeforeRestart = 0.0;
    std::int64_t _framesAdvanced = 0;
    // Changes whenever a play starts, pauses or stops, so a callback that does so ends the passage.
    std::uint64_t _generation = 0;

    Vector<Timeline> _timelines;
    std::vector<AnimationInfo> _animationInfos;
    FrameEventCallback _frameEventCallback;
    LastFrameCallback _lastFrameCallback;
};

} // namespace engine
