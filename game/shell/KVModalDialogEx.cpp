/*
 * Builds the show and close animations as action sequences and runs them on the content's node. A
 * show stops what the node is doing, sets a starting scale, asks showAction for the sequence and
 * appends the call that reports the dialog as shown; then the listed buttons pop in on their own
 * timers. A close takes the same path through closeAction, without a callback. Some types also
 * start a fade or place the node while the sequence is being built, so building one already has
 * effects.
 */
#include "game/shell/KVModalDialogEx.h"

#include "engine/actions/Actions.h"
#include "engine/app/Director.h"
#include "engine/core/WeakPtr.h"
#include "framework/layout/RKLayerJson.h"
#include "framework/nodes/RKCreate.h"
#include "framework/nodes/RKSprite.h"


using engine::FiniteTimeAction;
using engine::ScaleTo;
using engine::Sequence;

namespace {

// Content fades: the content's own opacity helpers, over its whole tree (depth 10), keeping it shown.
constexpr bool KEEP_VISIBILITY = false;
constexpr int FADE_DEPTH = 10;

// Eased out (or in) with rate 1: a pop to `peak` times the scale, then to `end` times.
FiniteTimeAction* bounce(float duration, float s, float peak, float end, bool easeIn) {
    auto ease = [easeIn](engine::ActionInterval* action) -> engine::ActionInterval* {
        // The two create calls return different types, so one is cast to the common base to give
        // the conditional a single type.
        return easeIn ? static_cast<engine::ActionInterval*>(engine::EaseIn::create(action, 1.0f))
                      : engine::EaseOut::create(action, 1.0f);
    };
    // The duration holds for each half: 0.15 takes 0.3 s in all. With a saved scale of 0.8 and a
    // peak of 1.1 the node reaches 0.88, then goes to 0.8 times the end factor.
    return Sequence::create(ease(ScaleTo::create(duration, s * peak)), ease(ScaleTo::create(duration, s * end)));
}

engine::ActionInterval* sineInOut(engine::ActionInterval* action) {
    return engine::EaseSineInOut::create(action);
}

} // namespace

KVModalDialogEx* KVModalDialogEx::create(RKBase* content, bool autoRemove) {
    return rkFinishCreate(new KVModalDialogEx(),
                          [&](KVModalDialogEx* dialog) { return dialog->init(content, autoRemove); });
}

void KVModalDialogEx::addAniButton(const std::string& name) {
    _animatedButtons.push_back(name);
}

void KVModalDialogEx::playButtonShowAni() {
    for (std::size_t i = 0; i < _animatedButtons.size(); ++i) {
        RKSprite* button = findLayoutSprite(_animatedButtons[i]);
        if (!button) {
            continue;
        }
        // Hidden by scale until its turn, so the pop below has to take its size from the saved
        // scale.
        button->setScale(0);
        // The wait follows the place in the list, so a skipped name leaves its gap. With the
        // default interval the third button waits 0.2 + 0.2 * 2 = 0.6 s, whether or not the second
        // was found.
        const float wait = BUTTON_FIRST_DELAY + _buttonInterval * static_cast<float>(i);
        button->runAction(
            Sequence::create(engine::DelayTime::create(wait), bounce(0.15f, button->getSavedScale(), 1.1f, 1, false)));
    }
}

RKSprite* KVModalDialogEx::findLayoutSprite(const std::string& name) const {
    auto* layout = dynamic_cast<RKLayerJson*>(getContentNode());
    return layout ? layout->getSubSprite(name) : nullptr;
}

engine::Vec2 KVModalDialogEx::aboveTheWindow() const {
    const float height = getContentNode()->getContentSize().height;
    const float window = engine::Director::getInstance()->getWinSize().height;
    // For a window 640 high and a content 200 high this gives 640 + 100 + 10 = 750. With the
    // anchor in the middle, the unscaled content's lower edge is then 10 units above the window.
    return {getContent()->getSavedPosition().x, window + height / 2 + 10};
}

void KVModalDialogEx::doShowAnimation(int type) {
    RKBase* content = getContent();
    if (content) {
        engine::Node* node = getContentNode();
        // Must come before showAction, which starts the fades of types 3 and 5 itself. It also
        // drops an unfinished close, and an earlier show together with its pending onDialogShown.
        node->stopAllActions();
        // The starting size for types 1 and 2; the other animated types set their own.
        node->setScale(content->getSavedScale() * 0.5f);
        if (FiniteTimeAction* action = showAction(type)) {
            // The sequence runs on the content's node, not on the dialog, so the callback holds
            // the dialog weakly and does nothing once it is gone.
            engine::WeakPtr<KVModalDialogEx> self(this);
            node->runAction(Sequence::create(action, engine::CallFunc::create([self] {
                                                 if (KVModalDialogEx* dialog = self.get()) {
                                                     dialog->onDialogShown();
                                                 }
                                             })));
        }
    }
    playButtonShowAni();
}

