/*
 * Takes the scene's items from pick-up to star and runs the finger prompt that hints at the next
 * step. initWithEvent() stores each item's place and gives them the same three handlers;
 * itemKeyOf() then tells which item was touched. A picked item is hidden while a copy follows it,
 * and its moves open the music or cream frame or comb the hair. restorePosWithSprite() brings it
 * home and lets finishTask() decide about the star. Until the gate star is visible, the comb alone
 * can be picked up.
 */
#include "game/scenes/mother/p001/P001.h"

#include "engine/actions/Actions.h"
#include "framework/layout/RKLayerJson.h"
#include "framework/layout/RKSkeletonAnimation.h"
#include "framework/nodes/RKSprite.h"
#include "framework/nodes/RKTouchEvent.h"
#include "game/shell/LayoutParts.h"
#include "game/shell/SpriteAnimation.h"

using engine::Vec2;

namespace {

constexpr const char* kCombHoldFile = "game/P001/ui/comb_Hold.png";
constexpr const char* kGateStar = "star005";
constexpr float kPromptWait = 3.0f;
constexpr float kPromptFade = 0.3f;
constexpr float kPromptHold = 0.5f;
constexpr float kPromptMove = 0.5f;

} // namespace

void P001::initWithEvent() {
    for (const TouchKey& item : Scene_001_Touch_Key) {
        RKSprite* sprite = sceneSprite(item.key);
        if (!sprite) {
            continue;
        }
        // restorePosWithSprite() returns to this saved position, so it has to be stored before the
        // first drag.
        sprite->saveCurrentPosition();
        sprite->saveCurrentRotation();
        sprite->saveCurrentScale();
        sprite->noClickMoveEffect();
        sprite->setOnTouchAble([this](engine::Node* node, RKTouchEvent* event) { return thingOnTouchAble(node, event); });
        sprite->setOnWillMoveTo([this](engine::Node* node, RKTouchEvent* event) { return thingOnWillMoveTo(node, event); });
        sprite->setOnTouchEnded([this](engine::Node* node, RKTouchEvent* event) { thingOnTouchEnd(node, event); });
    }
    initBottleEvents();
}

// ---- picking up

bool P001::isCombGateClosed() const {
    // A missing star counts as closed, just like a hidden one. putCrownOn() lights this star, so
    // hair and crown come before the other items.
    const RKSprite* star = sceneSprite(kGateStar);
    return !star || !star->isVisible();
}

void P001::pointAtComb() {
    RKSprite* comb = sceneSprite(KEY_COMB);
    if (!comb) {
        return;
    }
    RKSprite* shadow = shadowOf(KEY_COMB);
    // Comb and shadow start their pulse in the same step, so that they move together.
    comb->runAction(engine::Sequence::create(engine::CallFunc::create([this] { setAllTouchThingEnable(false); }),
                                             engine::CallFunc::create([comb, shadow] {
                                                 SpriteAnimation::playAnimation(comb, KVAniTypeTipPulse, false, 0);
                                                 SpriteAnimation::playAnimation(shadow, KVAniTypeTipPulse, false, 0);
                                             }),
                                             engine::CallFunc::create([this] { setAllTouchThingEnable(true); })));
}

bool P001::thingOnTouchAble(engine::Node* node, RKTouchEvent*) {
    auto* item = dynamic_cast<RKSprite*>(node);
    const std::string key = itemKeyOf(node);
    if (!item || key.empty()) {
        return false;
    }
    // Comes before the checks, so that a refused touch ends running hints too and pointAtComb()
    // starts its pulse afresh.
    stopPromptAni();
    if (key != KEY_COMB && isCombGateClosed()) {
        Common::sound.play("Common:pickRong");
        pointAtComb();
        item->endThisTouch(nullptr);
        return false;
    }
    // False is no failure here: food is answered with its list and is not dragged.
    if (!pickUpItem(key)) {
        return false;
    }
    holdItem(item, key);
    return true;
}

// Does what the item needs on pick-up and tells whether it is to be dragged. Food toggles its
// list; drink is dragged without the sound, the hiding of the star and the hint that the remaining
// items get.
bool P001::pickUpItem(const std::string& key) {
    if (key == "food") {
        if (m_foodScroll) {
            hideFoodScrollAni();
        } else {
            showPeopleWantEatFood();
            createAndShowFoodScroll();
        }
        return false;
    }
    if (key == "drink") {
        return true;
    }
    Common::sound.play("Common:pickRight");
    // Only the look of the star goes. starIsGot() reads its user string, so finishTask() can light
    // an earned star again.
    PBase::setVisibleWithNode(sceneSprite(starKeyOf(key)), false);
    hideFoodScrollAni();
    if (key == KEY_COMB) {
        pickUpComb();
    } else if (engine::Node* headset = sceneNode("headset")) {
        // The headset is where thingOnWillMoveTo() opens the frames for mp3 and handcream.
        showPromptWithPos(headset->getPosition(), PROMPT_TAP, headset->getPosition());
    }
    return true;
}

