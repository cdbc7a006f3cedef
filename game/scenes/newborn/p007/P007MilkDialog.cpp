// The milk close-up: the lids come off by themselves, the player carries the spoon to the jar, and from
// there the spoonful goes into the bottle, the water turns into milk, the lids go on and the close-up
// closes itself with the feeder full.
#include "game/scenes/newborn/p007/P007.h"

#include "engine/actions/Actions.h"
#include "engine/events/Touch.h"
#include "framework/layout/RKLayerJson.h"
#include "framework/layout/RKSkeletonAnimation.h"
#include "framework/nodes/KVModalDialog.h"
#include "framework/nodes/RKSprite.h"
#include "framework/nodes/RKTouchEvent.h"
#include "framework/platform/RKLog.h"
#include "game/shell/LayoutParts.h"

#include <algorithm>
#include <utility>

using engine::Vec2;

namespace {

// The file names of the two nursery close-ups are crossed: the milk's is the "Diapers" one.
constexpr const char* kMilkDialogFile = "game/json/P007_Diapers.json";
// Loaded in milkDialogClose after a completed close-up; feederBackAfterMeal swaps it for the empty
// one.
constexpr const char* kFullFeeder = "game/P007/feeder/feeder003.png";
constexpr const char* kMilkShadow = "game/p007/feeder/feederShadow_milk.png";
constexpr const char* kSpoonFull = "game/P007/spoonEmpty/spoonFull.png";
constexpr const char* kSpoonEmpty = "game/P007/spoonEmpty/spoonEmpty.png";
// Rotation of the spoon while it is carried to the jar and on its way back from the bottle.
constexpr float kSpoonTilt = -60.0f;

} // namespace

// The feeder is disabled for as long as the close-up lasts. Both ways out, the failure below and
// milkDialogClose, call enableAllTools.
void P007::openMilkDialog() {
    _feederSprite->setEnabled(false, true);
    // Cleared beforehand, so that the test below speaks for this attempt alone.
    frameDialog = nullptr;
    frameJson = nullptr;
    showFrameTopOfScene(kMilkDialogFile, 150);
    endPrompt();
    if (!frameDialog) {
        RKLog::line("P007::openMilkDialog", std::string("cannot show ") + kMilkDialogFile + ": the feeder stays empty");
        frameJson = nullptr;
        enableAllTools();
        return;
    }
    // The records must exist before milkDialogShown runs, because lifting the lids looks them up
    // by key.
    milkDialogSetting();
    frameDialog->setOnDialogShown([this](KVModalDialog* dialog) { milkDialogShown(dialog); });
    frameDialog->setOnDialogClose([this](KVModalDialog* dialog) { milkDialogClose(dialog); });
    Common::sound.play("Common:windowIn");
}

// Collects the nodes of the close-up. A lid or spoon is recorded only together with its shadow;
// the later steps look it up by key and cope with its absence. The pointers belong to the dialog's
// layout and are dropped in milkDialogClose.
void P007::milkDialogSetting() {
    if (!frameDialog || !frameJson) {
        return;
    }
    _tool4Sprites.clear();
    for (const char* key : {"jarLid", "feederLid", "spoon"}) {
        RKSprite* sprite = LayoutParts::sprite(frameJson.get(), key);
        RKSprite* shadow = LayoutParts::sprite(frameJson.get(), std::string(key) + "_s");
        if (sprite && shadow) {
            _tool4Sprites.push_back({key, sprite, shadow});
        }
    }
    // A lid that is still on casts no shadow on the table; liftLid shows it when the lid lands.
    for (const char* lid : {"jarLid", "feederLid"}) {
        if (tool4Sprite* record = getTool4SpriteByKey(lid)) {
            record->shadow->setVisible(false);
        }
    }
    _milkArrow = LayoutParts::sprite(frameJson.get(), "arrow");
    _feederWater = LayoutParts::sprite(frameJson.get(), "feederWater");
    _feederMilk = LayoutParts::sprite(frameJson.get(), "feederMilk");
    _feederKeli = LayoutParts::sprite(frameJson.get(), "feederKeli");
    for (RKSprite* hidden : {_milkArrow, _feederKeli, _feederMilk}) {
        setVisibleWithNode(hidden, false);
    }
    _spoonSkeleton = LayoutParts::skeleton(frameJson.get(), "spoonSkeleton");
    if (_spoonSkeleton) {
        _spoonSkeleton->setVisible(false);
        _spoonSkeleton->setCompleteListener([this](int track, int loops) { tool4SpoonSkeletonComplete(track, loops); });
    }
    _dialogTaskDone = false;
}

