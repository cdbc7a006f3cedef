/*
 * Plays timelines of key frames on a small node tree and checks node values, fired events and the
 * action's lifetime frame by frame. A test builds tracks, joins them with timelineOf, calls run to
 * bind them to nodes by tag, then starts with a gotoFrame call or play and advances with tick.
 * Binding happens in run, so nodes must be in the tree before it. At speed 1 a tick is one frame;
 * other speeds pass several frames in a step, which is where event order and callbacks matter.
 * Played to the end, a one-shot leaves the root, while loops and paused timelines stay.
 */
#include "TimelineFixture.h"

#include "engine/actions/Tween.h"
#include "engine/timeline/AlphaFrame.h"
#include "engine/timeline/AnchorPointFrame.h"
#include "engine/timeline/ColorFrame.h"
#include "engine/timeline/InnerActionFrame.h"
#include "engine/timeline/RotationSkewFrame.h"
#include "engine/timeline/ScaleFrame.h"
#include "engine/timeline/TweenFunction.h"
#include "engine/timeline/VisibleFrame.h"
#include "engine/timeline/ZOrderFrame.h"

namespace engine::testing {
namespace {

using Strings = std::vector<std::string>;

// Pairs a tween type stored in a frame with the curve that should result from it.
struct TweenCase {
    int type;
    float (*curve)(float);
};

class PositionTween : public TimelineFixture, public ::testing::WithParamInterface<TweenCase> {};

// The frame halfway shows the engine's own easing of one half; the end frame its exact value.
TEST_P(PositionTween, ReachesTheExactEndValue) {
    // Neither number has an exact float form, so an end value worked out by interpolation could be
    // off by a rounding step. The end is therefore compared exactly, the halfway point only
    // nearly.
    const Vec2 end{300.3f, -60.7f};
    ActionTimeline* timeline = timelineOf(30, {positionTrack(ChildTag, {{0, {0, 0}}, {30, end}}, GetParam().type)});
    run(timeline);
    timeline->gotoFrameAndPlay(0, false);

    tick(15);
    EXPECT_EQ(timeline->getCurrentFrame(), 15);
    // The start is 0, so the value is the end scaled by the curve: linear gives 300.3 * 0.5 =
    // 150.15.
    EXPECT_FLOAT_EQ(child->getPositionX(), end.x * GetParam().curve(0.5f));
    tick(15);
    EXPECT_EQ(child->getPosition(), end);
    EXPECT_EQ(runningOnRoot(), 0u);
}

float linear(float t) {
    return t;
}

INSTANTIATE_TEST_SUITE_P(Types, PositionTween,
                         ::testing::Values(TweenCase{tweenfunc::Linear, linear},
                                           TweenCase{tweenfunc::Sine_EaseInOut, tween::sineEaseInOut},
                                           TweenCase{tweenfunc::Quad_EaseOut, tween::quadEaseOut},
                                           TweenCase{tweenfunc::Expo_EaseIn, tween::expoEaseIn},
                                           TweenCase{tweenfunc::Back_EaseIn, tween::backEaseIn},
                                           TweenCase{tweenfunc::Bounce_EaseInOut, tween::bounceEaseInOut}));

using ActionTimelineTest = TimelineFixture;

TEST_F(ActionTimelineTest, WithoutTweenAFrameHoldsUntilTheNext) {
    Timeline* track = positionTrack(ChildTag, {{0, {0, 0}}, {10, {100, 0}}});
    // The flag sits on the key that opens the span: the first key decides how the way to the
    // second is covered. With tweening, frame 9 would show 90 instead of 0.
    track->getFrames().at(0)->setTween(false);
    ActionTimeline* timeline = timelineOf(10, {track});
    run(timeline);
    timeline->gotoFrameAndPlay(0, false);
    tick(9);
    EXPECT_EQ(child->getPositionX(), 0);
    tick(1);
    EXPECT_EQ(child->getPositionX(), 100);
}

// Adds a track of two key frames at 0 and 10 made by make(frame, isSecond).
template <typename F, typename Make>
void addPair(ActionTimeline* timeline, int actionTag, Make make) {
    Timeline* track = Timeline::create();
    track->setActionTag(actionTag);
    for (int index : {0, 10}) {
        F* frame = F::create();
        frame->setFrameIndex(index);
        // The index is set before the frame joins its track, so make only has to fill in the
        // value.
        make(frame, index == 10);
        track->addFrame(frame);
    }
    timeline->addTimeline(track);
}

TEST_F(ActionTimelineTest, EveryValueKindShowsItsKeysAndTweensTheNumbers) {
    Node* sibling = Node::create();
    // Gets order 5, between the child's two key orders 1 and 9, so the child has to move past it
    // by the last frame.
    root->addChild(sibling, 5);
    ActionTimeline* timeline = timelineOf(10, {});
    addPair<VisibleFrame>(timeline, ChildTag, [](VisibleFrame* f, bool second) { f->setVisible(second); });
    addPair<RotationSkewFrame>(timeline, ChildTag, [](RotationSkewFrame* f, bool second) {
        f->setSkewX(second ? 90.0f : 0.0f);
        f->setSkewY(second ? -40.0f : 0.0f);
    });
    addPair<ScaleFrame>(timeline, ChildTag, [](ScaleFrame* f, bool second) { f->setScaleY(second ? 3.0f : 1.0f); });
    addPair<ColorFrame>(timeline, ChildTag,
                        [](ColorFrame* f, bool second) { f->setColor(second ? Color3B{200, 0, 100} : Color3B{0, 100, 0}); });
    addPair<AlphaFrame>(timeline, ChildTag, [](AlphaFrame* f, bool second) { f->setAlpha(second ? 55 : 255); });
    addPair<AnchorPointFrame>(timeline, ChildTag,
                              [](AnchorPointFrame* f, bool second) { f->setAnchorPoint(second ? Vec2{1, 1} : Vec2{0, 0.5f}); });
    addPair<ZOrderFrame>(timeline, ChildTag, [](ZOrderFrame* f, bool second) { f->setZOrder(second ? 9 : 1); });
    run(timeline);

    timeline->gotoFrameAndPause(0);
    EXPECT_FALSE(child->isVisible());
    EXPECT_EQ(child->getLocalZOrder(), 1);
    timeline->gotoFrameAndPause(5);
    // Visibility and z-order do not blend; they keep the earlier key until frame 10 is reached.
    EXPECT_FALSE(child->isVisible());
    EXPECT_FLOAT_EQ(child->getRotationSkewX(), 45);
    EXPECT_FLOAT_EQ(child->getRotationSkewY(), -20);
    EXPECT_FLOAT_EQ(child->getScaleY(), 2);
    // Halfway values are plain means, per channel: (0+200)/2 = 100, (100+0)/2 = 50, (0+100)/2 =
    // 50. Opacity is (255+55)/2 = 155.
    EXPECT_EQ(child->getColor(), (Color3B{100, 50, 50}));
    EXPECT_EQ(child->getOpacity(), 155);
    EXPECT_EQ(child->getAnchorPoint(), (Vec2{0.5f, 0.75f}));
    EXPECT_EQ(child->getLocalZOrder(), 1);
    timeline->gotoFrameAndPause(10);
    EXPECT_TRUE(child->isVisible());
    EXPECT_EQ(child->getColor(), (Color3B{200, 0, 100}));
    EXPECT_EQ(child->getOpacity(), 55);
    EXPECT_EQ(child->getLocalZOrder(), 9);
    // The child list is put in z-order here, so the child, now at 9, must come after the sibling
    // at 5.
    root->sortAllChildren();
    EXPECT_EQ(root->getChildren().back(), child.get());
}

TEST_F(ActionTimelineTest, AnOvershootingEasingKeepsColoursInRange) {
    ActionTimeline* timeline = timelineOf(10, {});
    addPair<ColorFrame>(timeline, ChildTag, [](ColorFrame* f, bool second) {
        f->setColor(second ? Color3B{255, 255, 255} : Color3B{0, 0, 0});
        f->setTweenType(tweenfunc::Back_EaseIn); // dips below its start first
    });
    run(timeline);
    // At a fifth of the way this easing is still below zero, so the blended channels would be
    // negative. They must stop at 0; wrapped into an unsigned byte they would turn bright.
    timeline->gotoFrameAndPause(2);
    EXPECT_EQ(child->getColor(), (Color3B{0, 0, 0}));
}

TEST_F(ActionTimelineTest, BeforeItsFirstKeyATrackHoldsThatKeyThenTweensOn) {
    // Keys at 5 and 15 leave the range's start and end uncovered. Frame 0 shows 50, frame 10 is
    // halfway between the keys and shows 100, and frame 20 keeps the last key's 150.
    ActionTimeline* timeline = timelineOf(20, {positionTrack(ChildTag, {{5, {50, 0}}, {15, {150, 0}}})});
    run(timeline);
    timeline->gotoFrameAndPlay(0, false);
    EXPECT_EQ(child->getPositionX(), 50);
    tick(10);
    EXPECT_FLOAT_EQ(child->getPositionX(), 100);
    tick(10);
    EXPECT_EQ(child->getPositionX(), 150);
}

TEST_F(ActionTimelineTest, SpeedChangesAndPausesKeepTheFramesCounted) {
    ActionTimeline* timeline = timelineOf(100, {});
    run(timeline);
    timeline->gotoFrameAndPlay(0, false);
    tick(10);
    // A new speed counts from the frame already reached: 10 + 5 * 2 = 20, not 30 as if it had
    // applied from the start.
    timeline->setTimeSpeed(2.0f);
    tick(5);
    EXPECT_EQ(timeline->getCurrentFrame(), 20);
    timeline->pause();
    tick(5);
    EXPECT_EQ(timeline->getCurrentFrame(), 20);
    // Paused is not done; a done action would be removed and could not resume.
    EXPECT_FALSE(timeline->isDone());
    timeline->resume();
    tick(1);
    EXPECT_EQ(timeline->getCurrentFrame(), 22);
    // Speed 0 stands still without ending the play.
    timeline->setTimeSpeed(0.0f);
    tick(3);
    EXPECT_EQ(timeline->getCurrentFrame(), 22);
}

TEST_F(ActionTimelineTest, ALoopWrapsFromEndToStartOncePerPass) {
    ActionTimeline* timeline = timelineOf(60, {positionTrack(ChildTag, {{0, {0, 0}}, {10, {100, 0}}}),
                                               eventTrack(ChildTag, {{0, "start"}, {10, "end"}})});
    recordEvents(timeline);
    int lastFrames = 0;
    timeline->setLastFrameCallFunc([&lastFrames] { ++lastFrames; });
    run(timeline);
    timeline->gotoFrameAndPlay(0, 10, true);
    EXPECT_EQ(events, (Strings{"start@0"}));

    tick(9);
    EXPECT_FLOAT_EQ(child->getPositionX(), 90);
    // The tick that arrives at frame 10 also begins the next pass: it fires the end event, then
    // the start event, and reports frame 0. A pass over 0 to 10 thus takes ten ticks, not eleven.
    tick(1);
    EXPECT_EQ(timeline->getCurrentFrame(), 0);
    EXPECT_EQ(child->getPositionX(), 0);
    EXPECT_EQ(events, (Strings{"start@0", "end@10", "start@0"}));
    EXPECT_EQ(lastFrames, 1);
    // 13 more ticks make 23 in all, two full passes and 3 frames. Only one further wrap happens,
    // adding an end and a start event to the three.
    tick(13);
    EXPECT_EQ(timeline->getCurrentFrame(), 3);
    EXPECT_EQ(events.size(), 5u);
    EXPECT_TRUE(timeline->isPlaying());
    EXPECT_EQ(runningOnRoot(), 1u);
}

TEST_F(ActionTimelineTest, AHugeSpeedAdvancesALoopByWholePassesAtOnce) {
    ActionTimeline* timeline = timelineOf(60, {eventTrack(ChildTag, {{0, "start"}, {10, "end"}})});
    recordEvents(timeline);
    run(timeline);
    timeline->gotoFrameAndPlay(0, 10, true);
    timeline->setTimeSpeed(1e12f); // 1e12 frames a tick: a pass at a time would never end
    tick();
    // Only the range is checked, since the exact place within a pass means little at this speed.
    EXPECT_LE(timeline->getCurrentFrame(), 10);
    EXPECT_LE(events.size(), 6u) << "the start, then at most the last two passes' events";
    EXPECT_TRUE(timeline->isPlaying());
}

TEST_F(ActionTimelineTest, AOneShotRangeFiresItsEndEventOnceAndStopsOnItsValues) {
    ActionTimeline* timeline = timelineOf(60, {positionTrack(ChildTag, {{0, {0, 0}}, {40, {400, 40}}, {50, {0, 0}}}),
                                               eventTrack(ChildTag, {{5, "before"}, {10, "first"}, {40, "last"},
                                                                     {45, "after"}})});
    recordEvents(timeline);
    Strings order;
    // Copies the events seen so far at the moment of the call, to show later which came first.
    timeline->setLastFrameCallFunc([&] { order = events; });
    run(timeline);
    timeline->gotoFrameAndPlay(10, 40, false);
    // The start frame fires as soon as play begins, before any tick. The event at 5 lies before
    // the range and stays silent, as does the one at 45 after it.
    EXPECT_EQ(events, (Strings{"first@10"}));
    // Frame 10 of the 40-frame span from 0 to 400 gives 100.
    EXPECT_EQ(child->getPositionX(), 100);

    tick(29);
    EXPECT_TRUE(timeline->isPlaying());
    tick(1);
    EXPECT_EQ(events, (Strings{"first@10", "last@40"}));
    EXPECT_EQ(order, events); // the last-frame call comes after the end frame's events
    EXPECT_EQ(child->getPosition(), (Vec2{400, 40}));
    EXPECT_EQ(timeline->getCurrentFrame(), 40);
    EXPECT_FALSE(timeline->isPlaying());
    EXPECT_EQ(runningOnRoot(), 0u);
    // Further ticks must neither run on to the key at 50 nor fire the end event again.
    tick(30);
    EXPECT_EQ(events.size(), 2u);
    EXPECT_EQ(child->getPosition(), (Vec2{400, 40}));
}

TEST_F(ActionTimelineTest, AStepPassingSeveralFramesFiresEachInFrameOrderWithItsValues) {
    // The track with the later event comes first and the position track last. The result can be
    // right only if events are ordered by frame and a frame's values are set before its events.
    ActionTimeline* timeline = timelineOf(60, {eventTrack(ChildTag, {{12, "b"}}), eventTrack(ChildTag, {{11, "a"}}),
                                               positionTrack(ChildTag, {{0, {0, 0}}, {60, {60, 0}}})});
    timeline->setTimeSpeed(3.0f);
    Strings seen;
    timeline->setFrameEventCallFunc([&](Frame* frame) {
        seen.push_back(static_cast<EventFrame*>(frame)->getEvent() + "@" +
                       std::to_string(static_cast<int>(child->getPositionX())));
    });
    run(timeline);
    timeline->gotoFrameAndPlay(0, false);
    tick(3);
    EXPECT_EQ(timeline->getCurrentFrame(), 9);
    EXPECT_TRUE(seen.empty());
    tick(1);
    // The fourth step covers frames 10 to 12. Each event sees the child at its own frame's
    // position, 11 and then 12, not at the step's end.
    EXPECT_EQ(seen, (Strings{"a@11", "b@12"}));
    EXPECT_EQ(timeline->getCurrentFrame(), 12);
    tick(16);
    EXPECT_EQ(timeline->getCurrentFrame(), 60);
    EXPECT_EQ(seen.size(), 2u);
}

// Adding up float tick times would drift over 3600 steps and sooner or later skip or repeat a
// frame, so the count is checked after every tick.
TEST_F(ActionTimelineTest, FrameCountStaysExactOverAMinuteOfTicks) {
    ActionTimeline* timeline = timelineOf(3600, {positionTrack(ChildTag, {{0, {0, 0}}, {3600, {3600, 0}}})});
    run(timeline);
    timeline->gotoFrameAndPlay(0, false);
    for (int frame = 1; frame <= 3600; ++frame) {
        tick(1);
        ASSERT_EQ(timeline->getCurrentFrame(), frame);
    }
}

TEST_F(ActionTimelineTest, GoingToAFrameAndPausingAppliesAtOnceAndFiresNothing) {
    Timeline* scale = Timeline::create();
    scale->setActionTag(ChildTag);
    ScaleFrame* half = ScaleFrame::create();
    half->setScale(0.5f);
    scale->addFrame(half);
    ActionTimeline* timeline = timelineOf(20, {positionTrack(ChildTag, {{0, {7, 8}}, {20, {27, 8}}}), scale,
                                               eventTrack(ChildTag, {{0, "e"}})});
    recordEvents(timeline);
    run(timeline);
    // The values are on the node when the call returns, with no tick in between, and the event on
    // frame 0 stays silent. gotoFrameAndPlay would fire it.
    timeline->gotoFrameAndPause(0);
    EXPECT_EQ(child->getPosition(), (Vec2{7, 8}));
    EXPECT_EQ(child->getScaleY(), 0.5f);
    timeline->gotoFrameAndPause(10);
    // Halfway from 7 to 27 is 17. The scale track has a single key and simply keeps it.
    EXPECT_EQ(child->getPosition(), (Vec2{17, 8}));
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(timeline->isDone());
    tick(5);
    EXPECT_EQ(timeline->getCurrentFrame(), 10);
    // A timeline paused this way stays attached to the root, so it can be played later.
    EXPECT_EQ(runningOnRoot(), 1u);
}

TEST_F(ActionTimelineTest, PlayByNameUsesTheNamedRange) {
    ActionTimeline* timeline = timelineOf(60, {positionTrack(ChildTag, {{0, {0, 0}}, {60, {60, 0}}})});
    EXPECT_TRUE(timeline->addAnimationInfo({"walk", 20, 30}));
    EXPECT_FALSE(timeline->addAnimationInfo({"walk", 0, 5})); // the first range stays
    run(timeline);
    // An unknown name returns false and leaves both the node and the play state alone.
    EXPECT_FALSE(timeline->play("run", true));
    EXPECT_FALSE(timeline->isPlaying());
    EXPECT_EQ(child->getPositionX(), 0);

    EXPECT_TRUE(timeline->play("walk", false));
    // Positions equal frame numbers on this track, so 20 shows that play jumped to the start of
    // the first walk range, not that of the rejected one.
    EXPECT_EQ(child->getPositionX(), 20);
    tick(10);
    EXPECT_EQ(child->getPositionX(), 30);
    EXPECT_EQ(runningOnRoot(), 0u);
}

TEST_F(ActionTimelineTest, ATimelineNeverPlayedIsDoneAndEndsAtTheFirstTick) {
    ActionTimeline* timeline = timelineOf(60, {});
    run(timeline);
    // run only binds the tracks. Unless a gotoFrame call or play follows before the next tick, the
    // action counts as finished and is removed.
    EXPECT_TRUE(timeline->isDone());
    tick(1);
    EXPECT_EQ(runningOnRoot(), 0u);
}

TEST_F(ActionTimelineTest, StartingBindsTracksToDescendantsByTagTheLaterWinning) {
    Node* first = Node::create();
    Node* grandchild = Node::create();
    first->setTag(5);
    grandchild->setTag(5);
    root->addChild(first);
    child->addChild(grandchild);
    ActionTimeline* timeline = timelineOf(10, {positionTrack(5, {{0, {3, 3}}}), positionTrack(99, {{0, {4, 4}}})});
    run(timeline);
    // Pre-order: child, grandchild, then first.
    EXPECT_EQ(timeline->getTimelinesByTag(5).front()->getNode(), first);
    // A tag that no node carries leaves the track unbound, and applying a frame then passes over
    // it.
    EXPECT_EQ(timeline->getTimelinesByTag(99).front()->getNode(), nullptr);
    timeline->gotoFrameAndPause(0);
    EXPECT_EQ(first->getPosition(), (Vec2{3, 3}));
    EXPECT_EQ(grandchild->getPosition(), Vec2::ZERO);
}

TEST_F(ActionTimelineTest, ACloneCopiesTracksAndRangesAndPlaysOnItsOwn) {
    ActionTimeline* source = timelineOf(30, {positionTrack(ChildTag, {{0, {0, 0}}, {30, {30, 0}}})});
    source->setTimeSpeed(2.0f);
    source->setTag(32019);
    source->addAnimationInfo({"half", 0, 15});
    int calls = 0;
    source->setFrameEventCallFunc([&calls](Frame*) { ++calls; });

    // The copy takes over duration, speed and named ranges but not the tag. Its tracks are new
    // objects that point back to the copy.
    ActionTimeline* copy = source->clone();
    EXPECT_EQ(copy->getDuration(), 30);
    EXPECT_EQ(copy->getTimeSpeed(), 2.0f);
    EXPECT_EQ(copy->getTag(), Action::INVALID_TAG);
    ASSERT_NE(copy->getAnimationInfo("half"), nullptr);
    ASSERT_EQ(copy->getTimelines().size(), 1u);
    Timeline* copiedTrack = copy->getTimelines().at(0);
    EXPECT_NE(copiedTrack, source->getTimelines().at(0));
    EXPECT_EQ(copiedTrack->getActionTimeline(), copy);

    // Changes a key in the copy only; the source key must keep 30, so frames are copied and not
    // shared.
    static_cast<PositionFrame*>(copiedTrack->getFrames().at(1))->setX(90);
    EXPECT_EQ(static_cast<PositionFrame*>(source->getTimelines().at(0)->getFrames().at(1))->getX(), 30);

    run(copy);
    copy->play("half", false);
    tick(3);
    EXPECT_EQ(copy->getCurrentFrame(), 6);
    // Three ticks at speed 2 reach frame 6, and the edited key gives 90 * 6 / 30 = 18. The
    // source's own key would give 6.
    EXPECT_FLOAT_EQ(child->getPositionX(), 18);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->getCurrentFrame(), 0);
    EXPECT_EQ(source->getTimelines().at(0)->getNode(), nullptr);
}

TEST_F(ActionTimelineTest, ADestroyedBoundNodeIsSkipped) {
    Node* doomed = Node::create();
    doomed->setTag(2);
    root->addChild(doomed);
    ActionTimeline* timeline = timelineOf(20, {positionTrack(2, {{0, {0, 0}}, {20, {20, 0}}}),
                                               eventTrack(2, {{5, "gone"}}),
                                               positionTrack(ChildTag, {{0, {0, 0}}, {20, {40, 0}}})});
    recordEvents(timeline);
    run(timeline);
    timeline->gotoFrameAndPlay(0, false);
    tick(2);
    // Releases the pool's reference from create, so that the tree holds the last one and
    // removeChild really destroys the node.
    AutoreleasePool::current().drain();
    root->removeChild(doomed); // the last reference: destroyed here
    tick(8);
    EXPECT_TRUE(events.empty());
    // The track must notice that its node has died and answer null, not keep the old pointer.
    EXPECT_EQ(timeline->getTimelinesByTag(2).front()->getNode(), nullptr);
    EXPECT_FLOAT_EQ(child->getPositionX(), 20);
}

// The nested timeline runs on the nested node under the node's own tag.
class InnerActionTest : public TimelineFixture {
protected:
    // Serves both as the nested node's tag and as the tag of the action on it; the two have to
    // match for the inner-action frame to find its timeline.
    static constexpr int NestedTag = 7;

