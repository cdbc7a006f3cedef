/*
 * Exercises what framework nodes add to engine nodes: pressed and selected looks, opacity, colour
 * and enabled state passed down a tree, saved properties, timed actions, following, copying,
 * cloning and particle effects. Tests build small trees, usually under the fixture's scene, change
 * them through the framework's methods and compare the state afterwards. Time moves only through
 * step, at 60 frames a second, or advance, so durations turn into exact frame counts. Trees mix
 * framework nodes with plain engine nodes because many calls treat the two differently. Nodes
 * fresh from create belong to the autorelease pool until something retains them, so tests about
 * lifetime drain it themselves.
 */
#include "engine/core/AutoreleasePool.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/LayerColor.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLProgramState.h"
#include "tests/framework/nodes/TouchFixture.h"

using engine::Vec2;

namespace {

using NodeServices = TouchFixture;

// Rotations and matrix products leave rounding errors, so positions that went through them are
// compared within a thousandth of a unit.
void expectNear(const Vec2& actual, const Vec2& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3);
    EXPECT_NEAR(actual.y, expected.y, 1e-3);
}

TEST_F(NodeServices, PressedLookFollowsTheEffectSettingsAndIsUndoneAtRelease) {
    TestTouchNode* node = addNode({100, 100});
    // An empty handler is enough to make the node clickable, and with that it takes the pressed
    // look.
    node->setOnClick([](engine::Node*, RKTouchEvent*) {});
    node->setSelectedSpriteSuffix("_s", nullptr, false);
    touchBegan(1, {150, 150});
    EXPECT_EQ(node->getOpacity(), 200);
    EXPECT_EQ(node->getColor(), engine::Color3B(166, 166, 166));
    touchEnded(1, {150, 150});
    EXPECT_EQ(node->getOpacity(), 255);
    EXPECT_EQ(node->getColor(), engine::Color3B::WHITE);
    // The node records a swap as + when the suffix is put on and - when it is taken off. One press
    // and release must leave exactly one pair.
    EXPECT_EQ(node->swaps, (std::vector<std::string>{"+_s", "-_s"}));

    // This setting replaces the pressed opacity of 200 with 180, and the new value applies from
    // the next touch.
    node->defaultClickMoveEffect();
    touchBegan(1, {150, 150});
    EXPECT_EQ(node->getOpacity(), 180);
    touchEnded(1, {150, 150});

    node->noClickMoveEffect();
    // An opacity that no effect uses makes a leftover effect visible: without effects the press
    // must leave both 90 and the white colour alone.
    node->setOpacity(90);
    touchBegan(1, {150, 150});
    EXPECT_EQ(node->getOpacity(), 90);
    EXPECT_EQ(node->getColor(), engine::Color3B::WHITE);
    touchEnded(1, {150, 150});
}

TEST_F(NodeServices, ClickableNodeLeavingTheToleranceGoesBackToItsSelectedLook) {
    TestTouchNode* node = addNode({100, 100});
    node->setOnClick([](engine::Node*, RKTouchEvent*) {});
    // Selecting and deselecting leaves the node unselected, so opacity 255 is the look it has to
    // return to.
    node->setIsSelected(true);
    node->setIsSelected(false);
    touchBegan(1, {150, 150});
    // A move of 40 units leaves the tolerance. The look must come back here, while the finger is
    // still down, and not only at the release.
    touchMoved(1, {190, 150});
    EXPECT_EQ(node->getOpacity(), 255);
    touchEnded(1, {190, 150});
}

TEST_F(NodeServices, SuffixTextsAreCopies) {
    TestTouchNode* node = addNode({100, 100});
    std::string suffix = "|", file = "a.png";
    node->setSelectedSpriteSuffix(suffix.c_str(), file.c_str(), false);
    // Both strings are overwritten after the call. A node that had kept the pointers would now
    // read changed or freed text.
    suffix = "x";
    file = "b.png";
    // The recorded swap is the sign, the suffix and the file name joined: + then | then a.png.
    node->setEffect(true);
    EXPECT_EQ(node->swaps, std::vector<std::string>{"+|a.png"});
    EXPECT_STREQ(node->getSelectedSpriteSuffix(), "|");
}