// Null if the piece was not recorded. The pointer leads into _tool4Sprites and is valid until that
// list changes.
P007::tool4Sprite* P007::getTool4SpriteByKey(const std::string& key) {
    auto found = std::find_if(_tool4Sprites.begin(), _tool4Sprites.end(), [&key](const tool4Sprite& t) { return t.key == key; });
    return found == _tool4Sprites.end() ? nullptr : &*found;
}

// Fades out and in over 2 seconds without end. Stopping it can leave the node half faded, so
// whoever starts it again has to reset the opacity first, as tool4SpoonTouch does.
void P007::blinkForever(RKSprite* node) {
    node->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::FadeOut::create(1.0f), engine::FadeIn::create(1.0f))));
}

// ---- the lids come off, the spoon is free

void P007::milkDialogShown(KVModalDialog*) {
    if (!Common::sound.isPlaying("P007:voice29")) {
        Common::sound.play("P007:voice27");
    }
    Common::sound.play("P007:coverUp");
    // Each step starts the next from its callback: the jar's lid lands, then the feeder's lid
    // rises, and once that is down the spoon can be taken.
    liftLid("jarLid", Vec2(0, 8), [this] {
        Common::sound.play("P007:open");
        liftLid("feederLid", Vec2(0, 45), [this] { freeSpoon(); });
    });
}

// Moves a lid beside its container and then calls the next step. A missing lid calls it straight
// away, so the chain does not stop there.
void P007::liftLid(const char* key, const Vec2& raise, std::function<void()> then) {
    tool4Sprite* lid = getTool4SpriteByKey(key);
    if (!lid) {
        then();
        return;
    }
    RKSprite* shadow = lid->shadow;
    lid->sprite->stopAllActions();
    // Must come before the move: it records the closed position, which putLidOn uses to bring the
    // lid back.
    lid->sprite->saveCurrentProperties();
    // The lid's place on the table is given by its shadow: a shadow at (300, 100) with a raise of
    // (0, 45) puts the lid at (300, 145).
    lid->sprite->runAction(engine::Sequence::create(engine::MoveTo::create(0.8f, shadow->getPosition() + raise),
                                                    engine::CallFunc::create([shadow, then = std::move(then)] {
                                                        shadow->setVisible(true);
                                                        then();
                                                    })));
}

// The spoon receives its touch handlers here and not in milkDialogSetting, so it cannot be picked
// up before both lids are off.
void P007::freeSpoon() {
    if (_milkArrow) {
        _milkArrow->setVisible(true);
        blinkForever(_milkArrow);
    }
    tool4Sprite* spoon = getTool4SpriteByKey("spoon");
    if (!spoon) {
        return;
    }
    RKSprite* sprite = spoon->sprite;
    // The saved place, rotation and drawing order are what the spoon returns to, after a missed
    // drop as well as after pouring.
    sprite->saveCurrentProperties();
    sprite->setMoveAble(true);
    sprite->setRelativeMove(true);
    sprite->noClickMoveEffect();
    sprite->setOnTouchAble([this](engine::Node* n, RKTouchEvent* e) { return tool4SpoonTouch(n, e); });
    sprite->setOnWillMoveTo([this](engine::Node* n, RKTouchEvent* e) { return tool4SpoonMove(n, e); });
    sprite->setOnTouchEnded([this](engine::Node* n, RKTouchEvent* e) { tool4SpoonEnd(n, e); });
}

