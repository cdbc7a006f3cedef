/*
 * Builds a posable set of bones and slots from shared skeleton data and keeps it in step with the
 * chosen skin. Bones are stored in data order and slots refer to them, while the draw order is a
 * separate list of pointers into the slots. Attachments are resolved by slot index and name, first
 * in the current skin and then in the default one. Changing bones or the position does not move
 * anything by itself: updateWorldTransform has to run before world vertices or bounds are read.
 */
#include "engine/skeleton/Skeleton.h"

#include "engine/skeleton/MeshAttachment.h"
#include "engine/skeleton/RegionAttachment.h"

#include <algorithm>
#include <limits>

namespace engine {

Skeleton::Skeleton(RefPtr<SkeletonData> data) : _data(std::move(data)) {
    // Reserved up front: bones and slots point at each other.
    _bones.reserve(_data->getBones().size());
    for (const BoneData& bone : _data->getBones()) {
        // A parent's index must be lower than the bone's own, since it is looked up among the
        // bones already built; a negative index marks a bone without a parent.
        Bone* parent = bone.parent < 0 ? nullptr : &_bones[static_cast<std::size_t>(bone.parent)];
        _bones.emplace_back(bone, parent);
    }
    _slots.reserve(_data->getSlots().size());
    for (const SlotData& slot : _data->getSlots()) {
        _slots.emplace_back(slot, _bones[static_cast<std::size_t>(slot.bone)]);
    }
    // Sized before the setup pose call, which writes the entries by index; all slots exist by now,
    // so pointers to them can be stored.
    _drawOrder.resize(_slots.size());
    setSlotsToSetupPose();
    updateWorldTransform();
}

Bone* Skeleton::getRootBone() {
    return _bones.empty() ? nullptr : &_bones.front();
}

Bone* Skeleton::findBone(const std::string& name) {
    int index = _data->findBoneIndex(name);
    return index < 0 ? nullptr : &_bones[static_cast<std::size_t>(index)];
}

Slot* Skeleton::findSlot(const std::string& name) {
    int index = _data->findSlotIndex(name);
    return index < 0 ? nullptr : &_slots[static_cast<std::size_t>(index)];
}

// In stored order a parent comes before its children, so its transform is already up to date when
// a child's turn comes.
void Skeleton::updateWorldTransform() {
    for (Bone& bone : _bones) {
        bone.updateWorldTransform(_x, _y);
    }
}

void Skeleton::setToSetupPose() {
    setBonesToSetupPose();
    setSlotsToSetupPose();
}

void Skeleton::setBonesToSetupPose() {
    for (Bone& bone : _bones) {
        bone.setToSetupPose();
    }
}

// Names are resolved through getAttachment, so the current skin wins over the default one, and a
// name found in neither leaves the slot empty.
void Skeleton::setSlotsToSetupPose() {
    for (std::size_t i = 0; i < _slots.size(); ++i) {
        Slot& slot = _slots[i];
        const SlotData& data = slot.getData();
        _drawOrder[i] = &slot;
        slot.setColor(data.color);
        slot.setAttachment(data.attachmentName.empty() ? nullptr : getAttachment(data.index, data.attachmentName));
    }
}

// An unknown name returns before anything changes, so the current skin and the attachments stay as
// they were.
bool Skeleton::setSkin(const std::string& name) {
    const Skin* skin = _data->findSkin(name);
    if (!skin) {
        return false;
    }
    setSkin(skin);
    return true;
}

void Skeleton::setSkin(const Skin* skin) {
    if (skin && _skin) {
        // Entries are keyed by slot index and name. If slot 3 shows the old skin's "head", it
        // takes the new skin's entry for slot 3 and "head"; without such an entry it keeps the old
        // one. A slot showing an attachment from elsewhere is not touched.
        for (const auto& [key, attachment] : _skin->getEntries()) {
            Slot& slot = _slots[static_cast<std::size_t>(key.first)];
            if (slot.getAttachment() == attachment.get()) {
                if (Attachment* replacement = skin->getAttachment(key.first, key.second)) {
                    slot.setAttachment(replacement);
                }
            }
        }
    } else if (skin) {
        // Slots whose setup attachment the new skin lacks keep what they show.
        for (Slot& slot : _slots) {
            const std::string& name = slot.getData().attachmentName;
            if (Attachment* attachment = name.empty() ? nullptr : skin->getAttachment(slot.getData().index, name)) {
                slot.setAttachment(attachment);
            }
        }
    }
    _skin = skin;
}

Attachment* Skeleton::getAttachment(int slotIndex, const std::string& name) const {
    if (_skin) {
        if (Attachment* attachment = _skin->getAttachment(slotIndex, name)) {
            return attachment;
        }
    }
    // Also reached when the current skin lacks the entry, so a skin need only hold what differs
    // from the default one.
    const Skin* fallback = _data->getDefaultSkin();
    return fallback ? fallback->getAttachment(slotIndex, name) : nullptr;
}

bool Skeleton::setAttachment(const std::string& slotName, const std::string& attachmentName) {
    Slot* slot = findSlot(slotName);
    if (!slot) {
        return false;
    }
    if (attachmentName.empty()) {
        slot->setAttachment(nullptr);
        return true;
    }
    Attachment* attachment = getAttachment(slot->getData().index, attachmentName);
    if (!attachment) {
        return false;
    }
    slot->setAttachment(attachment);
    return true;
}

Rect Skeleton::getBounds() const {
    // The extremes start inverted so that the first vertex replaces them. lowest() is needed
    // because min() is the smallest positive float, which would be wrong for negative coordinates.
    float minX = std::numeric_limits<float>::max(), minY = minX;
    float maxX = std::numeric_limits<float>::lowest(), maxY = maxX;
    std::vector<float> vertices;
    for (const Slot* slot : _drawOrder) {
        Attachment* attachment = slot->getAttachment();
        if (auto* region = dynamic_cast<RegionAttachment*>(attachment)) {
            vertices.resize(8);
            region->computeWorldVertices(slot->getBone(), vertices.data());
        } else if (auto* mesh = dynamic_cast<MeshAttachment*>(attachment)) {
            vertices.resize(static_cast<std::size_t>(mesh->getWorldVerticesLength()));
            mesh->computeWorldVertices(*this, *slot, vertices.data());
        } else {
            continue;
        }
        for (std::size_t i = 0; i + 1 < vertices.size(); i += 2) {
            minX = std::min(minX, vertices[i]);
            maxX = std::max(maxX, vertices[i]);
            minY = std::min(minY, vertices[i + 1]);
            maxY = std::max(maxY, vertices[i + 1]);
        }
    }
    // Extremes that are still inverted mean no vertex was seen. Otherwise x values from -10 to 30
    // give a left edge of -10 and a width of 40.
    if (minX > maxX) {
        return Rect::ZERO;
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

} // namespace engine
