/*
 * Runs two independent updates while a tool is held, each scheduled under its own key. The prompt
 * update measures how long _promptTool has been off target and starts the hand arrow; the line
 * update keeps the cable at the tool stored in the cable sprite's user data. Each begin step
 * clears its key before scheduling, and each end step unschedules before it clears the state the
 * update reads. The blink is also used for the electrode's arrows.
 */
#include "game/scenes/mother/p002/P002.h"

#include "engine/actions/Actions.h"
#include "framework/layout/RKLayerJson.h"
#include "framework/layout/RKSkeletonAnimation.h"
#include "framework/nodes/RKSprite.h"
#include "framework/platform/RKUtils.h"

using engine::Vec2;

// The hand arrow over a held tool that stays off target, the cable of the tethered tools, and the
// step that settles every instrument and marker at a pick-up, cutting any hop short.

namespace {

constexpr const char* kPromptUpdate = "P002::updatePromptTime";
constexpr const char* kLineUpdate = "P002::updateLinePosition";
constexpr float kArrowLeftOfBone = 20.0f;
constexpr float kBlinkFade = 0.5f;
constexpr float kBlinkPause = 0.3f;

// Where the cable's top-left corner hangs: the tool's position minus this.
const Vec2 kUltrasonicCable(-19, -118);
const Vec2 kElectrodeCable(-4, -128);
const Vec2 kSphygmomanometerCable(-5, -130);

} // namespace

void P002::beginPrompt(engine::Node* node) {
    _promptTool = getToolFromVector(node);
    if (_model) {
        const std::string playing = _model->getPlayingAnimationName(0);
        // An idle that is already playing is left alone; any other animation on track 0 gives way
        // to one of the two at random.
        if (playing != "aniIdle01" && playing != "aniIdle03") {
            _model->playAnimation(RKUtils::randomInt(2) == 1 ? "aniIdle03" : "aniIdle01", false, 0);
        }
    }
    _promptTime = 0;
    unschedule(kPromptUpdate);
    schedule([this](float dt) { updatePromptTime(dt); }, kPromptUpdate);
}

void P002::updatePromptTime(float dt) {
    if (!_promptTool) {
        return;
    }
    if (toolInRightRange(_promptTool)) {
        // Being on target also resets the clock, so the wait is measured over one unbroken spell
        // off target.
        stopHandAction();
        return;
    }
    _promptTime += dt;
    // With a wait of 3 s the arrow starts at 3 s, blinks for 2.3 s and resets the clock, so the
    // next one starts at about 8.3 s. The flag blocks a restart while the clock runs on during the
    // blink.
    if (_promptTime >= _promptTool->getWaitInfoTime() && !_handHintRunning) {
        beginHandAction(_promptTool);
    }
}

// The result is in the arrow's parent coordinates, or (0, 0) where there is no place to show. For
// the probe without gel that value goes unused by the update, because toolInRightRange is then
// true.
Vec2 P002::handArrowPlace(const _tool_& tool) const {
    switch (instrumentOf(tool.getTool())) {
    case Instrument::VITAMIN:
    case Instrument::THERMOMETER:
        return toParentSpace(_handArrow, boneWorld(tool.getTargetBoneName())) - Vec2(kArrowLeftOfBone, 0);
    case Instrument::COUPLANT:
        return _coating ? toParentSpace(_handArrow, _coating->getPositionWorld()) : Vec2();
    case Instrument::ULTRASONIC:
        return _coating && isGelOn() ? toParentSpace(_handArrow, _coating->getPositionWorld()) : Vec2();
    case Instrument::SPHYGMOMANOMETER:
        return toParentSpace(_handArrow, boneWorld(tool.getTargetBoneName()));
    case Instrument::ELECTRODE:
    case Instrument::NONE:
        break;
    }
    return Vec2();
}

void P002::beginHandAction(_tool_* tool) {
    if (!_handArrow) {
        return;
    }
    Common::sound.play("Common:tips01");
    _handArrow->stopAllActions();
    _handArrow->setPosition(handArrowPlace(*tool));
    _handArrow->setVisible(true);
    // Starts clear so that the first fade-in has something to do.
    _handArrow->setOpacity(0);
    _handHintRunning = true;
    blinkArrow(_handArrow, [this] {
        _handHintRunning = false;
        _promptTime = 0;
    });
}

