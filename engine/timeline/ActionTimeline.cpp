/*
 * Plays tracks of key frames by turning elapsed time into a count of whole frames. In step, time
 * is added up and the newly due frames go to advance, which cuts them at the end frame, wraps or
 * finishes, and moves through passTo and beginPass; these show values with showFrame and fire
 * events with fireFrames. Callbacks may start, pause or stop a play in the middle of this. Each of
 * those changes _generation, and the running passage compares it after firing and returns without
 * touching the newer state.
 */
#include "engine/timeline/ActionTimeline.h"

#include "engine/core/Log.h"
#include "engine/core/RefPtr.h"
#include "engine/nodes/Node.h"
#include "engine/timeline/Frame.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace engine {

namespace {

constexpr double MicrosPerSecond = 1e6;
// Far beyond any real play, small enough to stay exact in a double and an int64.
constexpr double MaxCountedFrames = 1e15;

} // namespace

ActionTimeline* ActionTimeline::create() {
    auto* timeline = new ActionTimeline();
    return finishCreate(timeline, timeline->init());
}

ActionTimeline::~ActionTimeline() {
    // A track can outlive this object when someone else holds it, so its back pointer must not be
    // left dangling.
    for (Timeline* timeline : _timelines) {
        timeline->setActionTimeline(nullptr);
    }
}

bool ActionTimeline::init() {
    return true;
}

void ActionTimeline::setDuration(int frames) {
    // A running play keeps its end frame; the duration is read when a play starts.
    _duration = std::max(0, frames);
}

void ActionTimeline::setTimeSpeed(float speed) {
    // Banks the frames played so far at the old speed, so this must come before the new one is
    // set. Half a second at speed 1 banks 30 frames; half a second more at speed 2 adds 60, giving
    // 90 and not the 120 of a whole second at speed 2.
    _framesBeforeRestart += static_cast<double>(_playMicros) * framesPerMicro();
    _playMicros = 0;
    _timeSpeed = speed;
}

void ActionTimeline::gotoFrameAndPlay(int startIndex, bool loop) {
    gotoFrameAndPlay(startIndex, _duration, loop);
}

void ActionTimeline::gotoFrameAndPlay(int startIndex, int endIndex, bool loop) {
    // Callbacks run below may drop the last outside reference to this object.
    RefPtr<ActionTimeline> keepAlive(this);
    ++_generation;
    _startFrame = std::max(0, startIndex);
    _endFrame = std::max(_startFrame, endIndex);
    _loop = loop;
    _playing = true;
    _finished = false;
    restartClock();
    // Comes last because it runs callbacks: a play started from one of them sets all the fields
    // above anew, and nothing here overwrites them afterwards.
    beginPass();
}

void ActionTimeline::gotoFrameAndPause(int frameIndex) {
    RefPtr<ActionTimeline> keepAlive(this);
    ++_generation;
    _playing = false;
    _finished = false;
    // The shown frame also becomes the start, so a loop that is resumed wraps back to it. The end
    // frame stays that of the last play.
    _startFrame = std::max(0, frameIndex);
    _currentFrame = _startFrame;
    showFrame(_currentFrame, true);
}

bool ActionTimeline::play(const std::string& animationName, bool loop) {
    const AnimationInfo* info = getAnimationInfo(animationName);
    if (!info) {
        Log::debug("ActionTimeline", "no animation named \"" + animationName + "\"");
        return false;
    }
    AnimationInfo range = *info; // the play's callbacks may edit the list
    gotoFrameAndPlay(range.startIndex, range.endIndex, loop);
    return true;
}

void ActionTimeline::pause() {
    ++_generation;
    _playing = false;
}

void ActionTimeline::resume() {
    // Before the first play _finished is true, so resuming does nothing then.
    _playing = !_finished;
}

void ActionTimeline::addTimeline(Timeline* timeline) {
    if (!timeline || timeline->getActionTimeline() == this) {
        return;
    }
    // Removal from the previous owner may drop the last reference before this list takes its own.
    RefPtr<Timeline> keep(timeline);
    if (ActionTimeline* previous = timeline->getActionTimeline()) {
        previous->removeTimeline(timeline);
    }
    _timelines.pushBack(timeline);
    timeline->setActionTimeline(this);
}

void ActionTimeline::removeTimeline(Timeline* timeline) {
    if (!timeline || timeline->getActionTimeline() != this) {
        return;
    }
    // Done before the erase, which may destroy the track.
    timeline->setActionTimeline(nullptr);
    _timelines.eraseObject(timeline);
}

