// After the shot two mosquitoes fly about the baby until tapped away (or until the longer flight is
// over); they leave four bites, which the jar's ointment shrinks away dab by dab.
#include "game/scenes/newborn/p005/P005.h"

#include "engine/actions/Actions.h"
#include "engine/events/Touch.h"
#include "engine/skeleton/Animation.h"
#include "engine/skeleton/Attachment.h"
#include "engine/skeleton/SkeletonBounds.h"
#include "engine/skeleton/Slot.h"
#include "framework/layout/RKLayerJson.h"
#include "framework/layout/RKSkeletonAnimation.h"
#include "framework/nodes/RKLayer.h"
#include "framework/nodes/RKSprite.h"
#include "framework/nodes/RKTouchEvent.h"
#include "framework/platform/RKLog.h"
#include "framework/platform/RKUtils.h"
#include "game/shell/ArrowTipAction.h"

#include <algorithm>
#include <utility>

using engine::Vec2;

namespace {

constexpr int MOSQUITO_FALLBACK_TAG = 110;
constexpr float MOSQUITO_FADE_SECONDS = 0.5f;
constexpr const char* MOSQUITO_HIT_SLOT = "box";
// The ointment sits this far above the jar's rectangle.
constexpr float OINTMENT_RAISE = 30;
// Each dab takes this off both the bite and the held ointment, so going from scale 1 to
// SWELLING_GONE takes about fifty dabs.
constexpr float OINTMENT_STEP = 0.01f;
constexpr float SWELLING_GONE = 0.5f;
constexpr int BITE_POINT_COUNT = 6;

float animationDuration(RKSkeletonAnimation* skeleton, const char* name) {
    const engine::Animation* animation = skeleton->getAnimation(name);
    return animation ? animation->getDuration() : 0;
}

} // namespace

// Bites start hidden, with user tag 0 for still swollen, and wait for readyToUnguent to bind them
// to bones. Without a baby or the picture a slot stays null, which the later loops skip.
void P005::createBites() {
    RKSprite* woundArrow = part("woundArrowTip");
    for (int i = 0; i < BITE_COUNT; ++i) {
        RKSprite* bite = _baby ? RKSprite::create("game/P005/swollen.png") : nullptr;
        if (bite) {
            bite->setVisible(false);
            bite->setUserTag(0);
            _baby->addChild(bite);
        }
        _bites[i] = bite;
        _woundTips[i] = ArrowTipAction::create(woundArrow);
    }
}

// The toolbar stays off while both flights play once and the layout's touch handler looks for
// taps. The delayed call waits for the longer flight: 8 seconds for flights of 6 and 8, or 0 when
// neither mosquito exists, so the bites still appear.
void P005::mosquitoesSceneAnimation() {
    float longest = 0;
    for (auto [mosquito, animation] : {std::pair{_mosquito1, "aniMosquito"}, std::pair{_mosquito2, "aniMosquito2"}}) {
        if (mosquito) {
            mosquito->setVisible(true);
            mosquito->playAnimation(animation, false, 0);
            longest = std::max(longest, animationDuration(mosquito, animation));
        }
    }
    setToolBarEnabled(false);
    sceneJson->noClickMoveEffect();
    sceneJson->setClickAble(true);
    sceneJson->setOnTouchAble([this](engine::Node*, RKTouchEvent* event) { return sceneOnTouchAble(event); });
    delayActionCallFun(longest, [this] { finishMosquitoesAction(); })->setTag(MOSQUITO_FALLBACK_TAG);
}

// Answers true for hit and miss alike. The loop goes on after a hit, so one tap where the
// mosquitoes overlap can shoo both.
bool P005::sceneOnTouchAble(RKTouchEvent* event) {
    if (!event->touch) {
        return true;
    }
    const Vec2 world = sceneJson->convertToWorldSpace(sceneJson->convertToNodeSpace(event->touch->getLocation()));
    for (RKSkeletonAnimation* mosquito : {_mosquito1, _mosquito2}) {
        if (mosquito && mosquito->getUserTag() == 0 &&
            isClickInSkeleton(mosquito, mosquito->convertToNodeSpace(world), MOSQUITO_HIT_SLOT)) {
            shooMosquito(mosquito);
        }
    }
    return true;
}

// The tag is set before the fade, so each fade's end can tell whether the other mosquito was
// tapped too. If the second is tapped 0.2 seconds after the first, the first fade's end already
// finishes the flight, and the second's call stops at the _mosquitoesFinished guard.
void P005::shooMosquito(RKSkeletonAnimation* mosquito) {
    mosquito->setUserTag(1);
    mosquito->pauseAllAnimation();
    RKSkeletonAnimation* other = mosquito == _mosquito1 ? _mosquito2 : _mosquito1;
    mosquito->runAction(engine::Sequence::create(engine::FadeOut::create(MOSQUITO_FADE_SECONDS),
                                                 engine::CallFunc::create([this, other] {
                                                     if (!other || other->getUserTag() == 1) {
                                                         finishMosquitoesAction();
                                                     }
                                                 })));
}

// The point must be in the skeleton's own space. The bounds are computed afresh from the current
// pose, so the hit area follows the flight. A missing slot, or one holding no bounding box at the
// moment, is a miss.
bool P005::isClickInSkeleton(RKSkeletonAnimation* skeleton, const Vec2& point, const std::string& slotName) {
    const engine::Slot* slot = skeleton ? skeleton->findSlot(slotName) : nullptr;
    const engine::Attachment* attachment = slot ? slot->getAttachment() : nullptr;
    if (!attachment || attachment->getType() != engine::AttachmentType::BoundingBox) {
        return false;
    }
    engine::SkeletonBounds bounds;
    bounds.update(skeleton->getSkeleton());
    const engine::SkeletonBounds::Polygon* polygon = bounds.findPolygon(attachment->getName());
    return polygon && engine::SkeletonBounds::polygonContainsPoint(polygon->vertices, point);
}

