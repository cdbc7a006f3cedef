/*
 * Makes the target visible in update, whatever the progress, and needs no stored state.
 */
#include "engine/actions/Show.h"

#include "engine/nodes/Node.h"

namespace engine {

Show* Show::create() { return finishCreate(new Show(), true); }

Show* Show::clone() const { return create(); }

void Show::update(float) { _target->setVisible(true); }

} // namespace engine