std::vector<Timeline*> ActionTimeline::getTimelinesByTag(int actionTag) const {
    std::vector<Timeline*> found;
    for (Timeline* timeline : _timelines) {
        if (timeline->getActionTag() == actionTag) {
            found.push_back(timeline);
        }
    }
    return found;
}

void ActionTimeline::bindTimelines(int actionTag, Node* node) {
    for (Timeline* timeline : getTimelinesByTag(actionTag)) {
        timeline->setNode(node);
    }
}

bool ActionTimeline::addAnimationInfo(const AnimationInfo& info) {
    if (isAnimationInfoExists(info.name)) {
        return false;
    }
    _animationInfos.push_back(info);
    return true;
}

void ActionTimeline::removeAnimationInfo(const std::string& name) {
    std::erase_if(_animationInfos, [&name](const AnimationInfo& info) { return info.name == name; });
}

// The pointer leads into the vector, so adding or removing a range can invalidate it.
const AnimationInfo* ActionTimeline::getAnimationInfo(const std::string& name) const {
    auto found = std::find_if(_animationInfos.begin(), _animationInfos.end(),
                              [&name](const AnimationInfo& info) { return info.name == name; });
    return found == _animationInfos.end() ? nullptr : &*found;
}

void ActionTimeline::emitFrameEvent(Frame* frame) {
    if (_frameEventCallback) {
        FrameEventCallback callback = _frameEventCallback; // it may replace itself
        callback(frame);
    }
}

ActionTimeline* ActionTimeline::clone() const {
    ActionTimeline* copy = create();
    copyContentTo(copy);
    return copy;
}

void ActionTimeline::copyContentTo(ActionTimeline* copy) const {
    copy->_duration = _duration;
    copy->_timeSpeed = _timeSpeed;
    for (const Timeline* timeline : _timelines) {
        // Going through addTimeline makes each cloned track point back to the copy. The order is
        // kept too, as it decides which track fires first on a shared frame.
        copy->addTimeline(timeline->clone());
    }
    copy->_animationInfos = _animationInfos;
}

void ActionTimeline::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    if (target) {
        bindDescendants(target);
    }
}

void ActionTimeline::bindDescendants(Node* node) {
    for (Node* child : node->getChildren()) {
        // A node without a tag binds nothing itself, but its children are still visited.
        if (child->getTag() != Node::INVALID_TAG) {
            bindTimelines(child->getTag(), child);
        }
        bindDescendants(child);
    }
}

void ActionTimeline::stop() {
    ++_generation;
    Action::stop();
}

bool ActionTimeline::isDone() const {
    return !_playing && _finished;
}

void ActionTimeline::step(float dt) {
    if (!_playing) {
        return;
    }
    RefPtr<ActionTimeline> keepAlive(this);
    _playMicros += std::max<std::int64_t>(0, toMicros(dt));
    std::int64_t counted = countedFrames();
    // The count can even be lower than before: a frame granted through the microsecond of slack is
    // lost again when the speed then drops to 0. Playback holds in that case and does not go back.
    if (counted <= _framesAdvanced) {
        return;
    }
    std::int64_t frames = counted - _framesAdvanced;
    // Must be set before advance: a callback there may start a new play, whose clock begins at 0
    // and would be spoiled by a later write.
    _framesAdvanced = counted;
    advance(frames);
}

std::int64_t ActionTimeline::countedFrames() const {
    // The tick sequence rounds each moment to the microsecond, at most 2/3 us away from the exact
    // n/60 s; one microsecond of slack keeps a frame that is due on that tick from coming one late.
    double frames = _framesBeforeRestart + static_cast<double>(_playMicros + 1) * framesPerMicro();
    // At speed 1, 16666 us give 16667 x 0.00006 = 1.00002, so frame 1 is due; without the slack it
    // would be 0.99996 and round down to 0. The cap comes before the cast, which is undefined for
    // a double too large for the integer.
    return static_cast<std::int64_t>(std::floor(std::min(frames, MaxCountedFrames)));
}

double ActionTimeline::framesPerMicro() const {
    // An infinite or NaN speed counts as 0, so it holds the frame like a negative one.
    double speed = std::isfinite(_timeSpeed) ? std::max(0.0, static_cast<double>(_timeSpeed)) : 0.0;
    return speed * FramesPerSecond / MicrosPerSecond;
}