TEST_F(NodeServices, OpacityAndColourStopAtANodeThatCascades) {
    TestTouchNode* node = addNode({0, 0});
    TestTouchNode* framed = addNode({0, 0}, node);
    TestTouchNode* deep = addNode({0, 0}, framed);
    engine::Node* plain = engine::Node::create();
    node->addChild(plain);
    // Without cascading, the values are written into the whole tree, through the nested framework
    // nodes and into the plain node as well.
    node->setOpacityAndChildren(100);
    node->setColorAndChildren(engine::Color3B::RED);
    for (engine::Node* n : {static_cast<engine::Node*>(node), static_cast<engine::Node*>(framed),
                            static_cast<engine::Node*>(deep), plain}) {
        EXPECT_EQ(n->getOpacity(), 100);
        EXPECT_EQ(n->getColor(), engine::Color3B::RED);
    }
    // Once the node cascades its colour, the call sets only the node itself. The child's own
    // colour therefore stays red while its parent turns blue.
    node->setCascadeColorEnabled(true);
    node->setColorAndChildren(engine::Color3B::BLUE);
    EXPECT_EQ(node->getColor(), engine::Color3B::BLUE);
    EXPECT_EQ(framed->getColor(), engine::Color3B::RED);
}

TEST_F(NodeServices, EnabledAndSavedEnabledReachFrameworkChildrenOnly) {
    TestTouchNode* node = addNode({0, 0});
    engine::Node* plain = engine::Node::create();
    node->addChild(plain);
    // This framework node hangs below a plain one. The walk does not pass through plain nodes, so
    // it must stay enabled.
    TestTouchNode* underPlain = addNode({0, 0}, plain);
    TestTouchNode* child = addNode({0, 0}, node);
    TestTouchNode* grandChild = addNode({0, 0}, child);
    node->setEnabled(false, true);
    EXPECT_FALSE(child->isEnabled());
    EXPECT_FALSE(grandChild->isEnabled());
    EXPECT_TRUE(underPlain->isEnabled());

    // The disabled state is saved through the tree and then overwritten, so the restored false can
    // only come from the saved values.
    node->saveCurrentEnabled(true);
    node->setEnabled(true, true);
    node->restoreSavedEnabled(true);
    EXPECT_FALSE(grandChild->isEnabled());

    // Unlike setEnabled, this reaches one level down: the child's saved flag turns true, while the
    // grandchild keeps the false saved above.
    node->setSavedEnabled(true, true);
    EXPECT_TRUE(child->getSavedEnabled());
    EXPECT_FALSE(grandChild->getSavedEnabled());
}

TEST_F(NodeServices, SavedPropertiesRestoreAtOnceOrAnimated) {
    TestTouchNode* node = addNode({100, 100});
    node->setRotation(30);
    node->setScale(2, 3);
    // The saved order is a whole number, so 4.7 is cut to 4 and comes back as 4.0.
    node->setGlobalZOrder(4.7f);
    node->setOpacity(120);
    node->saveCurrentProperties();
    EXPECT_EQ(node->getSavedGlobalZOrder(), 4);

    node->setPosition(0, 0);
    node->setRotation(0);
    node->setScale(1);
    node->setGlobalZOrder(0);
    node->setOpacity(255);
    // A duration of 0 restores at once, which is why no step is needed before the checks.
    node->restoreSavedPosition(0);
    node->restoreSavedGlobalZOrder();
    EXPECT_EQ(node->getPosition(), Vec2(100, 100));
    EXPECT_EQ(node->getGlobalZOrder(), 4.0f);

    node->setPosition(0, 0);
    // The four restores run side by side for 0.3 seconds, or 18 frames. After 9 the node must be
    // under way, and after 18 it must hold the saved values exactly, without a rounding remainder.
    node->restoreSavedPosition(0.3f);
    node->restoreSavedScale(0.3f);
    node->restoreSavedRotation(0.3f);
    node->restoreSavedOpacity(0.3f);
    step(9);
    EXPECT_GT(node->getPositionX(), 0);
    EXPECT_LT(node->getPositionX(), 100);
    step(9);
    EXPECT_EQ(node->getPosition(), Vec2(100, 100));
    EXPECT_EQ(node->getScaleX(), 2);
    EXPECT_EQ(node->getScaleY(), 3);
    EXPECT_EQ(node->getRotation(), 30);
    EXPECT_EQ(node->getOpacity(), 120);
}

