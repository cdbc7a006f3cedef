/*
 * Decides whether a touch has become a drag in a given direction. Each one-axis test checks the
 * travel against c, then passes the travel along and across that axis to isSteepEnough; isDragOut
 * accepts either axis. The click flag lives in source: without one it reads false and setting it
 * does nothing.
 */
#include "framework/nodes/RKTouchEvent.h"

#include "framework/nodes/RKBase.h"

#include <cmath>

bool RKTouchEvent::isClick() const { return source && source->isClick(); }

void RKTouchEvent::setIsClick(bool on) {
    if (source) {
        source->setIsClick(on);
    }
}

// The recorded largestAcross makes a sideways swerve count even after the finger has come back.
// With a = 100 and b = 50, 120 along and 40 across passes (6000 > 4000), 70 along fails (3500).
bool RKTouchEvent::isSteepEnough(float along, float across, float largestAcross, float a, float b) {
    // |along| / |across| > a / b, multiplied out so that a straight drag (no travel across) passes
    // without a division by zero; the bound b is positive whenever largestAcross < b can hold.
    return largestAcross < b &&
           std::fabs(static_cast<double>(along)) * b > static_cast<double>(a) * std::fabs(static_cast<double>(across));
}

bool RKTouchEvent::isDragOutLeft(float a, float b, float c) const {
    return worldDx < -c && isSteepEnough(worldDx, worldDy, largestWorldDy, a, b);
}

bool RKTouchEvent::isDragOutRight(float a, float b, float c) const {
    return worldDx > c && isSteepEnough(worldDx, worldDy, largestWorldDy, a, b);
}

bool RKTouchEvent::isDragOutLeftRight(float a, float b, float c) const {
    return std::fabs(worldDx) > c && isSteepEnough(worldDx, worldDy, largestWorldDy, a, b);
}

bool RKTouchEvent::isDragOutUp(float a, float b, float c) const {
    return worldDy > c && isSteepEnough(worldDy, worldDx, largestWorldDx, a, b);
}

bool RKTouchEvent::isDragOutDown(float a, float b, float c) const {
    return worldDy < -c && isSteepEnough(worldDy, worldDx, largestWorldDx, a, b);
}

bool RKTouchEvent::isDragOutUpDown(float a, float b, float c) const {
    return std::fabs(worldDy) > c && isSteepEnough(worldDy, worldDx, largestWorldDx, a, b);
}

bool RKTouchEvent::isDragOut(float a, float b, float c) const {
    return isDragOutLeftRight(a, b, c) || isDragOutUpDown(a, b, c);
}
