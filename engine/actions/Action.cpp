/*
 * Supplies the default behaviour: starting records the target twice, and stopping clears only the
 * working pointer, so the original one still leads to the owner.
 */
#include "engine/actions/Action.h"

#include <cmath>

namespace engine {

void Action::startWithTarget(Node* target) {
    _originalTarget = target;
    _target = target;
}

void Action::stop() { _target = nullptr; }

bool Action::isDone() const { return true; }

void Action::step(float) {}

void Action::update(float) {}

std::int64_t Action::toMicros(float seconds) { return std::llround(static_cast<double>(seconds) * 1e6); }

} // namespace engine