TEST_F(NodeServices, RestoreWithEnabledFlagsRunsOneSequence) {
    TestTouchNode* node = addNode({100, 100});
    node->saveCurrentPosition();
    node->setPosition(0, 0);
    bool called = false;
    // The move waits 0.25 seconds and then takes 0.5, together 45 frames. The node is disabled
    // from the start, including the wait, and enabled again at the end, where the callback runs
    // too.
    node->restoreSavedPosition(0.5f, false, true, false, 0.25f, [&] { called = true; });
    step(1);
    EXPECT_FALSE(node->isEnabled());
    EXPECT_EQ(node->getPosition(), Vec2(0, 0));
    step(45);
    EXPECT_EQ(node->getPosition(), Vec2(100, 100));
    EXPECT_TRUE(node->isEnabled());
    EXPECT_TRUE(called);
}

TEST_F(NodeServices, MoveInAndMoveOutLeaveTheNodeWhereItStarted) {
    TestTouchNode* out = addNode({100, 100});
    // After 30 frames the node is hidden and already back at its start, so showing it again needs
    // no repositioning.
    out->runActionMoveOut(0.5f, {50, 0}, 0);
    step(30);
    EXPECT_FALSE(out->isVisible());
    EXPECT_EQ(out->getPosition(), Vec2(100, 100));

    TestTouchNode* in = addNode({100, 100});
    // The node is hidden and shifted by the offset at once, before the delay begins. The delay of
    // 0.25 seconds is 15 frames: still hidden after 14, visible after 15, and home 30 frames
    // later.
    in->runActionMoveIn(0.5f, {50, 0}, 0.25f);
    EXPECT_FALSE(in->isVisible());
    EXPECT_EQ(in->getPosition(), Vec2(150, 100));
    step(14);
    EXPECT_FALSE(in->isVisible());
    step(1);
    EXPECT_TRUE(in->isVisible());
    step(30);
    EXPECT_EQ(in->getPosition(), Vec2(100, 100));
}

TEST_F(NodeServices, FadeInShowsOnlyDownToTheDepthButFadesEveryLevel) {
    TestTouchNode* node = addNode({0, 0});
    TestTouchNode* framed = addNode({0, 0}, node);
    engine::Node* plain = engine::Node::create();
    node->addChild(plain);
    for (engine::Node* n : {static_cast<engine::Node*>(node), static_cast<engine::Node*>(framed), plain}) {
        n->setVisible(false);
    }
    // With depth 0 only the node itself is made visible. The children's opacity is faded all the
    // same, so they end opaque but hidden.
    node->runActionFadeIn(0.5f, 0, true, 0, false);
    step(31);
    EXPECT_TRUE(node->isVisible());
    EXPECT_FALSE(framed->isVisible());
    EXPECT_FALSE(plain->isVisible());
    EXPECT_EQ(node->getOpacity(), 255);
    EXPECT_EQ(framed->getOpacity(), 255);
    EXPECT_EQ(plain->getOpacity(), 255);

    node->setVisible(true);
    framed->setVisible(true);
    plain->setVisible(true);
    // Fading out at depth 0 treats the children differently: the plain one is hidden, while the
    // framework one stays visible with opacity 0.
    node->runActionFadeOut(0.5f, 0, true, 0, false);
    step(31);
    EXPECT_FALSE(node->isVisible());
    EXPECT_TRUE(framed->isVisible());
    EXPECT_FALSE(plain->isVisible());
    EXPECT_EQ(framed->getOpacity(), 0);
}

