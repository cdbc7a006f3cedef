/*
 * Fills the eight lists with icons and turns taps and drags on them into worn items. Each icon
 * carries a pointer to its record, which tells the handlers the category, the item and the list. A
 * tap goes straight to onWear; a drag to the left lifts the icon out, and from then on the list's
 * paused scroll is the sign that a drag is under way. The drag ends in dropOn when the copy
 * reaches the body area, or in flyBack when the touch ends before that, and both resume the
 * scroll.
 */
#include "game/dressup/p008/P008.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/RotateTo.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/core/Log.h"
#include "framework/layout/RKLayerJson.h"
#include "framework/nodes/RKLayer.h"
#include "framework/nodes/RKScrollItem.h"
#include "framework/nodes/RKSprite.h"
#include "framework/nodes/RKTouchEvent.h"
#include "framework/nodes/RKVScrollLayer.h"
#include "framework/platform/RKLog.h"
#include "framework/platform/RKUtils.h"
#include "game/dressup/BabyDecoration.h"
#include "game/dressup/DecorationScrollConfig.h"
#include "game/dressup/MirelleDecoration.h"
#include "game/shell/LayoutParts.h"

using engine::Vec2;

namespace {

constexpr float kIconX = 100;
constexpr float kListSpacing = 20;
constexpr float kScrollRectInset = 20;
constexpr float kScrollRectHeightCut = 43;
constexpr std::uint8_t kPressedOpacity = 180;
constexpr int kListZOrder = 30;
const Vec2 kListPosition(-15, 8);
constexpr int kCloneZOrder = 100;
constexpr std::uint8_t kGhostOpacity = 100;
// The drag-out gesture: ratio, vertical band and distance of RKTouchEvent::isDragOutLeft.
constexpr float kDragRatio = 20;
constexpr float kDragBand = 50;
constexpr float kDragDistance = 10;
// One key serves the icons of the eight lists, so canClick judges taps on different icons
// together.
constexpr const char* kClickKey = "onDecorationItemTouchEnded";
constexpr long kClickMillis = 500;
constexpr float kFlyBackSeconds = 0.3f;
constexpr float kBounceSeconds = 0.1f;
constexpr float kBounceScale = 1.2f;
// An item word with this ending marks a take-off row: it can be tapped but not dragged out, and it
// plays the take-off sound.
constexpr const char* kNoneSuffix = "_None";
constexpr const char* kClothes = "Clothes";

} // namespace

void P008::initScrollLayer() {
    engine::Node* leftBg = _panel ? _panel->getChildByName("LeftBg") : nullptr;
    if (!leftBg) {
        RKLog::line("P008::initScrollLayer", "no LeftBg in ClothListCotainer: no lists");
        return;
    }
    for (int list = 1; list < LIST_SLOTS; ++list) {
        _lists[list] = buildList(list, leftBg);
    }
    resetDecorationScrollLayer(MIRELLE_DRESSES);
}

RKVScrollLayer* P008::buildList(int list, engine::Node* leftBg) {
    engine::Vector<RKScrollItem> items;
    const int count = DecorationScrollConfig::countOf(list);
    for (int index = 0; index < count; ++index) {
        const DecorationScrollConfig* row = DecorationScrollConfig::at(list, index);
        RKSprite* icon = row ? RKSprite::create(row->icon, true) : nullptr;
        // A row without an icon is logged and passed over, so a position in the finished list need
        // not equal the row index.
        if (!icon) {
            RKLog::line("P008::buildList", "no icon for " + DecorationScrollConfig::listKey(list, index));
            continue;
        }
        // The icon keeps a raw pointer to this record. Holding the records by unique_ptr keeps
        // their addresses fixed when the vector grows; records stored by value would move and
        // leave earlier icons with dangling pointers.
        _decorationItems.push_back(std::make_unique<SDecorationItem>(SDecorationItem{row->icon, row->category, row->item, list}));
        icon->setPosition(Vec2(kIconX, 0));
        icon->setUserData(_decorationItems.back().get());
        const engine::Size extent = icon->getContentScaleSize();
        items.pushBack(RKScrollItem::create(icon, extent.width, extent.height));
    }
    RKVScrollLayer* scroll = RKVScrollLayer::create();
    const engine::Size size = leftBg->getContentSize();
    // With a background of 300 by 643 the scroll rectangle is 300 by 600 with its origin at (20,
    // 20).
    scroll->initWithItems(items, engine::Rect(kScrollRectInset, kScrollRectInset, size.width, size.height - kScrollRectHeightCut),
                          nullptr, false, kPressedOpacity, engine::Color3B{255, 255, 255}, true, false, true, kListSpacing, 0);
    leftBg->addChild(scroll, kListZOrder);
    scroll->setPosition(kListPosition);
    installItemCallbacks(scroll);
    return scroll;
}

