/*
 * Runs a modal dialog around one content node. init adopts the node and leaves it disabled and the
 * dialog hidden; show enables it, fades the mask in and starts the animation that ends in
 * onDialogShown; close disables it again and runs the way back. The content's enabled state is the
 * gate for close, and the dialog's visibility is the gate for show. The animations work from the
 * content's saved scale, and callbacks that may run late reach the dialog through whileAlive.
 */
#include "framework/nodes/KVModalDialog.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/Hide.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Show.h"
#include "engine/actions/Spawn.h"
#include "engine/actions/TweenEase.h"
#include "engine/app/Director.h"
#include "engine/nodes/LayerColor.h"
#include "framework/nodes/KVToolbar.h"
#include "framework/nodes/RKCreate.h"
#include "framework/platform/RKUtils.h"

#include <algorithm>

using engine::Node;
using engine::ScaleTo;
using engine::Sequence;

KVModalDialog* KVModalDialog::create(RKBase* content, bool autoRemove) {
    return rkFinishCreate(new KVModalDialog(), [&](KVModalDialog* dialog) { return dialog->init(content, autoRemove); });
}

bool KVModalDialog::init(RKBase* content, bool autoRemove) {
    Node* contentNode = content ? content->nodeInstance() : nullptr;
    if (!contentNode || !RKLayer::init()) {
        return false;
    }
    _autoRemove = autoRemove;
    setVisible(false);

    // The dialog layer is a touch trap over the whole window.
    setClickAble(true);
    noClickMoveEffect();
    setTouchSwallowsTouches(true);
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    setCustomizeTouchRect({0, 0, window.width, window.height}, false);

    _mask = engine::LayerColor::create(engine::Color4B(0, 0, 0, 0));
    _mask->setOpacity(0);
    addChild(_mask.get(), MASK_Z_ORDER);

    // The animations scale relative to this saved value, not to the current one. A Pop close
    // leaves the node at a tenth of it, yet the next show still ends at full size.
    content->saveCurrentScale();
    content->saveCurrentPosition();
    content->saveCurrentRotation();
    content->setClickAble(true);
    content->noClickMoveEffect();
    content->setTouchSwallowsTouches(true);
    // The state must be saved before the content is disabled, since show restores what was saved.
    // Until then the disabled content also makes close do nothing.
    content->saveCurrentEnabled(true);
    content->setEnabled(false, true);
    if (contentNode->getParent()) {
        // Leaving the old parent may drop the last reference to the node, so this one carries it
        // over to addChild.
        engine::RefPtr<Node> keep(contentNode);
        contentNode->removeFromParentAndCleanup(false);
    }
    addChild(contentNode, CONTENT_Z_ORDER);
    // The plain pointer does not keep the content alive. Read it through getContent, which first
    // checks the weak node pointer set beside it.
    _content = content;
    _contentNode = contentNode;

    setKeyEscapeClose(true);
    return true;
}

// The returned function holds the dialog weakly, so it can sit in an action or handler that the
// dialog itself owns without forming a cycle, and it does nothing once the dialog is gone. Calling
// through the member pointer still reaches a derived class's override.
std::function<void()> KVModalDialog::whileAlive(void (KVModalDialog::*fn)()) {
    engine::WeakPtr<KVModalDialog> self(this);
    return [self, fn] {
        if (KVModalDialog* dialog = self.get()) {
            (dialog->*fn)();
        }
    };
}

// ---- outside taps and the back key

void KVModalDialog::setOnClickOutside(TouchCallback callback) {
    setOnClick(std::move(callback));
    setClickAble(true); // an empty handler would otherwise open the trap
}

void KVModalDialog::setClickOutsideClose(bool on) {
    if (on) {
        std::function<void()> press = whileAlive(&KVModalDialog::invokeOrClose);
        setOnClickOutside([press](Node*, RKTouchEvent*) { press(); });
    } else {
        setOnClickOutside(nullptr);
    }
}

