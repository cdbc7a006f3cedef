/*
 * Binds the shared dressing code to the mother's wardrobe and table. The overrides add no logic:
 * the selection methods and loadClothes() pass WARDROBE to the base helpers, and the decoration
 * methods look up a table row and pass it on.
 */
#include "game/dressup/MirelleDecoration.h"

#include "game/dressup/MirelleDecorationConfig.h"

// The values follow the field order of Wardrobe. The default picture is the one Clothes item 1
// shows on dress06.
const CharacterDecoration::Wardrobe MirelleDecoration::WARDROBE{
    "mirelle_select_%s", {"dress01", "dress02", "dress03", "dress05", "dress06"}, "dress06", "game/P008/mirelle/dress06/clothes01.png"};

MirelleDecoration* MirelleDecoration::createCharacterDecoration(RKSkeletonAnimation* layoutSkeleton) {
    return createOver<MirelleDecoration>(layoutSkeleton, "MirelleDecoration::createCharacterDecoration");
}

void MirelleDecoration::setItemSelect(std::string slot, std::string image) { storeSelection(WARDROBE, slot, image); }

std::string MirelleDecoration::getItemSelect(std::string slot) { return storedSelection(WARDROBE, slot); }

void MirelleDecoration::loadClothes() { dressFromStore(WARDROBE); }

void MirelleDecoration::onWearDecoration(std::string category, std::string item) {
    // A failed lookup gives null, which wearRow() accepts, so no check is needed here.
    wearRow(MirelleDecorationConfig::find(decorationKey(category, item)), item);
}

void MirelleDecoration::onTakeOffDecoration(std::string category, std::string item) {
    takeOffRow(MirelleDecorationConfig::find(decorationKey(category, item)));
}