void P008::installItemCallbacks(RKVScrollLayer* list) {
    for (RKScrollItem* item : list->getItems()) {
        RKBase* icon = item->getContentBase();
        icon->noClickMoveEffect();
        icon->setOnTouchAble([this](engine::Node* n, RKTouchEvent* e) { return onDecorationItemTouchAble(n, e); });
        icon->setOnWillMoveTo([this](engine::Node* n, RKTouchEvent* e) { return onDecorationItemWillMoveTo(n, e); });
        icon->setOnTouchEnded([this](engine::Node* n, RKTouchEvent* e) { onDecorationItemTouchEnded(n, e); });
        icon->setOnClick([this](engine::Node* n, RKTouchEvent* e) { onDecorationItemTouchClick(n, e); });
        // The resting place: flyBack moves the icon here after a missed drag, and dropOn puts it
        // back here after a hit.
        icon->setSavedPosition(item->getContentNode()->getPosition());
    }
}

RKScrollLayer* P008::listOf(engine::Node* icon) { return dynamic_cast<RKScrollLayer*>(icon->getParent()); }

const SDecorationItem* P008::itemOf(engine::Node* icon) { return static_cast<const SDecorationItem*>(icon->getUserData()); }

bool P008::onDecorationItemTouchAble(engine::Node* node, RKTouchEvent* event) {
    RKScrollLayer* list = listOf(node);
    // A paused scroll means an icon of this list is being dragged or flying back, so no second one
    // may start. The location test refuses touches that fall outside the list itself.
    return list && !list->isScrollPaused() && list->containsTouchLocation(event->touch);
}

bool P008::onDecorationItemWillMoveTo(engine::Node* node, RKTouchEvent* event) {
    RKScrollLayer* list = listOf(node);
    const SDecorationItem* item = itemOf(node);
    if (!list || !item) {
        return false;
    }
    // Until the leftward gesture is recognised the move is refused. The lift pauses the scroll, so
    // later moves skip this block and go straight to the overlap test, which needs the clone that
    // liftOut stores.
    if (!list->isScrollPaused()) {
        if (!event->isDragOutLeft(kDragRatio, kDragBand, kDragDistance) || RKUtils::endWith(item->item, kNoneSuffix)) {
            return false;
        }
        liftOut(node, list, item);
    }
    if (checkItemSpriteTrigger(node)) {
        dropOn(node, list, event, item);
        return false;
    }
    return true;
}

void P008::liftOut(engine::Node* icon, RKScrollLayer* list, const SDecorationItem* item) {
    RKBase* iconBase = RKBase::convertToRKBase(icon);
    list->pauseScroll();
    // flyBack resumes the scroll before its bounce ends, so an icon may be lifted again with
    // actions still running.
    icon->stopAllActions();
    // The clone hangs on the scene and follows the icon, which is hidden below but stays the
    // list's child and goes on handling the drag. The ghost marks its place in the list. Both are
    // attached to the icon so that removeDragCopies can find them.
    RKBase* clone = iconBase->cloneToNode(sceneJson, kCloneZOrder, false, true);
    clone->followNode(icon, Vec2(), true, true);
    icon->setUserObject(clone->nodeInstance());
    RKBase* ghost = iconBase->cloneToNode(icon->getParent(), RKBase::KEEP_Z_ORDER, false, true);
    ghost->setOpacityAndChildren(kGhostOpacity);
    iconBase->setUserRef(ghost->nodeInstance());
    icon->setVisible(false);
    if (item->category != kClothes) {
        Common::sound.play("Common:metalput");
    }
}

void P008::dropOn(engine::Node* icon, RKScrollLayer* list, RKTouchEvent* event, const SDecorationItem* item) {
    RKBase* iconBase = RKBase::convertToRKBase(icon);
    removeDragCopies(icon);
    // Ends the dragging state before the touches are cancelled; a touch end that found the scroll
    // still paused would start flyBack.
    list->resumeScroll();
    list->updateScrollPosition(0, 0);
    iconBase->cancelThisTouch(event->touch);
    list->cancelThisTouch(nullptr);
    onWear(item);
    iconBase->restoreSavedPosition(0);
}

