/*
 * Checks how animation timelines are read from layout JSON, how their clones are pruned and
 * edited, and how they play on a staged layout. Small text builders produce the tracks, key frames
 * and named ranges. The RKActionTimelineReading tests turn that text straight into a timeline and
 * drain the autorelease pool themselves. The RKActionTimelineTest tests load a layout that nests
 * another one, play clones of its stored timeline and advance them with step(), where one step at
 * speed 1 is one frame of 60 in a second.
 */
#include "framework/layout/RKActionTimeline.h"

#include "engine/actions/MoveBy.h"
#include "engine/nodes/Scene.h"
#include "engine/timeline/EventFrame.h"
#include "engine/timeline/InnerActionFrame.h"
#include "engine/timeline/PositionFrame.h"
#include "engine/timeline/ScaleFrame.h"
#include "engine/timeline/TextureFrame.h"
#include "engine/timeline/Timeline.h"
#include "framework/layout/RKInnerActionFrame.h"
#include "framework/layout/RKLayerJson2x.h"
#include "framework/nodes/RKSprite.h"
#include "tests/framework/layout/layouts/LayoutFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::unique_ptr<engine::Json> parse(const std::string& text) {
    return engine::Json::parse(text.data(), text.size());
}

// The frames are pasted in as they are, so they must be JSON objects separated by commas. An empty
// string gives a track without key frames.
std::string track(int tag, const char* property, const std::string& frames) {
    return R"({"ActionTag":)" + std::to_string(tag) + R"(,"Property":")" + property + R"(","Frames":[)" + frames + "]}";
}

std::string positionFrame(int index, float x) {
    return R"({"FrameIndex":)" + std::to_string(index) + R"(,"X":)" + std::to_string(x) + R"(,"Y":0})";
}

std::string eventFrame(int index, const char* name) {
    return R"({"FrameIndex":)" + std::to_string(index) + R"(,"Tween":false,"Value":")" + name + R"("})";
}

// Gives two members without outer braces, so the text can be wrapped in braces for direct parsing
// or passed as the extra members of a layout. The named ranges go beside "Animation", not inside
// it.
std::string animation(int duration, const std::string& tracks, const std::string& ranges, float speed = 1) {
    return R"("Animation":{"Duration":)" + std::to_string(duration) + R"(,"Speed":)" + std::to_string(speed) +
           R"(,"Timelines":[)" + tracks + R"(]},"AnimationList":[)" + ranges + "]";
}

// Two sprites of action tag 7 (the later one is animated), a label of tag 12, and a nested layout of
// tag 20 holding a sprite of tag 7 with its own 50-frame timeline.
class RKActionTimelineTest : public LayoutFixture {
protected:
    void SetUp() override {
        LayoutFixture::SetUp();
        // The nested file must exist before the outer layout is created, which reads it. Its
        // sprite shares action tag 7 with the outer movers, so a timeline that bound across the
        // border would show up in deepX().
        writeLayout("nested.json",
                    rootWith(R"({"Name":"deep","ctype":"SpriteObjectData","ActionTag":7,"Position":{"X":1,"Y":1}})"),
                    animation(50, track(7, "Position", positionFrame(0, 0) + "," + positionFrame(50, 500)), ""));
        // The slopes make positions readable as frames: tag 7 moves 10 units a frame (600 over 60)
        // and the label 1 unit a frame. Events sit at frames 10, 11 and 40, and the nested layout
        // is started at frame 30.
        const std::string tracks =
            track(7, "Position", positionFrame(0, 0) + "," + positionFrame(60, 600)) + "," +
            track(12, "Position", positionFrame(0, 0) + "," + positionFrame(60, 60)) + "," +
            track(7, "FrameEvent", eventFrame(10, "a") + "," + eventFrame(11, "b") + "," + eventFrame(40, "c")) + "," +
            track(20, "ActionValue", R"({"FrameIndex":30,"InnerActionType":"NoLoopAction"})");
        // Both movers start at (5, 5), away from the track's first key at (0, 0), so a node that
        // the timeline never touched can be told from one showing frame 0.
        writeLayout("outer.json", rootWith(R"(
            {"Name":"mover","ctype":"SpriteObjectData","ActionTag":7,"Position":{"X":5,"Y":5}},
            {"Name":"mover2","ctype":"SpriteObjectData","ActionTag":7,"Position":{"X":5,"Y":5}},
            {"Name":"label","ctype":"TextObjectData","ActionTag":12},
            {"Name":"part","ctype":"ProjectNodeObjectData","ActionTag":20,"FileData":{"Path":"nested.json"}})"),
                    animation(60, tracks, R"({"Name":"walk","StartIndex":10,"EndIndex":40})"));
        layout = RKLayerJson::create("outer.json");
        ASSERT_NE(layout, nullptr);
        // The scene keeps the layout alive from here on; the member is a bare pointer.
        stage(layout);
    }

