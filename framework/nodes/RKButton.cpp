/*
 * Gives an image button its title label, its tagged scale and move animations, and its reactions
 * to touch. The dispatchers start or stop an animation and then hand the event to RKBase, except
 * for a click that comes while the last bounce still runs. Scale steps are built from the saved
 * scale, which onEnterTransitionDidFinish stores before it starts the idle animation. For the
 * press type, _pressed is the state shared by the dispatchers, the press steps and a per-frame
 * watch, which puts the button back once its touch is gone.
 */
#include "framework/nodes/RKButton.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/core/Vector.h"
#include "framework/nodes/RKCreate.h"
#include "framework/nodes/RKTouchEvent.h"
#include "framework/platform/RKUtils.h"

using engine::FiniteTimeAction;
using engine::ScaleTo;

RKButton::ClickAniType RKButton::s_defaultClickAniType = RKButton::CLICK_ANI_NONE;
RKButton::NormalAniType RKButton::s_defaultNormalAniType = RKButton::NORMAL_ANI_NONE;
std::string RKButton::s_defaultClickSoundName;

namespace {

// Checked every frame while a press lasts.
constexpr const char* kPressWatchKey = "RKButtonPressWatch";

// Scale steps to factor × s and back to s, each taking its own time.
engine::Vector<FiniteTimeAction> bounce(float s, std::initializer_list<std::pair<float, float>> factorAndTime,
                                        std::initializer_list<float> backTimes) {
    engine::Vector<FiniteTimeAction> steps;
    auto back = backTimes.begin();
    // backTimes is read once per factor with no length check, so it needs at least as many entries
    // as factorAndTime. With s = 2, the pair {1.2, 0.1} and a back time of 0.1 give a step to 2.4
    // and a step back to 2, 0.1 s each.
    for (const auto& [factor, time] : factorAndTime) {
        steps.pushBack(ScaleTo::create(time, factor * s));
        steps.pushBack(ScaleTo::create(*back++, s));
    }
    return steps;
}

// The bounce of a click and of the idle bounce: 1.2, 1.15 and 1.1 times, 0.1 s each way.
engine::Vector<FiniteTimeAction> clickBounce(float s) {
    return bounce(s, {{1.2f, 0.1f}, {1.15f, 0.1f}, {1.1f, 0.1f}}, {0.1f, 0.1f, 0.1f});
}

} // namespace

RKButton::RKButton()
    : _clickAniType(s_defaultClickAniType), _normalAniType(s_defaultNormalAniType),
      _clickSoundName(s_defaultClickSoundName) {
    keepContentSize(true);
}

RKButton* RKButton::create(const std::string& file) {
    return rkFinishCreate(new RKButton(), [&](RKButton* b) { return b->initWithFile(file, true); });
}

RKButton* RKButton::create() {
    return rkFinishCreate(new RKButton(), [](RKButton* b) { return b->init(); });
}

// ---- title

void RKButton::addTitleLabel(engine::Label* label) {
    // Shared last step of the paths that make a label. The centre is worked out from the content
    // size at this moment.
    _titleLabel = label;
    label->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    label->setPosition(getContentSize().width / 2, getContentSize().height / 2);
    getProtectedNode()->addChild(label, 1);
}

// The setters that change a label call this first, so they can use _titleLabel without a null
// test.
void RKButton::checkLabelControl() {
    if (!_titleLabel) {
        engine::Label* label = engine::Label::create();
        label->setVisible(false);
        addTitleLabel(label);
    }
}

void RKButton::setTitle(const char* text) {
    checkLabelControl();
    // A std::string must not be built from a null pointer, so null becomes the empty text, which
    // then hides the label.
    const std::string title = text ? text : "";
    _titleLabel->setString(title);
    _titleLabel->setVisible(!title.empty());
}

void RKButton::setTitle(const char* text, const std::string& fontFile, float fontSize, const engine::Color3B& color) {
    // An existing label is left as it is, text included.
    if (_titleLabel) {
        return;
    }
    // When the factory returns null, _titleLabel stays unset and a later call can still make the
    // label.
    if (engine::Label* label = engine::Label::createWithTTF(text ? text : "", fontFile, fontSize)) {
        label->setTextColor(engine::Color4B(color, 255));
        addTitleLabel(label);
    }
}

void RKButton::setTitleSystemFont(const char* text, const std::string& fontName, float fontSize,
                                  const engine::Color3B& color) {
    if (_titleLabel) {
        return;
    }
    if (engine::Label* label = engine::Label::createWithSystemFont(text ? text : "", fontName, fontSize)) {
        label->setTextColor(engine::Color4B(color, 255));
        addTitleLabel(label);
    }
}

