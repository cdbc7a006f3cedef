#pragma once

#include "game/dressup/CharacterDecoration.h"

// The baby as a dressable character: slots, stored keys "baby_select_<slot>", default dress and
// BabyDecorationConfig. It reads and writes only its own keys. Main thread only.
class BabyDecoration : public CharacterDecoration {
public:
    static const Wardrobe WARDROBE;

    // As CharacterDecoration::createCharacterDecoration, as the baby.
    static BabyDecoration* createCharacterDecoration(RKSkeletonAnimation* layoutSkeleton);

    void setItemSelect(std::string slot, std::string image) override;
    std::string getItemSelect(std::string slot) override;
    void loadClothes() override;
    // Shows and stores the pictures of the table row; a key the table lacks changes nothing.
    void onWearDecoration(std::string category, std::string item) override;
    void onTakeOffDecoration(std::string category, std::string item) override;

protected:
    friend class CharacterDecoration;
    BabyDecoration() = default;
};
