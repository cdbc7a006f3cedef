/*
 * Detaches the target from its parent when update runs, handing on the cleanup flag that was
 * stored at creation and is copied by clone.
 */
#include "engine/actions/RemoveSelf.h"

#include "engine/nodes/Node.h"

namespace engine {

RemoveSelf* RemoveSelf::create(bool cleanup) {
    auto* action = new RemoveSelf();
    action->_cleanup = cleanup;
    return finishCreate(action, true);
}

RemoveSelf* RemoveSelf::clone() const { return create(_cleanup); }

void RemoveSelf::update(float) { _target->removeFromParentAndCleanup(_cleanup); }

} // namespace engine
