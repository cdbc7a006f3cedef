/*
 * Hides the target in update, whatever the progress, and needs no stored state.
 */
#include "engine/actions/Hide.h"

#include "engine/nodes/Node.h"

namespace engine {

Hide* Hide::create() { return finishCreate(new Hide(), true); }

Hide* Hide::clone() const { return create(); }

void Hide::update(float) { _target->setVisible(false); }

} // namespace engine
