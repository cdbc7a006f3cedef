/*
 * Ends the hair task: two accepted comb strokes tidy the hair, then a list of crowns slides in on
 * the side panel and one is put on. combHair() moves m_hairState on, while showCrownScrollLayer()
 * builds the list and wires its entries. A touched entry is hidden and a copy follows it in its
 * stead; the crown is then dropped on the head, clicked on, or sent back home. Both ways of
 * wearing it meet in putCrownOn(), which slides the list out and sets m_crownSelected so that it
 * is not built again. m_crownScroll is a weak pointer and has to be checked before use.
 */
#include "game/scenes/mother/p001/P001.h"

#include "engine/actions/Actions.h"
#include "framework/layout/RKLayerJson.h"
#include "framework/layout/RKSkeletonAnimation.h"
#include "framework/nodes/RKScrollItem.h"
#include "framework/nodes/RKSprite.h"
#include "framework/nodes/RKTouchEvent.h"
#include "framework/nodes/RKVScrollLayer.h"
#include "framework/platform/RKLog.h"
#include "framework/platform/RKUtils.h"
#include "game/shell/LayoutParts.h"

#include <vector>

using engine::Vec2;

namespace {

constexpr const char* kCrownRect = "crownRect";
constexpr const char* kCrownSlot = "dress01";
constexpr float kCrownItemScale = 0.8f;
constexpr float kCrownSpacing = 60;
// Comes on top of the 3 s wait in runPrompt(), so the finger shows up about 5.5 s after the list
// was built.
constexpr float kCrownPromptDelay = 2.5f;
constexpr float kCrownFlyTime = 0.2f;
const Vec2 kCrownPromptStartShift(150, 20);
const Vec2 kCrownPromptEndShift(20, 20);

std::string crownListFile(int number) {
    return RKUtils::stringAddInt("game/P001/crown/crown_Off/crown_Off", number, 3) + ".png";
}

std::string crownWornFile(int number) {
    return RKUtils::stringAddInt("game/P001/crown/crown_On/crown_On", number, 3) + ".png";
}

} // namespace

// ---- combing

void P001::combHair(RKTouchEvent* event) {
    // Runs on each move of the comb. The throttle is asked last, so strokes outside the hair or
    // after the end do not reach it. Without it, two move events in a row would take the hair from
    // messy to done at once.
    if (m_hairState == HAIR_DONE || !isTouchInNode(sceneNode(KEY_HAIR_RECT), event, Vec2()) ||
        !RKUtils::canClick("", COMB_THROTTLE_MS)) {
        return;
    }
    if (m_hairState == HAIR_MESSY) {
        m_hairState = HAIR_COMBED_ONCE;
        stopPromptWithPos(PROMPT_FADE_OUT);
        return;
    }
    // Done is also what lets finishTask() bring in the crown list when the comb is let go.
    m_hairState = HAIR_DONE;
    setHairState(1);
    Common::sound.play("Common:bling");
    restartParticle("hairFinishParticle");
}

void P001::setHairState(int state) {
    // State 1 alone has a look to switch to; other values change nothing. m_hairState is not
    // touched here, the caller keeps it.
    if (state != 1) {
        return;
    }
    playMirelleAni(ANI_IDLE, true, 0);
    initWithSkeleton();
    if (RKSprite* hair = sceneSprite("hairFree")) {
        hair->runActionFadeOut(0.3f, 0, false, 0, false);
    }
}

// ---- the crown list on the side panel