// Example: a loop from 0 to 10 at frame 8 with 5 frames due has room for 2. It passes to 10, calls
// the last-frame callback, begins again at 0 and passes on to 3.
void ActionTimeline::advance(std::int64_t frames) {
    const std::uint64_t generation = _generation;
    while (frames > 0) {
        // After gotoFrameAndPause the current frame may lie beyond the end; the room is then 0 and
        // the play ends or wraps at once.
        std::int64_t room = std::max(0, _endFrame - _currentFrame);
        if (frames < room) {
            passTo(_currentFrame + static_cast<int>(frames));
            return;
        }
        if (room > 0) {
            passTo(_endFrame);
            if (interrupted(generation)) {
                return;
            }
        }
        frames -= room;
        if (_lastFrameCallback) {
            LastFrameCallback callback = _lastFrameCallback;
            callback();
            if (interrupted(generation)) {
                return;
            }
        }
        // Follows the callback and its check, so a play started from the callback is not marked as
        // finished here.
        if (!_loop) {
            _playing = false;
            _finished = true;
            return;
        }
        // With no length the room stays 0 and frames would never shrink, so the loop could not
        // end. It also keeps a zero length away from the remainder in withoutSurplusPasses.
        if (_endFrame <= _startFrame) {
            return; // a loop of no length holds its one frame
        }
        beginPass();
        if (interrupted(generation)) {
            return;
        }
        frames = withoutSurplusPasses(frames);
    }
}

std::int64_t ActionTimeline::withoutSurplusPasses(std::int64_t frames) const {
    // A step spanning many passes plays only the last whole pass and the rest: the same frame is
    // reached as pass by pass, at a cost that no longer grows with the speed or the step.
    const std::int64_t length = _endFrame - _startFrame;
    // With a length of 10, 57 frames become 10 + 7 = 17, one whole pass and 7 more, while 15 stay
    // 15.
    return frames < 2 * length ? frames : length + frames % length;
}

void ActionTimeline::passTo(int toIndex) {
    const std::uint64_t generation = _generation;
    // Starts one past the current frame, which has already fired, so nothing fires twice in a
    // pass.
    fireFrames(_currentFrame + 1, toIndex);
    if (interrupted(generation)) {
        return;
    }
    _currentFrame = toIndex;
    showFrame(toIndex, false);
}

void ActionTimeline::beginPass() {
    _currentFrame = _startFrame;
    showFrame(_startFrame, true);
    // The start frame needs its own call, because passTo begins after it.
    fireFrames(_startFrame, _startFrame);
}

void ActionTimeline::showFrame(int frameIndex, bool forceEnter) {
    Vector<Timeline> timelines = _timelines; // a frame's entry step may edit the list
    for (Timeline* timeline : timelines) {
        // A track removed during the loop is still in the copied list, so its owner is checked
        // again.
        if (timeline->getActionTimeline() == this) {
            timeline->gotoFrame(frameIndex, forceEnter);
        }
    }
}

void ActionTimeline::fireFrames(int fromIndex, int toIndex) {
    std::vector<Frame*> found;
    for (const Timeline* timeline : _timelines) {
        timeline->collectPassedFrames(fromIndex, toIndex, found);
    }
    // Tracks are collected one after another; the stable sort puts frames in time order and keeps
    // the track order among equal indexes.
    std::stable_sort(found.begin(), found.end(),
                     [](const Frame* a, const Frame* b) { return a->getFrameIndex() < b->getFrameIndex(); });
    Vector<Frame> passed;
    for (Frame* frame : found) {
        passed.pushBack(frame);
    }
    const std::uint64_t generation = _generation;
    int shownIndex = INT_MIN;
    for (Frame* frame : passed) {
        Timeline* timeline = frame->getTimeline();
        // An earlier callback may have removed the frame or its track since the list was gathered.
        // Tracks without a node fire nothing.
        if (!timeline || timeline->getActionTimeline() != this || !timeline->getNode()) {
            continue;
        }
        int index = frame->getFrameIndex();
        // With events at 5, 5 and 8, frame 5 is shown once and 8 once. The values and
        // _currentFrame are in place before onEnter, so a callback sees the state of its own
        // frame.
        if (index != shownIndex) {
            shownIndex = index;
            _currentFrame = index;
            showFrame(index, false);
        }
        frame->onEnter(timeline->getNextFrame(frame), index);
        if (interrupted(generation)) {
            return;
        }
    }
}

// The three fields must be reset together: with _framesAdvanced left at 100, a new play would
// stand still until its own count passed 100.
void ActionTimeline::restartClock() {
    _playMicros = 0;
    _framesBeforeRestart = 0.0;
    _framesAdvanced = 0;
}

} // namespace engine