    float x(const char* name) const { return layout->getSubNode(name)->getPositionX(); }
    // Goes through the nested layout's own name table, since the outer one doesn't list "deep".
    float deepX() const { return layout->getSubLayerJson("part")->getSubNode("deep")->getPositionX(); }

    RKLayerJson* layout = nullptr;
};

} // namespace

TEST(RKActionTimelineReading, TimelineMembersAndDurations) {
    // No content, no "Animation" member and a duration of zero each give null instead of an empty
    // timeline.
    EXPECT_EQ(RKActionTimeline::createActionTimeline(nullptr), nullptr);
    EXPECT_EQ(RKActionTimeline::createActionTimeline(parse(R"({"AnimationList":[]})").get()), nullptr);
    EXPECT_EQ(RKActionTimeline::createActionTimeline(parse(R"({"Animation":{"Duration":0}})").get()), nullptr);

    // Two ranges share the name "walk" and the first one wins: 40 - 10 = 30 frames, 0.5 seconds at
    // speed 1 and 0.25 at speed 2. The second would have given 5 frames. The clone below therefore
    // has a single range.
    auto content = parse("{" + animation(60, "", R"({"Name":"walk","StartIndex":10,"EndIndex":40},
        {"Name":"walk","StartIndex":0,"EndIndex":5})") + "}");
    RKActionTimeline* timeline = RKActionTimeline::createActionTimeline(content.get());
    ASSERT_NE(timeline, nullptr);
    EXPECT_FLOAT_EQ(timeline->getAnimationDuration(nullptr), 1.0f);
    EXPECT_FLOAT_EQ(timeline->getAnimationDuration(""), 1.0f);
    EXPECT_FLOAT_EQ(timeline->getAnimationDuration("walk"), 0.5f);
    EXPECT_FLOAT_EQ(timeline->getAnimationDuration("run"), 0.0f);
    timeline->setTimeSpeed(2);
    EXPECT_FLOAT_EQ(timeline->getAnimationDuration("walk"), 0.25f);
    // Speed zero reports a duration of zero rather than dividing by it.
    timeline->setTimeSpeed(0);
    EXPECT_FLOAT_EQ(timeline->getAnimationDuration(nullptr), 0.0f);

    RKActionTimeline* copy = timeline->clone();
    copy->setTimeSpeed(1);
    EXPECT_EQ(copy->getDuration(), 60);
    EXPECT_EQ(copy->getAnimationInfos().size(), 1u);
    engine::AutoreleasePool::current().drain();
}

TEST(RKActionTimelineReading, TheSpeedIsReadWithinBounds) {
    // Speeds are held within -1000 and 1000; 2.5 lies inside and comes through unchanged.
    for (const auto& [text, speed] : std::vector<std::pair<const char*, float>>{{"1e30", 1000}, {"-1e30", -1000}, {"2.5", 2.5f}}) {
        auto content = parse(std::string(R"({"Animation":{"Duration":60,"Speed":)") + text + "}}");
        RKActionTimeline* timeline = RKActionTimeline::createActionTimeline(content.get());
        ASSERT_NE(timeline, nullptr);
        EXPECT_FLOAT_EQ(timeline->getTimeSpeed(), speed) << text;
    }
    engine::AutoreleasePool::current().drain();
}