void P001::showCrownScrollLayer() {
    RKLayer* panel = LayoutParts::layer(sceneJson, KEY_PANEL);
    // With a crown chosen the list is not built again, so pickUpComb() and finishTask() can ask
    // for it without checking that themselves.
    if (m_crownSelected || !panel) {
        return;
    }
    // A list still on the panel, for instance one that is sliding out, goes first, so that two
    // lists do not lie over each other.
    if (RKVScrollLayer* old = m_crownScroll.get()) {
        old->removeFromParent();
    }
    m_crownScroll = nullptr;
    std::vector<std::string> files;
    // File numbers start at 1, and putCrownOn() takes the entry's tag plus 1, so tag 0 means crown
    // 1. Keep this order, or the crown worn will not match the one touched.
    for (int number = 1; number <= CROWN_COUNT; ++number) {
        files.push_back(crownListFile(number));
    }
    RKVScrollLayer* list = RKVScrollLayer::create();
    if (!list) {
        return;
    }
    const engine::Size size = panel->getContentSize();
    list->initWithItems(RKScrollItem::create(files, LIST_ENTRY_X, 0, kCrownItemScale),
                        engine::Rect(20, -20, size.width, size.height - 40), nullptr, false, LIST_PRESSED_OPACITY,
                        engine::Color3B::WHITE, true, false, true, kCrownSpacing, 0);
    panel->addChild(list);
    m_crownScroll = list;
    for (RKScrollItem* item : list->getItems()) {
        wireCrown(item->getContentBase());
    }
    // The comb is off while the panel moves: picking it up with the hair done calls this method
    // again and would rebuild the list in the middle of the slide.
    slidePanel(panel, true, [this] { setEnabledIfThere(sceneSprite(KEY_COMB), false); }, [this] {
        setEnabledIfThere(sceneSprite(KEY_COMB), true);
        Common::sound.play("P001:voice37");
    });
    showCrownPrompt();
}

// The position is saved now, while the entry lies in its place, because returnHome() moves a crown
// that missed the head back to it.
void P001::wireCrown(RKBase* crown) {
    if (!crown) {
        return;
    }
    crown->noClickMoveEffect();
    crown->saveCurrentPosition();
    crown->setOnTouchAble([this](engine::Node* node, RKTouchEvent* event) { return crownOnTouchAble(node, event); });
    crown->setOnWillMoveTo([this](engine::Node* node, RKTouchEvent* event) { return crownOnWillMoveTo(node, event); });
    crown->setOnTouchEnded([this](engine::Node* node, RKTouchEvent* event) { crownOnTouchEnd(node, event); });
    crown->setOnClick([this](engine::Node* node, RKTouchEvent* event) { crownOnClick(node, event); });
}

// Both ends are worked out from the panel's saved position, not its present one, so repeated calls
// do not add up. With a saved x of 1000 and a width of 300, opening moves to 700 and closing back
// to 1000. The first callback runs before the move, the second once the panel has arrived.
void P001::slidePanel(RKLayer* panel, bool open, const std::function<void()>& before, const std::function<void()>& after) {
    Common::sound.play(open ? "Common:slideIn" : "Common:slideOut");
    const Vec2 shift(open ? panel->getContentSize().width : 0, 0);
    panel->runAction(engine::Sequence::create(engine::CallFunc::create(before),
                                              engine::MoveTo::create(PANEL_SLIDE_TIME, panel->getSavedPosition() - shift),
                                              engine::CallFunc::create(after)));
}

void P001::removeListAtEnd(const engine::WeakPtr<RKVScrollLayer>& list, engine::WeakPtr<RKVScrollLayer>& field) {
    // Called again while sliding out, a later call finds its list already gone.
    RKVScrollLayer* mine = list.get();
    if (!mine) {
        return;
    }
    // The field is cleared only while it still points to this list; a newer list put there during
    // the slide keeps its pointer.
    if (field.get() == mine) {
        field = nullptr;
    }
    mine->removeFromParent();
}

// The wait runs as an action of the list itself, so stopAllActions() on the list is enough to
// cancel the hint before it shows.
void P001::showCrownPrompt() {
    RKVScrollLayer* list = m_crownScroll.get();
    engine::Node* target = sceneNode(kCrownRect);
    if (!list || !target || list->getItems().empty() || !sceneJson) {
        return;
    }
    engine::Node* first = list->getItems().at(0)->getContentNode();
    // The entry sits inside the list, so its position goes through world space into that of
    // sceneJson. Both points are fixed here, as the slide is only starting, and are not read again
    // when the wait is over.
    const Vec2 world = first->getParent()->convertToWorldSpace(first->getPosition());
    const Vec2 from = sceneJson->convertToNodeSpace(world) - kCrownPromptStartShift;
    const Vec2 to = target->getPosition() + kCrownPromptEndShift;
    list->runAction(engine::Sequence::create(engine::DelayTime::create(kCrownPromptDelay), engine::CallFunc::create([this, from, to] {
                                                 showPromptWithPos(from, PROMPT_ONE_WAY, to);
                                             })));
}

