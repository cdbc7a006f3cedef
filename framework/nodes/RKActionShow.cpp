/*
 * Shows a node held by weak pointer; a clone made after that node is gone does nothing.
 */
#include "framework/nodes/RKActionShow.h"

RKActionShow* RKActionShow::create(engine::Node* node) { return finishCreate(new RKActionShow(node), true); }

RKActionShow* RKActionShow::clone() const { return create(_node.get()); }

void RKActionShow::update(float) {
    if (engine::Node* node = _node.get()) {
        node->setVisible(true);
    }
}
