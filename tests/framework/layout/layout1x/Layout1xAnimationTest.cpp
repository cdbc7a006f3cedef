/*
 * Plays frame animations read from a JSON layout and checks where nodes stand at chosen moments.
 * Each fixture loads a layout under the running scene, then the tests start animations by name and
 * move the clock with step and advance before reading positions, rotations or running actions. The
 * first group shares one layout with several animations that overlap on the same nodes. The last
 * test builds its JSON from a table of tween numbers, so one loop covers both the file's text and
 * the expected curve. Checks inside a test depend on the time already spent, so their order
 * matters.
 */
#include "engine/actions/Actions.h"
#include "engine/nodes/Scene.h"
#include "tests/framework/layout/layout1x/Layout1xFixture.h"

#include <string>

using engine::Vec2;

namespace {

// "ball" sits in the middle of the 200 x 100 panel "box" (so frame positions count from (100, 50));
// "other" and "free" sit on the root, whose anchor is its corner.
const char* const kNodes = R"(
    {"classname": "Panel", "options": {"classname": "Panel", "name": "box", "width": 200, "height": 100},
     "children": [{"classname": "ImageView", "options": {"classname": "ImageView", "name": "ball"}}]},
    {"classname": "ImageView", "options": {"classname": "ImageView", "name": "other"}},
    {"classname": "ImageView", "options": {"classname": "ImageView", "name": "free", "anchorPointX": 0}})";

// A frame's time is its number times the unit time, and the entries without "unittime" are
// expected to run at 0.1 s as well: "spin" ends at frame 10, so one turn lasts 1 s. The odd
// entries each serve a test: "nobody" names no node, "free" has a tag but no frames in "walk",
// "back" has frame numbers out of order, "twice" appears two times, one entry has no name and
// "hollow" has no nodes.
const char* const kAnimations = R"("animation": {"actionlist": [
    {"name": "walk", "unittime": 0.1, "actionnodelist": [
       {"name": "ball", "ActionTag": 7, "actionframelist": [
          {"frameid": 0}, {"frameid": 5, "positionx": 50},
          {"frameid": 15, "positionx": 50, "positiony": 100, "opacity": 100, "scalex": 2}]},
       {"name": "other", "ActionTag": 10, "actionframelist": [{"frameid": 20, "rotation": 90}]},
       {"name": "nobody", "actionframelist": [{"frameid": 40}]},
       {"name": "free", "ActionTag": 9}]},
    {"name": "spin", "loop": true, "actionnodelist": [
       {"name": "other", "ActionTag": 8, "actionframelist": [{"frameid": 0}, {"frameid": 10, "rotation": 180}]}]},
    {"name": "back", "actionnodelist": [
       {"name": "ball", "actionframelist": [{"frameid": 0}, {"frameid": 10, "positionx": 10},
                                            {"frameid": 5, "positionx": 20}, {"frameid": 15, "positionx": 30}]}]},
    {"name": "ghost", "actionnodelist": [{"name": "nobody", "actionframelist": [{"frameid": 3}]}]},
    {"name": "twice", "actionnodelist": [{"name": "free", "actionframelist": [{"frameid": 10}]}]},
    {"name": "twice", "actionnodelist": [{"name": "free", "actionframelist": [{"frameid": 3}]}]},
    {"actionnodelist": [{"name": "free", "actionframelist": [{"frameid": 3}]}]},
    {"name": "hollow", "actionnodelist": []}
  ]})";

class Layout1xAnimationTest : public Layout1xFixture {
protected:
    // The layout must hang under the running scene before anything is played, because the tests
    // read the effect of actions that advance with the scene's clock.
    void SetUp() override {
        Layout1xFixture::SetUp();
        layout = load("ui/moves.json", screen(kNodes, kAnimations));
        ASSERT_NE(layout, nullptr);
        runScene()->addChild(layout);
        ball = layout->getSubNode("ball");
        other = layout->getSubNode("other");
    }

