/*
 * Binds the shared dressing code to the baby's wardrobe and decoration table. Wearing or taking
 * off looks up a row and passes it to the base class, which calls back setItemSelect to store each
 * slot.
 */
#include "game/dressup/BabyDecoration.h"

#include "game/dressup/BabyDecorationConfig.h"

// The key format turns slot "dress01" into "baby_select_dress01"; the picture at the end is shown
// on "dress03" when nothing is stored for it.
const CharacterDecoration::Wardrobe BabyDecoration::WARDROBE{
    "baby_select_%s", {"dress01", "dress02", "dress03"}, "dress03", "game/P008/baby/dress03/clothes01.png"};

BabyDecoration* BabyDecoration::createCharacterDecoration(RKSkeletonAnimation* layoutSkeleton) {
    return createOver<BabyDecoration>(layoutSkeleton, "BabyDecoration::createCharacterDecoration");
}

void BabyDecoration::setItemSelect(std::string slot, std::string image) { storeSelection(WARDROBE, slot, image); }

std::string BabyDecoration::getItemSelect(std::string slot) { return storedSelection(WARDROBE, slot); }

void BabyDecoration::loadClothes() { dressFromStore(WARDROBE); }

void BabyDecoration::onWearDecoration(std::string category, std::string item) {
    wearRow(BabyDecorationConfig::find(decorationKey(category, item)), item);
}

void BabyDecoration::onTakeOffDecoration(std::string category, std::string item) {
    takeOffRow(BabyDecorationConfig::find(decorationKey(category, item)));
}
