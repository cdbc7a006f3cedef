#pragma once

#include <string>
#include <vector>

// One row of a character's decoration table: the decoration key (category, colon, item), the skeleton
// slots it dresses and the picture shown on each, both comma-separated and paired by position. Both
// characters' tables are made of these rows, built from a few category descriptions.
struct DecorationRow {
    // One category of a character: the taking-off item "<category>_None", then items 1 to count. Items
    // from firstShifted on take pictures numbered item + shift (0: none shifted).
    struct Category {
        const char* category;
        int count;
        const char* slots;
        int firstShifted = 0;
        int shift = 0;
    };

    std::string key;
    std::string slots;
    std::string images;

    // "game/P008/<character>/<slot>/clothes<number>.png".
    static std::string pictureFile(const std::string& character, const std::string& slot, const std::string& number);
    // The picture number of an item: "000" for the taking-off item (0), "0" and the item in plain decimal
    // ("01", "010"), or the shifted number alone ("301").
    static std::string pictureNumber(const Category& category, int item);
    // The rows of one category in table order: the taking-off item first.
    static std::vector<DecorationRow> categoryRows(const std::string& character, const Category& category);

private:
    static DecorationRow itemRow(const std::string& character, const Category& category, const std::string& item,
                                 const std::string& number);
};
