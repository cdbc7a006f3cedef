/*
 * Lets the player feed the character from a sliding list of foods, while a bubble shows one food
 * as a wish. Showing the wish or the list first waits for the crown list to go. A food dragged to
 * the mouth shrinks into it, and then the list and the wish are dismissed and the character reacts
 * according to whether the two pictures have the same file name. Touch is locked while the panel
 * slides, and the list is held weakly because the panel owns it and it can vanish during an
 * action.
 */
#include "game/scenes/mother/p001/P001.h"

#include "engine/actions/Actions.h"
#include "framework/layout/RKSkeletonAnimation.h"
#include "framework/nodes/RKScrollItem.h"
#include "framework/nodes/RKTouchEvent.h"
#include "framework/platform/RKLog.h"
#include "framework/platform/RKUtils.h"
#include "game/shell/LayoutParts.h"

using engine::Vec2;

namespace {

constexpr int kFoodCount = 7;
constexpr float kFoodShownScale = 0.8f;
constexpr float kWishFade = 0.5f;
constexpr float kEatTime = 0.4f;
// The crown list slides away first; the food list waits for it.
constexpr float kAfterCrownList = 0.5f;

} // namespace

// Used for both the wish and the list entries, whose file names isLikeEatThis compares, so both
// must keep using it.
std::string P001::foodFile(int number) { return RKUtils::stringAddInt("game/P001/food", number, 2) + ".png"; }

// ---- the wish

void P001::delayTimeShowPeopleWantEat() {
    engine::Node* bubble = sceneNode(KEY_BUBBLE);
    if (!bubble) {
        return;
    }
    // With randomInt(2) giving 0 or 1, the wish appears after 1 or 2 seconds.
    const int wait = RKUtils::randomInt(2) + 1;
    bubble->runAction(engine::Sequence::create(engine::DelayTime::create(static_cast<float>(wait)),
                                               engine::CallFunc::create([this] { showPeopleWantEatFood(); })));
}

// Returns true when the caller must stop, because the same method will be called again after the
// delay. The retry comes through this check too, so it waits another round if the crown list is
// still there.
bool P001::waitForCrownList(void (P001::*retry)()) {
    if (!m_crownScroll) {
        return false;
    }
    hideCrownScrollLayer();
    runAction(engine::Sequence::create(engine::DelayTime::create(kAfterCrownList),
                                       engine::CallFunc::create([this, retry] { (this->*retry)(); })));
    return true;
}

void P001::showPeopleWantEatFood() {
    if (waitForCrownList(&P001::showPeopleWantEatFood)) {
        return;
    }
    engine::Node* bubble = sceneNode(KEY_BUBBLE);
    // Keeps a second wish from being laid over the first. The tag check also covers a bubble that
    // is hidden but not yet emptied.
    if (!bubble || bubble->isVisible() || bubble->getChildByTag(WISH_TAG)) {
        return;
    }
    RKSprite* wish = RKSprite::create(foodFile(RKUtils::randomInt(kFoodCount) + 1), true);
    if (!wish) {
        return;
    }
    const engine::Size size = bubble->getContentSize();
    wish->setPosition(Vec2(size.width / 2, size.height / 2));
    bubble->addChild(wish, 1, WISH_TAG);
    Common::sound.play("P001:idea");
    // Made transparent before Show runs, so the bubble does not flash at full strength before
    // fading in.
    bubble->setOpacity(0);
    bubble->runAction(engine::Sequence::create(engine::Show::create(), engine::FadeIn::create(kWishFade)));
}

void P001::hidePeopleWantEatFood() {
    engine::Node* bubble = sceneNode(KEY_BUBBLE);
    if (!bubble || !bubble->isVisible()) {
        return;
    }
    // The picture is removed after the fade, not before, so the bubble does not empty in view.
    // Until then showPeopleWantEatFood refuses a new wish.
    bubble->runAction(engine::Sequence::create(engine::FadeOut::create(kWishFade), engine::Hide::create(),
                                               engine::CallFunc::create([bubble] { bubble->removeAllChildren(); })));
}

// Without a wish in the bubble the answer is false, so feeding unasked leads to the sad reaction.
bool P001::isLikeEatThis(RKSprite* food) const {
    engine::Node* bubble = sceneNode(KEY_BUBBLE);
    auto* wish = bubble ? dynamic_cast<RKSprite*>(bubble->getChildByTag(WISH_TAG)) : nullptr;
    return wish && food && RKUtils::equals(wish->getSpriteFileName(), food->getSpriteFileName().c_str());
}

// ---- the list

void P001::createAndShowFoodScroll() {
    if (waitForCrownList(&P001::createAndShowFoodScroll)) {
        return;
    }
    RKLayer* panel = LayoutParts::layer(sceneJson, KEY_PANEL);
    if (!panel) {
        return;
    }
    // An earlier list is taken off the panel first, so that two lists never lie on top of each
    // other there.
    if (RKVScrollLayer* old = m_foodScroll.get()) {
        old->removeFromParent();
    }
    m_foodScroll = nullptr;
    std::vector<std::string> files;
    for (int number : PBase::getShuffleVectorWithInt(1, kFoodCount)) {
        files.push_back(foodFile(number));
    }
    RKVScrollLayer* list = RKVScrollLayer::create();
    if (!list) {
        return;
    }
    const engine::Size size = panel->getContentSize();
    // The list starts 20 above the panel's bottom and is 40 shorter, which leaves 20 free at both
    // ends: a panel 600 high gets a list 560 high.
    list->initWithItems(RKScrollItem::create(files, LIST_ENTRY_X, 0, 1.0f), engine::Rect(20, 20, size.width, size.height - 40),
                        nullptr, false, LIST_PRESSED_OPACITY, engine::Color3B::WHITE, true, false, true, 0, 0);
    panel->addChild(list);
    // Must be set before showFoodScrollAni, which does nothing without a current list.
    m_foodScroll = list;
    for (RKScrollItem* item : list->getItems()) {
        wireFood(item->getContentBase());
    }
    showFoodScrollAni();
}

