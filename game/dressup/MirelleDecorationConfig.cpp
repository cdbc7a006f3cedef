/*
 * Expands four categories of six items into the mother's table, seven rows each with the
 * taking-off row.
 */
#include "game/dressup/MirelleDecorationConfig.h"

#include <memory>

void MirelleDecorationConfig::InitData() {
    if (!beginBuild()) {
        return;
    }
    const Category categories[] = {
        {"HandCatenary", 6, "dress05"},
        {"HairAccessories", 6, "dress01"},
        {"Earrings", 6, "dress02,dress03"},
        {"Clothes", 6, "dress06"},
    };
    for (const Category& category : categories) {
        // The returned vector lives until the loop ends and nothing else uses it, so its rows can
        // be moved out.
        for (DecorationRow& row : categoryRows(CHARACTER, category)) {
            insert(std::make_unique<MirelleDecorationConfig>(std::move(row)));
        }
    }
}
