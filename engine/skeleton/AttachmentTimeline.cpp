/*
 * Switches one slot's attachment at key times. The last key reached decides, and its name is
 * looked up again on each apply; names cannot be blended, so the alpha argument is ignored.
 */
#include "engine/skeleton/AttachmentTimeline.h"

#include "engine/skeleton/Skeleton.h"

namespace engine {

AttachmentTimeline::AttachmentTimeline(int slotIndex, int keyCount)
    : _slotIndex(slotIndex), _times(static_cast<std::size_t>(keyCount)), _names(static_cast<std::size_t>(keyCount)) {}

void AttachmentTimeline::setKey(int key, float time, std::string attachmentName) {
    _times[static_cast<std::size_t>(key)] = time;
    _names[static_cast<std::size_t>(key)] = std::move(attachmentName);
}

void AttachmentTimeline::apply(Skeleton& skeleton, float time, float) const {
    int key = keyAtOrBefore(_times, time);
    // Before the first key the slot keeps whatever it shows.
    if (key < 0) {
        return;
    }
    const std::string& name = _names[static_cast<std::size_t>(key)];
    Slot& slot = skeleton.getSlots()[static_cast<std::size_t>(_slotIndex)];
    slot.setAttachment(name.empty() ? nullptr : skeleton.getAttachment(_slotIndex, name));
}

} // namespace engine
