// The hint arrows: a select hint points where the held tool should go next, a step hint shows the
// gesture a placed tool waits for.
#include "game/scenes/newborn/p005/P005.h"

#include "framework/layout/RKLayerJson.h"
#include "framework/nodes/RKLayer.h"
#include "framework/nodes/RKSprite.h"
#include "game/shell/ArrowTipAction.h"
#include "game/shell/KVAniTypeArrow.h"

#include <functional>
#include <span>

using engine::Vec2;

namespace {

constexpr float HINT_PAUSE_SECONDS = 3.0f;
constexpr float HINT_DELAY_SECONDS = 3.0f;
constexpr float MOP_HINT_DELAY_SECONDS = 1.0f;
// The water arrow stands this far above the spot it points at, in the layout's space.
const Vec2 kWaterArrowOffset(0, 85);
// Added after conversion to the layout's space: a bite at (300, 400) there gets its arrow at (300,
// 470).
const Vec2 kWoundArrowOffset(0, 70);

// A missing flap counts as disabled, so pointClothHint passes over it.
bool isEnabledNode(RKLayer* layer) { return layer && layer->isEnabled(); }

} // namespace

// Creates the hints that have one arrow each. The hints for spots and bites are kept in arrays
// with one entry per target and are not made here.
void P005::createHints() {
    _injectorTip = createHint("injectorArrowTip");
    _injectorHandleTip = createHint("injectorHandleArrowTip");
    _bodyTip = createHint("bodyArrowTip");
    _mopBodyTip = createHint("mopBodyArrowTip");
    _rightClothTip = createHint("rightClothTip");
    _leftClothTip = createHint("leftClothTip");
}

std::shared_ptr<ArrowTipAction> P005::createHint(const char* key) { return ArrowTipAction::create(part(key)); }

void P005::playHint(const std::shared_ptr<ArrowTipAction>& hint, int kind, float pause, float delay) {
    if (hint) {
        hint->playTipAniDelay(kind, false, pause, delay);
    }
}

void P005::stopHint(const std::shared_ptr<ArrowTipAction>& hint) {
    if (hint) {
        hint->stopTipAni();
    }
}

// The towel and the jar have several targets and point at the first open one; the other tools have
// a single arrow. A number that is no tool does nothing.
void P005::processSelectArrowTip(int tool, bool on) {
    switch (tool) {
    case P005_Tool_Towel:
        // A spot is open while its node tag is not 0. Bites use the opposite sense: they are open
        // while their user tag is 0.
        pointAtFirstOpen(_mucus, _waterTips, kWaterArrowOffset, [](RKSprite* spot) { return spot->getTag() != 0; }, on);
        break;
    case P005_Tool_Injector:
        // A request to show the hint for an injector already done falls into the else branch and
        // stops it, so callers need not check first.
        if (on && !isToolDone(tool)) {
            playHint(_injectorTip, KVAniTypeArrowNudge, HINT_PAUSE_SECONDS, 0);
        } else {
            stopHint(_injectorTip);
        }
        break;
    case P005_Tool_Jar:
        pointAtFirstOpen(_bites, _woundTips, kWoundArrowOffset, [](RKSprite* bite) { return bite->getUserTag() == 0; },
                         on);
        break;
    case P005_Tool_Machine:
    case P005_Tool_Cloth:
        // Machine and cloth share the body arrow, so stopping it for one tool stops it for the
        // other too.
        if (on) {
            playHint(_bodyTip, KVAniTypeArrowNudge, HINT_PAUSE_SECONDS, HINT_DELAY_SECONDS);
        } else {
            stopHint(_bodyTip);
        }
        break;
    default:
        break;
    }
}

// Targets and hints are paired by index, up to the shorter list. For example, with target 0 done,
// target 1 null and target 2 open, hints 0 and 1 are stopped and hint 2 plays. With on false the
// test fails for each target, so the loop runs through and stops every hint.
void P005::pointAtFirstOpen(std::span<RKSprite* const> targets, std::span<const std::shared_ptr<ArrowTipAction>> hints,
                            const Vec2& offset, const std::function<bool(RKSprite*)>& isOpen, bool on) {
    for (std::size_t i = 0; i < targets.size() && i < hints.size(); ++i) {
        RKSprite* target = targets[i];
        if (!on || !target || !isOpen(target)) {
            stopHint(hints[i]);
            continue;
        }
        if (hints[i]) {
            // The target's world position is converted first, because the target may sit under
            // another parent than the arrow. The arrow is placed for this call only, so a new call
            // is needed to move it to the next target.
            hints[i]->setArrowSpritePos(sceneJson->convertToNodeSpace(target->getPositionWorld()) + offset);
        }
        playHint(hints[i], KVAniTypeArrowNudge, HINT_PAUSE_SECONDS, HINT_DELAY_SECONDS);
        // Hints after the chosen one are left as they are. The search also ends here when the open
        // target has no hint object.
        return;
    }
}

// Covers the tools that wait for a gesture once placed or opened; the towel and the machine have
// none and fall to the default.
void P005::processGameArrowTip(int tool, bool on) {
    switch (tool) {
    case P005_Tool_Injector:
        if (on) {
            playHint(_injectorHandleTip, KVAniTypeArrowSlide, HINT_PAUSE_SECONDS, HINT_DELAY_SECONDS);
        } else {
            stopHint(_injectorHandleTip);
        }
        break;
    case P005_Tool_Jar:
        if (on && !isToolDone(tool)) {
            playHint(_mopBodyTip, KVAniTypeArrowSlide, HINT_PAUSE_SECONDS, MOP_HINT_DELAY_SECONDS);
        } else {
            stopHint(_mopBodyTip);
        }
        break;
    case P005_Tool_Cloth:
        pointClothHint(on);
        break;
    default:
        break;
    }
}

// The right flap is tested first, matching the folding order. Starting one arrow does not stop the
// other, and with both flaps disabled a request to show does nothing.
void P005::pointClothHint(bool on) {
    if (!on) {
        stopHint(_rightClothTip);
        stopHint(_leftClothTip);
    } else if (isEnabledNode(_clothRightEvent)) {
        playHint(_rightClothTip, KVAniTypeArrowSlide, 0, HINT_DELAY_SECONDS);
    } else if (isEnabledNode(_clothLeftEvent)) {
        playHint(_leftClothTip, KVAniTypeArrowSlide, 0, HINT_DELAY_SECONDS);
    }
}
