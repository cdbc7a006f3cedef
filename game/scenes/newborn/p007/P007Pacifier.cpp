// The pacifier: a button slides a picker in from the right; a pacifier tapped in the list goes straight
// into the mouth, one pulled out to the left follows the finger and is taken when it meets the mouth.
#include "game/scenes/newborn/p007/P007.h"

#include "engine/actions/Actions.h"
#include "engine/events/Touch.h"
#include "framework/layout/RKLayerJson.h"
#include "framework/layout/RKSkeletonAnimation.h"
#include "framework/nodes/RKScrollItem.h"
#include "framework/nodes/RKScrollLayer.h"
#include "framework/nodes/RKSprite.h"
#include "framework/nodes/RKTouchEvent.h"
#include "framework/platform/RKLog.h"
#include "game/shell/LayoutParts.h"

using engine::Vec2;

namespace {

// Shown by both pacifier sprites until loadSpriteTexture swaps in the picture of the item that was
// chosen.
constexpr const char* kNippleImage = "game/P007/nip/nips/001.png";
constexpr const char* kNippleFolder = "game/P007/nip/nips";
constexpr const char* kMouthBone = "mouth";
const Vec2 kFollowOffset(-30, 0);

engine::Touch* touchOf(RKTouchEvent* event) { return event ? event->touch : nullptr; }

} // namespace

// Static, so the long first scroll through the list plays once per run of the program and not
// again when the scene is rebuilt.
bool P007::s_nippleViewFirstShow = true;

void P007::initTool3() {
    _nippleView = sceneJson ? LayoutParts::find<RKScrollLayer>(sceneJson, "nippleView") : nullptr;
    _nippleItems.clear();
    if (_nippleView) {
        for (RKScrollItem* item : _nippleView->getItems()) {
            auto* sprite = dynamic_cast<RKSprite*>(item->getContentNode());
            // Items whose content is not a sprite stay in the list but get no handlers, so they
            // can be neither tapped nor pulled out.
            if (!sprite) {
                continue;
            }
            sprite->setRelativeMove(true);
            sprite->noClickMoveEffect();
            sprite->setOnTouchAble([this](engine::Node* n, RKTouchEvent* e) { return onToolTouchAble(n, e); });
            sprite->setOnWillMoveTo([this](engine::Node* n, RKTouchEvent* e) { return onToolWillMoveTo(n, e); });
            sprite->setOnTouchEnded([this](engine::Node* n, RKTouchEvent* e) { onToolTouchEnd(n, e); });
            addToolHandlers(sprite, nullptr, &P007::tool3TouchAble, &P007::tool3WillMoveTo, &P007::tool3TouchEnd);
            _nippleItems.push_back(sprite);
        }
    }
    _nippleButton = LayoutParts::sprite(sceneJson, "nipple");
    if (_nippleButton) {
        _nippleButton->noClickMoveEffect();
        _nippleButton->setMoveAble(true);
        _nippleButton->setOnTouchAble([this](engine::Node* n, RKTouchEvent* e) { return onRealTool3TouchAble(n, e); });
        // The button only toggles the picker. Refusing the move keeps it in place although it is
        // set as movable.
        _nippleButton->setOnWillMoveTo([](engine::Node*, RKTouchEvent*) { return false; });
    }
    _nippleBackground = LayoutParts::sprite(sceneJson, "nippleBackgroung");
    if (_nippleBackground) {
        // Must come before the hide below: the saved position is where slideNipplePickerIn brings
        // the picker back to, and its y is used for the hidden place too.
        _nippleBackground->saveCurrentProperties();
    }
    makeNippleSprites();
    tool3ScrollMoveInOutScreen(false, 0);
    // The record is keyed by the button, not by the list items, and every handler below looks it
    // up with _nippleButton. Without the button there is no record, and tool3WillMoveTo then
    // refuses every pull.
    if (!_nippleButton) {
        return;
    }
    addMouthToolRecord(_nippleButton, nullptr);
}

// The record is filled in completely before push_back, because _tools receives a copy and later
// changes to the local one would not reach it.
void P007::addMouthToolRecord(RKSprite* tool, RKSprite* shadow) {
    tool07 record;
    record.setMainTool(tool);
    record.setModelSkeleton(_baby);
    record.setShadow(shadow);
    record.setTargetTimes(1);
    record.addNormalBoneToVector(kMouthBone);
    record.setHoldZoder(_holdZOrder);
    record.setNormalWaitInfoSprite(_firstArrow);
    record.setNormalWaitInfoTime(3.0f);
    _tools.push_back(record);
}