void P001::pickUpComb() {
    // With the hair done there is nothing left to comb, and picking up the comb asks for the crown
    // list instead.
    if (m_hairState == HAIR_DONE) {
        showCrownScrollLayer();
        return;
    }
    if (engine::Node* hair = sceneNode(KEY_HAIR_RECT)) {
        const engine::Rect box = hair->getBoundingBox();
        // Sweeps across the hair at half height: a box from (100, 200) to (300, 400) gives a path
        // from (100, 300) to (300, 300) and back.
        showPromptWithPos(Vec2(box.getMinX(), box.getMidY()), PROMPT_THERE_AND_BACK, Vec2(box.getMaxX(), box.getMidY()));
    }
}

void P001::holdItem(RKSprite* item, const std::string& key) {
    PBase::setVisibleWithNode(shadowOf(key), false);
    dropCopy(m_holdSprite);
    // The item remains the node that is touched and moved, only unseen, and the copy follows it.
    // If no copy can be made, the item stays hidden until restorePosWithSprite() shows it again.
    item->setVisible(false);
    RKSprite* copy = RKSprite::create(key == KEY_COMB ? kCombHoldFile : item->getSpriteFileName(), true);
    if (!copy || !sceneJson) {
        return;
    }
    sceneJson->addChild(copy, HELD_COPY_Z_ORDER);
    copy->followNode(item, Vec2(), true, false);
    m_holdSprite = copy;
}

void P001::dropCopy(engine::WeakPtr<RKSprite>& copy) {
    // An empty or expired pointer is fine here; the field is cleared in either case.
    if (RKSprite* held = copy.get()) {
        held->removeFromParent();
    }
    copy = nullptr;
}

// ---- dragging and letting go

bool P001::thingOnWillMoveTo(engine::Node* node, RKTouchEvent* event) {
    const std::string key = itemKeyOf(node);
    if (key == KEY_COMB && isTouchInNode(sceneNode(KEY_HAIR_RECT), event, Vec2())) {
        // The sound depends on the touch alone, so it is also heard for strokes that combHair()
        // turns down.
        if (!Common::sound.isPlaying("General:comb")) {
            Common::sound.play("General:comb");
        }
    }
    auto* item = dynamic_cast<RKSprite*>(node);
    // Asking for a moveable item keeps late move events of one that is out of play from opening
    // its frame again.
    const bool onHeadset = item && item->isMoveAble() && isTouchInNode(sceneNode("headset"), event, Vec2());
    if (onHeadset && key == "mp3") {
        openMusicFrame(item);
        return false;
    }
    if (onHeadset && key == "handcream") {
        openCreamFrame(item);
        return false;
    }
    if (key == "food") {
        return false;
    }
    if (key != KEY_COMB) {
        return true;
    }
    combHair(event);
    return true;
}

void P001::thingOnTouchEnd(engine::Node* node, RKTouchEvent*) {
    auto* item = dynamic_cast<RKSprite*>(node);
    // An item that is not moveable is left where it is. closeCream(), for one, starts the way home
    // itself.
    if (item && item->isMoveAble()) {
        restorePosWithSprite(item, 0, true);
    }
}

void P001::restorePosWithSprite(RKSprite* sprite, float delay, bool visible) {
    if (!sprite) {
        return;
    }
    const std::string key = itemKeyOf(sprite);
    // The first step turns touch off and the last one gives it back, so the sequence has to run to
    // its end. Stopping the sprite's actions midway would leave touch off and the item hidden.
    sprite->runAction(engine::Sequence::create(
        engine::CallFunc::create([this] { setAllTouchThingEnable(false); }), engine::DelayTime::create(delay),
        engine::MoveTo::create(GO_HOME_TIME, sprite->getSavedPosition()), engine::CallFunc::create([this, sprite, key, visible] {
            setAllTouchThingEnable(true);
            sprite->setVisible(visible);
            sprite->setMoveAble(true);
            // Called on each return, whether the task was done or not; finishTask() checks that
            // for itself.
            finishTask(key);
            PBase::setVisibleWithNode(shadowOf(key), visible);
            dropCopy(m_holdSprite);
        })));
}

// ---- stars

bool P001::starIsGot(const std::string& starKey) const {
    const RKSprite* star = sceneSprite(starKey);
    return star && star->getUserString() == "get";
}

void P001::lightStar(const std::string& starKey) { showStarAni(sceneSprite(starKey)); }