// The catcher is owned as a child and only watched here. If it has been destroyed some other way,
// the weak pointer is empty and a later call with true adds a new one.
void KVModalDialog::setKeyEscapeClose(bool on) {
    if (on && !_backKeyCatcher.get()) {
        KVToolbar* catcher = KVToolbar::createBackKey(whileAlive(&KVModalDialog::invokeOrClose));
        if (catcher) {
            addChild(catcher, BACK_KEY_Z_ORDER);
            _backKeyCatcher = catcher;
        }
    } else if (!on && _backKeyCatcher.get()) {
        _backKeyCatcher.get()->removeFromParentAndCleanup(true);
        _backKeyCatcher = nullptr;
    }
}

bool KVModalDialog::touchBegan(engine::Touch* touch, engine::Event* event) {
    RKBase* content = getContent();
    // A touch on the content is refused here because the content takes touches itself, as set up
    // in init. Once the content is gone, the layer takes touches everywhere.
    if (!isVisible() || !isEnabled() || (content && content->containsTouchLocation(touch))) {
        return false;
    }
    return RKLayer::touchBegan(touch, event);
}

void KVModalDialog::invokeOrClose() {
    Node* contentNode = getContentNode();
    Node* button = RKUtils::findChildByTag(contentNode, CLOSE_BUTTON_TAG);
    // The second tag is tried only when no node has the first. A node with the first tag but no
    // click handler leads to a plain close.
    if (!button) {
        button = RKUtils::findChildByTag(contentNode, SECOND_CHOICE_TAG);
    }
    RKBase* base = button ? RKBase::convertToRKBase(button) : nullptr;
    if (!base || !base->getOnClick()) {
        close(CLOSE_WITH_SHOW_TYPE);
        return;
    }
    // A close button that is disabled or hidden blocks the press altogether; the dialog does not
    // fall back to closing itself.
    if (!base->isEnabled() || !RKUtils::isVisibleInParent(button)) {
        return;
    }
    // As if the player had clicked it; the handler may replace itself or remove the dialog.
    engine::RefPtr<Node> keep(button);
    const TouchCallback onClick = base->getOnClick();
    // The handler gets a null event, whether the back key or an outside tap led here.
    onClick(button, nullptr);
}

// ---- showing

void KVModalDialog::show(KVModalDialogAnimationType type) { show(static_cast<int>(type)); }

void KVModalDialog::show(int type) {
    RKBase* content = getContent();
    if (isVisible() || !content) {
        return;
    }
    _animationType = type;
    _shown = false;
    // The content stays hidden until the Show action at the head of the animation, so it does not
    // flash at its old scale.
    getContentNode()->setVisible(false);
    content->restoreSavedEnabled(true);
    setVisible(true);
    fitMaskToWindow();
    doShowMaskLayer();
    doShowAnimation(type);
}

void KVModalDialog::fitMaskToWindow() {
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    const engine::Vec2 corners[] = {
        convertToNodeSpace({0, 0}), convertToNodeSpace({window.width, 0}),
        convertToNodeSpace({0, window.height}), convertToNodeSpace({window.width, window.height})};
    // Takes the bounding box of the window's corners in the dialog's own space. For a 960 x 640
    // window and an unscaled dialog whose origin is at (100, 50), low is (-100, -50) and high is
    // (860, 590), so the mask is again 960 x 640.
    engine::Vec2 low = corners[0], high = corners[0];
    for (const engine::Vec2& corner : corners) {
        low = {std::min(low.x, corner.x), std::min(low.y, corner.y)};
        high = {std::max(high.x, corner.x), std::max(high.y, corner.y)};
    }
    _mask->setPosition(low);
    _mask->setContentSize({high.x - low.x, high.y - low.y});
}

void KVModalDialog::doShowMaskLayer() {
    _mask->stopAllActions();
    // Opacity and duration are read here, so changing them affects the next fade, not one already
    // running.
    _mask->runAction(engine::FadeTo::create(_maskDuration, _maskOpacity));
}

void KVModalDialog::doHideMaskLayer() {
    // A show fade still running would fight this one.
    _mask->stopAllActions();
    _mask->runAction(engine::FadeTo::create(_maskDuration, 0));
}