void P001::hideCrownScrollLayer() {
    RKLayer* panel = LayoutParts::layer(sceneJson, KEY_PANEL);
    // The callback remembers this very list. Reading m_crownScroll at the end of the slide instead
    // could take off a list built in between.
    engine::WeakPtr<RKVScrollLayer> list = m_crownScroll;
    if (!list || !panel) {
        return;
    }
    slidePanel(panel, false, [this] { setEnabledIfThere(sceneSprite(KEY_COMB), false); }, [this, list] {
        removeListAtEnd(list, m_crownScroll);
        setEnabledIfThere(sceneSprite(KEY_COMB), true);
    });
}

// ---- touching a crown

bool P001::crownOnTouchAble(engine::Node* node, RKTouchEvent* event) {
    if (!takeFromList(node, event, m_crownHoldSprite)) {
        return false;
    }
    // The pending crown prompt is cancelled by the touch.
    if (RKVScrollLayer* crowns = m_crownScroll.get()) {
        crowns->stopAllActions();
    }
    Common::sound.play("Common:metalput");
    if (engine::Node* target = sceneNode(kCrownRect)) {
        const engine::Rect box = target->getBoundingBox();
        const Vec2 centre(box.getMidX(), box.getMidY());
        showPromptWithPos(centre, PROMPT_TAP, centre);
    }
    return true;
}

bool P001::crownOnWillMoveTo(engine::Node* node, RKTouchEvent* event) {
    // The first move pauses the list, so dragging a crown does not scroll it as well. The pause is
    // also how crownOnTouchEnd() tells a drag from a plain tap.
    RKSprite* crown = holdListStill(node);
    if (!crown) {
        return false;
    }
    // Away from the head the crown just keeps following the finger.
    if (!crown->isMoveAble() || !isTouchInNode(sceneNode(kCrownRect), event, Vec2())) {
        return true;
    }
    stopPromptWithPos(PROMPT_FADE_OUT);
    RKSkeletonAnimation* mirelle = sceneSkeleton(KEY_MIRELLE);
    // MoveTo works in the space of the crown's parent, so the slot's world position is converted
    // into it. Without the skeleton the crown flies to where it already is and still counts as put
    // on.
    const Vec2 target = mirelle ? crown->getParent()->convertToNodeSpace(mirelle->getSlotWorldPosition(kCrownSlot))
                                : crown->getPosition();
    // Has to come before the touch is ended: crownOnTouchEnd() leaves a crown alone that is not
    // moveable, and would otherwise send it home while it flies.
    crown->setMoveAble(false);
    crown->endThisTouch(nullptr);
    crown->runAction(engine::Sequence::create(engine::MoveTo::create(kCrownFlyTime, target),
                                              engine::CallFunc::create([this, crown] { putCrownOn(crown, false); })));
    return true;
}

void P001::crownOnClick(engine::Node* node, RKTouchEvent*) {
    if (auto* crown = dynamic_cast<RKSprite*>(node)) {
        putCrownOn(crown, true);
    }
}

// Settles the crown for a click and a drop alike. The number kept in PBase counts from 1, as the
// image files do. A missing skeleton skips the texture but not the rest.
void P001::putCrownOn(RKSprite* crown, bool clicked) {
    const int number = crown->getTag() + 1;
    if (clicked) {
        if (RKVScrollLayer* crowns = m_crownScroll.get()) {
            crowns->stopAllActions();
        }
        playCrownParticle();
    }
    if (RKSkeletonAnimation* mirelle = sceneSkeleton(KEY_MIRELLE)) {
        mirelle->setSlotTexture(kCrownSlot, crownWornFile(number), "RGBA8888", false);
    }
    PBase::s_selectCrownInt = number;
    if (!clicked) {
        playCrownParticle();
    }
    Common::sound.play("General:change");
    // A drop has already faded the prompt in crownOnWillMoveTo(), so only a click does it here.
    // The click also shows the entry again that takeFromList() hid.
    if (clicked) {
        stopPromptWithPos(PROMPT_FADE_OUT);
        crown->setVisible(true);
    }
    dropCopy(m_crownHoldSprite);
    // isCombGateClosed() looks at this star: as long as it is not visible, items other than the
    // comb are refused.
    lightStar("star005");
    hideCrownScrollLayer();
    m_crownSelected = true;
    Common::sound.play("P001:voice06");
    runFinishCheckAfter(CROWN_CHECK_DELAY);
}