// Either fade's end or the delayed call can lead here, so the flag lets only the first one
// through.
void P005::finishMosquitoesAction() {
    if (_mosquitoesFinished) {
        return;
    }
    _mosquitoesFinished = true;
    stopActionByTag(MOSQUITO_FALLBACK_TAG);
    sceneJson->setOnTouchAble(nullptr);
    for (RKSkeletonAnimation* mosquito : {_mosquito1, _mosquito2}) {
        if (mosquito) {
            mosquito->setVisible(false);
        }
    }
    readyToUnguent();
    setToolBarEnabled(true);
    Common::sound.play("P005:voice16");
    playBabyAnimation(P005_baby_Cry);
}

// The shuffle spreads the bites over different bones: if the numbers begin 5, 2, the first bite
// goes to "point05" and the second to "point02". A missing bone is only logged; that bite is still
// shown and still has to be dabbed away.
void P005::readyToUnguent() {
    const std::vector<int> points = getShuffleVectorWithInt(1, BITE_POINT_COUNT);
    for (int i = 0; i < BITE_COUNT; ++i) {
        RKSprite* bite = _bites[i];
        if (!bite) {
            continue;
        }
        bite->setVisible(true);
        const std::string bone = RKUtils::stringAddInt("point", points[i], 2);
        if (!_baby->bindNodeToBone(bite, bone, Vec2(), true, 0, false, 1)) {
            RKLog::line("P005::readyToUnguent", "no bone " + bone + " in baby_skeleton");
        }
    }
}

// At rest the jar is visible but at opacity 0, and the closed jar is shown in its stead;
// attachPickedTool reverses this at the next pick.
void P005::resetUnguent() {
    RKSprite* jar = _tools[P005_Tool_Jar];
    if (!jar) {
        return;
    }
    jar->restoreSavedPosition();
    jar->setVisible(true);
    jar->setOpacity(0);
    if (_openJar) {
        _openJar->setVisible(false);
    }
    if (_closeJar) {
        _closeJar->setVisible(true);
    }
    if (isToolDone(P005_Tool_Jar)) {
        setToolStateSign(P005_Tool_Jar, true);
    }
    for (const std::shared_ptr<ArrowTipAction>& hint : _woundTips) {
        stopHint(hint);
    }
}

// The rectangle is taken once, before the loop, because dabBite may send the jar home halfway
// through. Missing bites do not hold up the end of the treatment.
void P005::wipeUnguent(RKSprite* jar) {
    engine::Rect area = jar->getContentRectInWorld();
    area.origin.y += OINTMENT_RAISE;
    bool swollenLeft = false;
    for (RKSprite* bite : _bites) {
        if (!bite) {
            continue;
        }
        if (bite->getUserTag() == 0 && area.containsPoint(bite->getPositionWorld())) {
            dabBite(bite, jar);
        }
        swollenLeft = swollenLeft || bite->getScaleX() > SWELLING_GONE;
    }
    if (!swollenLeft) {
        putJarBack(jar);
        finishUnguent();
    }
}

// A bite at 0.73 shrinks to 0.72; one at 0.505 would come to 0.495, below SWELLING_GONE, so it
// vanishes and gets tag 1. The load shrinks per dab, not per drag step, so two bites under the jar
// use it up twice as fast.
void P005::dabBite(RKSprite* bite, RKSprite* jar) {
    if (_baby && _baby->getPlayingAnimationName(0) == "aniCry") {
        Common::sound.stop("General:babyCry");
        playBabyAnimation(P005_baby_Idle);
    }
    Common::sound.play("P005:unguent");
    processSelectArrowTip(P005_Tool_Jar, false);
    const float swelling = bite->getScaleX() - OINTMENT_STEP;
    if (swelling >= SWELLING_GONE) {
        bite->setScale(swelling);
    } else {
        bite->setScale(0);
        bite->setUserTag(1);
    }
    RKSprite* load = _heldPicture.get();
    // The picture is also gone when an earlier bite in the same drag step used up the load.
    if (!load) {
        return;
    }
    const float left = load->getScaleX() - OINTMENT_STEP;
    if (left >= SWELLING_GONE) {
        load->setScale(left);
        return;
    }
    load->setScale(0);
    putJarBack(jar);
}

// The picture goes first because it follows the jar, which resetUnguent moves.
void P005::putJarBack(RKSprite* jar) {
    removeHeldPicture();
    resetUnguent();
    jar->cancelThisTouch(nullptr);
}

void P005::finishUnguent() {
    Common::sound.stop("General:babyCry");
    playBabyAnimation(P005_baby_Smile);
    if (_babyEvent) {
        _babyEvent->setOnWillMoveTo(nullptr);
        _babyEvent->setOnTouchEnded(nullptr);
    }
    processGameArrowTip(P005_Tool_Jar, false);
    setToolBarEnabled(false);
    if (_babyEvent) {
        playParticle(_babyEvent, "particles/new.plist", contentCentre(_babyEvent));
    }
    // Only here does the jar become done: user tag 1 is what isToolDone reads, and the cloth waits
    // for it. Toolbar tag 0 lets errorToolTip give its hint again.
    delayActionCallFun(0, [this] {
        setToolBarEnabled(true);
        RKSprite* jar = _tools[P005_Tool_Jar];
        jar->setVisible(true);
        jar->setUserTag(1);
        setToolStateSign(P005_Tool_Jar, true);
        setToolBarTag(0);
    });
}