TEST(RKActionTimelineReading, FramesByProperty) {
    auto content = parse("{" + animation(60, track(1, "Scale", R"({"FrameIndex":3,"X":1.239})") + "," +
                                            track(2, "Unknown", R"({"FrameIndex":1})") + "," +
                                            track(3, "Position", R"({"FrameIndex":1,"X":1,"Points":[{"X":1,"Y":2}]},
            {"FrameIndex":2,"EasingData":{"Type":-1},"Points":[{"X":0.1,"Y":0.2},{"X":0.3}]},
            {"FrameIndex":4,"EasingData":{"Type":5},"Tween":false})") + "," +
                                            track(4, "ActionValue", R"({"FrameIndex":0},
            {"FrameIndex":5,"InnerActionType":"LoopAction","SingleFrameIndex":3,"CurrentAniamtionName":"walk"})") + "," +
                                            track(5, "FileData", R"({"TextureFile":{"Type":"Normal","Path":"gone.png"}},
            {"FrameIndex":1,"TextureFile":{"Type":"PlistSubImage","Path":"a.png","Plist":"frame_a"}})"),
                                 "") + "}");
    RKActionTimeline* timeline = RKActionTimeline::createActionTimeline(content.get());
    ASSERT_NE(timeline, nullptr);
    ASSERT_EQ(timeline->getTimelines().size(), 5u);

    // 1.239 is cut to two decimals, 1.23, not rounded to 1.24. The missing Y of a scale frame
    // reads as 0, not 1.
    auto* scale = dynamic_cast<engine::ScaleFrame*>(timeline->getTimelinesByTag(1)[0]->getFrames().at(0));
    ASSERT_NE(scale, nullptr);
    EXPECT_EQ(scale->getFrameIndex(), 3);
    EXPECT_FLOAT_EQ(scale->getScaleX(), 1.23f);
    EXPECT_FLOAT_EQ(scale->getScaleY(), 0.0f);
    // A track with an unknown property still counts as a track, but its frames are dropped.
    EXPECT_TRUE(timeline->getTimelinesByTag(2)[0]->getFrames().empty());

    const engine::Vector<engine::Frame>& positions = timeline->getTimelinesByTag(3)[0]->getFrames();
    // Points without easing data give neither a tween type nor parameters.
    EXPECT_EQ(positions.at(0)->getTweenType(), 0);
    EXPECT_TRUE(positions.at(0)->getEasingParams().empty());
    EXPECT_EQ(positions.at(1)->getTweenType(), -1);
    // The points are flattened into x, y pairs, and the missing Y of the second point becomes 0,
    // so two points always give four numbers.
    EXPECT_EQ(positions.at(1)->getEasingParams(), (std::vector<float>{0.1f, 0.2f, 0.3f, 0.0f}));
    EXPECT_EQ(positions.at(2)->getTweenType(), 5);
    EXPECT_FALSE(positions.at(2)->isTween());
    EXPECT_TRUE(positions.at(1)->isTween());

    const engine::Vector<engine::Frame>& inner = timeline->getTimelinesByTag(4)[0]->getFrames();
    // A frame without a type is a single frame over the whole timeline, which goes by the name "--
    // ALL --".
    auto* single = dynamic_cast<RKInnerActionFrame*>(inner.at(0));
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(single->getInnerActionType(), engine::InnerActionFrame::InnerActionType::SingleFrame);
    EXPECT_EQ(single->getAnimationName(), "-- ALL --");
    EXPECT_TRUE(single->isEnterWithName());
    auto* loop = dynamic_cast<RKInnerActionFrame*>(inner.at(1));
    EXPECT_EQ(loop->getInnerActionType(), engine::InnerActionFrame::InnerActionType::LoopAction);
    EXPECT_EQ(loop->getSingleFrameIndex(), 3);
    EXPECT_EQ(loop->getAnimationName(), "walk");
    // The clone has to keep the derived type; a plain InnerActionFrame would lose the animation
    // name and fail this cast.
    auto* cloned = dynamic_cast<RKInnerActionFrame*>(loop->clone());
    ASSERT_NE(cloned, nullptr);
    EXPECT_EQ(cloned->getAnimationName(), "walk");
    EXPECT_EQ(cloned->getFrameIndex(), 5);

    const engine::Vector<engine::Frame>& textures = timeline->getTimelinesByTag(5)[0]->getFrames();
    // A normal texture whose file isn't found gets an empty name. A plist sub-image takes its name
    // from "Plist", not from "Path".
    EXPECT_EQ(dynamic_cast<engine::TextureFrame*>(textures.at(0))->getTextureName(), "");
    EXPECT_EQ(dynamic_cast<engine::TextureFrame*>(textures.at(1))->getTextureName(), "frame_a");
    engine::AutoreleasePool::current().drain();
}