// ---- the spoon in hand

bool P007::tool4SpoonTouch(engine::Node*, RKTouchEvent* event) {
    tool4Sprite* spoon = getTool4SpriteByKey("spoon");
    if (!spoon) {
        return false;
    }
    Common::sound.play("Common:pickRight");
    spoon->sprite->stopAllActions();
    spoon->shadow->setVisible(false);
    // Without a touch the spoon's own position stands in for the finger's.
    const Vec2 location = event && event->touch ? event->touch->getLocation() : spoon->sprite->getPositionWorld();
    // The spoon hangs to the lower left of the finger: a touch at (400, 300) in its parent's space
    // moves it to (350, 220).
    const Vec2 point = spoon->sprite->getParent()->convertToNodeSpace(location) - Vec2(50, 80);
    spoon->sprite->runAction(
        engine::Spawn::create(engine::MoveTo::create(0.1f, point), engine::RotateTo::create(0.1f, kSpoonTilt)));
    RKSprite* jar = LayoutParts::sprite(frameJson.get(), "jarBack");
    // The arrow now points out the jar instead of the spoon. Its fade is restarted from full
    // opacity, since it may have been stopped half way.
    if (_milkArrow && jar) {
        _milkArrow->setPosition(jar->getPosition() + Vec2(-80, 30));
        _milkArrow->stopAllActions();
        _milkArrow->setOpacity(255);
        _milkArrow->setVisible(true);
        blinkForever(_milkArrow);
    }
    return true;
}

// The jar's opening: a band over the jar's upper half, 0.8 of its width, starting 50 above its position.
bool P007::tool4SpoonMove(engine::Node*, RKTouchEvent* event) {
    tool4Sprite* spoon = getTool4SpriteByKey("spoon");
    RKSprite* jar = LayoutParts::sprite(frameJson.get(), "jarBack");
    if (!spoon || !jar) {
        return true;
    }
    const Vec2 world = jar->getPositionWorld();
    const engine::Size size = jar->getContentSize();
    // For a jar at (500, 200) measuring 200 by 240 the band runs from x 420 to 580 and from y 250
    // to 370.
    const engine::Rect opening(world.x - 0.4f * size.width, world.y + 50, 0.8f * size.width, size.height / 2);
    if (!meets(spoon->sprite, opening)) {
        return true;
    }
    hideHintNode(_milkArrow);
    spoon->sprite->cancelThisTouch(event ? event->touch : nullptr);
    // From here the rest runs by itself, so the spoon no longer takes touches that could break
    // into the sequence.
    spoon->sprite->setEnabled(false, true);
    spoon->sprite->stopAllActions();
    dipSpoon(spoon->sprite);
    return true;
}

