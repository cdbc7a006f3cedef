/*
 * Points the skeleton's draw list at slots in the order of the last key reached. Orders cannot be
 * blended, so alpha is ignored. The slots themselves stay in place, which keeps slot indices
 * valid.
 */
#include "engine/skeleton/DrawOrderTimeline.h"

#include "engine/skeleton/Skeleton.h"

namespace engine {

DrawOrderTimeline::DrawOrderTimeline(int keyCount)
    : _times(static_cast<std::size_t>(keyCount)), _orders(static_cast<std::size_t>(keyCount)) {}

void DrawOrderTimeline::setKey(int key, float time, std::vector<int> drawOrder) {
    _times[static_cast<std::size_t>(key)] = time;
    _orders[static_cast<std::size_t>(key)] = std::move(drawOrder);
}

void DrawOrderTimeline::apply(Skeleton& skeleton, float time, float) const {
    int key = keyAtOrBefore(_times, time);
    if (key < 0) {
        return;
    }
    const std::vector<int>& order = _orders[static_cast<std::size_t>(key)];
    std::vector<Slot*>& drawOrder = skeleton.getDrawOrder();
    std::vector<Slot>& slots = skeleton.getSlots();
    for (std::size_t i = 0; i < drawOrder.size(); ++i) {
        // A key of {2, 0, 1} puts slot 2 at draw position 0. A non-empty key needs an index for
        // each position.
        drawOrder[i] = &slots[order.empty() ? i : static_cast<std::size_t>(order[i])];
    }
}

} // namespace engine
