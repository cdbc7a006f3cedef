/*
 * Runs the framework's actions on nodes of a scene without graphics and checks their effect frame
 * by frame. Actions are put in a sequence, started with runAction and driven by step or advance;
 * an instant action takes effect in the frame in which the sequence reaches it. Some act on the
 * node given at creation, others on the node that runs them.
 */
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/Sequence.h"
#include "engine/core/AutoreleasePool.h"
#include "framework/nodes/RKActionDelayTimeRandom.h"
#include "framework/nodes/RKActionHide.h"
#include "framework/nodes/RKActionSetEnabled.h"
#include "framework/nodes/RKActionSetUserTag.h"
#include "framework/nodes/RKActionSetZOrder.h"
#include "framework/nodes/RKActionShow.h"
#include "framework/nodes/RKActionStopEffect.h"
#include "framework/platform/RKUtils.h"
#include "tests/framework/nodes/TouchFixture.h"

#include <algorithm>

namespace {

// Nothing here is drawn, and the random wait runs many frames.
class InstantActions : public TouchFixture {
protected:
    // The settings are made in the constructor because GoogleTest runs it before SetUp, where the
    // scene is started.
    InstantActions() {
        Settings headless;
        headless.withGL = false;
        configure(headless);
    }
};

// The 0.1 s delay takes six frames of 1/60 s, so nothing has happened after five, and the sixth
// runs all the instant actions at once. Show and hide change a and b, not the target; the second
// argument of the enabled action carries the change to the child.
TEST_F(InstantActions, EachActsWhenItsSequenceReachesIt) {
    TestTouchNode* target = addNode({0, 0});
    TestTouchNode* child = addNode({0, 0}, target);
    TestTouchNode* a = addNode({0, 0});
    TestTouchNode* b = addNode({0, 0});
    a->setVisible(false);
    auto* sequence = engine::Sequence::create(
        {engine::DelayTime::create(0.1f), RKActionShow::create(a), RKActionHide::create(b), RKActionSetZOrder::create(9),
         RKActionSetEnabled::create(false, true), RKActionSetUserTag::create(2.5f), RKActionStopEffect::create(-1)});
    // A copy of the sequence holds copies of the actions and works the same.
    target->runAction(sequence->clone());
    step(5);
    EXPECT_FALSE(a->isVisible());
    EXPECT_TRUE(target->isEnabled());
    step(1);
    EXPECT_TRUE(a->isVisible());
    EXPECT_FALSE(b->isVisible());
    EXPECT_TRUE(target->isVisible());
    EXPECT_EQ(target->getLocalZOrder(), 9);
    EXPECT_FALSE(target->isEnabled());
    EXPECT_FALSE(child->isEnabled());
    EXPECT_EQ(target->getUserTag(), 2.5f);
}

// The pool is drained before show and hide are created, so the scene alone owns gone and the new
// actions stay alive. With gone destroyed, hide must not fall back to the running node, which
// would make plain invisible.
TEST_F(InstantActions, FrameworkActionsLeavePlainTargetsAndVanishedNodesAlone) {
    engine::Node* plain = engine::Node::create();
    scene->addChild(plain);
    engine::Node* gone = engine::Node::create();
    scene->addChild(gone);
    engine::AutoreleasePool::current().drain();
    auto* show = RKActionShow::create(gone);
    auto* hide = RKActionHide::create(gone);
    gone->removeFromParent();
    plain->runAction(engine::Sequence::create({RKActionSetEnabled::create(false, true), RKActionSetUserTag::create(1), show, hide}));
    step(2);
    EXPECT_TRUE(plain->isVisible());
}

// Repeating restarts the same action object, so differing waits show that the duration is not
// fixed at creation.
TEST_F(InstantActions, RandomWaitDrawsAnewAtEveryStart) {
    TestTouchNode* node = addNode({0, 0});
    std::vector<std::int64_t> times;
    const std::int64_t start = RKUtils::millisecond();
    node->runAction(engine::RepeatForever::create(engine::Sequence::create(
        RKActionDelayTimeRandom::create(1, 2), engine::CallFunc::create([&] { times.push_back(RKUtils::millisecond()); }))));
    advance(10);
    ASSERT_GE(times.size(), 5u);
    std::vector<std::int64_t> waits;
    std::int64_t previous = start;
    for (std::int64_t time : times) {
        waits.push_back(time - previous);
        previous = time;
    }
    // Waits end on frame boundaries, so each lies within a frame of [1, 2) s.
    EXPECT_GE(*std::min_element(waits.begin(), waits.end()), 1000);
    // The 17 is one 60 Hz frame in milliseconds, rounded up.
    EXPECT_LE(*std::max_element(waits.begin(), waits.end()), 2000 + 17);
    EXPECT_NE(*std::min_element(waits.begin(), waits.end()), *std::max_element(waits.begin(), waits.end()));

    RKActionDelayTimeRandom* fixed = RKActionDelayTimeRandom::create(0.5f, 0.5f);
    for (int i = 0; i < 5; ++i) {
        EXPECT_FLOAT_EQ(fixed->getNewDuration(), 0.5f);
    }
    // With the bounds reversed the first argument is used: (2, 1) waits 2 s.
    EXPECT_FLOAT_EQ(RKActionDelayTimeRandom::create(2, 1)->getNewDuration(), 2.0f);
}

} // namespace
