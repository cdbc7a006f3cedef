/*
 * Runs the scene map, where icons joined by arrows show how far the player has come. Stored
 * progress is read while the layout is set up and decides which images turn dark, and the user tag
 * then carries that state to the click handler. A lit icon closes the curtain and starts a scene
 * change; a dark one makes the next playable icon pulse. On entrance the curtain opens and either
 * an unlock or a ripple over the icons follows, and on exit the progress is written back.
 */
#include "game/shell/P010.h"

#include "engine/actions/Actions.h"
#include "engine/app/Director.h"
#include "engine/core/WeakPtr.h"
#include "engine/storage/UserDefault.h"
#include "framework/layout/RKLayerJson.h"
#include "framework/layout/RKLayerJsonPreload.h"
#include "framework/layout/RKSkeletonAnimation.h"
#include "framework/nodes/RKSprite.h"
#include "framework/platform/RKLog.h"
#include "framework/platform/RKUtils.h"
#include "game/shell/Loading.h"
#include "game/shell/PLoader.h"
#include "game/shell/ProgressKeys.h"

#include <algorithm>

using engine::Vec2;

namespace {

// Icon user tags.
constexpr float kDark = 1;
// Tags are compared exactly, which works because 0 and 1 have exact float values.
constexpr float kLit = 0;

const PLoader sceneMapLoader(Common::SCENE_MAP, &P010::createScene, &P010::asyncLoadSceneResource);

std::string levelText(int level) { return RKUtils::stringAddInt("level", level, 1); }

// Loads the sprite's image with the first `from` in its name replaced by `to`.
void swapLevelImage(RKSprite* sprite, const std::string& from, const std::string& to) {
    std::string file = sprite->getSpriteFileName();
    // If the name does not contain the expected part, the old image stays and the mismatch is
    // logged.
    if (!RKUtils::replace(file, from.c_str(), to.c_str())) {
        RKLog::line("P010", "no " + from + " in " + file);
        return;
    }
    sprite->loadSpriteTexture(file, false, true);
}

} // namespace

engine::Scene* P010::createScene(void* data) { return createSceneWith<P010>(data); }

void P010::asyncLoadSceneResource() { RKLayerJsonPreload::getInstance()->asyncPreload(LAYOUT_FILE, nullptr, {}); }

bool P010::setUpScene() {
    if (!PBase::setUpScene()) {
        return false;
    }
    initSceneJson(LAYOUT_FILE);
    initWithEvent();
    return true;
}

void P010::initSceneJson(const std::string& file) {
    PBase::initSceneJson(file);
    engine::UserDefault* store = engine::UserDefault::getInstance();
    // With nothing stored, icon 1 is lit and everything from icon 2 and arrow 1 onwards is dark.
    _litCount = store->getIntegerForKey(ProgressKeys::LIGHT_SCENE_COUNT, 1);
    _frontier = store->getIntegerForKey(ProgressKeys::SCENE_NO, 1);
    _win = store->getBoolForKey(ProgressKeys::IS_WIN_ENTER_MAIN, false);

    // With a fresh unlock the newly reached icon and its arrow start dark and light up after the entrance.
    const int firstDarkIcon = std::max(1, _win ? _frontier : _frontier + 1);
    for (int scene = firstDarkIcon; scene <= SCENE_COUNT; ++scene) {
        if (RKSprite* icon = getSceneIcon(scene)) {
            darkeningSceneIcon(icon, scene);
        }
    }
    // Arrow n leads from icon n to icon n + 1, so arrows run one behind the icons: with _frontier
    // 4 the first dark one is 4, or 3 after a fresh unlock.
    const int firstDarkArrow = std::max(1, _win ? _frontier - 1 : _frontier);
    for (int arrow = firstDarkArrow; arrow <= ARROW_COUNT; ++arrow) {
        if (RKSprite* sprite = getArrow(arrow)) {
            darkeningSceneIcon(sprite, arrow);
        }
    }
}

// Gives null for a missing layout as well as for a missing sprite, and logs the second case.
// Callers skip null and go on with the rest.
RKSprite* P010::layoutSprite(const char* prefix, int number) const {
    if (!sceneJson) {
        return nullptr;
    }
    RKSprite* sprite = sceneJson->getSubSprite(RKUtils::stringAddInt(prefix, number, 3));
    if (!sprite) {
        RKLog::line("P010", std::string("no ") + prefix + " " + std::to_string(number));
    }
    return sprite;
}

