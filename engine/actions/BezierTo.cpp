/*
 * Reuses the inherited curve evaluation and replaces only the start, which takes the configured
 * points as they are.
 */
#include "engine/actions/BezierTo.h"

#include "engine/nodes/Node.h"

namespace engine {

BezierTo* BezierTo::create(float duration, const BezierConfig& config) {
    auto* action = new BezierTo();
    return finishCreate(action, action->initWithDuration(duration, config));
}

BezierTo* BezierTo::clone() const { return create(getDuration(), _config); }

void BezierTo::startWithTarget(Node* target) {
    // Goes straight to the interval's start, since BezierBy's would only compute offset points to
    // be overwritten.
    ActionInterval::startWithTarget(target);
    _points[0] = target->getPosition();
    _points[1] = _config.controlPoint1;
    _points[2] = _config.controlPoint2;
    _points[3] = _config.endPosition;
}

} // namespace engine
