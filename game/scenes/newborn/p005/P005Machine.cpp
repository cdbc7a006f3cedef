// The measuring machine: put on the baby it counts up to the baby's height and weight, then a card
// slides in, the pen writes both values on it and the machine shrinks back into its tool.
#include "game/scenes/newborn/p005/P005.h"

#include "engine/actions/Actions.h"
#include "engine/nodes/Label.h"
#include "engine/skeleton/Animation.h"
#include "framework/layout/RKLayerJson.h"
#include "framework/layout/RKSkeletonAnimation.h"
#include "framework/nodes/RKLayer.h"
#include "framework/nodes/RKSprite.h"
#include "framework/platform/RKUtils.h"
#include "game/shell/LayoutParts.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <sstream>

using engine::Vec2;

namespace {

constexpr std::array<float, 3> kHeights{48, 50, 52};
constexpr std::array<float, 3> kWeights{3.3f, 3.4f, 3.5f};
// One step is taken per interval: height 48 needs 24 steps, or 0.48 seconds, and weight 3.3 needs
// 33 steps, or 0.66 seconds.
constexpr float COUNTER_INTERVAL = 0.02f;
constexpr float HEIGHT_STEP = 2;
constexpr float WEIGHT_STEP = 0.1f;
constexpr const char* COUNTER_TIMER_KEY = "changeNumber";
constexpr float CARD_AFTER_COUNTING_SECONDS = 1.5f;
constexpr float MACHINE_AFTER_CARD_SECONDS = 2.0f;
constexpr float MACHINE_SHRINK_SECONDS = 0.5f;
// The placed machine's design size, which it shrinks from into its tool.
constexpr float PLACED_MACHINE_WIDTH = 666;
constexpr float PLACED_MACHINE_HEIGHT = 914;
const Vec2 kPenHeightSpot(390, 935);
const Vec2 kPenWeightSpot(395, 865);

// The engine's number-to-text conversion: a stream with default formatting.
std::string numberText(float value) {
    // Default formatting drops trailing zeros and keeps six significant digits, so 50 gives "50"
    // and 3.4f gives "3.4".
    std::ostringstream text;
    text << value;
    return text.str();
}

void showValue(engine::Label* label, float value) {
    if (label) {
        label->setVisible(true);
        label->setString(numberText(value));
    }
}

} // namespace

// Height and weight are drawn independently, so any pair can occur. This must run before
// putMachine, which counts up to these values, and showCard, which writes them.
void P005::drawMeasuredValues() {
    _height = kHeights[static_cast<std::size_t>(RKUtils::randomInt(static_cast<int>(kHeights.size())))];
    _weight = kWeights[static_cast<std::size_t>(RKUtils::randomInt(static_cast<int>(kWeights.size())))];
}

// Returns the nominal counting time at once while the label counts on its own timer. From 0 to 52
// by 2 every 0.02 seconds gives 26 steps, or 0.52 seconds. A null label gives the same time, so a
// caller's later steps keep their timing. The step must not be 0, as it is a divisor.
float P005::changeNumberTo(engine::Label* label, float from, float to, float interval, float step) {
    if (!label) {
        return (to - from) / step * interval;
    }
    // The start value is cut to a whole number; a fractional one would lose its fraction here.
    label->setString(RKUtils::stringAddInt("", static_cast<int>(from), 1));
    label->schedule(
        [label, to, step](float) {
            // The text is read back on each tick, so nothing else may write to the label while it
            // counts.
            float value = std::strtof(label->getString().c_str(), nullptr) + step;
            // The count stops only past the target: at 52 the timer goes on, and the next tick's
            // 54 is cut back to 52. The last tick thus comes one interval after the returned time,
            // and the label ends on the exact target even when the steps don't divide it evenly.
            if (value > to) {
                label->unschedule(COUNTER_TIMER_KEY);
                value = to;
            }
            label->setString(numberText(value));
        },
        interval, COUNTER_TIMER_KEY);
    return (to - from) / step * interval;
}