void P007::makeNippleSprites() {
    if (!sceneJson) {
        return;
    }
    _movingNipple = RKSprite::create(kNippleImage);
    _mouthNipple = RKSprite::create(kNippleImage);
    // Both sprites exist or neither does. With both null, tool3WillMoveTo refuses to pull an item
    // out and putNippleInMouth does nothing, so a missing picture disables the tool instead of
    // leaving half of it working.
    if (!_movingNipple || !_mouthNipple) {
        RKLog::line("P007::makeNippleSprites", std::string("no pacifier picture ") + kNippleImage);
        _movingNipple = _mouthNipple = nullptr;
        return;
    }
    _movingNipple->setVisible(false);
    sceneJson->addChild(_movingNipple, _holdZOrder);
    _mouthNipple->setVisible(false);
    // Two steps below the pacifier in the hand, so that one passes in front of the one already in
    // the mouth.
    sceneJson->addChild(_mouthNipple, _holdZOrder - 2);
    _baby->bindNodeToBone(_mouthNipple, kMouthBone, Vec2(), false, 0, false, 1);
}

// ---- the picker

bool P007::onRealTool3TouchAble(engine::Node*, RKTouchEvent*) {
    Common::sound.play("Common:pickRight");
    // Any value other than 1 counts as hidden, so the tap opens the picker then and closes it
    // otherwise.
    tool3ScrollMoveInOutScreen(_nipplePickerShown != 1, 0.3f);
    return true;
}

void P007::tool3ScrollMoveInOutScreen(bool in, float duration) {
    if (!_nippleBackground) {
        return;
    }
    // Stopping the old slide also drops the callback at its end. A picker sent out while still
    // sliding in therefore never enables its list afterwards.
    _nippleBackground->stopAllActions();
    if (in) {
        slideNipplePickerIn(duration);
    } else {
        slideNipplePickerOut(duration);
    }
    // Changes when the slide starts, not when it ends, so a second tap during the slide turns it
    // round.
    _nipplePickerShown = in ? 1 : 0;
}

void P007::slideNipplePickerIn(float duration) {
    // No sound when the picker already stands in its place.
    if (_nippleBackground->getPosition() != _nippleBackground->getSavedPosition()) {
        Common::sound.play("Common:slideIn");
    }
    // From the second show on, the list is put back to its saved position before the slide, so it
    // comes in at its start. The first show leaves that to the callback below.
    if (_nippleView && !s_nippleViewFirstShow) {
        _nippleView->restoreSavedPosition(0);
    }
    _nippleBackground->runAction(engine::Sequence::create(
        engine::MoveTo::create(duration, _nippleBackground->getSavedPosition()), engine::CallFunc::create([this] {
            if (!_nippleView) {
                return;
            }
            // The list takes touches only after the slide has ended, so no item can be grabbed
            // while the picker is still moving.
            _nippleView->setEnabled(true, true);
            if (s_nippleViewFirstShow) {
                s_nippleViewFirstShow = false;
                // On the first show the list jumps to its far end and runs back to the saved
                // position in half a second, which lets the player see what it holds.
                _nippleView->setPositionY(_nippleView->getMaxPosition());
                _nippleView->setFirstPageLoaded(true);
                _nippleView->runAction(engine::MoveTo::create(0.5f, _nippleView->getSavedPosition()));
            }
        })));
}

void P007::slideNipplePickerOut(float duration) {
    engine::Node* parent = _nippleBackground->getParent();
    // The place is one picker width beyond the right edge of the visible area, in the parent's
    // coordinates. If the visible origin converts to x 0, the area is 1024 wide and the picker
    // 300, x is 1324, which is off screen for an anchor anywhere between the picker's left and
    // right edge.
    const float x = parent->convertToNodeSpace(visibleOrigin).x + visibleSize.width +
                    _nippleBackground->getContentSize().width;
    const Vec2 target(x, _nippleBackground->getSavedPosition().y);
    // The flag uses up one silent hide, so placing the picker off screen from initTool3 is not
    // heard. Later hides sound only if the picker has some way to go.
    if (_nipplePickerFirstHide) {
        _nipplePickerFirstHide = false;
    } else if (_nippleBackground->getPosition() != target) {
        Common::sound.play("Common:slideOut");
    }
    if (_nippleView) {
        _nippleView->setEnabled(false, true);
    }
    _nippleBackground->runAction(engine::MoveTo::create(duration, target));
}