// Two flashes of 1 s with a 0.3 s pause between them, 2.3 s in all. `done` runs only if the blink
// plays to its end, so stopHandAction and resetTargetArrow reset the flags themselves.
void P002::blinkArrow(RKSprite* arrow, std::function<void()> done) {
    arrow->runAction(engine::Sequence::create(
        engine::FadeIn::create(kBlinkFade), engine::FadeOut::create(kBlinkFade), engine::DelayTime::create(kBlinkPause),
        engine::FadeIn::create(kBlinkFade), engine::FadeOut::create(kBlinkFade), engine::CallFunc::create(std::move(done))));
}

void P002::stopHandAction() {
    if (_handArrow) {
        _handArrow->stopAllActions();
        _handArrow->setOpacity(255);
        _handArrow->setVisible(false);
    }
    _handHintRunning = false;
    _promptTime = 0;
}

void P002::endPrompt() {
    unschedule(kPromptUpdate);
    stopHandAction();
    _promptTool = nullptr;
}

Vec2 P002::cableOffsetOf(const engine::Node* sprite) const {
    switch (instrumentOf(sprite)) {
    case Instrument::ULTRASONIC:
        return kUltrasonicCable;
    case Instrument::ELECTRODE:
        return kElectrodeCable;
    case Instrument::SPHYGMOMANOMETER:
        return kSphygmomanometerCable;
    default:
        return Vec2();
    }
}

void P002::beginLineGoWith(RKSprite* sprite) {
    const Instrument instrument = instrumentOf(sprite);
    const bool tethered = instrument == Instrument::ULTRASONIC || instrument == Instrument::ELECTRODE ||
                          instrument == Instrument::SPHYGMOMANOMETER;
    if (!tethered || !_lineSprite) {
        return;
    }
    // The update reads its tool from here, so this has to be set before the update is scheduled or
    // called.
    _lineSprite->setUserData(sprite);
    unschedule(kLineUpdate);
    schedule([this](float dt) { updateLinePosition(dt); }, kLineUpdate);
    // Places the cable once before it is shown, so it does not appear at its former position.
    updateLinePosition(0);
    // The cuff's cable runs behind the scene's "layer" level, the others' in front.
    _lineSprite->setLocalZOrder(instrument == Instrument::SPHYGMOMANOMETER ? _holdZOrder - 1 : _holdZOrder + 1);
    _lineSprite->setVisible(true);
}

void P002::updateLinePosition(float) {
    auto* tool = static_cast<RKSprite*>(_lineSprite->getUserData());
    if (instrumentOf(tool) == Instrument::NONE) {
        return;
    }
    // A probe at (500, 300) minus (-19, -118) puts the cable at (519, 418), converted from world
    // to the cable's parent.
    _lineSprite->setPosition(toParentSpace(_lineSprite, tool->getPositionWorld() - cableOffsetOf(tool)));
}

void P002::endLineGoWith() {
    // Stopped before the user data is cleared, since the update hands that pointer straight to
    // instrumentOf.
    unschedule(kLineUpdate);
    if (!_lineSprite) {
        return;
    }
    _lineSprite->setUserData(nullptr);
    _lineSprite->setVisible(false);
    _lineSprite->setLocalZOrder(_holdZOrder);
}

void P002::settle(RKSprite* sprite) {
    if (!sprite) {
        return;
    }
    // Stopping comes first, or a running move would carry the sprite away from the restored place.
    // Pending callbacks in those actions are dropped too.
    sprite->stopAllActions();
    sprite->restoreSavedPosition(0);
    sprite->restoreSavedRotation(0);
    sprite->restoreSavedScale(0);
}

// Goes through every entry of _tools without sparing the one in use, so a pick-up has to place its
// tool after this call.
void P002::endPromptUnUseTool() {
    for (_tool_& tool : _tools) {
        settle(tool.getTool());
        settle(tool.getShadowSprite());
    }
}
