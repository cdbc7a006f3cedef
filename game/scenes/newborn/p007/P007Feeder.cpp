// The feeder: empty it opens the milk close-up; full, dropped at the mouth, it turns into the animated
// bottle the baby drinks from, and comes back empty.
#include "game/scenes/newborn/p007/P007.h"

#include "engine/actions/Actions.h"
#include "engine/events/Touch.h"
#include "framework/layout/RKLayerJson.h"
#include "framework/layout/RKSkeletonAnimation.h"
#include "framework/nodes/RKSprite.h"
#include "framework/nodes/RKTouchEvent.h"
#include "framework/platform/RKLog.h"
#include "framework/platform/RKUtils.h"
#include "game/shell/LayoutParts.h"

using engine::Vec2;

namespace {

constexpr const char* kEmptyFeeder = "game/P007/feeder/feeder001.png";
constexpr const char* kCoveredShadow = "game/p007/feeder/feederCove_Shadow.png";
// Seconds from the start of aniFeeder01 until beginMeal starts aniFeeder02 together with the
// baby's own aniSuck2.
constexpr float kFirstGulp = 1.4f;

} // namespace

// Without a feeder sprite the tool is not set up at all. The skeleton is optional: if it is
// missing, beginMeal ends the meal at once instead of animating it.
void P007::initTool4() {
    _feederSprite = LayoutParts::sprite(sceneJson, "feeder");
    if (!_feederSprite) {
        return;
    }
    makeToolTouchable(_feederSprite);
    addToolHandlers(_feederSprite, "Common:pickRight", &P007::tool4TouchAble, &P007::tool4WillMoveTo, &P007::tool4TouchEnd);

    addMouthToolRecord(_feederSprite, LayoutParts::sprite(sceneJson, "feeder_s"));

    _feederSkeleton = LayoutParts::skeleton(sceneJson, "feederSkeleton");
    if (_feederSkeleton) {
        _feederSkeleton->setVisible(false);
        _feederSkeleton->setCompleteListener([this](int track, int loops) { feederSkeletonComplete(track, loops); });
    }
}

// ---- the feeder in hand

bool P007::tool4TouchAble(engine::Node*, RKTouchEvent*, const Vec2& point, const Vec2&) {
    tool07& record = *getToolFromVector(_feederSprite);
    _feederSprite->stopAllActions();
    controlOtherTool(_feederSprite, true, true);
    // _milkReady splits the touch in two. A full feeder is picked up, held 90 above the finger; an
    // empty one is not dragged but opens the milk close-up.
    if (_milkReady) {
        record.setShadowVisible(false);
        record.setToolHold(true);
        _feederSprite->runAction(engine::MoveTo::create(0.1f, point + Vec2(0, 90)));
        record.showSucceedSprite(false);
        return true;
    }
    // An empty feeder touched while a close-up is open must not open a second one. The touch is
    // accepted, and tool4WillMoveTo cancels it at the first move.
    if (frameDialog || frameJson) {
        enableAllTools();
        return true;
    }
    openMilkDialog();
    return false;
}

bool P007::tool4WillMoveTo(engine::Node* node, RKTouchEvent* event, const Vec2&, const Vec2&) {
    RKBase* tool = RKBase::convertToRKBase(node);
    engine::Touch* touch = event ? event->touch : nullptr;
    // An empty feeder cannot be carried to the mouth, so its drag ends here.
    if (!_milkReady) {
        if (tool) {
            tool->cancelThisTouch(touch);
        }
        return true;
    }
    tool07& record = *getToolFromVector(_feederSprite);
    // No meal starts while the baby sleeps or is already sucking. Suckel is set just below, so
    // further moves during this meal stop at this test as well.
    if (hasAnyStatus({Nipple, Sleep, Suckel}) || !meets(_feederSprite, record.getOneNormalBoneWorldRect("mouth", 60))) {
        return true;
    }
    addOneModelStatus(Suckel);
    if (_feederSkeleton) {
        // The skeleton is reused for every meal, so it is cleared of the pose the previous one
        // ended in.
        _feederSkeleton->stopAllAnimation();
        _feederSkeleton->setToSetupPose();
    }
    if (tool) {
        tool->cancelThisTouch(touch);
    }
    _feederSprite->setEnabled(false, true);
    endPrompt();
    // The sprite glides to where the skeleton stands, so that beginMeal can exchange one for the
    // other in place. Without a skeleton it stays where it was dropped.
    const Vec2 target = _feederSkeleton ? _feederSkeleton->getPosition() : _feederSprite->getPosition();
    _feederSprite->stopAllActions();
    _feederSprite->runAction(engine::Sequence::create(engine::MoveTo::create(0.3f, target),
                                                      engine::CallFunc::create([this] { beginMeal(); })));
    return true;
}