// ---- an item of the list

bool P007::tool3TouchAble(engine::Node*, RKTouchEvent* event, const Vec2&, const Vec2&) {
    // A paused scroll means an item is out of the list or still flying back, so no second one can
    // be started. The location test stops items scrolled out of the list's window from catching
    // touches.
    return _nippleView && !_nippleView->isScrollPaused() && _nippleView->containsTouchLocation(touchOf(event));
}

bool P007::tool3WillMoveTo(engine::Node* node, RKTouchEvent* event, const Vec2& point, const Vec2&) {
    auto* item = dynamic_cast<RKSprite*>(node);
    tool07* record = getToolFromVector(_nippleButton);
    if (!item || !record || !_nippleView || !_movingNipple) {
        return false;
    }
    // The paused scroll is the state that tells a pulled-out item from a list being scrolled: it
    // is set once here by pullNippleOut and lasts until nippleItemBack resumes it.
    if (!_nippleView->isScrollPaused() && event && event->isDragOutLeft(20, 50, 10)) {
        pullNippleOut(item, point);
    }
    // Record node 1 is the item in the hand. giveNippleToMouth clears it, so later moves of the
    // same touch cannot hand the pacifier over again. A baby that is suckling or asleep takes
    // nothing.
    const bool hit = _nippleView->isScrollPaused() && _movingNipple->isVisible() && record->getRecordNode1() &&
                     !hasAnyStatus({Suckel, Sleep}) &&
                     meets(_movingNipple, record->getOneNormalBoneWorldRect(kMouthBone, 60));
    if (hit) {
        giveNippleToMouth(item, event);
    }
    return _nippleView->isScrollPaused();
}

// The item itself goes on following the finger but is hidden; what the player sees is
// _movingNipple following it, with a faint copy left in the list.
void P007::pullNippleOut(RKSprite* item, const Vec2& point) {
    _nippleView->pauseScroll();
    item->stopAllActions();
    // Only x is taken from the finger: with the finger at 200 the item heads for 170 and keeps its
    // own height.
    item->runAction(engine::MoveTo::create(0.1f, Vec2(point.x - 30, item->getPositionY())));
    controlOtherTool(_nippleButton, true, true);
    beginPrompt(_nippleButton);
    if (RKBase* copy = item->cloneToNode(item->getParent(), RKBase::KEEP_Z_ORDER, false, true)) {
        engine::Node* placeholder = copy->nodeInstance();
        placeholder->setOpacity(100);
        for (const auto& child : placeholder->getChildren()) {
            child->setOpacity(100);
        }
        // Kept on the item so that nippleItemBack can find this copy and remove it.
        item->setUserRef(placeholder);
    }
    _movingNipple->loadSpriteTexture(getMoveItemRealSpriteFileName(item), false, true);
    _movingNipple->setPosition(_movingNipple->getParent()->convertToNodeSpace(item->getPositionWorld()));
    _movingNipple->followNode(item, kFollowOffset, true, true);
    _movingNipple->setVisible(true);
    item->setVisible(false);
    getToolFromVector(_nippleButton)->setRecordNode1(item);
}

void P007::giveNippleToMouth(RKSprite* item, RKTouchEvent* event) {
    // Both the item and the list are tracking this finger, so the touch has to be ended for each
    // of them.
    item->cancelThisTouch(touchOf(event));
    _nippleView->endThisTouch(touchOf(event));
    endPrompt();
    getToolFromVector(_nippleButton)->clearRecordNode1();
    controlOtherTool(nullptr, false, false);
    _nippleView->setEnabled(false, true);

    // Captured by value in the callback, so the picture put in the mouth does not depend on the
    // item 0.3 seconds later.
    const std::string file = getMoveItemRealSpriteFileName(item);
    const Vec2 mouth = _movingNipple->getParent()->convertToNodeSpace(_baby->getBoneWorldPosition(kMouthBone));
    _movingNipple->stopAllActions();
    // The link has to be cut before the flight to the mouth, since the item it follows is sent
    // back to the list below.
    _movingNipple->followNode(nullptr);
    _movingNipple->runAction(engine::Sequence::create(engine::MoveTo::create(0.3f, mouth),
                                                      engine::CallFunc::create([this, file] {
                                                          _movingNipple->setVisible(false);
                                                          putNippleInMouth(file);
                                                      })));
    // Passing false leaves _movingNipple alone when the item arrives; its own flight takes the
    // same 0.3 seconds and hides it at the end.
    nippleItemBack(item, false);
}