TEST(RKActionTimelineReading, PruningToANamedRange) {
    auto content = parse("{" +
                         animation(60, track(1, "Position", positionFrame(0, 0) + "," + positionFrame(5, 5)) + "," +
                                           track(2, "Position", positionFrame(0, 0) + "," + positionFrame(20, 2) + "," +
                                                                    positionFrame(50, 5)) + "," +
                                           track(3, "Position", ""),
                                   R"({"Name":"walk","StartIndex":10,"EndIndex":40})") +
                         "}");
    RKActionTimeline* stored = RKActionTimeline::createActionTimeline(content.get());
    ASSERT_NE(stored, nullptr);

    RKActionTimeline* only = stored->clone();
    // Without frame pruning, tracks are kept or dropped whole. Track 1 ends at frame 5, before the
    // range begins at 10, and goes. Track 2 reaches from 0 to 50 across the range and keeps its
    // three keys, and the empty track 3 stays too.
    only->removeOtherAnimationTimeline("walk", false);
    ASSERT_EQ(only->getTimelines().size(), 2u);
    EXPECT_TRUE(only->getTimelinesByTag(1).empty());
    EXPECT_EQ(only->getTimelinesByTag(2)[0]->getFrames().size(), 3u);

    RKActionTimeline* framesOnly = stored->clone();
    // With frame pruning, the keys at 0 and 50 lie outside 10..40 and go, leaving only the one at
    // 20.
    framesOnly->removeOtherAnimationTimeline("walk", true);
    const engine::Vector<engine::Frame>& kept = framesOnly->getTimelinesByTag(2)[0]->getFrames();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept.at(0)->getFrameIndex(), 20);

    RKActionTimeline* unknown = stored->clone();
    // An unknown range name prunes nothing.
    unknown->removeOtherAnimationTimeline("run", true);
    EXPECT_EQ(unknown->getTimelines().size(), 3u);

    // Position key-frame edits, per track.
    RKActionTimeline* edited = stored->clone();
    edited->setPositionFrameOffset(engine::Vec2(1, 1));
    // The first argument is the position of the key in its track, not its frame number: key 1 of
    // track 2 is the one at frame 20. The offset comes first and moves every key, so only the
    // first key, (0, 0) to (1, 1), still shows it after the two absolute edits.
    edited->setKeyframePosition(1, engine::Vec2(9, 9));
    edited->setLastKeyframePosition(engine::Vec2(7, 7));
    const engine::Vector<engine::Frame>& second = edited->getTimelinesByTag(2)[0]->getFrames();
    EXPECT_EQ(dynamic_cast<engine::PositionFrame*>(second.at(0))->getPosition(), engine::Vec2(1, 1));
    EXPECT_EQ(dynamic_cast<engine::PositionFrame*>(second.at(1))->getPosition(), engine::Vec2(9, 9));
    EXPECT_EQ(dynamic_cast<engine::PositionFrame*>(second.at(2))->getPosition(), engine::Vec2(7, 7));
    engine::AutoreleasePool::current().drain();
}

TEST_F(RKActionTimelineTest, ReadingBindsByTagAndShowsFrameZero) {
    // The stored timeline shows frame 0 on the bound nodes; the first node of tag 7 is not bound.
    EXPECT_FLOAT_EQ(x("mover"), 5);
    EXPECT_FLOAT_EQ(x("mover2"), 0);
    EXPECT_FLOAT_EQ(layout->getSubNode("mover2")->getPositionY(), 0);
    EXPECT_FLOAT_EQ(deepX(), 0);
    RKActionTimeline* stored = layout->getActionTimeline();
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->getTag(), RKLayerJson2x::LayoutTimelineActionTag);
    EXPECT_FALSE(stored->isDone());
    EXPECT_FLOAT_EQ(layout->getAnimationDuration(nullptr), 1.0f);
    EXPECT_FLOAT_EQ(layout->getAnimationDuration("walk"), 0.5f);
}

