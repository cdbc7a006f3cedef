// The diaper: it gets dirty on a countdown; dropped on the baby it opens a close-up where the player
// pulls the four tabs, then the clean diaper goes on and the dirty one flies away.
#include "game/scenes/newborn/p007/P007.h"

#include "engine/actions/Actions.h"
#include "engine/events/Touch.h"
#include "framework/layout/RKLayerJson.h"
#include "framework/layout/RKSkeletonAnimation.h"
#include "framework/nodes/KVModalDialog.h"
#include "framework/nodes/RKSprite.h"
#include "framework/nodes/RKTouchEvent.h"
#include "framework/platform/RKLog.h"
#include "framework/platform/RKUtils.h"
#include "game/shell/LayoutParts.h"

#include <algorithm>
#include <cstdio>

using engine::Vec2;

namespace {

// Key of the countdown's timer. Starting and stopping both go through it, so stopUpdateDiaper
// needs no other handle on the running countdown.
constexpr const char* kDiaperTimer = "updateDirtyDiaper";
constexpr const char* kDialogFile = "game/json/p007_milk.json";
constexpr const char* kLooseClean = "game/P007/diaper/diaperOFF_Clean.png";
constexpr const char* kLooseDirty = "game/P007/diaper/diaperOFF_Dirty.png";
// Seconds until the diaper gets dirty. The same span is loaded again by resetUpdateDiaper and
// after each expiry in updateDirtyDiaper.
constexpr float kDirtyDelay = 30.0f;
// Upper limit in seconds for what is left of the countdown once a meal has ended.
constexpr float kDirtyAfterMeal = 5.0f;
// Tabs are numbered from 1 to this in the layout, and allDiaperCornersOpen wants exactly this many
// usable ones.
constexpr int kTabCount = 4;
// How far above its saved position the quilt must be before it is first slid back, ahead of the
// diaper.
constexpr float kQuiltInTheWay = 10.0f;

// Builds the layout key of one tab picture: tab 2, picture 3 gives "c002_003". Both numbers are
// expected to be single digits, which keeps the key well within the 16 characters.
std::string tabKey(int tab, int picture) {
    char key[16];
    std::snprintf(key, sizeof key, "c00%d_00%d", tab, picture);
    return key;
}

} // namespace

// Without a diaper in the layout nothing is registered and no countdown starts, so the diaper
// never gets dirty. Otherwise the handlers are installed and the record pushed in this one call,
// which is why the handlers can look the record up without testing for null.
void P007::initTool2() {
    _diaperSprite = LayoutParts::sprite(sceneJson, "diaper");
    if (!_diaperSprite) {
        return;
    }
    makeToolTouchable(_diaperSprite);
    addToolHandlers(_diaperSprite, "Common:pickRight", &P007::tool2TouchAble, &P007::tool2WillMoveTo, &P007::tool2TouchEnd);
    _diaperOffSprite = addTargetPicture(kLooseClean, _holdZOrder);

    tool07 record;
    record.setMainTool(_diaperSprite);
    record.setModelSkeleton(_baby);
    record.setShadow(LayoutParts::sprite(sceneJson, "diaper_s"));
    record.setTargetTimes(1);
    record.addNormalSlotToVector(DIAPER_SLOT);
    record.setHoldZoder(_holdZOrder);
    record.setNormalWaitInfoSprite(_firstArrow);
    record.setNormalWaitInfoTime(3.0f);
    _tools.push_back(record);
    // Has to follow the push_back: the reset finds the record through _tools to put the clean
    // image on the baby, and would skip that step if the record were not there yet.
    resetUpdateDiaper();
}

// ---- the countdown

void P007::resetUpdateDiaper() {
    // The running timer goes before the new one is scheduled under the same key, so a restart
    // leaves one countdown and not two.
    unschedule(kDiaperTimer);
    if (tool07* diaper = getToolFromVector(_diaperSprite)) {
        diaper->setOneNormalSlotImage(DIAPER_SLOT, CLEAN_DIAPER_IMAGE);
    }
    _dirtyDiaperTime = kDirtyDelay;
    schedule([this](float dt) { updateDirtyDiaper(dt); }, kDiaperTimer);
}

