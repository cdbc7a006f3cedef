/*
 * Fills the dress-up lists from one compact table and answers lookups by list and index.
 * InitData() hands each table line to insertList(), which works out the icon file and item word
 * for every index and stores a row under listKey(). at() builds its key with the same function, so
 * a change of key format has to go through listKey() to keep stored rows findable.
 */
#include "game/dressup/DecorationScrollConfig.h"

#include "framework/platform/RKUtils.h"

#include <memory>

// One list: with a cancel entry, index 0 takes the category off and index j shows icon j and item j;
// without one, index j shows icon j + 1 and item j + itemShift.
struct DecorationScrollConfig::List {
    int number;
    const char* iconPrefix;
    const char* category;
    int count;
    bool cancel;
    int itemShift;
};

void DecorationScrollConfig::InitData() {
    if (!beginBuild()) {
        return;
    }
    // Lists 7 and 8 share the category "Clothes": list 7 ends at item 22 (index 21 + 1) and list 8
    // starts at item 23 (index 0 + 23), so their items don't overlap.
    const List lists[LIST_COUNT] = {
        {1, "game/P008/mirelleIcon/bracelet/bracelet", "HandCatenary", 7, true, 0},
        {2, "game/P008/mirelleIcon/headwear/headwear", "HairAccessories", 7, true, 0},
        {3, "game/P008/mirelleIcon/earring/earring", "Earrings", 7, true, 0},
        {4, "game/P008/mirelleIcon/mirelleDress/mirelleDress", "Clothes", 6, false, 1},
        {5, "game/P008/babyIcon/headdress/headdress", "HairAccessories", 13, true, 0},
        {6, "game/P008/babyIcon/glasses/glasses", "Glasses", 14, true, 0},
        {7, "game/P008/babyIcon/babyDress/babyDress", "Clothes", 22, false, 1},
        {8, "game/P008/babyIcon/pajamas/pajamas", "Clothes", 10, false, 23},
    };
    for (const List& list : lists) {
        insertList(list);
    }
}

void DecorationScrollConfig::insertList(const List& list) {
    for (int index = 0; index < list.count; ++index) {
        // The cancel row uses up index 0, so a count of 7 with cancel leaves items 1 to 6.
        if (list.cancel && index == 0) {
            insert(std::make_unique<DecorationScrollConfig>(listKey(list.number, 0), CANCEL_ICON, list.category,
                                                            std::string(list.category) + "_None"));
            continue;
        }
        // In list 8, index 9 shows icon 10 but names item 32 (9 + 23): icon and item numbers run
        // apart there.
        const int iconNumber = list.cancel ? index : index + 1;
        insert(std::make_unique<DecorationScrollConfig>(
            listKey(list.number, index), RKUtils::stringAddInt(list.iconPrefix, iconNumber, 2) + ".png", list.category,
            RKUtils::stringAddInt(list.category, index + list.itemShift, 1)));
    }
}

std::string DecorationScrollConfig::listKey(int list, int index) {
    return std::to_string(list) + ":" + std::to_string(index);
}

DecorationScrollConfig* DecorationScrollConfig::at(int list, int index) { return find(listKey(list, index)); }

int DecorationScrollConfig::countOf(int list) { return static_cast<int>(Lis(std::to_string(list)).size()); }