TEST_F(RKActionTimelineTest, WholeTimelinePlaysOnceWithItsEvents) {
    std::vector<std::string> events;
    RKActionTimeline* hooked = nullptr;
    // An empty name plays the whole timeline. The hook receives the clone that is about to play,
    // so the event callback is in place before the first frame; the stored timeline stays
    // untouched.
    RKActionTimeline* played = layout->playAnimation("", true, false, nullptr, [&](RKActionTimeline* timeline) {
        hooked = timeline;
        timeline->setFrameEventCallFunc([&](engine::Frame* frame) {
            events.push_back(dynamic_cast<engine::EventFrame*>(frame)->getEvent());
        });
    });
    ASSERT_NE(played, nullptr);
    EXPECT_EQ(played, hooked);
    EXPECT_NE(played, layout->getActionTimeline());
    EXPECT_EQ(played->getTag(), RKLayerJson2x::LayoutTimelineActionTag);
    step(30);
    EXPECT_FLOAT_EQ(x("mover2"), 300);
    EXPECT_FLOAT_EQ(x("mover"), 5);
    // The label has no RKBase: its tag is its user-data value.
    EXPECT_FLOAT_EQ(x("label"), 30);
    EXPECT_EQ(events, (std::vector<std::string>{"a", "b"}));
    // The outer timeline never binds inside the nested layout; its inner-action frame started the
    // nested timeline at frame 30, cut to the 30 frames left of the outer one.
    step(45);
    EXPECT_EQ(events, (std::vector<std::string>{"a", "b", "c"}));
    // The remaining 30 frames are used up before the 45 steps end, so the mover rests on its last
    // key, and the finished clone is removed.
    EXPECT_FLOAT_EQ(x("mover2"), 600);
    EXPECT_FLOAT_EQ(deepX(), 300);
    EXPECT_EQ(layout->getActionByTag(RKLayerJson2x::LayoutTimelineActionTag), nullptr);
    EXPECT_EQ(layout->getSubLayerJson("part")->getNumberOfRunningActions(), 0u);
}

