#pragma once

// The skeleton node's inline constructor needs its counted members complete.
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/RegionAttachment.h"
#include "framework/layout/RKSkeletonAnimation.h"
#include "framework/platform/RKLog.h"

#include <string>
#include <vector>

struct DecorationRow;

// A dressable character: a skeleton node that takes the place of a skeleton a layout placed, shows
// decoration pictures on its slots and remembers per slot, in the stored settings, the picture it
// wears, so that every scene building the character shows the same outfit, also in later runs. The
// base keeps nothing in store; MirelleDecoration and BabyDecoration fix their keys, slots, default dress
// and table.
//
// It shares the layout skeleton's data (counted through the cache entry when the layout skeleton has
// one) and owns only the pictures it put on its slots. Main thread only.
class CharacterDecoration : public RKSkeletonAnimation {
public:
    // A character over the layout skeleton's data standing where it stood (replace() has run), not yet
    // added anywhere; null, with a line, without a layout skeleton.
    static CharacterDecoration* createCharacterDecoration(RKSkeletonAnimation* layoutSkeleton);

    // ---- the character's operations, in slot order
    virtual void setItemSelect(std::string slot, std::string image);
    virtual std::string getItemSelect(std::string slot);
    // Shows the picture on a dressable slot and remembers it; nothing for another slot.
    virtual void onWear(std::string slot, std::string image, std::string item);
    // Leaves a dressable slot empty and remembers "" for it.
    virtual void onTakeOff(std::string slot);
    virtual void loadClothes();
    virtual void onWearDecoration(std::string category, std::string item);
    virtual void onTakeOffDecoration(std::string category, std::string item);

    // Takes over the layout skeleton's file names, node and touch settings, opacity and colour, and
    // hides it; neither z order nor tag, and the layout skeleton stays where it is.
    void replace(RKSkeletonAnimation* layoutSkeleton);
    // The skeleton has the slot and an attachment under its setup attachment name (current skin, then
    // the default skin).
    bool isDressableSlot(const std::string& slot);

protected:
    CharacterDecoration() = default;

    // What a character keeps in store and puts on by default.
    struct Wardrobe {
        // Formatted with the slot name.
        const char* keyFormat;
        // The slots loadClothes dresses, in order.
        std::vector<std::string> slots;
        const char* defaultSlot;
        const char* defaultImage;
    };

    template <typename T>
    static T* createOver(RKSkeletonAnimation* layoutSkeleton, const char* function);

    // The stored-setting key of a slot.
    static std::string selectionKey(const Wardrobe& wardrobe, const std::string& slot);
    static void storeSelection(const Wardrobe& wardrobe, const std::string& slot, const std::string& image);
    static std::string storedSelection(const Wardrobe& wardrobe, const std::string& slot);
    // Every slot of the wardrobe from store, the default slot from the default picture when nothing is
    // stored for it; stores nothing.
    void dressFromStore(const Wardrobe& wardrobe);
    // Each slot of the row with its picture; nothing for a null row.
    void wearRow(const DecorationRow* row, const std::string& item);
    void takeOffRow(const DecorationRow* row);
    static std::string decorationKey(const std::string& category, const std::string& item);

private:
    bool initOver(RKSkeletonAnimation* layoutSkeleton);
    void showOnSlot(const std::string& slot, const std::string& image);
};

template <typename T>
T* CharacterDecoration::createOver(RKSkeletonAnimation* layoutSkeleton, const char* function) {
    if (!layoutSkeleton) {
        RKLog::line(function, "no layout skeleton to replace");
        return nullptr;
    }
    T* character = new T();
    if (!character->initOver(layoutSkeleton)) {
        RKLog::line(function, "the layout skeleton has no skeleton data");
        delete character;
        return nullptr;
    }
    character->autorelease();
    character->replace(layoutSkeleton);
    return character;
}