FiniteTimeAction* KVModalDialogEx::showAction(int type) {
    RKBase* content = getContent();
    engine::Node* node = getContentNode();
    const float s = content->getSavedScale();
    switch (type) {
    case 1:
        return Sequence::create(engine::Show::create(), ScaleTo::create(0.2f, s * 1.2f), ScaleTo::create(0.1f, s * 0.8f),
                                ScaleTo::create(0.1f, s));
    case 2:
        return Sequence::create(engine::Show::create(), engine::EaseBackOut::create(ScaleTo::create(0.5f, s)));
    case 3:
        node->setVisible(true);
        node->setScale(s);
        // The fade runs beside the returned bounce, not inside it: it is over after 0.15 s, while
        // the bounce takes 0.3 s.
        content->runActionFadeInSavedOpacity(0.15f, 0, KEEP_VISIBILITY, FADE_DEPTH, false);
        return bounce(0.15f, s, 1.1f, 1, false);
    case 4:
    case 6:
        node->setVisible(true);
        node->setScale(0);
        // From scale 0 to 1.1 times and back to the saved scale, in 0.3 s for type 4 and 0.6 s for
        // type 6.
        return Sequence::create(engine::Show::create(), bounce(type == 4 ? 0.15f : 0.3f, s, 1.1f, 1, false));
    case 5:
        node->setVisible(true);
        node->setScale(s * 1.5f);
        content->runActionFadeInSavedOpacity(0.15f, 0, KEEP_VISIBILITY, FADE_DEPTH, false);
        return Sequence::create(engine::Show::create(), ScaleTo::create(0.15f, s));
    case 7: {
        const engine::Vec2 rest = content->getSavedPosition();
        node->setPosition(aboveTheWindow());
        node->setVisible(true);
        node->setScale(1.0f);
        // Overshoots and comes back: with a saved y of 320 the content drops to 270 in 0.3 s and
        // rises 50 to 320 in 0.15 s.
        return Sequence::create(sineInOut(engine::MoveTo::create(0.3f, {rest.x, rest.y - 50})),
                                sineInOut(engine::MoveBy::create(0.15f, {0, 50})));
    }
    default:
        return nullptr;
    }
}

void KVModalDialogEx::doCloseAnimation(int type) {
    if (getContent()) {
        // A close during a show also cancels the show's onDialogShown, which is the last step of
        // the stopped sequence.
        getContentNode()->stopAllActions();
        if (FiniteTimeAction* action = closeAction(type)) {
            getContentNode()->runAction(action);
        }
    }
}

FiniteTimeAction* KVModalDialogEx::closeAction(int type) {
    RKBase* content = getContent();
    const float s = content->getSavedScale();
    switch (type) {
    case 1:
        return Sequence::create(ScaleTo::create(0.2f, s * 1.3f), ScaleTo::create(0.2f, s * 0.1f), engine::Hide::create());
    case 2:
        return Sequence::create(
            engine::EaseBackIn::create(engine::Spawn::create(engine::FadeOut::create(0.5f), ScaleTo::create(0.5f, 0.5f))),
            engine::Hide::create());
    case 3:
        // The fade lasts 0.3 s to match both halves of the bounce.
        content->runActionFadeOut(0.3f, 0, KEEP_VISIBILITY, FADE_DEPTH, false);
        return bounce(0.15f, s, 1.1f, 1, false);
    case 4:
    case 6:
        // An end factor of 0 shrinks the content to nothing after the 1.1 peak, and Hide then
        // makes the node invisible as well.
        return Sequence::create(bounce(type == 4 ? 0.15f : 0.3f, s, 1.1f, 0, true), engine::Hide::create());
    case 5:
        content->runActionFadeOut(0.15f, 0, KEEP_VISIBILITY, FADE_DEPTH, false);
        return Sequence::create(ScaleTo::create(0.15f, s * 1.5f), engine::Hide::create());
    case 7:
        // Dips 50 units before it leaves, the mirror of the type 7 show.
        return Sequence::create(sineInOut(engine::MoveBy::create(0.15f, {0, -50})),
                                sineInOut(engine::MoveTo::create(0.3f, aboveTheWindow())), engine::Hide::create());
    default:
        return nullptr;
    }
}
