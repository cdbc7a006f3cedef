// The towel: eight spots of mucus on the baby, each dimmed by every drag step that covers it until it
// is wiped away.
#include "game/scenes/newborn/p005/P005.h"

#include "framework/layout/RKLayerJson.h"
#include "framework/layout/RKSkeletonAnimation.h"
#include "framework/nodes/RKLayer.h"
#include "framework/nodes/RKSprite.h"
#include "framework/platform/RKLog.h"
#include "framework/platform/RKUtils.h"
#include "game/shell/ArrowTipAction.h"

#include <algorithm>

using engine::Vec2;

void P005::createMucusSpots() {
    RKSprite* waterArrow = part("waterArrowTip");
    for (int i = 0; i < SPOT_COUNT; ++i) {
        const std::string file = "game/P005/mucus" + std::to_string(i + 1) + ".png";
        RKSprite* spot = _baby ? RKSprite::create(file) : nullptr;
        if (spot) {
            spot->setVisible(false);
            // The tag carries the remaining dirt: wipeSpot copies the opacity into it, and
            // areAllSpotsClean reads the tag alone.
            spot->setTag(SPOT_DIRTY);
            _baby->addChild(spot);
        }
        _mucus[i] = spot;
        _waterTips[i] = ArrowTipAction::create(waterArrow);
    }
}

void P005::readyToWater() {
    if (!_baby) {
        return;
    }
    for (int i = 0; i < SPOT_COUNT; ++i) {
        RKSprite* spot = _mucus[i];
        if (!spot) {
            continue;
        }
        spot->setVisible(true);
        const std::string bone = RKUtils::stringAddInt("stains", i + 1, 2);
        // The first spot goes to "stains01", the second to "stains02". A missing bone is only
        // logged, and the spot still has to be wiped.
        if (!_baby->bindNodeToBone(spot, bone, Vec2(), true, 0, false, 1)) {
            RKLog::line("P005::readyToWater", "no bone " + bone + " in baby_skeleton");
        }
    }
}

// One drag step can dim several spots, but a spot counts as covered only when its position lies
// inside the towel's rectangle.
void P005::mopTowel(RKSprite* towel) {
    const engine::Rect area = towel->getContentRectInWorld();
    for (RKSprite* spot : _mucus) {
        if (spot && area.containsPoint(spot->getPositionWorld())) {
            wipeSpot(spot);
        }
    }
    if (areAllSpotsClean()) {
        finishTowel();
    }
}

void P005::wipeSpot(RKSprite* spot) {
    Common::sound.play("General:stroke");
    // Worked out as an int because the result may fall below zero: with a step of 5, an opacity of
    // 3 would give -2, which an unsigned byte would turn into 254. The clean level test sets it to
    // 0 first.
    int opacity = spot->getOpacity() - SPOT_WIPE_STEP;
    if (opacity <= SPOT_CLEAN_LEVEL) {
        opacity = 0;
    }
    spot->setOpacity(static_cast<std::uint8_t>(opacity));
    spot->setTag(opacity);
    processSelectArrowTip(P005_Tool_Towel, false);
}

// Missing spots count as clean, so a picture that failed to load cannot keep the towel from
// finishing.
bool P005::areAllSpotsClean() const {
    return std::all_of(_mucus.begin(), _mucus.end(),
                       [](RKSprite* spot) { return !spot || spot->getTag() <= SPOT_CLEAN_LEVEL; });
}

// The towel's touch is switched off at once, before the flight. It becomes done only on arrival,
// when user tag 1 unlocks the injector through toolLimit; the picture follows it home and is
// removed there.
void P005::finishTowel() {
    playBabyAnimation(P005_baby_Smile);
    if (_injectorContainer) {
        _injectorContainer->setVisible(false);
    }
    RKSprite* towel = _tools[P005_Tool_Towel];
    setEventEnableImmediately(towel, false);
    if (_babyEvent) {
        playParticle(_babyEvent, "particles/new.plist", contentCentre(_babyEvent));
    }
    flyToolHome(P005_Tool_Towel, [this, towel] {
        towel->setVisible(true);
        towel->setEnabled(true);
        towel->setUserTag(1);
        setToolStateSign(P005_Tool_Towel, true);
        setToolShadowState(P005_Tool_Towel, true);
        removeHeldPicture();
    });
}