    // Plain pointers that own nothing: they are good only while the node tree keeps the nodes, so
    // a test that removes "ball" must not use its pointer afterwards.
    RKLayerJson1x* layout = nullptr;
    engine::Node* ball = nullptr;
    engine::Node* other = nullptr;
};

TEST_F(Layout1xAnimationTest, FramesStepFromFrameToFrameFromTheParentsAnchor) {
    // The longest node that counts sets the length: frame 20 of "other" gives 20 x 0.1 = 2 s.
    // Frame 40 of "nobody" would have made it 4 s.
    EXPECT_FLOAT_EQ(layout->getAnimationDuration("walk"), 2.0f);
    const RKJsonAnimation* walk = layout->getAnimation("walk");
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(walk->getNodeCount(), 2u); // "nobody" is not in the layout, "free" has no frames

    // Moved away first, so that the later x near 100 can only come from frame 0 placing the ball
    // at the panel's anchor (100, 50).
    ball->setPosition(0, 0);
    layout->playAnimation("walk", false, false, nullptr, nullptr);
    EXPECT_TRUE(layout->isAnimationPlaying("walk"));
    // One step is 1/60 s. Frame 5 asks for 50 units in 0.5 s, so a single step covers 1/30 of the
    // way.
    step(1); // frame 0 takes no time
    EXPECT_NEAR(ball->getPositionX(), 100 + 50.0f / 30, 0.01f);
    EXPECT_NEAR(ball->getPositionY(), 50, 0.01f);
    // The step already taken is subtracted, so the clock stands at exactly 0.5 s, the time of
    // frame 5.
    advance(0.5 - 1.0 / 60);
    EXPECT_NEAR(ball->getPositionX(), 150, 0.01f);
    advance(1.0);
    EXPECT_NEAR(ball->getPositionY(), 150, 0.01f);
    EXPECT_EQ(ball->getOpacity(), 100);
    EXPECT_FLOAT_EQ(ball->getScaleX(), 2);
    // The frame gives only "scalex", so the other axis keeps 1.
    EXPECT_FLOAT_EQ(ball->getScaleY(), 1);
    EXPECT_TRUE(layout->isAnimationPlaying("walk")); // "other" runs until 2 s
    advance(0.5);
    EXPECT_FLOAT_EQ(other->getRotation(), 90);
    step(1);
    EXPECT_FALSE(layout->isAnimationPlaying("walk"));
    EXPECT_FALSE(layout->isAnimationLoop("walk"));
}

TEST_F(Layout1xAnimationTest, AFrameNumberedBelowTheOneReachedTakesNoTime) {
    EXPECT_FLOAT_EQ(layout->getAnimationDuration("back"), 1.5f);
    layout->playAnimation("back", true, false, nullptr, nullptr);
    advance(1.0);
    // Frame 5 comes at once after frame 10, then frame 15 follows half a second later.
    EXPECT_NEAR(ball->getPositionX(), 120, 0.01f);
    // Halfway through the last stretch, which runs from 20 to 30 over frames 10 to 15 (0.5 s): 100
    // + 25 = 125.
    advance(0.25);
    EXPECT_NEAR(ball->getPositionX(), 125, 0.01f);
    advance(0.25);
    EXPECT_NEAR(ball->getPositionX(), 130, 0.01f);
    step(1);
    EXPECT_FALSE(layout->isAnimationPlaying("back"));
}