// Takes the spoon into the jar, fills it, lifts it out and carries it over the bottle. It relies
// on the jar being present, which tool4SpoonMove has checked. mixMilk follows 3.7 seconds after
// the start: 0.3, 0.8, 0.8 and 1.0 of movement, then 0.8 of pouring.
void P007::dipSpoon(RKSprite* spoon) {
    RKSprite* jar = LayoutParts::sprite(frameJson.get(), "jarBack");
    RKSprite* jarIn = frameJson->getSubSprite("jarIn");
    // Drawing order that puts the spoon level with the jar's inner part while it dips; without
    // that part, one step above the jar. tool4SpoonSkeletonComplete restores the old order.
    const int insideZ = jarIn ? jarIn->getLocalZOrder() : jar->getLocalZOrder() + 1;
    const Vec2 overFeeder = _spoonSkeleton ? _spoonSkeleton->getPosition() : spoon->getSavedPosition();
    spoon->runAction(engine::Sequence::create(
        engine::MoveTo::create(0.3f, jar->getPosition() + Vec2(0, 80)), engine::CallFunc::create([spoon, insideZ] {
            spoon->setLocalZOrder(insideZ);
            Common::sound.play("P007:spoon01");
        }),
        engine::MoveBy::create(0.8f, Vec2(0, -100)), engine::CallFunc::create([spoon] {
            // At the lowest point, the spoon is straightened and gets its full picture, so it
            // comes up loaded.
            spoon->setRotation(spoon->getSavedRotation());
            spoon->loadSpriteTexture(kSpoonFull, false, true);
        }),
        engine::MoveBy::create(0.8f, Vec2(0, 100)), engine::MoveTo::create(1.0f, overFeeder),
        engine::CallFunc::create([this, spoon] {
            // Without the skeleton there is no pouring to show, but the sequence goes on and the
            // milk is still mixed.
            if (!_spoonSkeleton) {
                return;
            }
            spoon->setVisible(false);
            _spoonSkeleton->setVisible(true);
            _spoonSkeleton->playAnimation("aniSpoon_full", false, 0);
            Common::sound.play("P007:spoon02");
        }),
        engine::DelayTime::create(0.8f), engine::CallFunc::create([this] { mixMilk(); })));
}

// ---- the milk

void P007::mixMilk() {
    // The water takes 2.5 seconds to vanish, which matches the milk: pourMilk starts after 0.5,
    // waits 0.5 and fades in for 1.5.
    if (_feederWater) {
        _feederWater->runAction(engine::FadeOut::create(2.5f));
    }
    // If this picture is missing the milk starts right away, so the chain to the lids is not
    // broken.
    if (!_feederKeli) {
        pourMilk();
        return;
    }
    _feederKeli->stopAllActions();
    // Made transparent before it is shown, otherwise it would flash at full strength before the
    // fade begins.
    _feederKeli->setOpacity(0);
    _feederKeli->setVisible(true);
    _feederKeli->runAction(engine::Sequence::create(engine::FadeIn::create(0.5f), engine::CallFunc::create([this] { pourMilk(); }),
                                                    engine::DelayTime::create(1.5f), engine::FadeOut::create(0.5f)));
}

// The lids are closed once the milk is fully visible, or immediately if there is no milk picture.
void P007::pourMilk() {
    if (!_feederMilk) {
        closeMilkLids();
        return;
    }
    _feederMilk->stopAllActions();
    _feederMilk->setOpacity(0);
    _feederMilk->setVisible(true);
    _feederMilk->runAction(engine::Sequence::create(engine::DelayTime::create(0.5f), engine::FadeIn::create(1.5f),
                                                    engine::CallFunc::create([this] { closeMilkLids(); })));
}

// Counterpart of liftLid: the lid returns to the position saved there, and the next step follows
// when it arrives. A missing lid again just passes control on.
void P007::putLidOn(const char* key, std::function<void()> then) {
    tool4Sprite* lid = getTool4SpriteByKey(key);
    if (!lid) {
        then();
        return;
    }
    lid->sprite->stopAllActions();
    // The shadow goes as the lid rises from the table, before the move starts.
    lid->shadow->setVisible(false);
    lid->sprite->runAction(engine::Sequence::create(engine::MoveTo::create(0.5f, lid->sprite->getSavedPosition()),
                                                    engine::CallFunc::create(std::move(then))));
}

// Closes the jar first and the feeder second, then leaves the finished bottle in view for a
// second. The flag is set before close, as milkDialogClose reads it to decide whether the feeder
// is full.
void P007::closeMilkLids() {
    putLidOn("jarLid", [this] {
        Common::sound.play("P007:coverUp");
        putLidOn("feederLid", [this] {
            Common::sound.play("P007:open");
            if (!frameDialog) {
                return;
            }
            frameDialog->runAction(engine::Sequence::create(engine::DelayTime::create(1.0f), engine::CallFunc::create([this] {
                _dialogTaskDone = true;
                frameDialog->stopAllActions();
                frameDialog->close(KVModalDialog::CLOSE_WITH_SHOW_TYPE);
            })));
        });
    });
}