void KVModalDialog::doShowAnimation(int type) {
    RKBase* content = getContent();
    Node* node = getContentNode();
    if (!content) {
        return;
    }
    const float s = content->getSavedScale();
    node->stopAllActions();
    // With a saved scale of 1, Pop runs from 0.5 to 1.2, 0.8 and 1 in 0.4 seconds. An override
    // that adds types must make the node visible and arrange for onDialogShown itself.
    node->setScale(s * 0.5f);
    auto shown = engine::CallFunc::create(whileAlive(&KVModalDialog::onDialogShown));
    if (type == static_cast<int>(KVModalDialogAnimationType::Pop)) {
        content->runActionFadeInSavedOpacity(0.3f, 0, true, 0, false);
        node->runAction(Sequence::create(engine::Show::create(), ScaleTo::create(0.2f, s * 1.2f),
                                         ScaleTo::create(0.1f, s * 0.8f), ScaleTo::create(0.1f, s), shown));
    } else if (type == static_cast<int>(KVModalDialogAnimationType::EaseBack)) {
        content->runActionFadeInSavedOpacity(0.3f, 0, true, 0, false);
        node->runAction(Sequence::create(engine::Show::create(), engine::EaseBackOut::create(ScaleTo::create(0.5f, s)),
                                         shown));
    }
}

void KVModalDialog::onDialogShown() {
    _shown = true;
    if (_onShown) {
        // The copy lets the callback replace or clear the stored one while it runs.
        const DialogCallback callback = _onShown;
        callback(this);
    }
}

// ---- closing

void KVModalDialog::close(int type) {
    RKBase* content = getContent();
    if (!content || !content->isEnabled()) {
        return;
    }
    engine::RefPtr<Node> keep(this); // the close callback may let go of the dialog
    // Disabling comes before the callback, so a close called from inside it returns at the check
    // above.
    content->setEnabled(false, true);
    stopAllActions();
    doHideMaskLayer();
    // The dialog is still visible here, so a show called from the callback does nothing.
    doEventClosed();
    doCloseHide();
    doCloseAnimation(type == CLOSE_WITH_SHOW_TYPE ? _animationType : type);
}

void KVModalDialog::doEventClosed() {
    if (_onClose) {
        const DialogCallback callback = _onClose;
        callback(this);
    }
}

void KVModalDialog::doCloseHide() {
    if (_autoRemove) {
        // Hides at 0.6 seconds and removes at 0.7. The content animations end by 0.5 and the
        // default mask fade at 0.5, so they finish first; a mask duration above 0.6 is cut short.
        runAction(Sequence::create(engine::DelayTime::create(HIDE_DELAY), engine::Hide::create(),
                                   engine::DelayTime::create(REMOVE_DELAY - HIDE_DELAY),
                                   engine::RemoveSelf::create(true)));
    } else {
        runAction(Sequence::create(engine::DelayTime::create(HIDE_DELAY), engine::Hide::create()));
    }
}

void KVModalDialog::doCloseAnimation(int type) {
    RKBase* content = getContent();
    Node* node = getContentNode();
    if (!content) {
        return;
    }
    const float s = content->getSavedScale();
    // Also stops a show animation that is still running, so closing early means its onDialogShown
    // call does not come.
    node->stopAllActions();
    if (type == static_cast<int>(KVModalDialogAnimationType::Pop)) {
        content->runActionFadeOut(0.2f, 0.2f, false, 0, false);
        node->runAction(Sequence::create(ScaleTo::create(0.2f, s * 1.3f), ScaleTo::create(0.2f, s * 0.1f),
                                         engine::Hide::create()));
    } else if (type == static_cast<int>(KVModalDialogAnimationType::EaseBack)) {
        content->runActionFadeOut(0.2f, 0.3f, false, 0, false);
        node->runAction(Sequence::create(
            engine::EaseBackIn::create(engine::Spawn::create(engine::FadeOut::create(0.5f), ScaleTo::create(0.5f, 0.5f))),
            engine::Hide::create()));
    }
}
