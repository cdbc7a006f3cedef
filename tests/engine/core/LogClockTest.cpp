/*
 * Checks where log lines end up and how the clock behaves when it is switched between virtual and
 * real time. Both tests work on state shared through static functions, so the log test puts the
 * earlier sink back and the clock test ends on real time.
 */
#include "engine/core/Clock.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::Clock;
using engine::Log;

TEST(LogTest, WritesADebugLineToStandardErrorUnlessASinkTakesIt) {
    // With the sink cleared, lines fall through to standard error whatever was installed before.
    Log::Sink previous = Log::setSink(nullptr);
    ::testing::internal::CaptureStderr();
    Log::debug("Scene", "entered");
    Log::debugf("Scene", "%d of %s", 3, "four");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "D/Scene: entered\nD/Scene: 3 of four\n");

    std::vector<std::string> captured;
    // The sink holds a reference to the local vector, so it must be replaced before the test
    // returns.
    Log::setSink([&captured](const std::string& tag, const std::string& text) { captured.push_back(tag + "|" + text); });
    ::testing::internal::CaptureStderr();
    Log::debug("Scene", "quiet");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(captured, (std::vector<std::string>{"Scene|quiet"}));
    Log::Sink mine = Log::setSink(previous);
    EXPECT_TRUE(mine) << "setSink hands back the sink it replaces";
}

TEST(ClockTest, TheVirtualClockMovesOnlyWhenAdvancedAndTheRealOneNeverGoesBack) {
    Clock::useVirtual(true);
    Clock::setVirtualMicros(5 * Clock::kMicrosPerSecond);
    EXPECT_EQ(Clock::nowMicros(), 5 * Clock::kMicrosPerSecond);
    Clock::advance(1500);
    EXPECT_EQ(Clock::nowMicros(), 5 * Clock::kMicrosPerSecond + 1500);
    // 5,001,500 microseconds read as 5001 milliseconds: the remaining 500 are dropped, not rounded
    // up.
    EXPECT_EQ(Clock::nowMillis(), 5001);

    Clock::useVirtual(false);
    std::int64_t before = Clock::nowMicros();
    EXPECT_GT(before, 0);
    EXPECT_GE(Clock::nowMicros(), before);
    Clock::useVirtual(true);
    EXPECT_EQ(Clock::nowMicros(), 5 * Clock::kMicrosPerSecond + 1500) << "the virtual time waited";
    Clock::useVirtual(false);
}

} // namespace