void P008::removeDragCopies(engine::Node* icon) {
    icon->setVisible(true);
    if (engine::Node* clone = dynamic_cast<engine::Node*>(icon->getUserObject())) {
        clone->removeFromParent();
        icon->setUserObject(nullptr);
    }
    RKBase* iconBase = RKBase::convertToRKBase(icon);
    if (engine::Node* ghost = dynamic_cast<engine::Node*>(iconBase->getUserRef())) {
        ghost->removeFromParent();
        iconBase->setUserRef(nullptr);
    }
}

bool P008::checkItemSpriteTrigger(engine::Node* icon) {
    const SDecorationItem* item = itemOf(icon);
    RKLayer* area = item ? _dropAreas.at(item->listType) : nullptr;
    auto* clone = dynamic_cast<RKSprite*>(icon->getUserObject());
    if (!area || !clone) {
        return false;
    }
    // Any overlap counts, wherever the finger is: a clone spanning x 400 to 500 meets an area
    // spanning 450 to 600 if they overlap vertically as well.
    return clone->getContentRectInWorld().intersectsRect(area->getContentRectInWorld());
}

void P008::onDecorationItemTouchEnded(engine::Node* node, RKTouchEvent*) {
    RKScrollLayer* list = listOf(node);
    if (list && list->isScrollPaused()) {
        flyBack(node);
        return;
    }
    engine::Log::debug("RKUtils", "remove owear,because the machine bug");
}

void P008::flyBack(engine::Node* icon) {
    RKBase* iconBase = RKBase::convertToRKBase(icon);
    const float scaleX = iconBase->getSavedScaleX();
    const float scaleY = iconBase->getSavedScaleY();
    icon->stopAllActions();
    // The flight takes 0.3 seconds, then the icon bounces: with a saved scale of 0.5 it grows to
    // 0.6 and shrinks back, 0.1 seconds each way.
    icon->runAction(engine::Sequence::create(
        engine::Spawn::create({engine::MoveTo::create(kFlyBackSeconds, iconBase->getSavedPosition()),
                               engine::ScaleTo::create(kFlyBackSeconds, scaleX, scaleY),
                               engine::RotateTo::create(kFlyBackSeconds, iconBase->getSavedRotation())}),
        engine::CallFunc::create([icon] {
            // The icon was hidden during the flight, and the clone following it was what could be
            // seen. Until this step the scroll is still paused, so onDecorationItemTouchAble
            // refuses touches on the list.
            removeDragCopies(icon);
            if (RKScrollLayer* list = listOf(icon)) {
                list->resumeScroll();
                list->updateScrollPosition(0, 0);
            }
        }),
        engine::ScaleTo::create(kBounceSeconds, scaleX * kBounceScale, scaleY * kBounceScale),
        engine::ScaleTo::create(kBounceSeconds, scaleX, scaleY)));
}

void P008::onDecorationItemTouchClick(engine::Node* node, RKTouchEvent*) {
    RKScrollLayer* list = listOf(node);
    const SDecorationItem* item = itemOf(node);
    if (!list || !item || list->isScrollPaused() || !RKUtils::canClick(kClickKey, kClickMillis)) {
        return;
    }
    onWear(item);
}

void P008::onWear(const SDecorationItem* item) {
    playWearAnimation(item->listType);
    if (CharacterDecoration* character = ownerOf(item->listType)) {
        character->onWearDecoration(item->category, item->item);
    }
    if (RKUtils::endWith(item->item, kNoneSuffix)) {
        Common::sound.play("P008:takeoff");
    } else {
        Common::sound.play("P008:voice31");
        Common::sound.play("General:change");
    }
    if (RKLayer* area = _dropAreas.at(item->listType)) {
        const engine::Size size = area->getContentSize();
        playParticle(area, item->category == kClothes ? "particles/huanzhuang1.plist" : "particles/huanzhuang2.plist",
                     Vec2(size.width / 2, size.height / 2));
    }
}

void P008::playWearAnimation(int list) {
    if (list >= BABY_HEADDRESSES) {
        Common::sound.play("P005:babySmile1");
        if (_baby) {
            // The running loop is stopped first, then the smile is added to run once, with the
            // looping idle after it.
            _baby->stopAnimation(0);
            _baby->addAnimation("aniChangesmile", false, 0, 0);
            _baby->addAnimation("aniChangeidle", true, 0, 0);
        }
        return;
    }
    if (_mirelle) {
        _mirelle->stopAnimation(0);
        _mirelle->addAnimation("aniHappy", false, 0, 0);
        _mirelle->addAnimation("aniIdle01", true, 0, 0);
    }
}