void P007::stopUpdateDiaper() { unschedule(kDiaperTimer); }

// A meal can bring the next dirty diaper closer but never postpone it: with 20 seconds left the
// countdown drops to 5, with 3 left it stays at 3.
void P007::afterDrinkMilkUpSetDirtyTime() { _dirtyDiaperTime = std::min(_dirtyDiaperTime, kDirtyAfterMeal); }

// Runs on each tick of the timer. While the baby has Sleep or QuiteOn the time is not reduced, so
// the countdown pauses and later goes on from the same value. It expires below zero; exactly zero
// waits for one more tick.
void P007::updateDirtyDiaper(float dt) {
    if (hasAnyStatus({Sleep, QuiteOn})) {
        return;
    }
    _dirtyDiaperTime -= dt;
    if (_dirtyDiaperTime >= 0) {
        return;
    }
    // If the diaper is already dirty, an expiry just restarts the countdown: the status is not
    // added twice and the sounds are not repeated.
    if (!hasStatus(DirtyDiaper)) {
        addOneModelStatus(DirtyDiaper);
        Common::sound.play("P007:durty");
        // The spoken hint gives way to voice29, so the two do not talk over each other.
        if (!Common::sound.isPlaying("P007:voice29")) {
            Common::sound.play("P007:voice26");
        }
    }
    _dirtyDiaperTime = kDirtyDelay;
}

// ---- the diaper in hand

bool P007::tool2TouchAble(engine::Node*, RKTouchEvent*, const Vec2& point, const Vec2&) {
    tool07& record = *getToolFromVector(_diaperSprite);
    // Stops a flight home that may still be running, which would otherwise compete with the move
    // to the finger.
    _diaperSprite->stopAllActions();
    record.setShadowVisible(false);
    record.setToolHold(true);
    // The diaper is held 45 above the touch point so the finger does not cover it: a touch at
    // (200, 300) brings it to (200, 345).
    _diaperSprite->runAction(engine::MoveTo::create(0.1f, point + Vec2(0, 45)));
    record.showSucceedSprite(false);
    return true;
}

// Called while the diaper is dragged. The drop counts when the baby's diaper is dirty, no close-up
// is open and the diaper meets the slot's rectangle; failing one of these, the drag simply goes
// on. Carrying a clean diaper over a clean baby therefore does nothing.
bool P007::tool2WillMoveTo(engine::Node* node, RKTouchEvent* event, const Vec2&, const Vec2&) {
    tool07& record = *getToolFromVector(_diaperSprite);
    const bool hit = hasStatus(DirtyDiaper) && !frameDialog && !frameJson &&
                     meets(_diaperSprite, record.getOneNormalSlotWorldRect(DIAPER_SLOT, 60));
    if (!hit) {
        return true;
    }
    endPrompt();
    if (RKBase* tool = RKBase::convertToRKBase(node)) {
        // Takes the diaper away from the finger, since from here on scripted moves carry it.
        tool->cancelThisTouch(event ? event->touch : nullptr);
    }
    record.setEnable(false);
    // Besides uncovering the baby this lets updateDirtyDiaper count again, as QuiteOn is one of
    // the two statuses that pause it.
    removeModelStatus(QuiteOn);
    // With a saved height of 100, a quilt at 110 or more first slides back for 0.3 seconds and the
    // diaper follows in the callback. At 109 the diaper sets off at once.
    if (_quiltSprite && _quiltSprite->getPositionY() - _quiltSprite->getSavedPosition().y >= kQuiltInTheWay) {
        _quiltSprite->stopAllActions();
        _quiltSprite->runAction(engine::Sequence::create(engine::MoveTo::create(0.3f, _quiltSprite->getSavedPosition()),
                                                         engine::CallFunc::create([this] { moveDiaperOntoBaby(); })));
    } else {
        moveDiaperOntoBaby();
    }
    return true;
}