    void SetUp() override {
        TimelineFixture::SetUp();
        nested = Node::create();
        nested->setTag(NestedTag);
        nestedChild = Node::create();
        nestedChild->setTag(ChildTag);
        nested->addChild(nestedChild);
        root->addChild(nested);
        inner = timelineOf(50, {positionTrack(ChildTag, {{0, {0, 0}}, {50, {500, 0}}})});
        inner->addAnimationInfo({"wave", 10, 20});
        inner->setTag(NestedTag);
        run(inner, nested);
        // Pausing keeps the inner timeline alive. Never played, it would count as done and vanish
        // at the first tick, before the outer one reached its frame.
        inner->gotoFrameAndPause(2);
    }

    void TearDown() override {
        // The inner timeline runs on nested and not on root, so it is removed here by itself while
        // the node still exists.
        ActionManager::getInstance()->removeAllActionsFromTarget(nested);
        TimelineFixture::TearDown();
    }

    // An outer timeline at speed 3 whose inner-action frame at 4 is passed by its second tick.
    ActionTimeline* outerWith(InnerActionFrame* frame) {
        frame->setFrameIndex(4);
        Timeline* track = Timeline::create();
        track->setActionTag(NestedTag);
        track->addFrame(frame);
        ActionTimeline* outer = timelineOf(30, {track});
        outer->setTimeSpeed(3.0f);
        run(outer);
        outer->gotoFrameAndPlay(0, false);
        return outer;
    }

