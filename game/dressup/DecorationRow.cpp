/*
 * Builds the rows of a decoration table from a short category description. categoryRows() walks
 * the items, pictureNumber() turns each item into the number in its file name, and itemRow() joins
 * one picture path per slot. All of it is static and keeps no state, so the same description gives
 * the same rows.
 */
#include "game/dressup/DecorationRow.h"

#include "framework/platform/RKUtils.h"

std::string DecorationRow::pictureFile(const std::string& character, const std::string& slot, const std::string& number) {
    return "game/P008/" + character + "/" + slot + "/clothes" + number + ".png";
}

std::string DecorationRow::pictureNumber(const Category& category, int item) {
    if (item == 0) {
        return "000";
    }
    // A firstShifted of 0 switches shifting off. With firstShifted 23 and shift 278, item 23 gives
    // "301" while item 22 still gives "022".
    if (category.firstShifted > 0 && item >= category.firstShifted) {
        return std::to_string(item + category.shift);
    }
    return "0" + std::to_string(item);
}

std::vector<DecorationRow> DecorationRow::categoryRows(const std::string& character, const Category& category) {
    std::vector<DecorationRow> rows;
    rows.push_back(itemRow(character, category, std::string(category.category) + "_None", pictureNumber(category, 0)));
    for (int item = 1; item <= category.count; ++item) {
        rows.push_back(itemRow(character, category, RKUtils::stringAddInt(category.category, item, 1),
                               pictureNumber(category, item)));
    }
    return rows;
}

DecorationRow DecorationRow::itemRow(const std::string& character, const Category& category, const std::string& item,
                                     const std::string& number) {
    DecorationRow row{std::string(category.category) + ":" + item, category.slots, ""};
    std::vector<std::string> slots;
    RKUtils::split(row.slots, ",", slots);
    for (const std::string& slot : slots) {
        // Appending in slot order keeps images paired with slots: "dress02,dress03" yields two
        // paths, the dress02 one first.
        row.images += (row.images.empty() ? "" : ",") + pictureFile(character, slot, number);
    }
    return row;
}