// The slot is known in world coordinates while MoveTo works in those of the diaper's parent, hence
// the conversion. It is taken once, at the start, so the target does not follow the baby during
// the 0.3 seconds.
void P007::moveDiaperOntoBaby() {
    const Vec2 slot = _diaperSprite->getParent()->convertToNodeSpace(_baby->getSlotWorldPosition(DIAPER_SLOT));
    _diaperSprite->stopAllActions();
    _diaperSprite->runAction(engine::Sequence::create(engine::MoveTo::create(0.3f, slot), engine::CallFunc::create([this] {
        // Hidden first, so the jump back to the saved position is not seen. Until the close-up
        // ends, the diaper waits there unseen.
        _diaperSprite->setVisible(false);
        _diaperSprite->restoreSavedPosition(0);
        openDiaperDialog();
    })));
}

void P007::tool2TouchEnd(engine::Node*, RKTouchEvent*, const Vec2&, const Vec2&) { diaperBackAtRest(0.3f); }

// Shared way home for a plain release, a close-up that could not be shown and one closed before
// all tabs were open. In the last two cases moveDiaperOntoBaby has hidden the diaper, so it must
// be made visible again here.
void P007::diaperBackAtRest(float duration) {
    _diaperSprite->stopAllActions();
    _diaperSprite->setVisible(true);
    _diaperSprite->runAction(engine::Sequence::create(
        engine::MoveTo::create(duration, _diaperSprite->getSavedPosition()),
        engine::CallFunc::create([this] { toolBackAtRest(*getToolFromVector(_diaperSprite)); })));
}

// ---- the close-up

void P007::openDiaperDialog() {
    // Both are cleared before the attempt, so the test after it tells whether this call produced a
    // dialog and cannot be misled by an earlier one.
    frameDialog = nullptr;
    frameJson = nullptr;
    showFrameTopOfScene(kDialogFile, 150);
    if (!frameDialog) {
        RKLog::line("P007::openDiaperDialog", std::string("cannot show ") + kDialogFile + ": the diaper goes back");
        frameJson = nullptr;
        diaperBackAtRest(0.3f);
        return;
    }
    // Called directly and not installed as a callback: the tabs are ready before openDiaperDialog
    // returns.
    diaperDialogShown(nullptr);
    frameDialog->setOnDialogClose([this](KVModalDialog* dialog) { diaperDialogClose(dialog); });
    Common::sound.play("Common:windowIn");
}

void P007::diaperDialogShown(KVModalDialog*) {
    _diaperCorners.clear();
    for (int tab = 1; tab <= kTabCount; ++tab) {
        diaperCorner corner{LayoutParts::sprite(frameJson.get(), tabKey(tab, 1)),
                            LayoutParts::sprite(frameJson.get(), tabKey(tab, 2)),
                            LayoutParts::sprite(frameJson.get(), tabKey(tab, 3)), false};
        // A tab needs all three pictures, since opening it touches each of them. One that is left
        // out also keeps the list short of kTabCount, so the close-up cannot count as finished.
        if (!corner.opened || !corner.flap || !corner.hint) {
            RKLog::line("P007::diaperDialogShown", "tab " + std::to_string(tab) + " is incomplete: left out");
            continue;
        }
        corner.opened->setVisible(false);
        corner.flap->setVisible(true);
        corner.flap->setMoveEffect(false);
        corner.flap->setOnTouchAble([this](engine::Node* n, RKTouchEvent* e) { return diaperCornerTouchAble(n, e); });
        corner.flap->setOnWillMoveTo([this](engine::Node* n, RKTouchEvent* e) { return diaperCornerWillMoveTo(n, e); });
        corner.flap->setOnTouchEnded([this](engine::Node* n, RKTouchEvent* e) { diaperCornerTouchEnd(n, e); });
        // The hint blinks in a 1.6 second cycle until openDiaperCorner stops it.
        corner.hint->runAction(engine::RepeatForever::create(
            engine::Sequence::create(engine::FadeOut::create(0.8f), engine::FadeIn::create(0.8f))));
        _diaperCorners.push_back(corner);
    }
    setVisibleWithNode(frameJson->getSubSprite("frame"), false);
    // Not done until the last tab is open; closing the dialog before that counts as giving up.
    _dialogTaskDone = false;
}

