/*
 * Stores and finds attachments in an ordered map keyed by slot index and name together.
 */
#include "engine/skeleton/Skin.h"

namespace engine {

void Skin::addAttachment(int slotIndex, const std::string& name, RefPtr<Attachment> attachment) {
    _entries[Key{slotIndex, name}] = std::move(attachment);
}

// The pointer is borrowed from the skin's own reference; an unknown key gives null.
Attachment* Skin::getAttachment(int slotIndex, const std::string& name) const {
    auto found = _entries.find(Key{slotIndex, name});
    return found == _entries.end() ? nullptr : found->second.get();
}

} // namespace engine
