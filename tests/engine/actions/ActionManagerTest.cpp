/*
 * Checks how actions start, step, pause, stop and get released when many of them, or the node
 * itself, change in the middle of a tick. Most tests put actions on a child of the fixture's
 * running parent, call step() to advance the scheduler by ticks of 1/60 s, and then compare
 * positions, counters or recorded tick numbers. A duration of 0.1 s is therefore 6 ticks, and a
 * move of 6 units over it covers 1 unit per tick. Tests that watch a node or action being freed
 * drain the autorelease pool first, since the pool would otherwise still hold it.
 */
#include "ActionTestFixture.h"

#include "engine/actions/Actions.h"
#include "engine/core/Log.h"
#include "engine/core/WeakPtr.h"

#include <algorithm>
#include <string>
#include <vector>

namespace engine::test {
namespace {

using ActionManagerTest = ActionTestFixture;

// Half a second is 30 ticks, so a start before the first tick ends on tick 30. The second round
// starts inside tick 31 and ends on tick 61. In both rounds the log must show the action ahead of
// the timer.
TEST_F(ActionManagerTest, ActionAndTimerOfEqualLengthEndInTheSameTickActionFirst) {
    std::vector<std::string> log;
    Node* node = addChild();
    auto startBoth = [&] {
        log.push_back("start@" + std::to_string(currentTick()));
        node->runAction(Sequence::create(MoveBy::create(0.5f, Vec2{10, 0}), CallFunc::create([&] {
            log.push_back("action@" + std::to_string(currentTick()));
        })));
        node->scheduleOnce([&](float) { log.push_back("timer@" + std::to_string(currentTick())); }, 0.5f, "t");
    };
    startBoth(); // between ticks
    step(29);
    EXPECT_NEAR(node->getPositionX(), 10.0f * 29 / 30, kClose) << "not there before tick 30";
    step();
    EXPECT_EQ(node->getPositionX(), 10.0f);
    // And again from inside a tick (a timer's run), which counts from the next tick.
    node->scheduleOnce([&](float) { startBoth(); }, 0.0f, "later");
    // One tick runs the zero-delay timer that starts both again, and thirty more take them to
    // their end.
    step(31);
    EXPECT_EQ(log, (std::vector<std::string>{"start@0", "action@30", "timer@30", "start@31", "action@61", "timer@61"}));
}

// The ticks on which something due every num/den s runs within `ticks` ticks of 1/60 s: run k on the
// first tick at or after k * num/den s.
std::vector<int> ticksOfRuns(int num, int den, int ticks) {
    std::vector<int> expected;
    // Adding den - 1 before the integer division rounds up, which keeps floats out of the expected
    // values. For 1/50 s, run 1 is due at 1.2 ticks and gives (60 + 49) / 50 = 2; run 5 is due at
    // exactly 6 and gives 349 / 50 = 6; run 6 gives 409 / 50 = 8, so tick 7 has no run.
    for (int k = 1; (60 * k * num + den - 1) / den <= ticks; ++k) {
        expected.push_back((60 * k * num + den - 1) / den);
    }
    return expected;
}

// "" when the runs match, else the first run that does not (a minute of runs is too long to print).
std::string firstDifference(const std::vector<int>& runs, const std::vector<int>& expected) {
    // The loop goes to the longer of the two lists, so a missing or surplus run at the end is
    // reported too, with "none" on the side that lacks it.
    for (std::size_t k = 0; k < std::max(runs.size(), expected.size()); ++k) {
        if (k >= runs.size() || k >= expected.size() || runs[k] != expected[k]) {
            return "run " + std::to_string(k + 1) + ": tick " + (k < runs.size() ? std::to_string(runs[k]) : "none") +
                   ", expected " + (k < expected.size() ? std::to_string(expected[k]) : "none");
        }
    }
    return "";
}

TEST_F(ActionManagerTest, TimersAndDelaysInSecondsRunOnExactTicksOverOneMinute) {
    struct Case {
        float seconds;
        int num, den;
    };
    // Each case gives the float the engine receives and the exact fraction it stands for. Expected
    // ticks come from the fraction, so a float rounding error that builds up over the minute shows
    // as a run on the wrong tick.
    const Case cases[] = {{1.0f / 60, 1, 60}, {1.0f / 30, 1, 30}, {0.02f, 1, 50}, {0.5f, 1, 2}};
    constexpr int kTicks = 3600;
    for (const Case& c : cases) {
        SCOPED_TRACE("every " + std::to_string(c.num) + "/" + std::to_string(c.den) + " s");
        const std::vector<int> expected = ticksOfRuns(c.num, c.den, kTicks);
        std::vector<int> timer, sequence, repeated;
        // The tick count carries on from one case to the next, so runs are recorded relative to
        // the tick at which the case began.
        const int start = currentTick();
        auto tickNow = [this, start] { return currentTick() - start; };
        Node* node = addChild();
        node->schedule([&](float) { timer.push_back(tickNow()); }, c.seconds, "every");
        auto record = [&tickNow](std::vector<int>& runs) {
            return CallFunc::create([&runs, &tickNow] { runs.push_back(tickNow()); });
        };
        // The sequence gets one delay and one recording call for each expected run, up to 3600
        // pairs for 1/60 s. Time lost or gained between members would add up along it.
        Vector<FiniteTimeAction> members;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            members.pushBack(DelayTime::create(c.seconds));
            members.pushBack(record(sequence));
        }
        node->runAction(Sequence::create(members));
        node->runAction(RepeatForever::create(Sequence::create(DelayTime::create(c.seconds), record(repeated))));
        step(kTicks);
        EXPECT_EQ(timer.size(), expected.size());
        EXPECT_EQ(firstDifference(timer, expected), "") << "timer";
        EXPECT_EQ(firstDifference(sequence, expected), "") << "sequence of delays";
        EXPECT_EQ(firstDifference(repeated, expected), "") << "repeated delay";
        // The timer and the endless repeat would go on writing to this case's vectors, which die
        // at the end of the loop body. Removal with cleanup ends both first.
        node->removeFromParentAndCleanup(true);
    }
}

TEST_F(ActionManagerTest, RunActionStartsInsideTheCallAndFirstStepsAtTheNextTick) {
    Node* node = addChild();
    node->setPosition(1, 1);
    auto* move = MoveBy::create(1.0f, Vec2{60, 0});
    node->runAction(move);
    EXPECT_EQ(move->getTarget(), node);
    // The move took x = 1 as its start inside runAction, so this jump to 100 is overwritten: the
    // first tick sets 1 + 60 / 60 = 2, not 101.
    node->setPosition(100, 1); // the start was read in the call
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    step();
    EXPECT_NEAR(node->getPositionX(), 2.0f, kClose);
}

TEST_F(ActionManagerTest, ZeroDurationActionsEndOnTheirFirstStepWithTheirEndValue) {
    Node* node = addChild();
    int calls = 0;
    node->runAction(MoveTo::create(0.0f, Vec2{5, 6}));
    // The delay, the fade and all three repeats take no time, so one step runs through the whole
    // sequence and leaves calls at 3.
    node->runAction(Sequence::create(DelayTime::create(0.0f), FadeTo::create(0.0f, 10),
                                     Repeat::create(CallFunc::create([&] { ++calls; }), 3)));
    node->runAction(RepeatForever::create(Sequence::create(CallFunc::create([&] { calls += 100; }))));
    // Even a move of no duration changes nothing inside runAction; its end value arrives with the
    // first step.
    EXPECT_EQ(node->getPosition(), (Vec2{0, 0}));
    step();
    EXPECT_EQ(node->getPosition(), (Vec2{5, 6}));
    EXPECT_EQ(node->getOpacity(), 10);
    // The endless repeat adds 100 per tick: 3 + 100 after the first tick and 303 after two more.
    // If it used up all the time left in a tick, a body of no duration would never return.
    EXPECT_EQ(calls, 103); // a forever repeat of no duration runs once per tick
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    step(2);
    EXPECT_EQ(calls, 303);
}

TEST_F(ActionManagerTest, FadeThenRemoveSelfStillRunsTheRestOfTheStepAndFreesTheNode) {
    int f = 0, g = 0;
    WeakPtr<Node> node(addChild());
    node->runAction(Sequence::create(FadeOut::create(0.1f), RemoveSelf::create(), CallFunc::create([&] { ++f; }),
                                     CallFunc::create([&] { ++g; })));
    AutoreleasePool::current().drain(); // only the parent holds it now
    // The fade of 0.1 s takes 6 ticks, so after five the node must still be there. The sixth ends
    // the fade, removes the node and still runs both calls, so the node has to outlive that step.
    step(5);
    EXPECT_TRUE(node);
    step();
    EXPECT_EQ(f, 1);
    EXPECT_EQ(g, 1);
    EXPECT_FALSE(node) << "freed once the step returned";
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    step(10);
    EXPECT_EQ(f + g, 2);
}

TEST_F(ActionManagerTest, RemoveSelfStopsTheSequenceAtItsNextTimedMember) {
    int f = 0, g = 0;
    WeakPtr<Node> node(addChild());
    // The call after RemoveSelf is instant and still belongs to the step that removes the node.
    // The second delay needs further ticks, which the cleaned-up node no longer gets, so g stays
    // 0.
    node->runAction(Sequence::create(DelayTime::create(0.1f), RemoveSelf::create(), CallFunc::create([&] { ++f; }),
                                     DelayTime::create(0.1f), CallFunc::create([&] { ++g; })));
    AutoreleasePool::current().drain();
    step(30);
    EXPECT_EQ(f, 1);
    EXPECT_EQ(g, 0);
    EXPECT_FALSE(node);
}

TEST_F(ActionManagerTest, RemoveSelfWithoutCleanupKeepsTheActionsPausedOffTheStage) {
    // This reference keeps the node alive while it has no parent; removal without cleanup leaves
    // its actions in place.
    RefPtr<Node> node(addChild());
    node->runAction(Sequence::create(RemoveSelf::create(false), MoveBy::create(0.1f, Vec2{6, 0})));
    step(6);
    EXPECT_EQ(node->getParent(), nullptr);
    // The move had the rest of the first tick, then waited off the stage.
    EXPECT_NEAR(node->getPositionX(), 1.0f, kClose);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    parent->addChild(node.get());
    // One tick of the move was spent before the node left the stage, so five more complete its six
    // and bring it exactly to 6.
    step(5);
    EXPECT_EQ(node->getPositionX(), 6.0f);
}

TEST_F(ActionManagerTest, StoppingAllActionsFromACallFunctionFinishesOnlyTheCurrentStep) {
    Node* node = addChild();
    int after = 0;
    auto* sequence = Sequence::create(CallFunc::create([&] { node->stopAllActions(); }),
                                      CallFunc::create([&] { ++after; }), MoveBy::create(0.1f, Vec2{6, 0}));
    auto* other = MoveBy::create(1.0f, Vec2{0, 60});
    // Actions step in the order they were added, so this move has its first step before the
    // sequence stops everything. The other way round it would not have moved at all.
    node->runAction(other);
    node->runAction(sequence);
    step();
    EXPECT_EQ(after, 1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    // The stopped sequence has let go of its target once the step is over, although its second
    // call still ran after the stop.
    EXPECT_EQ(sequence->getTarget(), nullptr);
    const Vec2 stoppedAt = node->getPosition();
    EXPECT_NEAR(stoppedAt.y, 1.0f, kClose) << "the other action had its step in this tick";
    step(10);
    EXPECT_EQ(node->getPosition(), stoppedAt);
    EXPECT_EQ(after, 1);
}

TEST_F(ActionManagerTest, StoppingAnotherActionOrItselfInsideAStepIsSafe) {
    Node* node = addChild();
    auto* victim = MoveBy::create(1.0f, Vec2{60, 0});
    victim->setTag(7);
    // The variable exists before the sequence does, because the lambda captures it by reference
    // and reads it only when it runs, after the assignment below.
    Action* self = nullptr;
    int calls = 0, after = 0, never = 0;
    self = Sequence::create(CallFunc::create([&] {
                                ++calls;
                                node->stopAction(self);
                                node->stopActionByTag(7);
                            }),
                            CallFunc::create([&] { ++after; }), DelayTime::create(1.0f),
                            CallFunc::create([&] { ++never; }));
    node->runAction(self);
    // Being second, the move is stopped by its tag before its own first step, so x stays exactly
    // 0.
    node->runAction(victim); // runs after the sequence in each tick
    step(3);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(after, 1) << "the instant member after the stopping call still ran in that step";
    EXPECT_EQ(never, 0);
    EXPECT_EQ(node->getPositionX(), 0.0f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionManagerTest, FinishedOrStoppedActionsRunAgainAndRunningOnesRestart) {
    Node* node = addChild();
    // The reference keeps the action alive after it has finished, when the manager no longer holds
    // it, so that it can be run again.
    RefPtr<MoveBy> move(MoveBy::create(0.1f, Vec2{6, 0}));
    node->runAction(move.get());
    step(6);
    EXPECT_EQ(node->getPositionX(), 6.0f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);

    node->runAction(move.get()); // finished: runs again from where the node is
    step(3);
    EXPECT_NEAR(node->getPositionX(), 9.0f, kClose);
    // The restart reads a new start at x = 9 and gives the move its full six ticks again, ending
    // at 15 rather than at the old goal of 12.
    node->runAction(move.get()); // still running: restarts, not added twice
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    step(6);
    EXPECT_NEAR(node->getPositionX(), 15.0f, kClose);

    node->runAction(move.get());
    step(2);
    node->stopAction(move.get());
    // Two ticks brought the node from 15 to 17 before the stop. The new run starts there, so it
    // ends at 17 + 6 = 23.
    node->runAction(move.get()); // stopped: runs again
    step(6);
    EXPECT_NEAR(node->getPositionX(), 23.0f, kClose);
}

TEST_F(ActionManagerTest, ASequenceRunningItselfAgainFromItsOwnStepRestartsOnceTheStepReturns) {
    Node* node = addChild();
    int calls = 0;
    Action* sequence = nullptr;
    // The call asks for its own sequence to run while that sequence is being stepped. Restarting
    // at once would reach the call again within the same step and never end, so the restart has to
    // wait until the step returns.
    sequence = Sequence::create(CallFunc::create([&] {
                                    ++calls;
                                    node->runAction(sequence);
                                }),
                                MoveBy::create(0.05f, Vec2{3, 0}));
    node->runAction(sequence);
    step(3);
    // Once per tick, never looping within a step, never added twice; the move gets each tick's rest.
    EXPECT_EQ(calls, 3);
    // The move covers 3 units in 3 ticks, so each restarted run gets one tick and 1 unit before
    // the next restart. Three ticks give 3.
    EXPECT_NEAR(node->getPositionX(), 3.0f, kClose);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionManagerTest, PausingSuspendsTheActionsANodeHasNowAndLaterOnesRun) {
    Node* node = addChild();
    node->runAction(MoveBy::create(0.1f, Vec2{6, 0}));
    step(2);
    node->pause();
    // Added after the pause, this move runs its full six ticks while the first stays at the 2
    // units it had covered.
    node->runAction(MoveBy::create(0.1f, Vec2{0, 6}));
    step(6);
    EXPECT_NEAR(node->getPositionX(), 2.0f, kClose);
    EXPECT_EQ(node->getPositionY(), 6.0f);
    node->resume();
    // Two of the first move's six ticks were used before the pause, so four finish it.
    step(4);
    EXPECT_EQ(node->getPositionX(), 6.0f);

    // After a stop-all, new actions on a paused node run too.
    node->pause();
    node->stopAllActions();
    node->runAction(MoveBy::create(0.1f, Vec2{6, 0}));
    step(6);
    EXPECT_EQ(node->getPositionX(), 12.0f);
}

TEST_F(ActionManagerTest, ANodeOffTheStageHoldsItsActionsUntilItEnters) {
    RefPtr<Node> node(Node::create());
    // The action is accepted off the stage but uses up no time there: after ten idle ticks it
    // still needs its full six once the node has a parent.
    node->runAction(MoveBy::create(0.1f, Vec2{6, 0}));
    step(10);
    EXPECT_EQ(node->getPositionX(), 0.0f);
    parent->addChild(node.get());
    step(6);
    EXPECT_EQ(node->getPositionX(), 6.0f);
}

TEST_F(ActionManagerTest, EnteringTheStageResumesANodeAnExplicitPauseIncluded) {
    RefPtr<Node> node(addChild());
    int runs = 0;
    node->runAction(MoveBy::create(0.1f, Vec2{6, 0}));
    node->schedule([&runs](float) { ++runs; }, "count");
    step();
    node->pause();
    // Removal without cleanup keeps both the move and the timer, so they can go on when the node
    // comes back.
    node->removeFromParentAndCleanup(false);
    step(3);
    // No resume() follows the pause; entering the stage alone sets the move and the timer going
    // again. Five ticks then add to the one before the pause, for 6 units and 6 runs.
    parent->addChild(node.get());
    EXPECT_NEAR(node->getPositionX(), 1.0f, kClose);
    EXPECT_EQ(runs, 1);
    step(5);
    EXPECT_EQ(node->getPositionX(), 6.0f);
    EXPECT_EQ(runs, 6);

    // Paused while off the stage, too.
    node->removeFromParentAndCleanup(false);
    node->pause();
    parent->addChild(node.get());
    step();
    EXPECT_EQ(runs, 7);
}

TEST_F(ActionManagerTest, TagsFindTheFirstMatchUntilTheActionEnds) {
    Node* node = addChild();
    auto* first = DelayTime::create(0.1f);
    auto* second = DelayTime::create(0.2f);
    first->setTag(3);
    second->setTag(3);
    node->runAction(first);
    node->runAction(second);
    EXPECT_EQ(node->getActionByTag(3), first);
    // Six ticks end the first delay, while the second needs twelve, so the same tag now finds the
    // second one.
    step(6);
    EXPECT_EQ(node->getActionByTag(3), second);
    node->stopActionByTag(3);
    EXPECT_EQ(node->getActionByTag(3), nullptr);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    node->stopActionByTag(3); // nothing left: no-op
    node->stopAction(first);
}

TEST_F(ActionManagerTest, DestroyingANodeWithRunningActionsDropsThem) {
    WeakPtr<Action> action;
    {
        RefPtr<Node> node(Node::create());
        parent->addChild(node.get());
        auto* blink = Blink::create(1.0f, 2);
        action = blink;
        node->runAction(blink);
        // Without cleanup the action stays with the node. After the drain nothing but the block's
        // own reference keeps the node alive, so leaving the block destroys it and must release
        // the action with it.
        node->removeFromParentAndCleanup(false);
        AutoreleasePool::current().drain();
        EXPECT_TRUE(action);
    }
    EXPECT_FALSE(action);
    // Further ticks show that the manager no longer steps anything for the destroyed node.
    step(3);
}

TEST_F(ActionManagerTest, ResetDropsEveryActionWithoutStoppingItButNotFromInsideAStep) {
    std::vector<std::string> logged;
    // The sink writes to a local vector, so it has to be taken out again before the test ends.
    Log::setSink([&](const std::string& tag, const std::string& text) { logged.push_back(tag + ": " + text); });
    Node* node = addChild();
    int refusedRuns = 0;
    node->runAction(RepeatForever::create(Sequence::create(CallFunc::create([&] {
        ++refusedRuns;
        // A reset here would drop the very action being stepped. It is refused with one log line,
        // and the repeat stays in place.
        ActionManager::getInstance()->reset();
    }))));
    step();
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(logged, (std::vector<std::string>{"actions: reset refused inside an update"}));
    Log::setSink(nullptr);

    // A blink stopped would make the node visible again; dropped, it leaves the node as it is.
    RefPtr<Blink> blink(Blink::create(1.0f, 1));
    node->runAction(blink.get());
    // A single blink over 1 s hides the node for the first half, so at 20 ticks, a third of a
    // second, it is hidden.
    step(20);
    ASSERT_FALSE(node->isVisible());
    WeakPtr<Node> held;
    {
        RefPtr<Node> onlyInTheAction(Node::create());
        held = onlyInTheAction.get();
        // The lambda holds the last strong reference once the pool is drained, and no tick runs it
        // before the reset. The node can be freed only if the reset really releases its actions.
        node->runAction(CallFunc::create([onlyInTheAction] {}));
    }
    AutoreleasePool::current().drain();
    ASSERT_TRUE(held);

    ActionManager::getInstance()->reset();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(held) << "the dropped actions are released";
    EXPECT_EQ(blink->getTarget(), nullptr);
    EXPECT_FALSE(node->isVisible());
    step(3);
    // The repeat ran once in the first tick and 20 times during the blink. The three ticks after
    // the reset add nothing, so it was dropped as well.
    EXPECT_EQ(refusedRuns, 21);
    node->runAction(MoveBy::create(0.1f, Vec2{6, 0}));
    step(6);
    EXPECT_EQ(node->getPositionX(), 6.0f) << "the manager works on after a reset";
}

TEST_F(ActionManagerTest, NullActionsAndTargetsAreIgnored) {
    Node* node = addChild();
    std::vector<std::string> logged;
    Log::setSink([&](const std::string& tag, const std::string& text) { logged.push_back(tag + ": " + text); });
    // One null member refuses the whole group with a log line, instead of building a shorter one
    // that would run with the wrong timing.
    EXPECT_EQ(Sequence::create(MoveBy::create(1.0f, Vec2{}), nullptr), nullptr);
    EXPECT_EQ(Spawn::create({nullptr}), nullptr);
    Log::setSink(nullptr);
    EXPECT_EQ(logged, (std::vector<std::string>{"actions: sequence with a null action", "actions: spawn with a null action"}));
    EXPECT_EQ(Repeat::create(nullptr, 2), nullptr);
    EXPECT_EQ(EaseSineIn::create(nullptr), nullptr);
    // A null action, a null target and the removal of null must each leave the manager unchanged.
    ActionManager::getInstance()->addAction(nullptr, node, false);
    ActionManager::getInstance()->addAction(DelayTime::create(1.0f), nullptr, false);
    ActionManager::getInstance()->removeAction(nullptr);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

} // namespace
} // namespace engine::test
