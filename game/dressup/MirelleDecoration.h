#pragma once

#include "game/dressup/CharacterDecoration.h"

// The mother as a dressable character: slots, stored keys "mirelle_select_<slot>", default dress and
// MirelleDecorationConfig. It reads and writes only its own keys. Main thread only.
class MirelleDecoration : public CharacterDecoration {
public:
    static const Wardrobe WARDROBE;

    // As CharacterDecoration::createCharacterDecoration, as the mother.
    static MirelleDecoration* createCharacterDecoration(RKSkeletonAnimation* layoutSkeleton);

    void setItemSelect(std::string slot, std::string image) override;
    std::string getItemSelect(std::string slot) override;
    void loadClothes() override;
    // Shows and stores the pictures of the table row; a key the table lacks changes nothing.
    void onWearDecoration(std::string category, std::string item) override;
    void onTakeOffDecoration(std::string category, std::string item) override;

protected:
    friend class CharacterDecoration;
    MirelleDecoration() = default;
};
