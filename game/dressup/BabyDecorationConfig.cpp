/*
 * Fills the baby's decoration table from three category descriptions, one inserted entry per
 * generated row, unless beginBuild() says there is nothing to build.
 */
#include "game/dressup/BabyDecorationConfig.h"

#include <memory>

namespace {

// The pyjamas' pictures are numbered from 301.
constexpr int kFirstPyjamas = 23;
// Added to the item number: 23 + 278 = 301 for the first pyjamas, 32 + 278 = 310 for the last.
constexpr int kPyjamasPictureShift = 278;

} // namespace

void BabyDecorationConfig::InitData() {
    if (!beginBuild()) {
        return;
    }
    const Category categories[] = {
        {"HairAccessories", 12, "dress02"},
        {"Glasses", 13, "dress01"},
        {"Clothes", 32, "dress03", kFirstPyjamas, kPyjamasPictureShift},
    };
    for (const Category& category : categories) {
        for (DecorationRow& row : categoryRows(CHARACTER, category)) {
            insert(std::make_unique<BabyDecorationConfig>(std::move(row)));
        }
    }
}
