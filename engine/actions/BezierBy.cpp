/*
 * Fixes the four curve points when it starts, then computes the position from them on each update.
 * Moves made by others during the run are therefore overwritten, not added.
 */
#include "engine/actions/BezierBy.h"

#include "engine/nodes/Node.h"

namespace engine {

BezierBy* BezierBy::create(float duration, const BezierConfig& config) {
    auto* action = new BezierBy();
    return finishCreate(action, action->initWithDuration(duration, config));
}

bool BezierBy::initWithDuration(float duration, const BezierConfig& config) {
    _config = config;
    return ActionInterval::initWithDuration(duration);
}

BezierBy* BezierBy::clone() const { return create(getDuration(), _config); }

void BezierBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read on each start, so running the action again continues from where the target then stands.
    const Vec2 start = target->getPosition();
    _points[0] = start;
    _points[1] = start + _config.controlPoint1;
    _points[2] = start + _config.controlPoint2;
    _points[3] = start + _config.endPosition;
}

void BezierBy::update(float t) {
    // Bernstein form: at t = 1 every term but the last is exactly zero, so the end point is met exactly.
    const float u = 1.0f - t;
    // The weights add up to 1; halfway, at t = 0.5, they are 0.125, 0.375, 0.375 and 0.125.
    const Vec2 position = _points[0] * (u * u * u) + _points[1] * (3.0f * t * u * u) +
                          _points[2] * (3.0f * t * t * u) + _points[3] * (t * t * t);
    _target->setPosition(position);
}

} // namespace engine