bool P005::putMachine(RKSprite* machine) {
    if (!touchRectsMeet(machine, _babyEvent)) {
        return false;
    }
    Common::sound.stop("General:babyCry");
    playBabyAnimation(P005_baby_Idle);
    if (_machineContainer) {
        _machineContainer->setVisible(true);
    }
    // Marks the measuring as running; bringMachineHome sets it back to 0 as its last step.
    setToolBarTag(1);
    processSelectArrowTip(P005_Tool_Machine, false);
    Common::sound.play("P005:slide");
    if (RKSkeletonAnimation* skeleton = skeletonPart("machineSkeleton")) {
        skeleton->playAnimation("animation", false, 0);
    }
    const float heightTime = changeNumberTo(_heightLabel, 0, _height, COUNTER_INTERVAL, HEIGHT_STEP);
    const float weightTime = changeNumberTo(_weightLabel, 0, _weight, COUNTER_INTERVAL, WEIGHT_STEP);
    // Waits for the slower counter. With height 48 and weight 3.5 the times are 0.48 and 0.7
    // seconds, so the card comes after about 2.2 seconds.
    delayActionCallFun(std::max(heightTime, weightTime) + CARD_AFTER_COUNTING_SECONDS, [this] {
        if (RKLayer* card = layerPart("CardContainer")) {
            card->setVisible(true);
        }
        playJsonAction("cardIn", sceneEventHandler());
    });
    return true;
}

// The pen writes the height and then the weight, each value appearing when its stroke ends.
// Without a pen nothing is written and finishMachine is not scheduled.
void P005::showCard() {
    RKSkeletonAnimation* pen = skeletonPart("penSkeleton");
    if (!pen) {
        return;
    }
    pen->setPosition(kPenHeightSpot);
    pen->setVisible(true);
    pen->playAnimation("aniPen", false, 0);
    Common::sound.play("P005:write");
    const engine::Animation* writing = pen->getAnimation("aniPen");
    // The length of "aniPen" times both strokes. If the animation is not found the length is 0,
    // and both steps run without waiting.
    const float duration = writing ? writing->getDuration() : 0;
    delayActionCallFun(duration, [this, pen] {
        showValue(LayoutParts::find<engine::Label>(sceneJson, "heightInCard"), _height);
        pen->setPosition(kPenWeightSpot);
        pen->playAnimation("aniPen2", false, 0);
        Common::sound.play("P005:write");
    });
    // Both delays count from this call, not from each other. With a stroke of 1.2 seconds the
    // height shows after 1.2 seconds and the weight after 2.4.
    delayActionCallFun(2 * duration, [this, pen] {
        auto* weightLabel = LayoutParts::find<engine::Label>(sceneJson, "weightInCard");
        showValue(weightLabel, _weight);
        pen->setVisible(false);
        if (weightLabel && weightLabel->getParent()) {
            playParticle(weightLabel->getParent(), "particles/new.plist", contentCentre(weightLabel->getParent()));
        }
        delayActionCallFun(MACHINE_AFTER_CARD_SECONDS, [this] { finishMachine(); });
    });
}

void P005::finishMachine() {
    playBabyAnimation(P005_baby_Smile);
    RKSprite* machine = _tools[P005_Tool_Machine];
    if (!_machineContainer || !machine) {
        return;
    }
    // Makes the container's position mean its anchor point, which is the point bringMachineHome
    // later reads as the place the tool starts from.
    _machineContainer->setIgnoreAnchorPointForPosition(false);
    _machineContainer->setLocalZOrder(HELD_PICTURE_Z_ORDER);
    const engine::Size tool = machine->getContentSize();
    // Width and height are scaled separately so the machine ends at the tool's size: a tool 111
    // wide gives a factor of 111 / 666, about 0.17. The flight home starts only when the shrinking
    // is over.
    _machineContainer->runAction(engine::Sequence::create(
        engine::ScaleTo::create(MACHINE_SHRINK_SECONDS, tool.width / PLACED_MACHINE_WIDTH,
                                tool.height / PLACED_MACHINE_HEIGHT),
        engine::CallFunc::create([this] { bringMachineHome(); })));
}

// Called only from finishMachine, which has already checked that container and tool exist.
void P005::bringMachineHome() {
    RKSprite* machine = _tools[P005_Tool_Machine];
    _machineContainer->setVisible(false);
    // The container and the tool may have different parents, so the position goes through world
    // space. It must be set before the held picture is made and the flight begins, so that both
    // start where the machine shrank.
    const Vec2 world = _machineContainer->getParent()->convertToWorldSpace(_machineContainer->getPosition());
    machine->setPosition(machine->getParent()->convertToNodeSpace(world));
    createHeldPicture(P005_Tool_Machine, true);
    flyToolHome(P005_Tool_Machine, [this, machine] {
        machine->setVisible(true);
        machine->setUserTag(1);
        setToolStateSign(P005_Tool_Machine, true);
        setToolShadowState(P005_Tool_Machine, true);
        playJsonAction("cardNewOut", sceneEventHandler());
        Common::sound.play("P005:voice19");
        removeHeldPicture();
        // Cleared only after the tool is marked done and the held picture is gone, so the
        // measuring state covers the whole way from placing the machine to its return.
        setToolBarTag(0);
    });
}
