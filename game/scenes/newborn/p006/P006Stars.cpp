// The star rules after each tool's return, the stars and the finish.
#include "game/scenes/newborn/p006/P006.h"

#include "framework/layout/RKSkeletonAnimation.h"
#include "framework/nodes/RKSprite.h"

#include <algorithm>

using engine::Vec2;

namespace {

// Decides, once a tool is back in its place, which stars are earned and whether the scene is
// finished. A star's user tag of 1 means earned, while its visibility is separate, because
// takeTool hides the star of most tools in the hand. The shower and towel rules read the tags,
// opacities and scales that the tool code leaves on blots, drops and foams. judgeFinish then needs
// a visible star on every tool.
constexpr const char* kTowelSuffix = "_";
constexpr int kWetOpacity = 50;
constexpr float kFoamLeft = 0.1f;

} // namespace

RKSprite* P006::starOf(RKSprite* tool) {
    // A null tool gives a null star, so results of getTool can be passed in untested.
    return tool ? dynamic_cast<RKSprite*>(tool->getChildByName("star")) : nullptr;
}

bool P006::isStarLit(RKSprite* tool) {
    RKSprite* star = starOf(tool);
    return star && star->getUserTag() == 1;
}

void P006::showStarOfTool(RKSprite* tool) {
    RKSprite* star = starOf(tool);
    if (!star || star->isVisible()) {
        return;
    }
    star->setUserTag(1);
    star->setVisible(true);
    showStarAni(star);
}

void P006::judgeFinish() {
    if (_finished || _tools.size() != TOOL_COUNT) {
        return;
    }
    const bool allLit = std::all_of(_tools.begin(), _tools.end(), [](RKSprite* tool) {
        RKSprite* star = starOf(tool);
        return star && star->isVisible();
    });
    if (allLit) {
        showNextButton(NUMBER, 3, false);
        // Keeps later calls from showing the next button again.
        _finished = true;
    }
}

void P006::judgeStar(RKSprite* tool) {
    switch (tool->getTag()) {
    case SOAP_TAG:
    case COMB_TAG:
        // Soap and comb earn their stars elsewhere; here an earned one that was hidden during the
        // drag is shown again.
        if (isStarLit(tool)) {
            showStarOfTool(tool);
        }
        judgeFinish();
        break;
    case SHOWER_TAG:
        judgeShowerStar(tool);
        break;
    case TOWEL_TAG:
        judgeTowelStar(tool);
        break;
    case TOY_BUTTON_TAG:
        judgeFinish();
        break;
    default:
        break;
    }
}

void P006::judgeShowerStar(RKSprite* shower) {
    // Comes before the early return, so the spray ends whether or not a star is due.
    stopShower();
    if (!isEveryBlotSoaped()) {
        return;
    }
    if (_foams.empty()) {
        showStarOfTool(shower);
        showStarOfTool(getTool(SOAP_TAG));
    }
    judgeFinish();
}

void P006::judgeTowelStar(RKSprite* towel) {
    towel->loadSpriteTextureRemoveSuffix(kTowelSuffix, false);
    if (isStarLit(towel)) {
        showStarOfTool(towel);
        return;
    }
    if (!isEveryBlotSoaped() || !isBabyDryAndClean()) {
        return;
    }
    for (int tag : {SOAP_TAG, SHOWER_TAG}) {
        if (!isStarLit(getTool(tag))) {
            showStarOfTool(getTool(tag));
        }
    }
    showStarOfTool(towel);
    if (_hair) {
        // Opens the way for combHair, which refuses disabled hair.
        _hair->setEnabled(true, true);
    }
    showMagicParticle(babyPosition() + Vec2(0, 150));
    judgeFinish();
}

bool P006::isEveryBlotSoaped() const {
    // With no blots in the list this is true.
    return std::all_of(_blots.begin(), _blots.end(), [](RKSprite* blot) { return blot->getUserTag() == 1; });
}

bool P006::isBabyDryAndClean() const {
    const bool dry =
        std::none_of(_drops.begin(), _drops.end(), [](RKSprite* drop) { return drop->getOpacity() > kWetOpacity; });
    // A full-sized foam rubbed by the towel needs 0.9 of its one-second shrink to get down to 0.1,
    // so one touched just before release still counts as left.
    const bool clean =
        std::none_of(_foams.begin(), _foams.end(), [](RKSprite* foam) { return foam->getScale() > kFoamLeft; });
    return dry && clean;
}

Vec2 P006::babyPosition() const { return _baby ? _baby->getPosition() : Vec2(); }