// Accepts every touch, because the tab is opened from the move handler that follows.
bool P007::diaperCornerTouchAble(engine::Node*, RKTouchEvent*) { return true; }

// Nothing to put back: the tab handlers do not move the flap, they only swap it for the opened
// picture.
void P007::diaperCornerTouchEnd(engine::Node*, RKTouchEvent*) {}

// Finds the tab by any of its three pictures. The pointer leads into _diaperCorners and must not
// be kept beyond a change of that list.
diaperCorner* P007::getOneDiaperCornerByNode(engine::Node* node) {
    auto found = std::find_if(_diaperCorners.begin(), _diaperCorners.end(), [node](const diaperCorner& c) {
        return c.flap == node || c.opened == node || c.hint == node;
    });
    return found == _diaperCorners.end() ? nullptr : &*found;
}

// A tab opens once the finger has gone half the flap's width beyond its centre, outwards; both are
// compared in world space, so the dialog's place and scale do not matter.
bool P007::diaperCornerWillMoveTo(engine::Node* node, RKTouchEvent* event) {
    diaperCorner* corner = getOneDiaperCornerByNode(node);
    if (!corner || !event || !event->touch || corner->done) {
        return false;
    }
    const float touchX = event->touch->getLocation().x;
    const float flapX = corner->flap->getPositionWorld().x;
    const float halfWidth = corner->flap->getContentRectInWorld().size.width / 2;
    // The side on which the opened picture lies decides which way is outwards. For a flap centred
    // at x 300 and 80 wide, one opening to the right needs a touch at 340 or beyond, one opening
    // to the left at 260 or less.
    const bool opensRight = corner->opened->getPositionWorld().x > flapX;
    if (opensRight ? touchX >= flapX + halfWidth : touchX <= flapX - halfWidth) {
        corner->flap->cancelThisTouch(event->touch);
        openDiaperCorner(*corner);
    }
    return false;
}

// Swaps the flap for the opened picture and ends its blinking hint. The tab is marked done before
// the check of all tabs, otherwise the last one would not count itself and the dialog would stay
// open.
void P007::openDiaperCorner(diaperCorner& corner) {
    Common::sound.play("P007:nappy");
    corner.flap->setEnabled(false, true);
    corner.flap->setVisible(false);
    corner.opened->setVisible(true);
    corner.hint->stopAllActions();
    corner.hint->setVisible(false);
    corner.done = true;
    if (!allDiaperCornersOpen() || !frameDialog) {
        return;
    }
    // The opened diaper stays in view for 1.5 seconds. The flag is set before close because
    // diaperDialogClose reads it to choose between changing the diaper and sending it back.
    frameDialog->runAction(engine::Sequence::create(engine::DelayTime::create(1.5f), engine::CallFunc::create([this] {
        _dialogTaskDone = true;
        frameDialog->stopAllActions();
        frameDialog->close(KVModalDialog::CLOSE_WITH_SHOW_TYPE);
    })));
}

// The size is compared as well, because all_of is true for an empty list and would also accept
// three open tabs when the fourth was left out.
bool P007::allDiaperCornersOpen() const {
    return _diaperCorners.size() == static_cast<std::size_t>(kTabCount) &&
           std::all_of(_diaperCorners.begin(), _diaperCorners.end(), [](const diaperCorner& c) { return c.done; });
}

