/*
 * Gives the timeline tests a common base: a small node tree, a clock moved by hand and short
 * builders for tracks and timelines. A test builds its tracks, joins them with timelineOf(),
 * starts the result with run() and then advances time with tick(). Action tags link a track to the
 * node it drives, and fired events can be collected as text for comparison.
 */
#pragma once

#include "engine/core/Clock.h"
#include "engine/actions/ActionManager.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/core/RefPtr.h"
#include "engine/nodes/Node.h"
#include "engine/scheduler/Scheduler.h"
#include "engine/timeline/ActionTimeline.h"
#include "engine/timeline/EventFrame.h"
#include "engine/timeline/PositionFrame.h"
#include "engine/timeline/Timeline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace engine::testing {

// A root node with one tagged child, the fixed 1/60 s tick sequence and builders for tracks.
class TimelineFixture : public ::testing::Test {
protected:
    static constexpr int ChildTag = 1;

    void SetUp() override {
        root = Node::create();
        child = Node::create();
        child->setTag(ChildTag);
        root->addChild(child.get());
    }

    void TearDown() override {
        // Actions go first because they are looked up by node pointer, which is null once the
        // references below are reset.
        ActionManager::getInstance()->removeAllActionsFromTarget(root.get());
        ActionManager::getInstance()->removeAllActionsFromTarget(child.get());
        child.reset();
        root.reset();
        // Drained after both references are gone, so that autoreleased objects of one test do not
        // live on into the next.
        AutoreleasePool::current().drain();
    }

    void run(ActionTimeline* timeline, Node* target = nullptr) {
        ActionManager::getInstance()->addAction(timeline, target ? target : root.get(), false);
    }

    // The director's fixed step: n ticks are exactly n/60 s.
    void tick(int count = 1) {
        // The step number carries on between calls: tick(2) followed by tick(3) asks the clock for
        // steps 0 to 4, just as tick(5) would.
        for (int i = 0; i < count; ++i) {
            Scheduler::getInstance()->tick(Clock::fixedStepMicros(_ticks++));
        }
    }

    // Adds one key per pair of frame index and position, in the order given; the one tween type
    // applies to the whole track.
    static Timeline* positionTrack(int actionTag, const std::vector<std::pair<int, Vec2>>& keys,
                                   int tweenType = 0) {
        Timeline* track = Timeline::create();
        track->setActionTag(actionTag);
        for (const auto& [index, position] : keys) {
            PositionFrame* frame = PositionFrame::create();
            frame->setFrameIndex(index);
            frame->setPosition(position);
            frame->setTweenType(tweenType);
            track->addFrame(frame);
        }
        return track;
    }

    static Timeline* eventTrack(int actionTag, const std::vector<std::pair<int, std::string>>& events) {
        Timeline* track = Timeline::create();
        track->setActionTag(actionTag);
        for (const auto& [index, name] : events) {
            EventFrame* frame = EventFrame::create();
            frame->setFrameIndex(index);
            frame->setEvent(name);
            track->addFrame(frame);
        }
        return track;
    }

    static ActionTimeline* timelineOf(int duration, std::vector<Timeline*> tracks) {
        ActionTimeline* timeline = ActionTimeline::create();
        timeline->setDuration(duration);
        for (Timeline* track : tracks) {
            timeline->addTimeline(track);
        }
        return timeline;
    }

    // Records "name@frame" for each event the timeline fires.
    void recordEvents(ActionTimeline* timeline) {
        // The number recorded is the timeline's current frame at the call, not the key's own
        // index: "step" fired while the timeline stands at 12 becomes "step@12". The callback
        // holds the fixture and the timeline by plain pointer and casts without a check, so it
        // must not outlive them and must be fired by event frames.
        timeline->setFrameEventCallFunc([this, timeline](Frame* frame) {
            events.push_back(static_cast<EventFrame*>(frame)->getEvent() + "@" +
                             std::to_string(timeline->getCurrentFrame()));
        });
    }

    // Counts actions on the root alone; a timeline started on another target through run() does
    // not show up here.
    std::size_t runningOnRoot() const {
        return ActionManager::getInstance()->getNumberOfRunningActionsInTarget(root.get());
    }

    RefPtr<Node> root;
    RefPtr<Node> child;
    std::vector<std::string> events;

private:
    // Number of the next step. It starts at 0 in each test, since each test gets its own fixture
    // object.
    std::int64_t _ticks = 0;
};

} // namespace engine::testing