void P001::finishTask(const std::string& key) {
    const std::string star = starKeyOf(key);
    if (key == "mp3") {
        // A star earned earlier is lit even if nothing was done this time, because picking the
        // item up has hidden it.
        if (m_mp3TaskTime >= 1 || starIsGot(star)) {
            lightStar(star);
        }
    } else if (key == "handcream") {
        if (m_creamState == 2 || starIsGot(star)) {
            Common::sound.play("P001:voice04");
            lightStar(star);
            delayTimeShowPeopleWantEat();
        }
    } else if (key == "food") {
        // This feeding is counted first: the first and second ask for more food, the third and
        // later ones light the star.
        if (++m_feedCount > 2) {
            lightStar(star);
        } else {
            delayTimeShowPeopleWantEat();
        }
    } else if (key == "drink") {
        if (getFruitBottleState() == BOTTLE_EMPTY || starIsGot(star)) {
            lightStar(star);
        }
    } else if (key == KEY_COMB && m_hairState == HAIR_DONE) {
        if (starIsGot(star)) {
            lightStar(star);
        }
        showCrownScrollLayer();
    }
    // Reached for each key, also when no star was lit.
    runFinishCheckAfter(TASK_CHECK_DELAY);
}

// ---- item lookups

std::string P001::itemKeyOf(engine::Node* node) const {
    // The layout can name nodes that are not items, so its key counts only if the touch table has
    // it too. The result is empty for a null node, a missing layout or a key outside the table,
    // and thingOnTouchAble() refuses such a node.
    const char* key = sceneJson && node ? sceneJson->getSubKeyByNode(node) : nullptr;
    if (!key) {
        return {};
    }
    for (const TouchKey& item : Scene_001_Touch_Key) {
        if (std::string(item.key) == key) {
            return key;
        }
    }
    return {};
}

std::string P001::starKeyOf(const std::string& itemKey) {
    for (const TouchKey& item : Scene_001_Touch_Key) {
        if (itemKey == item.key) {
            return item.star;
        }
    }
    // An item outside the table has no star, hence the empty key.
    return {};
}

RKSprite* P001::shadowOf(const std::string& itemKey) const {
    // Shadows are optional: only the comb has one, so a missing one is no fault worth a line.
    return sceneJson ? sceneJson->getSubSprite(itemKey + "_shadow") : nullptr;
}

// ---- finger prompt

void P001::stopPromptWithPos(int type) {
    // Only the two stop types act here. Stopping the finger's actions also cancels a prompt that
    // is still in its 3 s wait and has not been seen yet.
    if (!m_fingerSprite || (type != PROMPT_FADE_OUT && type != PROMPT_AT_ONCE)) {
        return;
    }
    m_fingerSprite->stopAllActions();
    if (type == PROMPT_AT_ONCE) {
        m_fingerSprite->setVisible(false);
        return;
    }
    m_fingerSprite->runAction(engine::Sequence::create(engine::FadeOut::create(kPromptFade), engine::Hide::create()));
}

void P001::showPromptWithPos(const Vec2& p1, int type, const Vec2& p2) {
    // Takes points of the layout. Those already in the scene layer's space, as in the cream task,
    // go straight to runPrompt().
    runPrompt(layoutToScene(p1), type, layoutToScene(p2));
}

void P001::runPrompt(const Vec2& from, int type, const Vec2& to) {
    // All prompts share one finger, so the one before is cleared first. An unknown type therefore
    // leaves the finger hidden.
    stopPromptWithPos(PROMPT_AT_ONCE);
    if (!m_fingerSprite) {
        return;
    }
    m_fingerSprite->setPosition(from);
    m_fingerSprite->setOpacity(0);
    // The middle part sets the length. A tap takes 3 + 0.3 + 0.5 + 0.3 = 4.1 s and so does one
    // way; there and back has two moves and takes 4.6 s. The prompt plays once.
    engine::FiniteTimeAction* middle = nullptr;
    switch (type) {
    case PROMPT_TAP: middle = engine::DelayTime::create(kPromptHold); break;
    case PROMPT_THERE_AND_BACK:
        middle = engine::Sequence::create(engine::MoveTo::create(kPromptMove, to), engine::MoveTo::create(kPromptMove, from));
        break;
    case PROMPT_ONE_WAY: middle = engine::MoveTo::create(kPromptMove, to); break;
    default: return;
    }
    // One way ends away from its start, so the hidden finger is put back there. The other types
    // end where they began and get an empty delay to fill the place.
    engine::FiniteTimeAction* end = type == PROMPT_ONE_WAY ? static_cast<engine::FiniteTimeAction*>(engine::Place::create(from))
                                                           : engine::DelayTime::create(0);
    m_fingerSprite->runAction(engine::Sequence::create(engine::DelayTime::create(kPromptWait), engine::Show::create(),
                                                       engine::FadeIn::create(kPromptFade), middle,
                                                       engine::FadeOut::create(kPromptFade), engine::Hide::create(), end));
}

void P001::stopPromptAni() {
    if (RKSprite* background = sceneSprite("bg03")) {
        background->stopAllActions();
    }
    for (const TouchKey& item : Scene_001_Touch_Key) {
        if (RKSprite* sprite = sceneSprite(item.key)) {
            sprite->stopAllActions();
            // A pulse stopped halfway leaves the scale wherever it was, so it is set back by hand.
            sprite->setScale(1.0f);
        }
    }
}
