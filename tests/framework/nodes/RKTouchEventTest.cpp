/*
 * Checks the drag direction tests and the click flag of a touch event on hand-made events, with no
 * scene or node involved.
 */
#include "framework/nodes/RKTouchEvent.h"

#include <gtest/gtest.h>

namespace {

// Sets the final travel and its peak separately, since a finger may come back; all other fields
// keep their defaults.
RKTouchEvent travel(float dx, float dy, float largestDx, float largestDy) {
    RKTouchEvent event;
    event.worldDx = dx;
    event.worldDy = dy;
    event.largestWorldDx = largestDx;
    event.largestWorldDy = largestDy;
    return event;
}

TEST(RKTouchEvent, DragOutTestsWithTheScenesArguments) {
    struct Case {
        const char* what;
        RKTouchEvent event;
        bool left, right, up, down;
    };
    // Upward travel is positive. The 60 up case ends level, just like a straight left drag, and is
    // rejected for its peak alone. In the slope case 19.9 / 49.9 is about 0.399, just short of 20
    // / 50.
    const Case cases[] = {
        {"straight left: no travel across passes the slope", travel(-11, 0, 11, 0), true, false, false, false},
        {"at the least travel (strict)", travel(-10, 0, 10, 0), false, false, false, false},
        {"came back from 60 up", travel(-40, 0, 40, 60), false, false, false, false},
        {"slope just under 0.4 is up, not left", travel(-19.9f, 49.9f, 19.9f, 49.9f), false, false, true, false},
        {"slope above 0.4", travel(30, 10, 30, 10), false, true, false, false},
        {"straight up", travel(0, 11, 0, 11), false, false, true, false},
        {"straight down", travel(0, -30, 0, 30), false, false, false, true},
        {"no travel", travel(0, 0, 0, 0), false, false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.event.isDragOutLeft(20, 50, 10), c.left) << c.what;
        EXPECT_EQ(c.event.isDragOutRight(20, 50, 10), c.right) << c.what;
        EXPECT_EQ(c.event.isDragOutUp(20, 50, 10), c.up) << c.what;
        EXPECT_EQ(c.event.isDragOutDown(20, 50, 10), c.down) << c.what;
        // The combined tests have to agree with the single directions in each case, including
        // those where none applies.
        EXPECT_EQ(c.event.isDragOutLeftRight(20, 50, 10), c.left || c.right) << c.what;
        EXPECT_EQ(c.event.isDragOutUpDown(20, 50, 10), c.up || c.down) << c.what;
        EXPECT_EQ(c.event.isDragOut(20, 50, 10), c.left || c.right || c.up || c.down) << c.what;
    }
}

// An event with no source does not keep the flag, so reading it back gives false.
TEST(RKTouchEvent, WithoutSourceTheClickFlagIsFalse) {
    RKTouchEvent event;
    event.setIsClick(true);
    EXPECT_FALSE(event.isClick());
}

} // namespace