void RKButton::setTitleFont(const std::string& fontFile) {
    checkLabelControl();
    // The config is copied, changed in one field and set again, so the label's other font settings
    // stay.
    engine::TTFConfig config = _titleLabel->getTTFConfig();
    config.fontFilePath = fontFile;
    _titleLabel->setTTFConfig(config);
}

void RKButton::setTitleColor(const engine::Color3B& color) {
    checkLabelControl();
    _titleLabel->setColor(color);
}

void RKButton::setTitleFontSize(float fontSize) {
    checkLabelControl();
    engine::TTFConfig config = _titleLabel->getTTFConfig();
    // Without a font file in its config the label uses a system font, whose size is set on the
    // label itself; a TrueType size travels in the config.
    if (config.fontFilePath.empty()) {
        _titleLabel->setSystemFontSize(fontSize);
        return;
    }
    config.fontSize = fontSize;
    _titleLabel->setTTFConfig(config);
}

// ---- animation types

void RKButton::setClickAniType(ClickAniType type) {
    _clickAniType = type;
    // The press type follows the finger through doEventWillMoveTo, so it has to be moveable. Off
    // the stage this is left to onEnterTransitionDidFinish.
    if (type == CLICK_ANI_PRESS && isRunning()) {
        setMoveAble(true);
    }
}

void RKButton::setNormalAniType(NormalAniType type) {
    _normalAniType = type;
    if (isRunning()) {
        playNormalAni();
    }
}

// ---- animations

void RKButton::runTagged(engine::Action* action, int tag) {
    action->setTag(tag);
    runAction(action);
}

bool RKButton::isAnimating() const {
    // Relies on the five tags being consecutive, 6387 to 6391: a new animation tag outside that
    // range would not be noticed here.
    for (int tag = TAG_CLICK_BOUNCE; tag <= TAG_RELEASE; ++tag) {
        if (getActionByTag(tag)) {
            return true;
        }
    }
    return false;
}

void RKButton::playNormalAni() {
    // Stopping the old run first makes a repeated call restart the animation instead of stacking a
    // second one. With NORMAL_ANI_NONE the call therefore only stops.
    stopActionByTag(TAG_NORMAL);
    const float s = getSavedScale();
    engine::Vector<FiniteTimeAction> steps;
    switch (_normalAniType) {
    case NORMAL_ANI_NONE:
        return;
    case NORMAL_ANI_BOUNCE:
        steps = clickBounce(s);
        // The delay goes in front, so one cycle is 5 s of rest and 0.6 s of bounce.
        steps.insert(0, engine::DelayTime::create(5));
        break;
    case NORMAL_ANI_PULSE:
        steps = bounce(s, {{0.8f, 1.0f}}, {1.0f});
        break;
    case NORMAL_ANI_BREATH:
        steps.pushBack(ScaleTo::create(1, 0.95f * s, s));
        steps.pushBack(ScaleTo::create(1, s, 0.95f * s));
        break;
    }
    runTagged(engine::RepeatForever::create(engine::Sequence::create(steps)), TAG_NORMAL);
}

bool RKButton::playClickAniScale() {
    // A second bounce is refused while one runs; doEventClick uses that answer to drop the click.
    if (getActionByTag(TAG_CLICK_BOUNCE)) {
        return false;
    }
    stopActionByTag(TAG_NORMAL);
    stopActionByTag(TAG_JUMP);
    engine::Vector<FiniteTimeAction> steps = clickBounce(getSavedScale());
    // The idle animation was stopped above, so the last step starts it again.
    steps.pushBack(engine::CallFunc::create([this] { playNormalAni(); }));
    runTagged(engine::Sequence::create(steps), TAG_CLICK_BOUNCE);
    return true;
}

void RKButton::playJumpAni() {
    stopActionByTag(TAG_NORMAL);
    // The four moves add up to zero (+5, -5, -5, +5), so the button ends each 1.2 s hop where it
    // began. Three hops and the pause make a cycle of 6.6 s.
    auto* hop = engine::Sequence::create({engine::MoveBy::create(0.3f, {0, 5}), engine::MoveBy::create(0.3f, {0, -5}),
                                          engine::MoveBy::create(0.3f, {0, -5}), engine::MoveBy::create(0.3f, {0, 5})});
    auto* jumps = engine::Sequence::create({engine::Repeat::create(hop, 3), engine::DelayTime::create(3)});
    runTagged(engine::RepeatForever::create(jumps), TAG_JUMP);
}

// ---- the press of a press-type button