void P007::putNippleInMouth(const std::string& file) {
    if (!_mouthNipple) {
        return;
    }
    _mouthNipple->loadSpriteTexture(file, false, true);
    _mouthNipple->setVisible(true);
    // Giving another pacifier to a baby that already has one changes only the picture; the sucking
    // animation starts when the status is newly added.
    if (!hasStatus(Nipple) && addOneModelStatus(Nipple)) {
        safePlayAnimation("aniSuck");
    }
}

void P007::tool3TouchEnd(engine::Node* node, RKTouchEvent*, const Vec2&, const Vec2&) {
    auto* item = dynamic_cast<RKSprite*>(node);
    if (!item || !_nippleView) {
        return;
    }
    // A tap skips the drag altogether. The scroll was not paused then, so the item is not sent
    // back and the picker stays open for another choice.
    if (item->isClick() && !hasAnyStatus({Sleep, Suckel})) {
        putNippleInMouth(getMoveItemRealSpriteFileName(item));
        Common::sound.play("Common:tips03");
    }
    if (tool07* record = getToolFromVector(_nippleButton)) {
        record->clearRecordNode1();
    }
    if (_nippleView->isScrollPaused()) {
        nippleItemBack(item, true);
    }
}

void P007::nippleItemBack(RKSprite* item, bool released) {
    const float scale = item->getSavedScale();
    // The callback checks the item through a weak pointer before touching it.
    engine::WeakPtr<RKSprite> weakItem = item;
    item->stopAllActions();
    item->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::MoveTo::create(0.3f, item->getSavedPosition()),
                              engine::ScaleTo::create(0.3f, scale),
                              engine::RotateTo::create(0.3f, item->getSavedRotation())),
        engine::CallFunc::create([this, weakItem, released] {
            RKSprite* back = weakItem.get();
            if (!back) {
                return;
            }
            if (auto* placeholder = dynamic_cast<engine::Node*>(back->getUserRef())) {
                placeholder->removeFromParent();
            }
            back->setUserRef(nullptr);
            // After a plain release the pacifier still follows the item and vanishes on arrival,
            // just as the item itself reappears.
            if (released && _movingNipple) {
                _movingNipple->followNode(nullptr);
                _movingNipple->stopAllActions();
                _movingNipple->setVisible(false);
            }
            back->setVisible(true);
            // From here on tool3TouchAble can accept touches again.
            _nippleView->resumeScroll();
            _nippleView->updateScrollPosition(0, 0);
        }),
        engine::ScaleTo::create(0.1f, scale * 1.2f), engine::ScaleTo::create(0.1f, scale),
        engine::DelayTime::create(0.5f), engine::CallFunc::create([this] {
            // Comes about a second after the flight began: 0.3 for the way back, 0.2 for the
            // bounce to 1.2 times the size and back, and 0.5 of waiting. Only then are the other
            // tools released.
            tool3ScrollMoveInOutScreen(false, 0.3f);
            enableAllTools();
        })));
}

// The pacifier of an item has the item's file name in the pacifiers' folder. A name without a folder
// is taken whole rather than cut at a "/" it does not have.
std::string P007::getMoveItemRealSpriteFileName(RKSprite* item) {
    const std::string& name = item->getSpriteFileName();
    const std::size_t slash = name.rfind('/');
    if (slash == std::string::npos) {
        RKLog::line("P007::getMoveItemRealSpriteFileName", "item picture \"" + name + "\" has no folder");
        return std::string(kNippleFolder) + "/" + name;
    }
    // The slash is kept in the cut-off part, so none is added: "list/small/004.png" gives
    // "game/P007/nip/nips/004.png".
    return kNippleFolder + name.substr(slash);
}
