#pragma once

#include "engine/render/TextureCache.h"
#include "engine/skeleton/RegionAttachment.h"
#include "engine/skeleton/Slot.h"
#include "framework/layout/RKSkeletonAnimation.h"

#include <string>

namespace dressup_test {

// Whether the skeleton's slot shows that picture file (a swapped-in region over the file's texture).
inline bool wears(RKSkeletonAnimation* skeleton, const std::string& slot, const std::string& file) {
    engine::Slot* found = skeleton ? skeleton->findSlot(slot) : nullptr;
    auto* region = found ? dynamic_cast<engine::RegionAttachment*>(found->getAttachment()) : nullptr;
    return region && region->getTexture() == engine::TextureCache::getInstance()->addImage(file);
}

// Whether the slot shows its own setup attachment (swapped-in pictures go by another name).
inline bool showsOwnPicture(RKSkeletonAnimation* skeleton, const std::string& slot) {
    engine::Slot* found = skeleton->findSlot(slot);
    return found && found->getAttachment() && found->getAttachment()->getName() == found->getData().attachmentName;
}

} // namespace dressup_test
