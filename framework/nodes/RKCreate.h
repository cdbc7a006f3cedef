#pragma once

// The end of a framework node's two-phase creation: an object whose initialisation fails is deleted
// and null answered; one that succeeds is handed to the engine's reference counting autoreleased.
template <typename T, typename Init>
T* rkFinishCreate(T* node, Init init) {
    if (!init(node)) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}
