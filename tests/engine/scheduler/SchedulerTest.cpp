/*
 * Checks when the scheduler runs timers, per-tick updates and functions handed over from other
 * threads, measured in exact 1/60 s ticks. The tests register callbacks that capture local
 * variables, move time on with step(), and compare the ticks on which the callbacks ran or the
 * elapsed time they were given. Time here is simulated, so the expected ticks do not depend on how
 * fast the machine is. All tests share one scheduler instance, so each must start and end with it
 * reset.
 */
#include "engine/core/Clock.h"
#include "engine/scheduler/Scheduler.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

namespace engine {
namespace {

// Steps the scheduler with the director's exact 1/60 s sequence, so n ticks are n/60 s.
class SchedulerTest : public ::testing::Test {
protected:
    void SetUp() override { scheduler->reset(); }
    void TearDown() override {
        // Hooks and callbacks capture locals of the test body, which are gone by now, so none may
        // stay registered in the shared instance.
        scheduler->setPreUpdateHook(nullptr);
        scheduler->reset();
    }

    // frame goes up only after tick() returns, so a callback sees the zero-based index of the
    // running tick and adds 1 to get its number. The count carries on across calls: step(29)
    // followed by step() ends with tick 30.
    void step(int ticks = 1) {
        for (int i = 0; i < ticks; ++i, ++frame) {
            scheduler->tick(Clock::fixedStepMicros(frame));
        }
    }