RKSprite* P010::getSceneIcon(int scene) const {
    return scene >= 1 && scene <= SCENE_COUNT ? layoutSprite("scene", scene) : nullptr;
}

// Out-of-range numbers give null without a log line. showWinSceneIcon relies on this when the lit
// count is 1 and it asks for arrow 0.
RKSprite* P010::getArrow(int arrow) const {
    return arrow >= 1 && arrow <= ARROW_COUNT ? layoutSprite("arrow", arrow) : nullptr;
}

// Serves arrows as well as icons, since both use the same naming: the dark image carries "_1"
// after the level part of its name.
void P010::darkeningSceneIcon(RKSprite* sprite, int level) {
    if (!sprite) {
        return;
    }
    swapLevelImage(sprite, levelText(level), levelText(level) + "_1");
    sprite->noClickMoveEffect();
    sprite->setUserTag(kDark);
}

void P010::lightSceneIcon(RKSprite* sprite, int level) {
    if (!sprite) {
        return;
    }
    swapLevelImage(sprite, levelText(level) + "_1", levelText(level));
    sprite->defaultClickMoveEffect();
    sprite->setUserTag(kLit);
}

void P010::initWithEvent() {
    for (int scene = 1; scene <= SCENE_COUNT; ++scene) {
        if (RKSprite* icon = getSceneIcon(scene)) {
            // The tag is how the shared click handler learns which scene was chosen. Dark icons
            // are made clickable too, because they answer with a hint.
            icon->setTag(scene);
            icon->setClickAble(true);
            icon->setOnClick([this](engine::Node* node, RKTouchEvent* event) { scenenButtonOnClick(node, event); });
        }
    }
}

void P010::scenenButtonOnClick(engine::Node* node, RKTouchEvent*) {
    RKBase* icon = RKBase::convertToRKBase(node);
    // Stands before the sound, so a click refused here is silent as well.
    if (!icon || !RKUtils::canClick("", 1000)) {
        return;
    }
    Common::sound.play("Common:button02");
    // Icons that were never darkened carry no tag from this class; testing for "not dark" counts
    // them as lit.
    if (icon->getUserTag() != kDark) {
        // Disabled until the scene is left, so no second icon can be chosen while the curtain
        // closes.
        setLayoutEnabled(false);
        Common::sound.stop("Common:shine");
        // The number is copied out now, so the delayed step depends on neither the node nor the
        // map.
        const GameNumber scene = node->getTag();
        runAction(engine::Sequence::create(engine::CallFunc::create([this] { closeCurtain(); }),
                                           engine::DelayTime::create(CURTAIN_WAIT), engine::CallFunc::create([scene] {
                                               Loading::gotoScene(scene, nullptr, true);
                                           })));
        return;
    }
    // A hint: the scene to play next. After the last scene the count is 10 and there is no such icon.
    if (_litCount >= 1 && _litCount <= SCENE_COUNT) {
        if (RKSprite* next = getSceneIcon(_litCount)) {
            sceneIconScaleAni(next);
        }
    }
}

void P010::sceneIconScaleAni(RKSprite* sprite) {
    if (!sprite) {
        return;
    }
    // A tap during a running pulse would otherwise start the new one from a half-grown size and
    // let two scale actions compete.
    sprite->stopAllActions();
    sprite->setScale(1.0f);
    sprite->runAction(engine::Sequence::create(engine::ScaleTo::create(0.2f, 1.1f), engine::ScaleTo::create(0.2f, 1.0f)));
}

void P010::playCurtain(const char* animation) {
    if (!sceneJson) {
        return;
    }
    for (const char* half : {"leftOsse", "rightOsse"}) {
        if (RKSkeletonAnimation* curtain = sceneJson->getSubSkeleton(half)) {
            curtain->playAnimation(animation, false, 0);
        } else {
            RKLog::line("P010", std::string("no curtain ") + half);
        }
    }
}

void P010::openCurtain() { playCurtain("animation2"); }

void P010::closeCurtain() { playCurtain("animation"); }

void P010::setLayoutEnabled(bool on) {
    if (sceneJson) {
        sceneJson->setEnabled(on, true);
    }
}

