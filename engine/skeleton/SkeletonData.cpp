/*
 * Looks up the parts of a loaded skeleton by name and passes texture loading on to the atlas. The
 * searches are linear and stop at the first match, so of two items with one name the earlier is
 * found.
 */
#include "engine/skeleton/SkeletonData.h"

namespace engine {

namespace {

template <typename Items>
int indexByName(const Items& items, const std::string& name) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

template <typename Item>
Item* findByName(const std::vector<std::unique_ptr<Item>>& items, const std::string& name) {
    for (const auto& item : items) {
        if (item->getName() == name) {
            return item.get();
        }
    }
    return nullptr;
}

} // namespace

int SkeletonData::findBoneIndex(const std::string& name) const {
    return indexByName(_bones, name);
}

int SkeletonData::findSlotIndex(const std::string& name) const {
    return indexByName(_slots, name);
}

// The pointer goes into the vector's own storage, so adding bones later can leave it dangling.
// Skins, events and animations sit behind unique_ptr and stay put when their vectors grow.
const BoneData* SkeletonData::findBone(const std::string& name) const {
    int index = findBoneIndex(name);
    return index < 0 ? nullptr : &_bones[static_cast<std::size_t>(index)];
}

const SlotData* SkeletonData::findSlot(const std::string& name) const {
    int index = findSlotIndex(name);
    return index < 0 ? nullptr : &_slots[static_cast<std::size_t>(index)];
}

Skin* SkeletonData::findSkin(const std::string& name) const {
    return findByName(_skins, name);
}

// EventData is matched by its name field, which findByName, calling getName(), cannot do.
const EventData* SkeletonData::findEvent(const std::string& name) const {
    for (const auto& event : _events) {
        if (event->name == name) {
            return event.get();
        }
    }
    return nullptr;
}

const Animation* SkeletonData::findAnimation(const std::string& name) const {
    return findByName(_animations, name);
}

// Does nothing without an atlas or when no texture is missing.
void SkeletonData::resolveMissingTextures() {
    if (_atlas && _atlas->hasMissingTextures()) {
        _atlas->resolveMissingTextures();
    }
}

} // namespace engine