TEST_F(Layout1xAnimationTest, LoopingIsFixedByTheFileWhateverThePlaySays) {
    layout->playAllAnimation(false, false, nullptr, nullptr);
    EXPECT_TRUE(layout->isAnimationLoop("spin"));
    EXPECT_FALSE(layout->isAnimationLoop("walk"));
    // Well past the 2 s of "walk", so whatever still plays does so by looping; only "spin" has
    // "loop" set in its entry.
    advance(5);
    EXPECT_TRUE(layout->isAnimationPlaying("spin"));
    EXPECT_FALSE(layout->isAnimationPlaying("walk"));
    layout->stopAnimation("spin");
    EXPECT_FALSE(layout->isAnimationPlaying("spin"));

    layout->playAnimation("spin", false, false, nullptr, nullptr);
    layout->playAnimation("walk", false, false, nullptr, nullptr);
    layout->stopAllAnimation();
    EXPECT_FALSE(layout->isAnimationPlaying("spin"));
    EXPECT_FALSE(layout->isAnimationPlaying("walk"));
    EXPECT_EQ(other->getNumberOfRunningActions(), 0u);
}

TEST_F(Layout1xAnimationTest, PlayingAgainRestartsTheSameActionOnce) {
    // Carries no tag of the animation, so a replay of "spin" must leave it running; it lasts 60 s
    // so that it cannot end by itself during the test.
    auto* unrelated = engine::DelayTime::create(60);
    other->runAction(unrelated);
    layout->playAnimation("spin", false, false, nullptr, nullptr);
    advance(0.5);
    EXPECT_NEAR(other->getRotation(), 90, 0.01f);

    // Another action with the animation's tag arrives after it: stopping by tag alone would stop the
    // animation's own action (the first of that tag) and leave the other one running.
    auto* sameTag = engine::DelayTime::create(60);
    sameTag->setTag(8);
    other->runAction(sameTag);
    EXPECT_EQ(other->getNumberOfRunningActions(), 3u);
    layout->playAnimation("spin", false, false, nullptr, nullptr);
    // The two left are the untagged delay and the animation's own action. The delay with tag 8 has
    // to be gone too, or the tag lookup below would find it first.
    EXPECT_EQ(other->getNumberOfRunningActions(), 2u);
    EXPECT_EQ(other->getActionByTag(8), layout->getAnimation("spin")->getAction(0));
    step(1);
    EXPECT_NEAR(other->getRotation(), 3, 0.01f); // restarted from 0, not run twice
    advance(0.25);
    layout->playAnimation("spin", false, false, nullptr, nullptr);
    EXPECT_EQ(other->getNumberOfRunningActions(), 2u);
    step(1);
    EXPECT_NEAR(other->getRotation(), 3, 0.01f);

    layout->playAnimation("spin", true, false, nullptr, nullptr);
    EXPECT_EQ(other->getNumberOfRunningActions(), 1u); // stopping others stops everything first
    EXPECT_TRUE(layout->isAnimationPlaying("spin"));
}

