/*
 * Tests the first-run flags, the delayed functions and the calls to Java of RKUtils when no Java
 * side is there to answer. RKUtils keeps its state in static members, so the fixture resets it
 * before and after each test. The running scene lets step and advance tick frames, on which the
 * delayed functions depend.
 */
#include "framework/platform/RKUtils.h"

#include "tests/support/DirectorFixture.h"

#include "engine/storage/UserDefault.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {

using engine::UserDefault;

class RKUtilsStartTest : public engine::test::DirectorFixture {
protected:
    RKUtilsStartTest() { configure({.withGL = false}); }
    void SetUp() override {
        DirectorFixture::SetUp();
        RKUtils::reset();
        runScene();
    }
    void TearDown() override {
        RKUtils::reset();
        DirectorFixture::TearDown();
    }
};

TEST_F(RKUtilsStartTest, FirstRunFlagsOverTheRunsOfAnInstallation) {
    EXPECT_TRUE(RKUtils::isInstallRun());
    EXPECT_TRUE(RKUtils::isFirstRunAfterInstall());

    RKUtils::start();
    EXPECT_FALSE(RKUtils::isInstallRun());
    EXPECT_TRUE(RKUtils::isFirstRunAfterInstall()) << "the whole first run counts as the first";
    // With the file gone, any write by the second start would show as a new file.
    std::filesystem::remove(UserDefault::getInstance()->getFilePath());
    RKUtils::start();
    EXPECT_FALSE(std::filesystem::exists(UserDefault::getInstance()->getFilePath())) << "a second start writes nothing";

    // This key stored as false makes the reset and start below count as a later run.
    UserDefault::getInstance()->setBoolForKey("isFirstRunAfterInstall2", false);
    RKUtils::reset(); // the next run of the program
    RKUtils::start();
    UserDefault::getInstance()->reload();
    EXPECT_FALSE(RKUtils::isInstallRun());
    EXPECT_FALSE(RKUtils::isFirstRunAfterInstall());
}

TEST_F(RKUtilsStartTest, DelayedFunctionsRunOnALaterFrameEachOnce) {
    std::vector<int> runs;
    RKUtils::delayExecute(0, [&](float) { runs.push_back(0); });
    EXPECT_TRUE(runs.empty()) << "never within the call";
    // Two timers with the same delay must not replace each other.
    RKUtils::delayExecute(0.1f, [&](float) { runs.push_back(1); });
    RKUtils::delayExecute(0.1f, [&](float) { runs.push_back(2); });
    step(1);
    EXPECT_EQ(runs, (std::vector<int>{0}));
    advance(0.1);
    EXPECT_EQ(runs, (std::vector<int>{0, 1, 2})) << "every call has a timer of its own";
    // Another second adds nothing, so no timer repeats.
    advance(1);
    EXPECT_EQ(runs.size(), 3u);
}

TEST_F(RKUtilsStartTest, WithoutAJavaSideCallsDoNothing) {
    RKUtils::callaction_void(12, "x");
    EXPECT_EQ(RKUtils::callaction_retstr(18, "x"), "");
    bool called = false;
    // The type 3 is recorded even though no answer follows.
    RKUtils::callaction_void_callback(3, 0, "x", [&](int, const char*) { called = true; });
    step(2);
    EXPECT_FALSE(called);
    EXPECT_EQ(RKUtils::getLastActionCallbackType(), 3);
}

} // namespace