    Node* nested = nullptr;
    Node* nestedChild = nullptr;
    ActionTimeline* inner = nullptr;
};

TEST_F(InnerActionTest, APassedFrameStartsTheNestedTimelineByName) {
    InnerActionFrame* frame = InnerActionFrame::create();
    frame->setInnerActionType(InnerActionFrame::InnerActionType::NoLoopAction);
    frame->setEnterWithName(true);
    frame->setAnimationName("wave");
    outerWith(frame);
    tick(1);
    EXPECT_FALSE(inner->isPlaying());
    tick(1);
    EXPECT_TRUE(inner->isPlaying());
    EXPECT_FALSE(inner->isLooping());
    EXPECT_EQ(inner->getStartFrame(), 10);
    EXPECT_EQ(inner->getEndFrame(), 20);
    // Already at the start of wave within the same tick: frame 10 of a track that moves 10 per
    // frame.
    EXPECT_EQ(nestedChild->getPositionX(), 100);
}

TEST_F(InnerActionTest, TheWholeTimelineNameAndTheSingleFrameKind) {
    InnerActionFrame* all = InnerActionFrame::create();
    all->setEnterWithName(true);
    all->setAnimationName(InnerActionFrame::AnimationAllName);
    outerWith(all);
    tick(2);
    // No action type was set on this frame, so looping is what it does by default.
    EXPECT_TRUE(inner->isLooping());
    EXPECT_EQ(inner->getStartFrame(), 0);
    EXPECT_EQ(inner->getEndFrame(), 50);

    InnerActionFrame* single = InnerActionFrame::create();
    single->setInnerActionType(InnerActionFrame::InnerActionType::SingleFrame);
    single->setSingleFrameIndex(25);
    // The first outer timeline is still running but has passed its frame 4, so it does not start
    // the nested one again.
    outerWith(single);
    tick(2);
    // The single-frame kind stops the loop begun above and shows frame 25 of 50, half of 500.
    EXPECT_FALSE(inner->isPlaying());
    EXPECT_EQ(nestedChild->getPositionX(), 250);
}

TEST_F(ActionTimelineTest, ACallbackThatRestartsThePlayEndsThePassage) {
    ActionTimeline* timeline = timelineOf(60, {eventTrack(ChildTag, {{3, "jump"}, {4, "skipped"}, {40, "landed"}})});
    // One step covers frames 1 to 6, so the events at 3 and 4 fall into the same tick.
    timeline->setTimeSpeed(6.0f);
    timeline->setFrameEventCallFunc([&](Frame* frame) {
        const std::string& name = static_cast<EventFrame*>(frame)->getEvent();
        events.push_back(name);
        if (name == "jump") {
            timeline->gotoFrameAndPlay(40, 50, false);
        }
    });
    run(timeline);
    timeline->gotoFrameAndPlay(0, false);
    tick(1);
    // The jump fires the event on its own start frame at once, and the rest of the old step, with
    // the event at 4, is dropped.
    EXPECT_EQ(events, (Strings{"jump", "landed"}));
    // The remaining frames of the interrupted step are not added to the new position; only the
    // next tick moves on, to 46.
    EXPECT_EQ(timeline->getCurrentFrame(), 40);
    tick(1);
    EXPECT_EQ(timeline->getCurrentFrame(), 46);
}

// The step in which it is stopped finishes; no later tick steps it.
TEST_F(ActionTimelineTest, ACallbackThatStopsTheActionIsSafe) {
    ActionTimeline* timeline = timelineOf(10, {eventTrack(ChildTag, {{1, "stop"}, {2, "same step"}, {5, "later"}})});
    timeline->setTimeSpeed(3.0f);
    timeline->setFrameEventCallFunc([&](Frame* frame) {
        events.push_back(static_cast<EventFrame*>(frame)->getEvent());
        // Removes the action from inside its own step, and the drain then drops pooled references.
        // The step must keep the timeline alive until it returns.
        root->stopAllActions();
        AutoreleasePool::current().drain();
    });
    run(timeline);
    timeline->gotoFrameAndPlay(0, false);
    tick(3);
    // Frames 1 to 3 belong to the first step, so the event at 2 still fires; the one at 5 would
    // need a second step.
    EXPECT_EQ(events, (Strings{"stop", "same step"}));
    EXPECT_EQ(runningOnRoot(), 0u);
}

TEST_F(ActionTimelineTest, TracksAndFramesCanBeEditedListedAndRemoved) {
    Timeline* track = positionTrack(ChildTag, {{20, {20, 0}}, {0, {0, 0}}});
    ASSERT_EQ(track->getFrames().size(), 2u);
    EXPECT_EQ(track->getFrames().at(0)->getFrameIndex(), 0); // kept in index order
    // A counted reference, because the frame is still read after it has been removed from its
    // track.
    RefPtr<PositionFrame> last = static_cast<PositionFrame*>(track->getFrames().at(1));
    // Changing an index moves the frame within its track: -5 puts the former last key in front,
    // and 10 below puts it behind again.
    last->setFrameIndex(-5);
    EXPECT_EQ(track->getFrames().at(0), last.get());
    last->setFrameIndex(10);
    last->setPosition({50, 5});

    Timeline* other = positionTrack(ChildTag, {{0, {9, 9}}});
    ActionTimeline* timeline = timelineOf(10, {track, other});
    timeline->removeTimeline(other);
    EXPECT_EQ(other->getActionTimeline(), nullptr);
    EXPECT_EQ(timeline->getTimelines().size(), 1u);
    run(timeline);
    timeline->gotoFrameAndPause(5);
    // Halfway from 0 at frame 0 to 50 at frame 10. The removed track would have put the child at
    // 9.
    EXPECT_FLOAT_EQ(child->getPositionX(), 25);
    track->removeFrame(last.get());
    EXPECT_EQ(last->getTimeline(), nullptr);
    timeline->gotoFrameAndPause(5);
    // With only the key at frame 0 left, there is nothing to blend towards and its value holds.
    EXPECT_EQ(child->getPositionX(), 0);
}

} // namespace
} // namespace engine::testing