TEST_F(NodeServices, LayerThatDoesNotCascadeOnlyShowsAndHidesItself) {
    TestTouchNode* layer = TestTouchNode::create({100, 100}, RKBase::INSTANCE_LAYER);
    scene->addChild(layer);
    TestTouchNode* child = addNode({0, 0}, layer);
    layer->setVisible(false);
    layer->setOpacity(77);
    // The layer does not cascade, so no action runs on it and the result is null. The call still
    // shows the layer and fades its child, and the layer's own 77 stays untouched. The 0.2 seconds
    // are 12 frames, with one to spare.
    EXPECT_EQ(layer->runActionFadeTo(0.2f, 200, 0, true, 1, false), nullptr);
    step(13);
    EXPECT_TRUE(layer->isVisible());
    EXPECT_EQ(layer->getOpacity(), 77);
    EXPECT_EQ(child->getOpacity(), 200);

    // The layer is hidden when the time is over, although its own opacity takes no part in the
    // fade.
    layer->runActionFadeOut(0.2f, 0, true, 0, false);
    step(13);
    EXPECT_FALSE(layer->isVisible());
    EXPECT_EQ(child->getOpacity(), 0);
}

TEST_F(NodeServices, FadeInToSavedOrCurrentOpacityStartsFromZero) {
    TestTouchNode* node = addNode({0, 0});
    node->setOpacity(150);
    node->saveCurrentOpacity();
    node->setOpacity(40);
    // The opacity drops to 0 within the call, so the node cannot flash at its old value before the
    // first frame. The target is the saved 150 and not the current 40.
    node->runActionFadeInSavedOpacity(0.2f);
    EXPECT_EQ(node->getOpacity(), 0);
    step(13);
    EXPECT_EQ(node->getOpacity(), 150);

    node->setOpacity(90);
    // The current opacity has to be read before it is set to 0, or the fade would have no target.
    node->runActionFadeInCurrentOpacity(0.2f);
    EXPECT_EQ(node->getOpacity(), 0);
    step(13);
    EXPECT_EQ(node->getOpacity(), 90);
}