// Released away from the mouth, the feeder flies home in 0.3 seconds and is handed to
// toolBackAtRest on arrival, still full.
void P007::tool4TouchEnd(engine::Node*, RKTouchEvent*, const Vec2&, const Vec2&) {
    _feederSprite->stopAllActions();
    _feederSprite->runAction(engine::Sequence::create(
        engine::MoveTo::create(0.3f, _feederSprite->getSavedPosition()),
        engine::CallFunc::create([this] { toolBackAtRest(*getToolFromVector(_feederSprite)); })));
}

// ---- the meal

void P007::beginMeal() {
    // Goes straight to the way back, so that Suckel is still removed and the tools are enabled
    // again by endMeal.
    if (!_feederSkeleton) {
        RKLog::line("P007::beginMeal", "no feeding skeleton: the meal is over at once");
        feederBackAfterMeal();
        return;
    }
    _feederSprite->setVisible(false);
    _feederSkeleton->setVisible(true);
    _feederSkeleton->playAnimation("aniFeeder01", false, 0);
    _feederSkeleton->runAction(engine::Sequence::create(engine::DelayTime::create(kFirstGulp), engine::CallFunc::create([this] {
        _feederSkeleton->playAnimation("aniFeeder02", false, 0);
        safePlayAnimation("aniSuck2");
    })));
}

// Carries the meal from one animation to the next: 01 leads to 02, 02 to 03, and the end of 03
// hides the skeleton and sends the sprite home. Other animation names are ignored. If 03 never
// completed, endMeal would not run and Suckel would stay set.
void P007::feederSkeletonComplete(int trackIndex, int) {
    const std::string name = _feederSkeleton->getAnimationName(trackIndex);
    if (name == "aniFeeder01") {
        _feederSkeleton->playAnimation("aniFeeder02", false, 0);
    } else if (name == "aniFeeder02") {
        _feederSkeleton->playAnimation("aniFeeder03", false, 0);
    } else if (name == "aniFeeder03") {
        _feederSkeleton->setVisible(false);
        feederBackAfterMeal();
    }
}

// The sprite reappears where beginMeal hid it, now with the empty picture, and flies to its saved
// position. The meal is settled on arrival, not before.
void P007::feederBackAfterMeal() {
    _feederSprite->stopAllActions();
    _feederSprite->loadSpriteTexture(kEmptyFeeder, false, true);
    _feederSprite->setVisible(true);
    _feederSprite->runAction(engine::Sequence::create(engine::MoveTo::create(0.3f, _feederSprite->getSavedPosition()),
                                                      engine::CallFunc::create([this] { endMeal(); })));
}

// Leaves the feeder as it was before the milk was made: with _milkReady false, the next touch
// opens the milk close-up again. The meal also stains the baby and leaves at most 5 seconds on the
// diaper countdown.
void P007::endMeal() {
    tool07& record = *getToolFromVector(_feederSprite);
    addMilkStains();
    afterDrinkMilkUpSetDirtyTime();
    removeModelStatus(Suckel);
    _milkReady = false;
    // Replaces the shadow that milkDialogClose loaded for the full feeder.
    if (RKSprite* shadow = record.getShadow()) {
        shadow->loadSpriteTexture(kCoveredShadow, false, true);
    }
    record.setShadowVisible(true);
    record.setToolHold(false);
    awardStar(record, "start_4");
    record.showSucceedSprite(true);
    resetNextCryTime();
    // A joy already playing is left to finish and is not started over.
    if (!isJoyPlaying()) {
        playRandomJoy();
    }
    enableAllTools();
}