// Reached by finishing and by closing early alike. The tab records point at nodes of the dialog's
// layout, so they are dropped along with it. The flag is cleared last, after it has picked the
// branch.
void P007::diaperDialogClose(KVModalDialog*) {
    Common::sound.play("Common:windowOut");
    frameDialog = nullptr;
    frameJson = nullptr;
    _diaperCorners.clear();
    if (_dialogTaskDone) {
        changeDiaper();
    } else {
        diaperBackAtRest(0.3f);
    }
    _dialogTaskDone = false;
}

// The clean diaper shrinks onto the baby, the dirty one jumps out beside it and flies off the right.
void P007::changeDiaper() {
    // No expiry may fall into the animation; finishDiaperChange starts the countdown afresh at the
    // end.
    stopUpdateDiaper();
    // Without the loose picture the change is completed at once, with no animation. The baby still
    // gets the clean image, through resetUpdateDiaper.
    if (!_diaperOffSprite) {
        finishDiaperChange();
        return;
    }
    engine::Node* parent = _diaperOffSprite->getParent();
    const Vec2 slotWorld = _baby->getSlotWorldPosition(DIAPER_SLOT);
    const Vec2 onBaby = parent->convertToNodeSpace(slotWorld) + Vec2(0, 60);
    // A full picture width beyond the right edge, level with the slot. With the visible area
    // starting at 0, 1000 wide and a picture of 120, that is world x 1120.
    const Vec2 away = parent->convertToNodeSpace(
        Vec2(visibleOrigin.x + visibleSize.width + _diaperOffSprite->getContentSize().width, slotWorld.y));
    _diaperOffSprite->stopAllActions();
    _diaperOffSprite->setPosition(onBaby);
    _diaperOffSprite->loadSpriteTexture(kLooseClean, false, true);
    _diaperOffSprite->setVisible(true);
    // One sprite plays both diapers: it shrinks for 1.5 seconds as the clean one, waits hidden for
    // 0.5 as it becomes the dirty one, then flies for 1.5. The tools come back after about 3.5
    // seconds.
    _diaperOffSprite->runAction(engine::Sequence::create(
        engine::ScaleTo::create(1.5f, 0), engine::CallFunc::create([this, onBaby] {
            _diaperOffSprite->setVisible(false);
            getToolFromVector(_diaperSprite)->setOneNormalSlotImage(DIAPER_SLOT, CLEAN_DIAPER_IMAGE);
            _diaperOffSprite->loadSpriteTexture(kLooseDirty, false, true);
            _diaperOffSprite->setPosition(onBaby + Vec2(80, 0));
            // The shrinking left the scale at 0; without this the dirty diaper would be shown but
            // have no size.
            _diaperOffSprite->setScale(1);
            createEmmiterAtWorldVec2(SPARKLE, _baby->getBoneWorldPosition(DIAPER_SLOT), "");
        }),
        engine::DelayTime::create(0.5f), engine::CallFunc::create([this] {
            _diaperOffSprite->setVisible(true);
            Common::sound.play("Common:subjectOut");
        }),
        engine::MoveTo::create(1.5f, away), engine::Hide::create(),
        engine::CallFunc::create([this] { finishDiaperChange(); })));
}

// Common end of the change, with or without the animation. It restarts the countdown, puts the
// tool back at its saved place without a flight, awards the star and takes the dirty status away.
void P007::finishDiaperChange() {
    resetUpdateDiaper();
    tool07& record = *getToolFromVector(_diaperSprite);
    _diaperSprite->stopAllActions();
    _diaperSprite->restoreSavedPosition(0);
    _diaperSprite->setVisible(true);
    record.setShadowVisible(true);
    enableAllTools();
    if (_diaperOffSprite) {
        _diaperOffSprite->loadSpriteTexture(kLooseClean, false, true);
    }
    awardStar(record, "start_2");
    record.showSucceedSprite(true);
    record.setToolHold(false);
    removeModelStatus(DirtyDiaper);
    // The baby shows no joy while asleep or busy with one of the two sucking statuses.
    if (!hasAnyStatus({Sleep, Suckel, Nipple})) {
        playRandomJoy();
    }
}