TEST_F(NodeServices, DelayAndRepeatHelpersCallTheFunction) {
    TestTouchNode* node = addNode({0, 0});
    int once = 0, repeated = 0, forever = 0;
    node->runActionDelay(0.1f, [&] { ++once; });
    node->runActionRepeat(0.1f, 3, [&] { ++repeated; });
    node->runActionRepeatForever(0.1f, [&] { ++forever; });
    // One second holds ten intervals of 0.1: the delay fires once, the limited repeat stops after
    // three, and the endless one reaches ten.
    advance(1.0);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(repeated, 3);
    EXPECT_EQ(forever, 10);
    // The node is the scene's only child, so an empty scene proves the removal. The endless repeat
    // is still running on it at that moment.
    node->runActionDelayRemoveSelf(0.1f);
    advance(0.2);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(NodeServices, GrayReachesFrameworkChildrenAndPlainSprites) {
    TestTouchNode* node = addNode({0, 0});
    TestTouchNode* framed = addNode({0, 0}, node);
    engine::Sprite* sprite = engine::Sprite::create();
    node->addChild(sprite);
    engine::Node* plain = engine::Node::create();
    node->addChild(plain);
    // The plain node's state is noted beforehand, because the call must reach plain sprites but
    // pass over other plain nodes.
    engine::GLProgramState* plainState = plain->getGLProgramState();
    node->setGrayEnabled(true, true);
    EXPECT_TRUE(framed->isGrayEnabled());
    engine::GLProgramState* gray = node->getGLProgramState();
    ASSERT_NE(gray, nullptr);
    // The sprite shares the very same state object as the node, so the pointers can be compared.
    EXPECT_EQ(sprite->getGLProgramState(), gray);
    EXPECT_EQ(plain->getGLProgramState(), plainState);
    node->setGrayEnabled(false, true);
    EXPECT_NE(sprite->getGLProgramState(), gray);
    EXPECT_FALSE(framed->isGrayEnabled());
}

TEST_F(NodeServices, FollowTracksPositionScaleAndRotationAndStopsSafely) {
    engine::Node* stage = engine::Node::create();
    stage->setPosition(200, 100);
    stage->setScale(2);
    stage->setRotation(10);
    scene->addChild(stage);
    engine::Node* leader = engine::Node::create();
    leader->setPosition(30, 40);
    leader->setRotation(5);
    stage->addChild(leader);
    // Draining the pool leaves the parents as the only holders, so that removing the leader later
    // really destroys it.
    engine::AutoreleasePool::current().drain();
    TestTouchNode* follower = addNode({0, 0});

    follower->followNode(leader, {1, 2}, true, true);
    step(1);
    // The offset is added in world units, after the stage's transform, and is not scaled by it.
    // Scale and rotation combine along the parents: 2 x 1 = 2 and 10 + 5 = 15.
    const Vec2 expected = stage->convertToWorldSpace({30, 40}) + Vec2(1, 2);
    expectNear(follower->getPosition(), expected);
    EXPECT_FLOAT_EQ(follower->getScaleX(), 2);
    EXPECT_FLOAT_EQ(follower->getRotationSkewX(), 15);
    EXPECT_EQ(follower->getFollowingNode(), leader);

    // The followed node goes away: the follower stays where it was.
    leader->removeFromParent();
    step(1);
    EXPECT_EQ(follower->getFollowingNode(), nullptr);
    step(1);
    expectNear(follower->getPosition(), expected);

    // The follower goes away while following: nothing runs for it any more.
    follower->followNode(stage);
    // The removal and the drain free the follower while it is following. The two frames after that
    // would reach a dead node if its update were still scheduled.
    follower->removeFromParent();
    engine::AutoreleasePool::current().drain();
    step(2);
}

TEST_F(NodeServices, ScaleHelpersAnswerTheNumeratorForAZeroWorldScale) {
    engine::Node* flat = engine::Node::create();
    flat->setScale(0, 2);
    scene->addChild(flat);
    TestTouchNode* inside = addNode({0, 0}, flat);
    engine::Node* other = engine::Node::create();
    other->setScale(3, 4);
    scene->addChild(other);
    // The result is the other node's world scale divided by this one's, axis by axis. Here it is
    // (3, 4) over (0, 2): x cannot be divided and stays 3, y gives 2. In the next line (0, 2) over
    // (0, 2) gives 0 and 1 by the same rule.
    EXPECT_EQ(inside->getScaleFromNode(other), Vec2(3, 2));
    EXPECT_EQ(inside->getScaleInNode(flat), Vec2(0, 1));
    // A node without a parent counts with its own scale of 1 and its own position.
    TestTouchNode* loose = TestTouchNode::create();
    EXPECT_EQ(loose->getScaleFromNode(other), Vec2(3, 4));
    EXPECT_EQ(loose->getPositionWorld(), Vec2(0, 0));
}

TEST_F(NodeServices, CopyPropertiesCarriesTouchSettingsOnlyWithTouch) {
    TestTouchNode* from = addNode({10, 20});
    int clicks = 0;
    from->setOnClick([&](engine::Node*, RKTouchEvent*) { ++clicks; });
    from->setOnTouchCancelled([](engine::Node*, RKTouchEvent*) {});
    from->setUserString("name");
    from->setUserTag(4.5f);
    from->setZoomAble(true);
    from->setCustomizeTouchRect({1, 2, 3, 4}, true);
    from->setScale(2, 3);
    // Selecting gives the source its selected look, which sets its opacity to 200. The copy is
    // checked for that value at the end of the loop.
    from->setIsSelected(true);
    for (bool withTouch : {true, false}) {
        TestTouchNode* to = TestTouchNode::create();
        RKBase::copyProperties(from, to, withTouch);
        EXPECT_EQ(to->isClickAble(), withTouch);
        EXPECT_EQ(to->isZoomAble(), withTouch);
        // The cancel handler is left behind in both passes, even when the touch settings are
        // copied.
        EXPECT_FALSE(to->getOnTouchCancelled());
        EXPECT_EQ(to->getUserString(), "name");
        EXPECT_EQ(to->getUserTag(), 4.5f);
        // The custom touch rectangle is carried over in both passes and does not depend on
        // withTouch.
        EXPECT_TRUE(to->isCustomizeTouchRectOn());
        EXPECT_EQ(to->getPosition(), Vec2(10, 20));
        EXPECT_EQ(to->getScaleY(), 3);
        EXPECT_TRUE(to->isSelected());
        EXPECT_EQ(to->getOpacity(), 200);
    }
}

TEST_F(NodeServices, CloneCopiesChildrenAndDeepCopiesPlainPicturesButNotLabels) {
    TestTouchNode* node = addNode({0, 0});
    TestTouchNode* framed = addNode({5, 5}, node, 3);
    framed->setTag(7);
    engine::LayerColor* colour = engine::LayerColor::create(engine::Color4B{10, 20, 30, 40}, 50, 60);
    colour->setScale(2, 3);
    // The order -1 and the tag 8 belong to the plain colour layer. The tags are how the copies are
    // found again below.
    node->addChild(colour, -1, 8);
    node->addChild(engine::Label::create());

    RKBase* shallow = node->clone(true, false);
    // A shallow clone takes only the framework child. The deep one adds the colour layer, and the
    // label is left out of both.
    EXPECT_EQ(shallow->nodeInstance()->getChildrenCount(), 1u);
    RKBase* deep = node->clone(true, true);
    engine::Node* copy = deep->nodeInstance();
    ASSERT_EQ(copy->getChildrenCount(), 2u);
    engine::Node* framedCopy = copy->getChildByTag(7);
    ASSERT_NE(framedCopy, nullptr);
    EXPECT_EQ(framedCopy->getLocalZOrder(), 3);
    EXPECT_NE(RKBase::convertToRKBase(framedCopy), nullptr);
    auto* colourCopy = dynamic_cast<engine::LayerColor*>(copy->getChildByTag(8));
    ASSERT_NE(colourCopy, nullptr);
    // The alpha of 40 given at creation must come back as the copy's opacity, and the size must be
    // the unscaled 50 x 60 with the scale kept apart.
    EXPECT_EQ(colourCopy->getOpacity(), 40);
    EXPECT_EQ(colourCopy->getContentSize(), engine::Size(50, 60));
    EXPECT_EQ(colourCopy->getScaleX(), 2);
    EXPECT_EQ(colourCopy->getScaleY(), 3);
}

TEST_F(NodeServices, CloneToNodeLooksTheSameInAnotherParent) {
    engine::Node* a = engine::Node::create();
    a->setPosition(100, 200);
    // The two parents differ in position, scale and rotation, so the clone needs other local
    // values to look the same: a scale of 2 / 0.5 = 4 and a rotation of 20 + 10 = 30.
    a->setScale(2);
    a->setRotation(20);
    scene->addChild(a);
    TestTouchNode* node = addNode({10, 10}, a, 5);
    node->setRotation(10);
    engine::Node* b = engine::Node::create();
    b->setPosition(300, 50);
    b->setScale(0.5f);
    scene->addChild(b);

    RKBase* clone = node->cloneToNode(b, RKBase::KEEP_Z_ORDER, true, true);
    engine::Node* copy = clone->nodeInstance();
    EXPECT_EQ(copy->getParent(), b);
    EXPECT_EQ(copy->getLocalZOrder(), 5);
    // The origin alone would only prove the position. The second point also fixes scale and
    // rotation.
    expectNear(copy->convertToWorldSpace({0, 0}), node->convertToWorldSpace({0, 0}));
    expectNear(copy->convertToWorldSpace({100, 100}), node->convertToWorldSpace({100, 100}));
}

TEST_F(NodeServices, InstanceTypeAndUserObject) {
    EXPECT_EQ(RKBase::nodeRKInstanceType(nullptr), RKBase::INSTANCE_NONE);
    EXPECT_EQ(RKBase::nodeRKInstanceType(engine::Node::create()), RKBase::INSTANCE_NONE);
    TestTouchNode* layer = TestTouchNode::create({1, 1}, RKBase::INSTANCE_LAYER);
    EXPECT_EQ(RKBase::nodeRKInstanceType(layer), RKBase::INSTANCE_LAYER);
    EXPECT_EQ(layer->getRKInstanceType(), RKBase::INSTANCE_LAYER);
    EXPECT_EQ(RKBase::convertToRKBase(nullptr), nullptr);

    engine::Node* object = engine::Node::create();
    // The weak pointer only observes. After the drain, the object lives through the holder's user
    // reference and the holder through its RefPtr, so leaving the block must free both.
    engine::WeakPtr<engine::Node> watch(object);
    {
        engine::RefPtr<TestTouchNode> holder(TestTouchNode::create());
        holder->setUserRef(object);
        engine::AutoreleasePool::current().drain();
        EXPECT_TRUE(watch);
    }
    EXPECT_FALSE(watch);
}

} // namespace