void RKButton::pressDown() {
    stopActionByTag(TAG_NORMAL);
    // The finger may come back while the bounce of pressLeave still runs; both change the scale,
    // so the bounce has to go first.
    stopActionByTag(TAG_RELEASE);
    _pressed = true;
    const float s = getSavedScale();
    runTagged(ScaleTo::create(0.1f, 1.1f * s, 0.8f * s), TAG_PRESS);
    // Leaving and re-entering within a frame finds the watch still scheduled, so it is not added
    // twice.
    if (!isScheduled(kPressWatchKey)) {
        schedule([this](float dt) { watchPress(dt); }, kPressWatchKey);
    }
}

void RKButton::pressLeave() {
    _pressed = false;
    stopActionByTag(TAG_PRESS);
    stopActionByTag(TAG_RELEASE);
    const float s = getSavedScale();
    runTagged(engine::Sequence::create(bounce(s, {{1.2f, 0.1f}, {1.12f, 0.1f}, {1.05f, 0.1f}}, {0.1f, 0.1f, 0.1f})),
              TAG_RELEASE);
}

// Unlike pressLeave, this ends the touch, so the idle animation follows the 0.54 s bounce.
void RKButton::releasePress() {
    _pressed = false;
    stopActionByTag(TAG_PRESS);
    stopActionByTag(TAG_RELEASE);
    engine::Vector<FiniteTimeAction> steps =
        bounce(getSavedScale(), {{1.2f, 0.07f}, {1.1f, 0.08f}, {1.05f, 0.09f}}, {0.1f, 0.1f, 0.1f});
    steps.pushBack(engine::CallFunc::create([this] { playNormalAni(); }));
    runTagged(engine::Sequence::create(steps), TAG_RELEASE);
}

void RKButton::restoreScale() {
    _pressed = false;
    stopActionByTag(TAG_PRESS);
    stopActionByTag(TAG_RELEASE);
    // Set directly, after both press actions are stopped, since a running ScaleTo would overwrite
    // it on its next step.
    setScale(getSavedScaleX(), getSavedScaleY());
    playNormalAni();
}

void RKButton::watchPress(float) {
    // The touch protocol ends a touch by program (cancelThisTouch, leaving the stage) without calling
    // the button: a press still on then has lost its touch.
    if (_pressed && !isTouching()) {
        restoreScale();
    }
    // restoreScale clears _pressed, so a lost touch also ends the watch in this same call.
    if (!_pressed) {
        unschedule(kPressWatchKey);
    }
}

// ---- dispatchers

void RKButton::doEventClick(engine::Node* node, RKTouchEvent* event) {
    // A click during the running bounce is dropped whole: no sound and no call to RKBase. This
    // limits such a button to one click per 0.6 s bounce.
    if (_clickAniType == CLICK_ANI_SCALE && !playClickAniScale()) {
        return;
    }
    if (!_clickSoundName.empty()) {
        RKUtils::playEffect(_clickSoundName.c_str(), false, 1.0f);
    }
    RKBase::doEventClick(node, event);
}

bool RKButton::doEventTouchAble(engine::Node* node, RKTouchEvent* event) {
    if (_clickAniType == CLICK_ANI_PRESS) {
        pressDown();
    }
    const bool answer = RKBase::doEventTouchAble(node, event);
    // The base call may refuse the touch or leave the button without one, so the squash started
    // above is undone here. The type is read again after that call.
    if (_clickAniType == CLICK_ANI_PRESS && (!answer || !isTouching())) {
        restoreScale();
    }
    return answer;
}

bool RKButton::doEventWillMoveTo(engine::Node* node, RKTouchEvent* event) {
    if (_clickAniType != CLICK_ANI_PRESS) {
        return RKBase::doEventWillMoveTo(node, event);
    }
    // A missing event or touch counts as outside. Only a change between inside and outside starts
    // an animation, so steady moves do not restart it.
    const bool inside = event && event->touch && containsTouchLocation(event->touch);
    if (inside && !_pressed) {
        pressDown();
    } else if (!inside && _pressed) {
        pressLeave();
    }
    RKBase::doEventWillMoveTo(node, event);
    return false;
}

void RKButton::doEventTouchEnded(engine::Node* node, RKTouchEvent* event) {
    if (_clickAniType == CLICK_ANI_PRESS && _pressed) {
        releasePress();
    }
    RKBase::doEventTouchEnded(node, event);
}

void RKButton::onEnterTransitionDidFinish() {
    RKSpriteImageView::onEnterTransitionDidFinish();
    // Mid-animation the scale is not the button's own.
    if (!isAnimating()) {
        saveCurrentScale();
    }
    // Must follow saveCurrentScale, because the idle steps are computed from the saved scale.
    playNormalAni();
    if (_clickAniType == CLICK_ANI_PRESS) {
        setMoveAble(true);
    }
}
