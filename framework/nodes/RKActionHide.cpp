/*
 * Hides a node held by weak pointer; a clone made after that node is gone does nothing.
 */
#include "framework/nodes/RKActionHide.h"

RKActionHide* RKActionHide::create(engine::Node* node) { return finishCreate(new RKActionHide(node), true); }

RKActionHide* RKActionHide::clone() const { return create(_node.get()); }

void RKActionHide::update(float) {
    if (engine::Node* node = _node.get()) {
        node->setVisible(false);
    }
}