void P001::wireFood(RKBase* food) {
    if (!food) {
        return;
    }
    food->noClickMoveEffect();
    food->saveCurrentPosition();
    food->nodeInstance()->setScale(kFoodShownScale);
    food->setOnTouchAble([this](engine::Node* node, RKTouchEvent* event) { return foodScrollOnTouchAble(node, event); });
    food->setOnWillMoveTo([this](engine::Node* node, RKTouchEvent* event) { return foodScrollWillMoveTo(node, event); });
    food->setOnTouchEnded([this](engine::Node* node, RKTouchEvent* event) { foodScrollOnTouchEnd(node, event); });
}

void P001::showFoodScrollAni() {
    RKLayer* panel = LayoutParts::layer(sceneJson, KEY_PANEL);
    if (!m_foodScroll || !panel) {
        return;
    }
    slidePanel(panel, true, [this] { setAllTouchThingEnable(false); }, [this] { setAllTouchThingEnable(true); });
}

// Does nothing when no list is open, so the bottle's touch handler can call it without checking.
void P001::hideFoodScrollAni() {
    RKLayer* panel = LayoutParts::layer(sceneJson, KEY_PANEL);
    engine::WeakPtr<RKVScrollLayer> list = m_foodScroll;
    if (!list || !panel) {
        return;
    }
    // The sliding list is captured apart from m_foodScroll, since the field may point to a newer
    // list by the time the slide ends.
    slidePanel(panel, false, [this] { setAllTouchThingEnable(false); }, [this, list] {
        removeListAtEnd(list, m_foodScroll);
        setAllTouchThingEnable(true);
    });
}

// ---- feeding

bool P001::foodScrollOnTouchAble(engine::Node* node, RKTouchEvent* event) {
    if (!takeFromList(node, event, m_foodHoldSprite)) {
        return false;
    }
    Common::sound.play("Common:pickRight");
    return true;
}

// Follows the dragged food until the touch is inside the mouth rectangle, then ends the drag and
// lets the eating sequence take over.
bool P001::foodScrollWillMoveTo(engine::Node* node, RKTouchEvent* event) {
    RKSprite* food = holdListStill(node);
    if (!food) {
        return false;
    }
    RKSkeletonAnimation* mirelle = sceneSkeleton(KEY_MIRELLE);
    if (!food->isMoveAble() || !mirelle || !isTouchInNode(sceneNode(KEY_MOUTH_RECT), event, Vec2())) {
        return true;
    }
    // MoveTo works in the coordinates of the food's parent, so the bone's world position is
    // converted to that space.
    const Vec2 target = food->getParent()->convertToNodeSpace(mirelle->getBoneWorldPosition("mouth"));
    // Makes foodScrollOnTouchEnd skip this food; otherwise a flight home would compete with the
    // eating sequence.
    food->setMoveAble(false);
    food->endThisTouch(nullptr);
    // Shrinking, one full turn and the move share the same 0.4 s, so finishEating runs when the
    // food has disappeared at the mouth.
    food->runAction(engine::Sequence::create(
        engine::CallFunc::create([this] { startEating(); }),
        engine::Spawn::create(engine::ScaleTo::create(kEatTime, 0), engine::RotateBy::create(kEatTime, 360),
                              engine::MoveTo::create(kEatTime, target)),
        engine::CallFunc::create([this, food] { finishEating(food); })));
    return false;
}

void P001::startEating() {
    if (engine::Node* mouth = sceneNode(KEY_MOUTH_RECT)) {
        // A missing particle file is only logged; the sound and the eating animation still play.
        if (!RKUtils::playParticle("particles/eat.plist", mouth, 0, true, false, Vec2(10, 10), 1.0f, 0.0f)) {
            RKLog::line("P001::startEating", "missing particles/eat.plist");
        }
    }
    Common::sound.play("P001:eat");
    playMirelleAni(ANI_EAT, false, 0);
}

void P001::finishEating(RKSprite* food) {
    dropCopy(m_foodHoldSprite);
    // The list is removed in the callback at the end of the slide, so the food inside it can still
    // be compared below.
    hideFoodScrollAni();
    // The wish fades for 0.5 s before it goes, so it can still be compared.
    hidePeopleWantEatFood();
    finishTask("food");
    const bool liked = isLikeEatThis(food);
    playMirelleAni(liked ? ANI_HAPPY : ANI_SAD, false, 0);
    Common::sound.play(liked ? "P001:voice02" : "P001:mirelleSad");
}

void P001::foodScrollOnTouchEnd(engine::Node* node, RKTouchEvent*) {
    auto* food = dynamic_cast<RKSprite*>(node);
    if (!food || !food->isMoveAble()) {
        return;
    }
    // Held weakly because the list may be removed before the food is back; both callbacks then
    // have nothing to do.
    engine::WeakPtr<RKScrollLayer> list(listOf(node));
    returnHome(food, m_foodHoldSprite, [list] { setEnabledIfThere(list.get(), false); }, [list] {
        if (RKScrollLayer* scroll = list.get()) {
            scroll->setEnabled(true, true);
            scroll->resumeScroll();
        }
    });
}