void P001::playCrownParticle() {
    engine::Node* target = sceneNode(kCrownRect);
    if (!target || !sceneJson) {
        return;
    }
    const engine::Size size = target->getContentSize();
    // Half the size is added because the position is taken as the lower left corner: an area at
    // (100, 200) of size 80 x 40 puts the particle at (140, 220).
    const Vec2 centre = target->getPosition() + Vec2(size.width / 2, size.height / 2);
    if (!RKUtils::playParticle("particles/new.plist", sceneJson, HELD_COPY_Z_ORDER, true, false, centre, 1.0f, 0.0f)) {
        RKLog::line("P001::putCrownOn", "missing particles/new.plist");
    }
}

void P001::crownOnTouchEnd(engine::Node* node, RKTouchEvent*) {
    auto* crown = dynamic_cast<RKSprite*>(node);
    RKScrollLayer* list = listOf(node);
    // A list that is not paused means that no drag took place, and a crown that is not moveable is
    // already on its way to the head. In both cases there is nothing to send home.
    if (!crown || !list || !list->isScrollPaused() || !crown->isMoveAble()) {
        return;
    }
    // A tap that drifted a little has also clicked: the put-on has dropped the copy already.
    engine::WeakPtr<RKScrollLayer> weakList(list);
    // The list stays paused until the crown is back, and takeFromList() refuses entries of a
    // paused list, so a second crown cannot be taken meanwhile. The list is held weakly because it
    // may be gone by then.
    returnHome(crown, m_crownHoldSprite, [weakList] { setEnabledIfThere(weakList.get(), false); }, [weakList] {
        if (RKScrollLayer* scroll = weakList.get()) {
            scroll->resumeScroll();
            scroll->setEnabled(true, true);
        }
    });
}

// ---- held copies

RKSprite* P001::takeFromList(engine::Node* node, RKTouchEvent* event, engine::WeakPtr<RKSprite>& copy) {
    auto* entry = dynamic_cast<RKSprite*>(node);
    RKScrollLayer* list = listOf(node);
    // A paused list has another entry out, and a touch outside the list must not take one that is
    // scrolled out of it. The hidden entry stays the node that is dragged; the caller's pointer
    // gets the copy that is seen.
    if (!entry || !list || list->isScrollPaused() || !list->containsTouchLocation(event->touch)) {
        return nullptr;
    }
    dropCopy(copy);
    copy = addFollowingCopy(entry, sceneJson);
    entry->setVisible(false);
    return entry;
}

RKSprite* P001::holdListStill(engine::Node* node) {
    auto* entry = dynamic_cast<RKSprite*>(node);
    RKScrollLayer* list = listOf(node);
    if (!entry || !list) {
        return nullptr;
    }
    list->pauseScroll();
    return entry;
}

RKSprite* P001::addFollowingCopy(RKSprite* original, engine::Node* parent) {
    // Gives null without a parent or when no sprite can be made. The copy hangs under the parent,
    // outside the list, and stays there until dropCopy() removes it.
    RKSprite* copy = parent ? RKSprite::create(original->getSpriteFileName(), true) : nullptr;
    if (!copy) {
        return nullptr;
    }
    parent->addChild(copy, HELD_COPY_Z_ORDER);
    copy->followNode(original, Vec2(), true, true);
    return copy;
}

// The copy's pointer is taken by value, so the end of this journey drops the copy of this drag,
// even if the caller's field points to another by then. The lambda is mutable because dropCopy()
// clears the pointer it is given.
void P001::returnHome(RKSprite* node, engine::WeakPtr<RKSprite> copy, const std::function<void()>& before,
                      const std::function<void()>& after) {
    node->runAction(engine::Sequence::create(engine::CallFunc::create(before),
                                             engine::MoveTo::create(GO_HOME_TIME, node->getSavedPosition()),
                                             engine::CallFunc::create([node, copy, after]() mutable {
                                                 dropCopy(copy);
                                                 node->setVisible(true);
                                                 after();
                                             })));
}
