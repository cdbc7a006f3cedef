/*
 * Writes a stored position to the target whenever update runs, ignoring the progress value it
 * receives.
 */
#include "engine/actions/Place.h"

#include "engine/nodes/Node.h"

namespace engine {

Place* Place::create(const Vec2& position) {
    auto* action = new Place();
    action->_position = position;
    return finishCreate(action, true);
}

Place* Place::clone() const { return create(_position); }

void Place::update(float) { _target->setPosition(_position); }

} // namespace engine
