/*
 * Turns an item index into a scroll position: the negated length through that index, held at or
 * above the minimum position.
 */
#include "framework/nodes/RKHScrollLayer.h"

#include "framework/nodes/RKCreate.h"

#include <algorithm>

RKHScrollLayer* RKHScrollLayer::create() {
    return rkFinishCreate(new RKHScrollLayer(), [](RKHScrollLayer* list) { return list->init(); });
}

float RKHScrollLayer::getItemScrollPosition(int index) const {
    return std::max(-scaledLengthThrough(index), getMinPosition());
}