TEST_F(RKActionTimelineTest, EventsPassedInOneStepAllFireInOrder) {
    std::vector<std::string> events;
    layout->playAllAnimation(false, false, nullptr, [&](RKActionTimeline* timeline) {
        // At speed 50 a single step jumps from frame 0 to 50, over the events at 10, 11 and 40.
        timeline->setTimeSpeed(50);
        timeline->setFrameEventCallFunc([&](engine::Frame* frame) {
            events.push_back(dynamic_cast<engine::EventFrame*>(frame)->getEvent());
        });
    });
    step(1);
    EXPECT_EQ(events, (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(RKActionTimelineTest, NamedAnimationLoops) {
    RKActionTimeline* walk = layout->playAnimation("walk", false, true, nullptr, nullptr);
    ASSERT_NE(walk, nullptr);
    // The range's first frame shows at once, before any step: frame 10 times 10 units.
    EXPECT_FLOAT_EQ(x("mover2"), 100);
    step(45);
    // The range is 30 frames long, so 45 steps are one full round and 15 frames more: frame 25,
    // position 250.
    EXPECT_FLOAT_EQ(x("mover2"), 250);
    EXPECT_FALSE(walk->isDone());
    EXPECT_EQ(layout->getActionByTag(RKLayerJson2x::LayoutTimelineActionTag), walk);

    // An unknown name starts nothing: the clone is done and removed.
    RKActionTimeline* unknown = layout->playAnimation("run", false, false, nullptr, nullptr);
    // The result isn't null even though nothing plays, so callers have to ask isDone() to notice
    // an unknown name.
    ASSERT_NE(unknown, nullptr);
    EXPECT_TRUE(unknown->isDone());
    // A paused clone is not done.
    walk->gotoFrameAndPause(12);
    step(1);
    EXPECT_FALSE(walk->isDone());
    EXPECT_FLOAT_EQ(x("mover2"), 120);

    layout->stopAllAnimation();
    EXPECT_EQ(layout->getActionByTag(RKLayerJson2x::LayoutTimelineActionTag), nullptr);
}

TEST_F(RKActionTimelineTest, OnlyFormsPlayTheTracksOfTheRange) {
    EXPECT_EQ(layout->playAnimationOnly(nullptr, false, false, nullptr, nullptr), nullptr);
    EXPECT_EQ(layout->playAnimationFramesOnly(nullptr, false, false, nullptr, nullptr), nullptr);
    // The position tracks have keys only at 0 and 60, on either side of the range. They stay
    // because they span it, and the values in between need both keys.
    RKActionTimeline* only = layout->playAnimationOnly("walk", false, false, nullptr, nullptr);
    ASSERT_NE(only, nullptr);
    // The inner-action track (frame 30) and the position tracks stay; all lie inside 10..40.
    EXPECT_EQ(only->getTimelines().size(), 4u);
    RKActionTimeline* framesOnly = layout->playAnimationFramesOnly("walk", false, false, nullptr, nullptr);
    ASSERT_NE(framesOnly, nullptr);
    // The position tracks have no key frame inside 10..40 once the outer frames are dropped.
    EXPECT_EQ(framesOnly->getTimelinesByTag(7).size(), 2u);
    EXPECT_TRUE(framesOnly->getTimelinesByTag(7)[0]->getFrames().empty());
}

TEST_F(RKActionTimelineTest, StoppingOthersStopsTheAnimatedNodes) {
    RKActionTimeline* first = layout->playAnimation("walk", false, true, nullptr, nullptr);
    ASSERT_NE(first, nullptr);
    engine::Node* mover2 = layout->getSubNode("mover2");
    engine::Node* mover = layout->getSubNode("mover");
    engine::Node* deep = layout->getSubLayerJson("part")->getSubNode("deep");
    for (engine::Node* node : {mover2, mover, deep}) {
        // Ten seconds is far longer than the test runs, so an action that is gone afterwards was
        // stopped, not finished.
        node->runAction(engine::MoveBy::create(10, engine::Vec2(1, 1)));
    }
    RKActionTimeline* second = layout->playAllAnimation(true, false, nullptr, nullptr);
    ASSERT_NE(second, nullptr);
    // The first clone loops and wouldn't end by itself; finding the second under their shared tag
    // shows that it was replaced.
    EXPECT_EQ(layout->getActionByTag(RKLayerJson2x::LayoutTimelineActionTag), second);
    // Every node of an animated tag, bound or not; nothing inside the nested layout.
    EXPECT_EQ(mover2->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(mover->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(deep->getNumberOfRunningActions(), 1u);
}

TEST_F(RKActionTimelineTest, TargetAndRelativePlays) {
    RKSprite* target = RKSprite::create();
    target->setPosition(50, 50);
    layout->addChild(target);
    // Relative play adds the track's values to where the target stood, (50, 50), and runs the
    // action on the target instead of the layout.
    RKActionTimeline* relative = layout->playAnimationRelative(target, nullptr, false, false, nullptr);
    ASSERT_NE(relative, nullptr);
    EXPECT_EQ(target->getActionByTag(RKLayerJson2x::LayoutTimelineActionTag), relative);
    step(61);
    // Both position tracks drive the target; the later one added (the label's 0..60) decides.
    EXPECT_FLOAT_EQ(target->getPositionX(), 110);
    EXPECT_FLOAT_EQ(target->getPositionY(), 50);
    EXPECT_EQ(layout->playAnimationRelative(nullptr, nullptr, false, false, nullptr), nullptr);

    // A plain play on a target binds every track to it, whatever its tag.
    RKSprite* other = RKSprite::create();
    layout->addChild(other);
    layout->playAnimation("walk", false, false, other, nullptr);
    // The range starts at frame 10, where the tag 7 track gives 100 and the label's track, applied
    // later, gives 10. The value is absolute here.
    EXPECT_FLOAT_EQ(other->getPositionX(), 10);
    EXPECT_FLOAT_EQ(x("mover2"), 0);
}

TEST_F(RKActionTimelineTest, LayoutsWithoutTimelinePlayNothing) {
    RKLayerJson* plain = load(rootWith(R"({"Name":"a","ctype":"SpriteObjectData"})"));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getActionTimeline(), nullptr);
    // Every play form tried here returns null without a stored timeline, and stopping is still
    // allowed.
    EXPECT_EQ(plain->playAllAnimation(true, true, nullptr, nullptr), nullptr);
    EXPECT_EQ(plain->playAnimation("x", true, true, nullptr, nullptr), nullptr);
    EXPECT_FLOAT_EQ(plain->getAnimationDuration(nullptr), 0);
    plain->stopAllAnimation();
}

TEST_F(RKActionTimelineTest, DescendantWalkStopsAtNestedLayouts) {
    std::vector<std::string> visited;
    foreachNodeDescendant(layout, [&](engine::Node* node) { visited.push_back(node->getName()); });
    // The walk leaves out the root itself and goes in document order. The nested layout's node is
    // visited, but not its child "deep".
    EXPECT_EQ(visited, (std::vector<std::string>{"mover", "mover2", "label", "part"}));
}