    Scheduler* scheduler = Scheduler::getInstance();
    long long frame = 0;
    // Only the addresses of these two matter: they identify the targets that own the entries.
    int target = 0;
    int other = 0;
};

TEST_F(SchedulerTest, TimerScheduledOutsideATickRunsOnTheNextTickNeverInsideTheCall) {
    int runs = 0;
    scheduler->scheduleOnce([&](float) { ++runs; }, &target, 0.0f, "once");
    EXPECT_EQ(runs, 0);
    step();
    EXPECT_EQ(runs, 1);
    step(3);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(scheduler->isScheduled("once", &target));
}

// Covers scheduling from an update and from a timer. The callbacks read tick when they run, not
// when they are created, so an entry that wrongly joined the running tick would record 1.
TEST_F(SchedulerTest, TimerScheduledDuringATickSitsThatTickOut) {
    std::vector<int> ranOnTick;
    int tick = 0;
    scheduler->scheduleUpdate(&other, 0, false, [&](float) {
        if (tick == 1) {
            scheduler->scheduleOnce([&](float) { ranOnTick.push_back(tick); }, &target, 0.0f, "fromUpdate");
        }
    });
    scheduler->scheduleOnce(
        [&](float) { scheduler->schedule([&](float) { ranOnTick.push_back(tick); }, &target, 0.0f, false, "fromTimer"); },
        &other, 0.0f, "spawner");
    for (tick = 1; tick <= 2; ++tick) {
        step();
    }
    // Both were scheduled during tick 1 and first ran on tick 2.
    EXPECT_EQ(ranOnTick, (std::vector<int>{2, 2}));
}

TEST_F(SchedulerTest, HalfSecondOneShotFiresOnTick30WithTheTimeSinceScheduling) {
    int firedOn = 0;
    float argument = 0.0f;
    scheduler->scheduleOnce(
        [&](float elapsed) {
            firedOn = static_cast<int>(frame) + 1;
            argument = elapsed;
        },
        &target, 0.5f, "half");
    // 0.5 s is 30 ticks, so nothing is due after 29. During the next tick frame is 29, which is
    // recorded as 29 + 1 = 30.
    step(29);
    EXPECT_EQ(firedOn, 0);
    step();
    EXPECT_EQ(firedOn, 30);
    EXPECT_FLOAT_EQ(argument, 0.5f);
}

TEST_F(SchedulerTest, RemainderCarriesOverSoA50HzTimerRuns50TimesInOneSecond) {
    int runs = 0;
    double total = 0.0;
    // A tick is about 16.7 ms and the interval 20 ms, so the first run comes on tick 2, at 33.3
    // ms. The 13.3 ms left over must count towards the next run, due at 40 ms and made on tick 3.
    // Starting from zero after each run would give a run every second tick, 30 instead of 50.
    scheduler->schedule(
        [&](float elapsed) {
            ++runs;
            total += elapsed;
        },
        &target, 0.02f, false, "fifty");
    step(60);
    EXPECT_EQ(runs, 50);
    // The last run was on tick 60 (the 50th due time is exactly 1 s), so the arguments add up to 1 s.
    EXPECT_NEAR(total, 1.0, 1e-5);
}

TEST_F(SchedulerTest, RepeatDelayAndIntervalDecideTheRuns) {
    struct Case {
        float interval;
        unsigned int repeat;
        float delay;
        int ticks;
        std::vector<int> expectedTicks;
    };
    // 0.1 s is 6 ticks and 0.25 s is 15, so the fourth case runs on 15, 15 + 6 = 21 and 21 + 6 =
    // 27.
    const std::vector<Case> cases = {
        {0.0f, 0, 0.0f, 4, {1}},                // once, next tick
        {0.0f, 2, 0.0f, 5, {1, 2, 3}},          // repeat n runs n + 1 times, once per tick
        {0.1f, 1, 0.0f, 20, {6, 12}},           // first after the interval
        {0.1f, 2, 0.25f, 40, {15, 21, 27}},     // first after the delay, then every interval
        {0.001f, 3, 0.0f, 10, {1, 2, 3, 4}},    // never more than once per tick
    };
    for (const Case& c : cases) {
        scheduler->reset();
        // Starting frame again makes the recorded ticks count from 1 in each case, as the table
        // expects.
        frame = 0;
        std::vector<int> ticks;
        scheduler->schedule([&](float) { ticks.push_back(static_cast<int>(frame) + 1); }, &target, c.interval,
                            c.repeat, c.delay, false, "t");
        step(c.ticks);
        EXPECT_EQ(ticks, c.expectedTicks) << "interval " << c.interval << " repeat " << c.repeat;
        EXPECT_FALSE(scheduler->isScheduled("t", &target));
    }
}

TEST_F(SchedulerTest, SchedulingAgainUnderAPendingKeyKeepsOneEntryAndItsTime) {
    int runs = 0;
    auto callback = [&](float) { ++runs; };
    scheduler->scheduleOnce(callback, &target, 0.5f, "key");
    scheduler->scheduleOnce(callback, &target, 0.5f, "key");
    step(10);
    // Ten ticks have passed, so a restarted delay would move the run to tick 40. The checks after
    // 10 + 19 = 29 ticks and one more pin it to tick 30.
    scheduler->scheduleOnce(callback, &target, 0.5f, "key");
    step(19);
    EXPECT_EQ(runs, 0);
    step();
    EXPECT_EQ(runs, 1); // still due at 0.5 s from the first scheduling, and only once
    step(60);
    EXPECT_EQ(runs, 1);

    // The same key on another target is another entry.
    scheduler->scheduleOnce(callback, &target, 0.0f, "key");
    scheduler->scheduleOnce(callback, &other, 0.0f, "key");
    step();
    EXPECT_EQ(runs, 3);
}

TEST_F(SchedulerTest, OneShotScheduledAgainFromItsOwnRunIsPendingAgain) {
    std::vector<int> ranOnTick;
    // A std::function rather than auto, because the callback has to name itself to schedule itself
    // again. The entry must stop counting as pending before its callback runs; otherwise this call
    // would be treated as a repeat of a pending key and the chain would end after one run.
    std::function<void(float)> callback = [&](float) {
        ranOnTick.push_back(static_cast<int>(frame) + 1);
        if (ranOnTick.size() < 3) {
            scheduler->scheduleOnce(callback, &target, 0.0f, "again");
        }
    };
    scheduler->scheduleOnce(callback, &target, 0.0f, "again");
    step(6);
    EXPECT_EQ(ranOnTick, (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(scheduler->isScheduled("again", &target));
}

TEST_F(SchedulerTest, UnschedulingFromInsideACallbackIsSafe) {
    int selfRuns = 0;
    int victimRuns = 0;
    scheduler->schedule(
        [&](float) {
            ++selfRuns;
            // Removes the entry whose callback is running, then a timer later in the same tick,
            // then a key that does not exist. The victim timer must not run even on this tick, so
            // the single victim run comes from the update, which ran before the timers.
            scheduler->unschedule("self", &target);
            scheduler->unscheduleAllForTarget(&other);
            scheduler->unschedule("never scheduled", &target);
        },
        &target, 0.0f, false, "self");
    scheduler->schedule([&](float) { ++victimRuns; }, &other, 0.0f, false, "victim");
    scheduler->scheduleUpdate(&other, 0, false, [&](float) { ++victimRuns; });
    step(); // the update of `other` runs before the timers
    step(3);
    EXPECT_EQ(selfRuns, 1);
    EXPECT_EQ(victimRuns, 1);
    EXPECT_FALSE(scheduler->isScheduled("self", &target));
    scheduler->unschedule("unknown", &other); // no-op
}

TEST_F(SchedulerTest, PausedTimeIsNotCountedAndLaterEntriesTakeTheirOwnFlag) {
    std::vector<float> arguments;
    int lateRuns = 0;
    scheduler->schedule([&](float elapsed) { arguments.push_back(elapsed); }, &target, 0.5f, false, "half");
    // 15 ticks count 0.25 s towards the 0.5 s. The 60 paused ticks add nothing, so the timer needs
    // 15 more after the resume: 14 are not enough and the next one fires it with 0.5, not 1.5.
    step(15);
    scheduler->pauseTarget(&target);
    EXPECT_TRUE(scheduler->isTargetPaused(&target));
    // Scheduled with its own paused flag false after the target was paused, so it runs on each of
    // the 60 ticks.
    scheduler->schedule([&](float) { ++lateRuns; }, &target, 0.0f, false, "late");
    step(60);
    EXPECT_TRUE(arguments.empty());
    EXPECT_EQ(lateRuns, 60);
    scheduler->resumeTarget(&target);
    EXPECT_FALSE(scheduler->isTargetPaused(&target));
    step(14);
    EXPECT_TRUE(arguments.empty());
    step();
    ASSERT_EQ(arguments.size(), 1u);
    EXPECT_FLOAT_EQ(arguments[0], 0.5f);
}

TEST_F(SchedulerTest, TickOrderIsHandOversHookUpdatesByPriorityThenTimersInSchedulingOrder) {
    std::vector<std::string> order;
    // Four distinct addresses, so the updates are separate entries and both timers can use the key
    // "k".
    int a = 0, b = 0, c = 0, d = 0;
    scheduler->setPreUpdateHook([&](float) { order.push_back("hook"); });
    scheduler->schedule([&](float) { order.push_back("timer1"); }, &a, 0.0f, 0, 0.0f, false, "k");
    scheduler->schedule([&](float) { order.push_back("timer2"); }, &b, 0.0f, 0, 0.0f, false, "k");
    scheduler->scheduleUpdate(&a, 5, false, [&](float) { order.push_back("update5"); });
    scheduler->scheduleUpdate(&b, -1, false, [&](float) { order.push_back("update-1a"); });
    scheduler->scheduleUpdate(&c, -1, false, [&](float) { order.push_back("update-1b"); });
    scheduler->scheduleUpdate(&d, INT_MIN + 1, false, [&](float) { order.push_back("updateMin"); });
    // Queued last but expected first, which shows that the order comes from the kind of entry and
    // not from the order of these calls.
    scheduler->performFunctionInMainThread([&] { order.push_back("handover"); });
    step();
    EXPECT_EQ(order, (std::vector<std::string>{"handover", "hook", "updateMin", "update-1a", "update-1b", "update5",
                                               "timer1", "timer2"}));
}

TEST_F(SchedulerTest, UpdatesGetTheTickTimeAndChangesTakeEffectNextTick) {
    std::vector<std::string> order;
    int a = 0, b = 0;
    float lastDt = 0.0f;
    scheduler->scheduleUpdate(&a, 1, false, [&](float dt) {
        order.push_back("a");
        lastDt = dt;
        // Moving b ahead of a and adding a new one: both wait for the next tick.
        scheduler->scheduleUpdate(&b, 0, false, [&](float) { order.push_back("b"); });
    });
    step();
    EXPECT_EQ(order, (std::vector<std::string>{"a"}));
    EXPECT_NEAR(lastDt, 1.0f / 60.0f, 1e-6f);
    order.clear();
    // The first callback schedules b again on each of its runs, yet b appears once per tick
    // because a target has one update entry.
    step();
    EXPECT_EQ(order, (std::vector<std::string>{"b", "a"}));
    // The second call finds nothing to remove and must do no harm. During the next tick a adds b
    // again, too late for b to run in it.
    scheduler->unscheduleUpdate(&b);
    scheduler->unscheduleUpdate(&b);
    order.clear();
    step();
    EXPECT_EQ(order, (std::vector<std::string>{"a"}));
}

TEST_F(SchedulerTest, FunctionsQueuedFromOtherThreadsRunOnTheNextTick) {
    int calls = 0;
    std::vector<std::thread> workers;
    for (int i = 0; i < 4; ++i) {
        workers.emplace_back([this, &calls] {
            for (int j = 0; j < 100; ++j) {
                // calls is a plain int because the queued functions run inside tick() on the
                // test's thread; the workers only queue them.
                scheduler->performFunctionInMainThread([&calls] { ++calls; });
            }
        });
    }
    for (auto& worker : workers) {
        // Joining first makes sure all 4 * 100 functions are queued before the tick that must run
        // them.
        worker.join();
    }
    EXPECT_EQ(calls, 0);
    step();
    EXPECT_EQ(calls, 400);
}

} // namespace
} // namespace engine
