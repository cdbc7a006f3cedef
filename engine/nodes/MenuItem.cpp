/*
 * Builds a tappable item around a callback and runs it on activation; the item only holds state,
 * and its menu decides when to activate it.
 */
#include "engine/nodes/MenuItem.h"

namespace engine {

MenuItem* MenuItem::create(Callback callback) {
    auto* item = new MenuItem();
    if (!item->initWithCallback(std::move(callback))) {
        delete item;
        return nullptr;
    }
    item->autorelease();
    return item;
}

bool MenuItem::initWithCallback(Callback callback) {
    if (!Node::init()) {
        return false;
    }
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    _callback = std::move(callback);
    return true;
}

void MenuItem::activate() {
    // A disabled item or an empty callback makes this do nothing.
    if (_enabled && _callback) {
        RefPtr<MenuItem> keep(this);
        Callback callback = _callback; // the callback may replace itself
        callback(this);
    }
}

} // namespace engine