void P010::onSceneShown() {
    PBase::onSceneShown();
    engine::UserDefault* store = engine::UserDefault::getInstance();
    // The flag is still set at this point because onSceneExit is what clears it; initSceneJson
    // read the same key into _win.
    if (store->getBoolForKey(ProgressKeys::IS_WIN_ENTER_MAIN, false)) {
        runAction(engine::Sequence::create(engine::CallFunc::create([this] {
                                               openCurtain();
                                               // Touches stay off during the unlock.
                                               // showWinSceneIcon turns them on again on both of
                                               // its paths, and a new path there must do the same.
                                               setLayoutEnabled(false);
                                           }),
                                           engine::DelayTime::create(CURTAIN_WAIT),
                                           engine::CallFunc::create([this] { showWinSceneIcon(); })));
    } else {
        runAction(engine::Sequence::create(engine::CallFunc::create([this] { openCurtain(); }),
                                           engine::DelayTime::create(CURTAIN_WAIT),
                                           engine::CallFunc::create([this] { showSceneIconAni(); })));
    }
    if (store->getBoolForKey(ProgressKeys::FINISH_ALL_GAME, false)) {
        playCelebration();
        // Cleared and flushed at once, so the celebration is not repeated on the next visit, even
        // if the game ends while the map is open.
        store->setBoolForKey(ProgressKeys::FINISH_ALL_GAME, false);
        store->flush();
    }
}

void P010::playCelebration() {
    if (!sceneJson) {
        return;
    }
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    // The particles become a child of the layout, so the window's centre has to be expressed in
    // the layout's own coordinates.
    const Vec2 centre = sceneJson->convertToNodeSpace(Vec2(window.width / 2, window.height / 2));
    if (!RKUtils::playParticle("particles/tongguan.plist", sceneJson, CELEBRATION_Z_ORDER, true, false, centre, 1.0f,
                               0.0f)) {
        RKLog::line("P010", "missing particles/tongguan.plist");
    }
}

void P010::showSceneIconAni() {
    Common::sound.play("Common:shine");
    for (int scene = 1; scene <= SCENE_COUNT; ++scene) {
        RKSprite* icon = getSceneIcon(scene);
        if (!icon) {
            continue;
        }
        icon->stopAllActions();
        engine::WeakPtr<RKSprite> weakIcon(icon);
        // The pulses run along the map one after another, icon 1 after 0.3 s and icon 3 after 0.9
        // s. The weak pointer gives null if an icon has gone by then, and sceneIconScaleAni
        // ignores null.
        runActionDelay(0.3f * static_cast<float>(scene), [weakIcon] { sceneIconScaleAni(weakIcon.get()); });
    }
}

// Lights the arrow first and then the icon it leads to: with a lit count of 4, arrow 3 and then
// icon 4. initSceneJson darkened them by _frontier while this method lights them by _litCount, so
// the effect depends on both holding the same number after an unlock.
void P010::showWinSceneIcon() {
    if (!_win) {
        setLayoutEnabled(true);
        return;
    }
    const int lit = _litCount;
    if (RKSprite* arrow = getArrow(lit - 1)) {
        // The image changes at the largest size, 0.3 s in. The action runs on the arrow itself, so
        // the captured pointer is used while the arrow still exists.
        arrow->runAction(engine::Sequence::create(engine::ScaleTo::create(0.3f, 1.2f), engine::CallFunc::create([arrow, lit] {
                                                      lightSceneIcon(arrow, lit - 1);
                                                      Common::sound.play("Common:unlock");
                                                  }),
                                                  engine::ScaleTo::create(0.3f, 1.0f)));
    }
    if (RKSprite* icon = getSceneIcon(lit)) {
        // The 0.6 s delay equals the length of the arrow's animation, so the icon starts to grow
        // when the arrow is done, lights up at 0.9 s and is back to normal size at 1.2 s.
        icon->runAction(engine::Sequence::create(engine::DelayTime::create(0.6f), engine::ScaleTo::create(0.3f, 1.2f),
                                                 engine::CallFunc::create([icon, lit] {
                                                     lightSceneIcon(icon, lit);
                                                     Common::sound.play("Common:tips02");
                                                 }),
                                                 engine::ScaleTo::create(0.3f, 1.0f)));
    }
    // Kept on the map rather than at the end of the icon's animation, so a missing icon never leaves the
    // map disabled.
    runActionDelay(0.6f + 0.3f + 0.3f + 0.5f, [this] { setLayoutEnabled(true); });
}

void P010::onSceneExit() {
    PBase::onSceneExit();
    engine::UserDefault* store = engine::UserDefault::getInstance();
    store->setIntegerForKey(ProgressKeys::LIGHT_SCENE_COUNT, _litCount);
    // Cleared when leaving, so one unlock is animated on one visit; the flag has to last until
    // then because both the set-up and the entrance read it.
    store->setBoolForKey(ProgressKeys::IS_WIN_ENTER_MAIN, false);
    store->flush();
}