// Runs when the pouring animation ends, independently of the mixing, which goes by its own timing.
// The empty spoon takes the skeleton's place and glides home; it stays disabled, so each close-up
// allows one successful spoonful.
void P007::tool4SpoonSkeletonComplete(int trackIndex, int) {
    tool4Sprite* spoon = getTool4SpriteByKey("spoon");
    if (!spoon || _spoonSkeleton->getAnimationName(trackIndex) != "aniSpoon_full") {
        return;
    }
    RKSprite* sprite = spoon->sprite;
    RKSprite* shadow = spoon->shadow;
    sprite->setRotation(kSpoonTilt);
    // Undoes the drawing order that dipSpoon set, so the spoon lies above or below the other
    // pieces as before.
    sprite->restoreSavedZOrder();
    sprite->loadSpriteTexture(kSpoonEmpty, false, true);
    sprite->setVisible(true);
    _spoonSkeleton->setVisible(false);
    sprite->runAction(engine::Sequence::create(engine::MoveTo::create(0.3f, sprite->getSavedPosition()),
                                               engine::CallFunc::create([sprite, shadow] {
                                                   sprite->setRotation(0);
                                                   shadow->setVisible(true);
                                               })));
}

// Released short of the jar, the spoon returns to its place and rotation and can be picked up
// again. Its shadow comes back on landing; the arrow stays hidden until the next touch.
void P007::tool4SpoonEnd(engine::Node*, RKTouchEvent*) {
    tool4Sprite* spoon = getTool4SpriteByKey("spoon");
    if (!spoon) {
        return;
    }
    RKSprite* shadow = spoon->shadow;
    spoon->sprite->stopAllActions();
    spoon->sprite->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::MoveTo::create(0.3f, spoon->sprite->getSavedPosition()),
                              engine::RotateTo::create(0.3f, spoon->sprite->getSavedRotation())),
        engine::CallFunc::create([shadow] { shadow->setVisible(true); })));
    hideHintNode(_milkArrow);
}

// ---- closing, by itself or early

void P007::milkDialogClose(KVModalDialog*) {
    // Pending actions are stopped first. Their callbacks would otherwise carry on with the next
    // lid or the milk after the records and pointers below have been cleared.
    for (const tool4Sprite& record : _tool4Sprites) {
        record.sprite->stopAllActions();
        record.shadow->stopAllActions();
    }
    for (engine::Node* node : std::initializer_list<engine::Node*>{_milkArrow, _feederWater, _feederMilk, _spoonSkeleton, _feederKeli}) {
        if (node) {
            node->stopAllActions();
        }
    }
    frameDialog = nullptr;
    frameJson = nullptr;
    // The close-up's nodes go with it shortly: nothing here may reach them any more.
    _tool4Sprites.clear();
    _milkArrow = _feederWater = _feederMilk = _feederKeli = nullptr;
    _spoonSkeleton = nullptr;
    // Only a completed close-up fills the feeder. After an early one _milkReady stays false, and
    // the next touch on the feeder begins again from the lids.
    if (_dialogTaskDone) {
        _milkReady = true;
        _feederSprite->loadSpriteTexture(kFullFeeder, false, true);
        if (RKSprite* shadow = getToolFromVector(_feederSprite)->getShadow()) {
            shadow->loadSpriteTexture(kMilkShadow, false, true);
        }
        createEmmiterAtWorldVec2(SPARKLE, _feederSprite->getPositionWorld(), "");
    }
    _dialogTaskDone = false;
    // Ends the disabling done by openMilkDialog, whether or not the milk was finished.
    enableAllTools();
    Common::sound.play("Common:windowOut");
    // The hint started by milkDialogShown may still be speaking when the player closes early.
    Common::sound.stop("P007:voice27");
}
