/*
 * Creates the vertical list and finds an item's scroll position, capped so that late items stop at
 * getMaxPosition().
 */
#include "framework/nodes/RKVScrollLayer.h"

#include "framework/nodes/RKCreate.h"

#include <algorithm>

RKVScrollLayer* RKVScrollLayer::create() {
    return rkFinishCreate(new RKVScrollLayer(), [](RKVScrollLayer* list) { return list->init(); });
}

float RKVScrollLayer::getItemScrollPosition(int index) const {
    return std::min(scaledLengthThrough(index), getMaxPosition());
}
