/*
 * Changes the pictures on a character's skeleton slots and lets a subclass remember the choice. A
 * table row is split into slots and pictures, each pair goes through onWear, and that shows the
 * picture and calls the virtual setItemSelect. dressFromStore goes the other way, from the
 * remembered pictures to the slots. The hooks are empty in this class, so it stores nothing until
 * a subclass overrides them with its own wardrobe.
 */
#include "game/dressup/CharacterDecoration.h"

#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/Slot.h"
#include "engine/skeleton/SlotData.h"
#include "engine/storage/UserDefault.h"
#include "framework/platform/RKUtils.h"
#include "game/dressup/DecorationRow.h"

#include <cstdio>

namespace {

constexpr const char* kPixelFormat = "RGBA8888";

} // namespace

CharacterDecoration* CharacterDecoration::createCharacterDecoration(RKSkeletonAnimation* layoutSkeleton) {
    return createOver<CharacterDecoration>(layoutSkeleton, "CharacterDecoration::createCharacterDecoration");
}

// Uses the layout skeleton's data holder when it has one, and otherwise its skeleton data
// directly.
bool CharacterDecoration::initOver(RKSkeletonAnimation* layoutSkeleton) {
    if (RKSkeletonData* holder = layoutSkeleton->getSkeletonDataHolder()) {
        return initWithHolder(holder);
    }
    return initWithSkeletonData(&layoutSkeleton->getSkeletonData());
}

void CharacterDecoration::replace(RKSkeletonAnimation* layoutSkeleton) {
    setSkeletonDataFile(layoutSkeleton->getSkeletonDataFile());
    setAtlasFile(layoutSkeleton->getAtlasFile());
    RKBase::copyProperties(layoutSkeleton, this, true);
    setOpacity(layoutSkeleton->getOpacity());
    setColor(layoutSkeleton->getColor());
    // Hidden last, after its properties have been copied, so that the copy is taken from the
    // skeleton as the layout showed it.
    layoutSkeleton->setVisible(false);
}

void CharacterDecoration::setItemSelect(std::string, std::string) {}

std::string CharacterDecoration::getItemSelect(std::string) { return ""; }

void CharacterDecoration::loadClothes() {}

void CharacterDecoration::onWearDecoration(std::string, std::string) {}

void CharacterDecoration::onTakeOffDecoration(std::string, std::string) {}

// A slot qualifies when it exists, names an attachment in its setup data, and that attachment can
// be found in the skeleton. Others are neither shown nor stored.
bool CharacterDecoration::isDressableSlot(const std::string& slot) {
    engine::Slot* found = findSlot(slot);
    if (!found || found->getData().attachmentName.empty()) {
        return false;
    }
    const int index = getSkeleton().findSlotIndex(slot);
    return getSkeleton().getAttachment(index, found->getData().attachmentName) != nullptr;
}

void CharacterDecoration::onWear(std::string slot, std::string image, std::string) {
    if (!isDressableSlot(slot)) {
        return;
    }
    showOnSlot(slot, image);
    setItemSelect(slot, image);
}

void CharacterDecoration::onTakeOff(std::string slot) {
    if (!isDressableSlot(slot)) {
        return;
    }
    clearSlotTexture(slot);
    // Empty text means no choice, so the next dressFromStore gives the default slot its default
    // picture again.
    setItemSelect(slot, "");
}

void CharacterDecoration::showOnSlot(const std::string& slot, const std::string& image) {
    clearSlotTexture(slot);
    setSlotTexture(slot, image, kPixelFormat, false);
}

std::string CharacterDecoration::decorationKey(const std::string& category, const std::string& item) {
    return category + ":" + item;
}

std::string CharacterDecoration::selectionKey(const Wardrobe& wardrobe, const std::string& slot) {
    char key[128];
    // snprintf cuts a key at 127 characters and ends it properly; the format must hold exactly one
    // %s, for the slot.
    std::snprintf(key, sizeof key, wardrobe.keyFormat, slot.c_str());
    return key;
}

void CharacterDecoration::storeSelection(const Wardrobe& wardrobe, const std::string& slot, const std::string& image) {
    engine::UserDefault::getInstance()->setStringForKey(selectionKey(wardrobe, slot).c_str(), image);
}

std::string CharacterDecoration::storedSelection(const Wardrobe& wardrobe, const std::string& slot) {
    return engine::UserDefault::getInstance()->getStringForKey(selectionKey(wardrobe, slot).c_str(), "");
}

void CharacterDecoration::dressFromStore(const Wardrobe& wardrobe) {
    for (const std::string& slot : wardrobe.slots) {
        std::string image = getItemSelect(slot);
        // The default is shown without being stored, so the slot still counts as having no choice.
        if (image.empty() && slot == wardrobe.defaultSlot) {
            image = wardrobe.defaultImage;
        }
        // A slot with neither a stored nor a default picture is left as it is, not cleared.
        if (!image.empty() && isDressableSlot(slot)) {
            showOnSlot(slot, image);
        }
    }
}

void CharacterDecoration::wearRow(const DecorationRow* row, const std::string& item) {
    if (!row) {
        return;
    }
    std::vector<std::string> slots;
    std::vector<std::string> images;
    RKUtils::split(row->slots, ",", slots);
    RKUtils::split(row->images, ",", images);
    // Pairs go by position and the shorter list ends the loop. As split drops empty pieces in the
    // middle, a gap shifts the rest: slots "a,b,c" with pictures "1,,3" put 3 on b and leave c
    // alone.
    for (size_t i = 0; i < slots.size() && i < images.size(); ++i) {
        onWear(slots[i], images[i], item);
    }
}

// Only the row's slots matter here; its pictures are not read.
void CharacterDecoration::takeOffRow(const DecorationRow* row) {
    if (!row) {
        return;
    }
    std::vector<std::string> slots;
    RKUtils::split(row->slots, ",", slots);
    for (const std::string& slot : slots) {
        onTakeOff(slot);
    }
}
