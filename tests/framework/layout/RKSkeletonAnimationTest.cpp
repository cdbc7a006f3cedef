/*
 * Tests the skeleton animation node: playing animations on numbered tracks, reversing and mixing
 * them, fading slots, tying other nodes to bones, touches and cloning. Many tests take a node from
 * hero(), change something, call update() with a chosen time and read the state back, because
 * track time, fades and bound nodes move forward there. Tests that need a running scene put the
 * node into one and advance it with step(). The expected numbers rest on the "hero" data, in which
 * jump lasts half a second.
 */
#include "engine/events/Touch.h"
#include "engine/nodes/Scene.h"
#include "engine/skeleton/EventTimeline.h"
#include "engine/skeleton/SkeletonJson.h"
#include "framework/layout/RKSkeletonAnimation.h"
#include "tests/framework/layout/SkeletonNodeFixture.h"

#include <cmath>

using engine::Node;
using engine::RefPtr;
using engine::Vec2;

namespace {

class SkeletonAnimationTest : public SkeletonNodeFixture {
protected:
    // The RefPtr keeps the node alive when a test drains the autorelease pool. The check is not
    // fatal because gtest's ASSERT macros cannot be used in a function that returns a value.
    RefPtr<RKSkeletonAnimation> hero() {
        RefPtr<RKSkeletonAnimation> node = RKSkeletonAnimation::createWithFile("hero", 1.0f);
        EXPECT_TRUE(node);
        return node;
    }
};

void expectNear(const Vec2& actual, const Vec2& expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

TEST_F(SkeletonAnimationTest, TracksRememberTheLastStartedNameAndReportTheirState) {
    RefPtr<RKSkeletonAnimation> node = hero();
    // A name the data does not know gives null instead of a track entry.
    EXPECT_EQ(node->playAnimation("none", true, 0), nullptr);
    engine::TrackEntry* walk = node->playAnimation("walk", true, 0);
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(node->getAnimationName(0), "walk");
    EXPECT_EQ(node->getPlayingAnimationName(0), "walk");
    EXPECT_TRUE(node->isAnimationLoop(0));
    EXPECT_FALSE(node->isSkeletonAniCompleted(0));

    // Stopping separates the two names: the playing name becomes empty, while the last started
    // name stays "walk". A track with nothing on it counts as completed.
    node->stopAnimation(0);
    node->update(0);
    EXPECT_EQ(node->getPlayingAnimationName(0), "");
    EXPECT_EQ(node->getAnimationName(0), "walk");
    EXPECT_TRUE(node->isSkeletonAniCompleted(0));
    // Track 0 still remembers "walk", so the name check asks the unused track 7 in its place; -1
    // and 5 are asked directly. Track numbers that are negative or were not used answer with an
    // empty name and no loop.
    for (int track : {-1, 0, 5}) {
        EXPECT_FALSE(node->isAnimationLoop(track));
        EXPECT_EQ(node->getAnimationName(track == 0 ? 7 : track), "");
    }

    // A one-shot is complete once its time reaches its duration; the queued one then takes the name.
    node->playAnimation("jump", false, 1);
    node->addAnimation("idle", false, 1, 0);
    // Jump lasts 0.5 s, so 0.3 s is not enough; the next step brings the track to 0.6 s and hands
    // it to the queued idle.
    node->update(0.3f);
    EXPECT_FALSE(node->isSkeletonAniCompleted(1));
    node->update(0.3f);
    EXPECT_EQ(node->getAnimationName(1), "idle");
    EXPECT_EQ(node->getPlayingAnimationName(1), "idle");
    node->stopAllAnimation();
    EXPECT_EQ(node->getPlayingAnimationName(1), "");
}

TEST_F(SkeletonAnimationTest, CompletionListenersChainAnimationsAndPausesHoldTime) {
    RefPtr<RKSkeletonAnimation> node = hero();
    std::vector<std::string> log;
    // The listener starts idle from inside the update in which jump ends. The track still reports
    // "jump" at that moment, so the name is logged before the switch.
    node->setCompleteListener([&](int track, int) {
        log.push_back("complete " + node->getPlayingAnimationName(track));
        if (node->getPlayingAnimationName(track) == "jump") {
            node->playAnimation("idle", false, track);
        }
    });
    node->playAnimation("jump", false, 2);
    node->update(0.6f);
    EXPECT_EQ(log, std::vector<std::string>{"complete jump"});
    EXPECT_EQ(node->getAnimationName(2), "idle");

    engine::TrackEntry* idle = node->getCurrent(2);
    node->pauseAnimation(idle);
    // Idle is still at 0 after this paused update, so the 0.1 s by which the earlier step overran
    // jump was not passed on to it either.
    node->update(0.5f);
    EXPECT_FLOAT_EQ(idle->getTime(), 0.0f);
    // Resuming gives the entry a speed of its own: 0.25 s at speed 2 moves it to 0.5.
    node->resumeAnimation(idle, 2.0f);
    node->update(0.25f);
    EXPECT_FLOAT_EQ(idle->getTime(), 0.5f);
    node->seekAnimation(idle, 0.9f);
    EXPECT_FLOAT_EQ(idle->getTime(), 0.9f);
    node->pauseAllAnimation();
    node->update(1);
    EXPECT_FLOAT_EQ(idle->getTime(), 0.9f);
    // Pausing and resuming everything leaves the entry's speed of 2 alone, so 0.05 s adds 0.1 to
    // 0.9.
    node->resumeAllAnimation(1);
    node->update(0.05f);
    EXPECT_NEAR(idle->getTime(), 1.0f, 1e-5); // the entry still runs at twice the speed
}

TEST_F(SkeletonAnimationTest, MixesOverAListSetEveryOrderedPair) {
    RefPtr<RKSkeletonAnimation> node = hero();
    const std::vector<std::string> names{"walk", "jump", "idle"};
    // The count of 2 limits the call to walk and jump, which then mix in both directions; idle is
    // not touched.
    node->setAnimationMix(names, 2, 0.1f, 0);
    // The call for a single pair sets one direction: idle to walk becomes 0.3 while walk to idle
    // stays 0.
    node->setAnimationMix("idle", "walk", 0.3f, 0);
    auto mix = [&](const char* from, const char* to) {
        return node->getState().getMix(*node->getAnimation(from), *node->getAnimation(to));
    };
    EXPECT_FLOAT_EQ(mix("walk", "jump"), 0.1f);
    EXPECT_FLOAT_EQ(mix("jump", "walk"), 0.1f);
    EXPECT_FLOAT_EQ(mix("walk", "idle"), 0.0f);
    EXPECT_FLOAT_EQ(mix("idle", "walk"), 0.3f);

    node->setAnimationMix(names, 3, 0.2f, 0);
    // Three names make nine combinations; without the three of a name with itself, six remain. The
    // 0.3 set earlier for idle to walk must be overwritten for the count to come out.
    int pairs = 0;
    for (const std::string& from : names) {
        for (const std::string& to : names) {
            pairs += mix(from.c_str(), to.c_str()) == 0.2f ? 1 : 0;
        }
        EXPECT_FLOAT_EQ(mix(from.c_str(), from.c_str()), 0.0f);
    }
    EXPECT_EQ(pairs, 6);
    node->setAnimationMix(names, 99, 0.4f, 0); // a count beyond the list reads no further
    EXPECT_FLOAT_EQ(mix("idle", "jump"), 0.4f);
}

TEST_F(SkeletonAnimationTest, ReversePlaybackStartsAtTheEndAndForwardPlayRestoresTheTimeScale) {
    RefPtr<RKSkeletonAnimation> node = hero();
    EXPECT_EQ(node->playAnimationReverse("none", false), nullptr);
    engine::TrackEntry* jump = node->playAnimationReverse("jump", false);
    ASSERT_NE(jump, nullptr);
    // Reverse play begins 0.01 s before the end, at 0.5 - 0.01 = 0.49, and runs backwards because
    // the node's time scale is -1. An update of 0.1 s therefore leads to 0.39.
    EXPECT_NEAR(jump->getTime(), 0.49f, 1e-5);
    EXPECT_FLOAT_EQ(node->getTimeScale(), -1.0f);
    node->update(0.1f);
    EXPECT_NEAR(jump->getTime(), 0.39f, 1e-5);
    // The hip rises from 30 by 10 over the 0.5 s of jump, so at 0.39 s it stands at 37.8.
    EXPECT_NEAR(node->getBonePosition("hip").y, 30 + 10 * 0.39f / 0.5f, 1e-3);

    // The time scale belongs to the whole node, not to one track, so a forward play has to set it
    // back to 1 or walk would run backwards too.
    node->playAnimation("walk", true, 0);
    EXPECT_FLOAT_EQ(node->getTimeScale(), 1.0f);

    // A looping animation goes 10000 loops ahead; fades take the same step.
    node->slotFadeOut("body", 1.0f);
    // Walk lasts one second, so the start time is 10000 - 0.01 = 9999.99. A fade of one second
    // that takes the same step is over at once, hence the opacity of 0. Floats near 10000 lie
    // about a thousandth apart, which calls for the wider tolerance.
    engine::TrackEntry* walk = node->playAnimationReverse("walk", true);
    EXPECT_NEAR(walk->getTime(), 10000.0f - 0.01f, 1e-2);
    EXPECT_EQ(node->getSlotOpacity("body"), 0);
}

TEST_F(SkeletonAnimationTest, EventTimesAreFoundByNameStringAndTimeline) {
    RefPtr<RKSkeletonAnimation> node = hero();
    const engine::Animation* jump = node->getAnimation("jump");
    ASSERT_NE(jump, nullptr);
    // The indexes are searched for by type, so the cases below do not depend on the order of the
    // timelines in the data.
    int eventTimeline = -1, otherTimeline = -1;
    for (std::size_t i = 0; i < jump->getTimelines().size(); ++i) {
        bool isEvents = dynamic_cast<const engine::EventTimeline*>(jump->getTimelines()[i].get()) != nullptr;
        (isEvents ? eventTimeline : otherTimeline) = static_cast<int>(i);
    }
    ASSERT_GE(eventTimeline, 0);
    ASSERT_GE(otherTimeline, 0);
    // A null string accepts an event whatever its string, timeline -1 looks through the whole
    // animation, and an expected time of -1 means not found.
    struct Case {
        const char* animation;
        const char* event;
        const char* string;
        int timeline;
        float time;
    };
    // Jump fires "step" at 0.25 and again at 0.4 with the string "right"; without a string the
    // earlier one is returned. Index 99 lies past the end and -2 is not taken for the
    // search-everything value, so both find nothing.
    const Case cases[] = {
        {"jump", "step", nullptr, -1, 0.25f},      {"jump", "step", "right", -1, 0.4f},
        {"jump", "land", nullptr, eventTimeline, 0.45f}, {"jump", "step", "middle", -1, -1},
        {"jump", "step", nullptr, otherTimeline, -1}, {"jump", "step", nullptr, 99, -1},
        {"jump", "step", nullptr, -2, -1},          {"walk", "step", nullptr, -1, -1},
        {"none", "step", nullptr, -1, -1},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(node->getAnimationEventTime(c.animation, c.event, c.string, c.timeline), c.time)
            << c.animation << " " << c.event << " " << (c.string ? c.string : "-") << " " << c.timeline;
    }
    EXPECT_NE(node->getEvent("land"), nullptr);
    EXPECT_EQ(node->getEvent("fly"), nullptr);
}

TEST_F(SkeletonAnimationTest, BoneAndSlotPositionsInNodeAndWorldSpace) {
    RefPtr<Node> parent = Node::create();
    parent->setPosition(10, 10);
    RefPtr<RKSkeletonAnimation> node = hero();
    parent->addChild(node.get());
    node->setPosition(100, 200);
    node->setScale(2);
    node->update(0);
    expectNear(node->getBonePosition("arm"), {40, 30});
    // The arm is at (40, 30) in the skeleton. Scale 2, the node's position and the parent's offset
    // give 40 * 2 + 100 + 10 = 190 and 30 * 2 + 200 + 10 = 270.
    expectNear(node->getBoneWorldPosition("arm"), {190, 270});
    expectNear(node->getSlotPosition("head"), {40, 30});
    expectNear(node->getSlotWorldPosition("body"), {150, 270});
    expectNear(node->getBonePosition("none"), {0, 0});

    // The anchor starts at (9, 9) so that a call that leaves its output arguments alone would be
    // noticed.
    Vec2 anchor{9, 9}, position;
    engine::Size size;
    float rotation = 0;
    node->getSlotInfo("head", anchor, position, size, rotation);
    expectNear(anchor, {0.5f, 0.5f});
    // This is the node's position plus the slot's point, (100, 200) + (40, 30); neither the scale
    // of 2 nor the parent's offset enters it.
    expectNear(position, {140, 230});
    EXPECT_EQ(size, engine::Size(16, 8));
    EXPECT_FLOAT_EQ(rotation, 90.0f);
}

TEST_F(SkeletonAnimationTest, SlotAnchorPointsNeverDivideByZero) {
    RefPtr<RKSkeletonAnimation> node = hero();
    expectNear(node->getSlotAnchorPoint("badge"), {0.75f, 1.0f}, 1e-5f);
    expectNear(node->getSlotAnchorPoint("body"), {0.5f, 0.5f});
    // Slots that offer nothing to measure, and a name that is no slot, answer (0, 0) instead of
    // failing.
    for (const char* slot : {"cloth", "empty", "none"}) {
        expectNear(node->getSlotAnchorPoint(slot), {0, 0});
    }
    // The answer follows the attachment now shown: with "flat" on it, badge goes from (0.75, 1) to
    // (0, 0).
    ASSERT_TRUE(node->setAttachment("badge", "flat"));
    expectNear(node->getSlotAnchorPoint("badge"), {0, 0});
}

TEST_F(SkeletonAnimationTest, ABoundNodeFollowsItsBoneEveryFrame) {
    engine::Scene* scene = runScene();
    RefPtr<RKSkeletonAnimation> node = hero();
    scene->addChild(node.get());
    node->setPosition(100, 200);
    Node* follower = Node::create();
    scene->addChild(follower);
    // The reference left over from create() goes first; otherwise a later drain would lower the
    // count and the comparisons with it below would not hold.
    engine::AutoreleasePool::current().drain();
    std::uint32_t count = follower->getReferenceCount();
    // A refused binding must not retain the follower: the count checked after the next call has
    // grown by one, not two.
    EXPECT_FALSE(node->bindNodeToBone(follower, "none", {}, false, 0, false, 1));
    ASSERT_TRUE(node->bindNodeToBone(follower, "arm", {1, 2}, true, 5, true, 0.5f));
    EXPECT_EQ(follower->getReferenceCount(), count + 1); // retained while bound

    node->update(0);
    // Node position, arm and offset add up: 100 + 40 + 1 = 141 and 200 + 30 + 2 = 232. The
    // rotation is the arm's quarter turn, -90 as a node rotation, plus the 5 asked for.
    expectNear(follower->getPosition(), {141, 232});
    EXPECT_NEAR(follower->getRotation(), -85, 1e-3);
    EXPECT_NEAR(follower->getScaleX(), 1, 1e-5);
    EXPECT_NEAR(follower->getScaleY(), 0.5f, 1e-5);

    // The animation moves the bone; the skeleton's own turn adds to the follower's.
    node->playAnimation("walk", true, 0);
    node->setRotation(30);
    step(30);
    // The expected point is worked out from the pose after the steps. The offset is added in the
    // skeleton's space, before the node's rotation of 30 turns it.
    Vec2 expected = node->convertToWorldSpace(node->getBonePosition("arm") + Vec2{1, 2});
    expectNear(follower->getPosition(), expected);
    EXPECT_GT(node->getBonePosition("arm").x, 40);
    // The earlier -85 plus the skeleton's turn of 30 gives -55.
    EXPECT_NEAR(follower->getRotation(), -55, 1e-3);

    // Off the stage it is skipped; once unbound it no longer moves and is released.
    follower->retain();
    // The retain before this line and the release after the follower is back form a pair, so the
    // final count can be compared with the first one.
    follower->removeFromParent();
    follower->setPosition(0, 0);
    node->update(0.1f);
    expectNear(follower->getPosition(), {0, 0});
    scene->addChild(follower);
    follower->release();
    node->removeBindNode(follower);
    // The second removal must do nothing; releasing the follower again would leave the count one
    // too low.
    node->removeBindNode(follower);
    EXPECT_EQ(follower->getReferenceCount(), count);
    node->update(0.1f);
    expectNear(follower->getPosition(), {0, 0});
}

TEST_F(SkeletonAnimationTest, FollowersOfSlotAttachmentsAndZeroScaleParents) {
    RefPtr<Node> stage = Node::create();
    RefPtr<RKSkeletonAnimation> node = hero();
    stage->addChild(node.get());
    node->setPosition(50, 60);
    RefPtr<Node> follower = Node::create();
    stage->addChild(follower.get());
    // The three refusals cover a mesh, a slot with no attachment to follow and a slot name that
    // does not exist.
    EXPECT_FALSE(node->bindNodeToSlotAttachment(follower.get(), "cloth", true, true, {}, 0, 1)); // a mesh
    EXPECT_FALSE(node->bindNodeToSlotAttachment(follower.get(), "empty", true, true, {}, 0, 1));
    EXPECT_FALSE(node->bindNodeToSlotAttachment(follower.get(), "none", true, true, {}, 0, 1));
    ASSERT_TRUE(node->bindNodeToSlotAttachment(follower.get(), "badge", true, true, {}, 0, 1));
    node->update(0);
    expectNear(follower->getPosition(), {54, 58});
    EXPECT_NEAR(follower->getRotation(), -90, 1e-3);
    node->removeBindNode(follower.get());

    RefPtr<Node> spare = Node::create();
    stage->addChild(spare.get());
    // This overload names the attachment, so binding works on a slot that was refused above. The
    // follower lands at (50, 60) + (20, 30).
    ASSERT_TRUE(node->bindNodeToSlotAttachment(spare.get(), "empty", "spare", false, false, {}, 0, 1));
    node->update(0);
    expectNear(spare->getPosition(), {70, 90});
    node->removeBindNode(spare.get());

    // Inside a parent of scale 0 the follower keeps its values.
    RefPtr<Node> flat = Node::create();
    // A parent of scale 0 has no inverse transform, so a world position cannot be turned into a
    // local one. Without skipping such a follower its position or rotation could become NaN.
    flat->setScale(0);
    stage->addChild(flat.get());
    RefPtr<Node> inside = Node::create();
    inside->setPosition(3, 4);
    flat->addChild(inside.get());
    ASSERT_TRUE(node->bindNodeToBone(inside.get(), "arm", {}, true, 0, true, 1));
    node->update(0);
    expectNear(inside->getPosition(), {3, 4});
    EXPECT_FLOAT_EQ(inside->getScaleX(), 1.0f);
    EXPECT_FALSE(std::isnan(inside->getRotation()));
}

TEST_F(SkeletonAnimationTest, ANodeRemovedByItsListenerFinishesItsUpdate) {
    engine::Scene* scene = runScene();
    RKSkeletonAnimation* node = RKSkeletonAnimation::createWithFile("hero", 1.0f);
    ASSERT_NE(node, nullptr);
    scene->addChild(node);
    RefPtr<Node> follower = Node::create();
    scene->addChild(follower.get());
    // The bound follower and the running fade give the node's updates work beyond the animation
    // that calls the listener.
    node->bindNodeToBone(follower.get(), "hip", {}, false, 0, false, 1);
    node->slotFadeOut("body", 1);
    engine::AutoreleasePool::current().drain(); // the scene holds the only reference
    // The listener captures a plain pointer on purpose: a RefPtr would add a reference and keep
    // the node alive. As it is, removeFromParent() gives up the scene's reference in the middle of
    // the update, and the node has to survive until that update returns.
    node->setCompleteListener([node](int, int) { node->removeFromParent(); });
    node->playAnimation("jump", false, 0);
    step(40);
    // The follower stays in the scene, since ending a binding does not take the node from its
    // parent.
    EXPECT_EQ(follower->getParent(), scene);
}

TEST_F(SkeletonAnimationTest, SlotFadesReachTheirTargetExactly) {
    RefPtr<RKSkeletonAnimation> node = hero();
    node->slotFadeTo("body", 1.0f, 0);
    node->update(0);
    EXPECT_EQ(node->getSlotOpacity("body"), 255);
    // Half of the one-second fade leaves 127.5, cut down to 127. The next step goes to 1.1 s and
    // must stop at 0 rather than pass it.
    node->update(0.5f);
    EXPECT_EQ(node->getSlotOpacity("body"), 127);
    node->update(0.6f);
    EXPECT_EQ(node->getSlotOpacity("body"), 0);
    node->setSlotOpacity("body", 200);
    node->update(1);
    EXPECT_EQ(node->getSlotOpacity("body"), 200); // the record is gone

    // Already there, no duration, unknown slot: nothing starts.
    node->setSlotOpacity("head", 0);
    node->slotFadeOut("head", 1);
    node->slotFadeIn("body", 0);
    node->slotFadeIn("none", 1);
    // A fade wrongly started by the calls above would overwrite this 100 in the next update.
    // Asking for the opacity of an unknown slot gives 255.
    node->setSlotOpacity("head", 100);
    node->update(1);
    EXPECT_EQ(node->getSlotOpacity("head"), 100);
    EXPECT_EQ(node->getSlotOpacity("body"), 200);
    EXPECT_EQ(node->getSlotOpacity("none"), 255);

    // A new fade replaces the old one; a stopped fade leaves the alpha where it is.
    node->slotFadeIn("head", 1);
    // The new fade starts from the 100 set above: after one of its two seconds it is at 50. If the
    // replaced fade in were still running, the value would have gone up.
    node->slotFadeTo("head", 2, 0);
    node->update(1);
    EXPECT_NEAR(node->getSlotOpacity("head"), 50, 1);
    int stopped = node->getSlotOpacity("head");
    node->stopSlotFadeTo("head");
    // Started and cleared before an update, so body has to keep its 200.
    node->slotFadeIn("body", 1);
    node->clearSlotFadeTo();
    node->update(1);
    EXPECT_EQ(node->getSlotOpacity("head"), stopped);
    EXPECT_EQ(node->getSlotOpacity("body"), 200);
}

TEST_F(SkeletonAnimationTest, ContentRectanglesIgnoreFlipsAndVanishAtScaleZero) {
    RefPtr<Node> parent = Node::create();
    parent->setPosition(10, 10);
    parent->setScale(2);
    RefPtr<RKSkeletonAnimation> node = hero();
    parent->addChild(node.get());
    node->setPosition(100, 50);
    node->update(0);
    engine::Rect plain = node->getContentRectInNode();
    // The rectangle is in the skeleton's own space, so the node's position of (100, 50) is not
    // part of it.
    EXPECT_EQ(plain, node->getSkeleton().getBounds());
    EXPECT_NEAR(node->getContentScaleSize().width, plain.size.width, 1e-3);
    engine::Rect world = node->getContentRectInWorld();
    // The parent's scale of 2 applies to the node's position as well as to the rectangle, and its
    // offset of 10 is added last.
    EXPECT_NEAR(world.origin.x, 10 + 2 * (100 + plain.origin.x), 1e-3);
    EXPECT_NEAR(world.size.height, 2 * plain.size.height, 1e-3);

    node->setScale(-1, 3);
    EXPECT_EQ(node->getContentRectInNode(), plain);
    node->setRotation(45);
    EXPECT_EQ(node->getContentRectInNode(), plain);
    // With scale 0 nothing of the node is visible, and the rectangle becomes empty instead of
    // keeping the skeleton's bounds.
    node->setScale(0);
    EXPECT_EQ(node->getContentRectInNode(), engine::Rect::ZERO);
}

TEST_F(SkeletonAnimationTest, TouchesReachTheSkeletonThroughItsFrameworkProtocol) {
    engine::Scene* scene = runScene();
    RKSkeletonAnimation* node = RKSkeletonAnimation::createWithFile("hero", 1.0f);
    ASSERT_NE(node, nullptr);
    node->setPosition(300, 300);
    scene->addChild(node);
    int clicks = 0;
    node->setOnClick([&](Node* clicked, RKTouchEvent*) {
        EXPECT_EQ(clicked, node);
        ++clicks;
    });
    step(1);
    // The node stands at (300, 300), so this tap is at (20, 30) in the skeleton.
    tap(1, {320, 330}); // on the body
    EXPECT_EQ(clicks, 1);
    tap(1, {250, 250}); // outside the skeleton
    EXPECT_EQ(clicks, 1);

    // A hit rectangle of its own, placed by the anchor point, replaces the skeleton's bounds.
    node->setAnchorPoint({0.5f, 0.5f});
    // Ten by ten with the anchor in the middle covers -5 to 5 around the node's origin, which is
    // 295 to 305 in the scene. The earlier point on the body now misses, while (303, 297) hits.
    node->setTouchAbleSize({10, 10});
    EXPECT_EQ(node->getCustomizeTouchRect(), engine::Rect(-5, -5, 10, 10));
    tap(1, {320, 330});
    EXPECT_EQ(clicks, 1);
    tap(1, {303, 297});
    EXPECT_EQ(clicks, 2);

    // Off the stage its listener goes.
    node->removeFromParent();
    // The point is the one that has just counted as a click, so a listener left behind would raise
    // the count to 3.
    tap(1, {303, 297});
    EXPECT_EQ(clicks, 2);
}

TEST_F(SkeletonAnimationTest, ClonesShareTheSkeletonTheWayTheyWereBuilt) {
    RefPtr<RKSkeletonAnimation> cached = hero();
    cached->setSkeletonDataFile("hero.json");
    cached->setAtlasFile("hero.atlas");
    cached->setUserString("hero");
    cached->setPosition(5, 6);
    cached->setOpacity(90);
    cached->setColor({1, 2, 3});
    // Kept for comparison: copies made through the holder must return this same pointer.
    RKSkeletonData* holder = cached->getSkeletonDataHolder();
    RefPtr<RKSkeletonAnimation> copy(dynamic_cast<RKSkeletonAnimation*>(cached->clone(true, true)));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->getSkeletonDataHolder(), holder);
    EXPECT_EQ(copy->getAtlasFile(), "hero.atlas");
    EXPECT_EQ(copy->getUserString(), "hero");
    EXPECT_EQ(copy->getPosition(), Vec2(5, 6));
    EXPECT_EQ(copy->getOpacity(), 90);
    EXPECT_EQ(copy->getColor(), engine::Color3B(1, 2, 3));

    // A copy without the holder refers to the same data but does not own it, so something else has
    // to keep that data alive. The recorded file names are still copied, while the opacity stays
    // at its default of 255.
    RefPtr<RKSkeletonAnimation> shallow = cached->cloneWithSkeletonData(false, false);
    EXPECT_EQ(shallow->getSkeletonDataHolder(), nullptr);
    EXPECT_FALSE(shallow->isOwnsSkeletonData());
    EXPECT_EQ(&shallow->getSkeletonData(), &cached->getSkeletonData());
    EXPECT_EQ(shallow->getSkeletonDataFile(), "hero.json");
    EXPECT_EQ(shallow->getOpacity(), 255);
    EXPECT_EQ(cached->cloneWithSkeletonData(true, true)->getUserString(), "hero");

    // A node that owns its data is cloned through the cache from its recorded files.
    RefPtr<engine::Atlas> atlas = engine::Atlas::createFromFile("hero.atlas", nullptr);
    // Built straight from the files at scale 2, this node has data of its own, and its hip is at
    // (40, 60) instead of (20, 30).
    RefPtr<RKSkeletonAnimation> owner = RKSkeletonAnimation::createWithFile("hero.json", atlas.get(), 2.0f);
    ASSERT_TRUE(owner);
    EXPECT_TRUE(owner->isOwnsSkeletonData());
    expectNear(owner->getBonePosition("hip"), {40, 60});
    EXPECT_EQ(owner->clone(false, false), nullptr); // no files recorded
    owner->setSkeletonDataFile("hero.json");
    owner->setAtlasFile("hero.atlas");
    // The clone gets the holder the first node uses, so it shares the cached data and not the
    // owner's data at scale 2. The file names are not carried over on this path.
    auto* fromFiles = dynamic_cast<RKSkeletonAnimation*>(owner->clone(false, false));
    ASSERT_NE(fromFiles, nullptr);
    EXPECT_EQ(fromFiles->getSkeletonDataHolder(), holder);
    EXPECT_TRUE(fromFiles->getSkeletonDataFile().empty());
}

} // namespace