#include "engine/nodes/ParticleSystem.h"
#include "engine/render/Image.h"
#include "framework/platform/RKUtils.h"

namespace {

TEST_F(NodeServices, PlayParticlePlacesTheEffectAtTheFrameworkParentsContentCentre) {
    // A minimal effect is written for this test. Its texture is named without a directory, so the
    // picture is saved beside the plist.
    writeResource("particles/p.plist",
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
                  "<key>maxParticles</key><real>5</real><key>duration</key><real>0.1</real>"
                  "<key>particleLifespan</key><real>0.1</real><key>emitterType</key><real>0</real>"
                  "<key>textureFileName</key><string>dot.png</string></dict></plist>");
    // Two by two pixels of four bytes each make the 16 bytes.
    const unsigned char white[16] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
    engine::Image dot;
    ASSERT_TRUE(dot.initWithRawData(white, 2, 2, true));
    ASSERT_TRUE(dot.saveToFile((resourceDir() / "particles/dot.png").string(), false));
    TestTouchNode* parent = addNode({0, 0});
    parent->setContentSize({80, 40});
    engine::ParticleSystem* particle =
        RKUtils::playParticle("particles/p.plist", parent, 3, true, true, {}, 2, 30);
    ASSERT_NE(particle, nullptr);
    EXPECT_EQ(particle->getParent(), parent);
    // The parent measures 80 x 40, so its content centre is (40, 20). Order 3, scale 2 and
    // rotation 30 come from the arguments, and the name is the path passed in.
    EXPECT_EQ(particle->getPosition(), Vec2(40, 20));
    EXPECT_EQ(particle->getLocalZOrder(), 3);
    EXPECT_EQ(particle->getName(), "particles/p.plist");
    EXPECT_EQ(particle->getScaleX(), 2);
    EXPECT_EQ(particle->getRotation(), 30);

    // Both a missing file and a missing parent are answered with null.
    EXPECT_EQ(RKUtils::playParticle("particles/missing.plist", parent, 0, true, false, {}, 1, 0), nullptr);
    EXPECT_EQ(RKUtils::playParticle("particles/p.plist", nullptr, 0, true, false, {}, 1, 0), nullptr);
}

} // namespace
