#pragma once

#include <cstdint>

namespace engine {
class Touch;
}

class RKBase;

// What a touch callback learns about the finger: where it is (in the node's parent space), how far it
// went since the touch began, since the previous event and since the current drag direction began, the
// largest distance reached so far, and how long the touch has lasted. Made by RKBase::newTouchEvent for
// one callback and deleted right after it: a callback must not keep the pointer.
class RKTouchEvent {
public:
    // The finger in parent space; in onWillMoveTo the drag target, which the callback may overwrite.
    float x = 0;
    float y = 0;
    // Parent space, from the start point.
    float startDx = 0;
    float startDy = 0;
    // World space, from the start point.
    float worldDx = 0;
    float worldDy = 0;
    // The largest absolute world distances reached in this touch, this event included.
    float largestWorldDx = 0;
    float largestWorldDy = 0;
    // World space, since the last handled event.
    float stepDx = 0;
    float stepDy = 0;
    // World space, since the current drag direction began.
    float directionDx = 0;
    float directionDy = 0;
    // Milliseconds since the touch was accepted.
    std::int64_t elapsed = 0;
    // Neither is owned.
    engine::Touch* touch = nullptr;
    RKBase* source = nullptr;

    // The source's is-click flag; clearing it suppresses the click that would end the touch.
    bool isClick() const;
    void setIsClick(bool on);

    // Drag-out tests on the total travel: more than c along the tested axis, the largest travel across
    // it below b, and a slope of along-travel to across-travel above a / b.
    bool isDragOutLeft(float a, float b, float c) const;
    bool isDragOutRight(float a, float b, float c) const;
    bool isDragOutLeftRight(float a, float b, float c) const;
    bool isDragOutUp(float a, float b, float c) const;
    bool isDragOutDown(float a, float b, float c) const;
    bool isDragOutUpDown(float a, float b, float c) const;
    bool isDragOut(float a, float b, float c) const;

private:
    // The shared part of the tests: `along` is the travel on the tested axis, `across` the travel on the
    // other and `largestAcross` its recorded largest value.
    static bool isSteepEnough(float along, float across, float largestAcross, float a, float b);
};