TEST_F(Layout1xAnimationTest, NamesWithoutAnAnimationDoNothing) {
    // "hollow" is in the file, but an empty node list gives no animation, so it behaves like an
    // unknown name. Null goes to the play, stop and query calls; the lookup gets "none" in its
    // place.
    for (const char* name : {"none", "", "hollow", static_cast<const char*>(nullptr)}) {
        SCOPED_TRACE(name ? name : "null");
        layout->playAnimation(name, true, true, nullptr, nullptr);
        layout->stopAnimation(name);
        EXPECT_FALSE(layout->isAnimationPlaying(name));
        EXPECT_FALSE(layout->isAnimationLoop(name));
        EXPECT_EQ(layout->getAnimationDuration(name), 0);
        EXPECT_EQ(layout->getAnimation(name ? name : "none"), nullptr);
    }
    EXPECT_EQ(ball->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(other->getNumberOfRunningActions(), 0u);

    // An animation whose nodes are all missing is still known, and a later one of a name wins.
    ASSERT_NE(layout->getAnimation("ghost"), nullptr);
    EXPECT_EQ(layout->getAnimation("ghost")->getNodeCount(), 0u);
    layout->playAnimation("ghost", true, false, nullptr, nullptr);
    EXPECT_FALSE(layout->isAnimationPlaying("ghost"));
    // The second "twice" ends at frame 3, 0.3 s; the first would give 1 s.
    EXPECT_FLOAT_EQ(layout->getAnimationDuration("twice"), 0.3f);
}

TEST_F(Layout1xAnimationTest, ANodeDestroyedSinceIsPassedOver) {
    layout->playAnimation("walk", false, false, nullptr, nullptr);
    layout->removeSubNode("ball", true);
    // Removing the node may leave a pending release in the pool; draining it makes sure the node
    // is really destroyed before the animation is asked for it.
    engine::AutoreleasePool::current().drain();
    EXPECT_EQ(layout->getAnimation("walk")->getNode(0), nullptr);
    layout->playAnimation("walk", false, false, nullptr, nullptr);
    // "other" still has its frames, so "walk" plays on without the ball. "back" moves nothing but
    // the ball and so has nothing to start.
    EXPECT_TRUE(layout->isAnimationPlaying("walk"));
    layout->playAnimation("back", false, false, nullptr, nullptr);
    EXPECT_FALSE(layout->isAnimationPlaying("back"));
    advance(2.1);
    EXPECT_FALSE(layout->isAnimationPlaying("walk"));
}

class Layout1xEasingTest : public Layout1xFixture {};

TEST_F(Layout1xEasingTest, TweenNumbersChooseTheirCurve) {
    namespace tw = engine::tween;
    struct Case {
        int tweenType;
        float (*curve)(float);
    };
    // Lambdas without captures convert to the plain function pointer in the table, which lets them
    // stand beside the named curves.
    const auto linear = [](float t) { return t; };
    const auto elasticIn = [](float t) { return tw::elasticEaseIn(t); };
    // 28 and -1 lie just outside the numbers with a curve, and both must fall back to linear.
    const Case cases[] = {
        {0, linear},           {1, tw::sineEaseIn},      {3, tw::sineEaseInOut},  {4, tw::quadEaseIn},
        {8, tw::cubicEaseOut}, {12, tw::quartEaseInOut}, {13, tw::quintEaseIn},   {17, tw::expoEaseOut},
        {21, tw::circEaseInOut}, {22, elasticIn},        {23, tw::backEaseOut},   {24, tw::backEaseInOut},
        {25, tw::bounceEaseIn}, {26, tw::bounceEaseOut}, {27, tw::bounceEaseInOut}, {28, linear},
        {-1, linear},
    };
    std::string animations;
    for (const Case& c : cases) {
        const std::string n = std::to_string(c.tweenType);
        // Each number becomes an animation of its own, such as "ease4", moving "dot" from 0 to 100
        // in 1 s with the tween type on the arriving frame.
        animations += std::string(animations.empty() ? "" : ", ") + R"({"name": "ease)" + n +
                      R"(", "actionnodelist": [{"name": "dot", "actionframelist": [{"frameid": 0},
                      {"frameid": 10, "positionx": 100, "tweenType": )" + n + "}]}]}";
    }
    RKLayerJson1x* layout = load("ui/ease.json", screen(R"({"classname": "ImageView", "options": {"name": "dot",
        "classname": "ImageView"}})", R"("animation": {"actionlist": [)" + animations + "]}"));
    ASSERT_NE(layout, nullptr);
    runScene()->addChild(layout);
    engine::Node* dot = layout->getSubNode("dot");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tweenType);
        dot->setPosition(0, 0);
        // The first flag stops the previous case's animation, which is only 0.3 s into its 1 s and
        // would otherwise keep moving the same node.
        layout->playAnimation(("ease" + std::to_string(c.tweenType)).c_str(), true, false, nullptr, nullptr);
        advance(0.3);
        // At 0.3 s the move is 0.3 through: linear gives 30, while quadEaseIn gives 100 x 0.09 =
        // 9, so a wrong curve shows clearly.
        EXPECT_NEAR(dot->getPositionX(), 100 * c.curve(0.3f), 0.05f);
    }
}

} // namespace
