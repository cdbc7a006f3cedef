/*
 * Drives one tool from touch to counted use through a chain of callbacks, each step started by the
 * end of the action before it. A touch lifts the thermometer, every move tests its range, and a
 * hit hands control to putThermometerOnForehead, slideMachineIn, tool2MachineAction,
 * sendThermometerHome and tool2SucceedAction in that order. The machine and its bars, number and
 * safe mark are shared by these steps and can be null when the layout lacks them. A release takes
 * the shorter way through tool2TouchEnd, which counts nothing.
 */
#include "game/scenes/mother/p002/P002.h"

#include "engine/actions/Actions.h"
#include "framework/layout/RKLayerJson.h"
#include "framework/layout/RKSkeletonAnimation.h"
#include "framework/nodes/RKSprite.h"
#include "framework/platform/RKUtils.h"
#include "game/shell/LayoutParts.h"

using engine::Vec2;

// The thermometer: put on the mother's forehead it stays there while the read-out machine slides in,
// runs its bars, shows the reading and blinks its safe mark; then both go home and the use counts.

namespace {

// The index comes from randomInt(3) in initTool2, so the number there has to follow the length of
// this list.
constexpr const char* kReadings[] = {"game/P002/thermometer/96F.png", "game/P002/thermometer/97F.png",
                                     "game/P002/thermometer/98F.png"};
constexpr float kPickUpMove = 0.1f;
const Vec2 kPickUpOffset(-15, 30);
constexpr float kToForehead = 0.3f;
constexpr float kMachineIn = 0.5f;
constexpr float kHomeMove = 0.3f;
// Eight ticks of 0.3 seconds make the bars run for 2.4 seconds.
constexpr float kBarTick = 0.3f;
constexpr unsigned kBarTicks = 8;
constexpr float kBeforeNumber = 0.5f;
constexpr float kNumberShown = 3.0f;
constexpr float kBeforeSafe = 1.0f;
constexpr float kSafeShown = 0.8f;
constexpr float kSafeHidden = 0.5f;
constexpr unsigned kSafeBlinks = 3;
constexpr float kBeforeGoingHome = 0.3f;

} // namespace

void P002::initTool2() {
    _thermometer = addTool(Instrument::THERMOMETER);
    if (!_thermometer) {
        return;
    }
    _thermometer->setRelativeMove(true);
    _machine = LayoutParts::sprite(sceneJson, "thermometericonMachine");
    // The layout numbers its bars from 1 while the array starts at 0, hence the bar - 1.
    for (int bar = 1; bar <= BAR_COUNT; ++bar) {
        _bars[static_cast<std::size_t>(bar - 1)] = LayoutParts::sprite(sceneJson, RKUtils::stringAddInt("tBar", bar, 3));
    }
    _barNumber = LayoutParts::sprite(sceneJson, "tBarNumber");
    _barSafe = LayoutParts::sprite(sceneJson, "tBarSafe");
    if (_machine) {
        const engine::Size size = _machine->getContentSize();
        const Vec2 origin = toParentSpace(_machine, visibleOrigin);
        _machine->setVisible(false);
        // The parked place is just outside the left edge, assuming a centred anchor: with the
        // origin at 0 and a width of 200 the centre is at x = -100, so the right side touches x =
        // 0. The lower side lies at half the visible height.
        _machine->setPosition(Vec2(origin.x - size.width / 2, origin.y + visibleSize.height / 2 + size.height / 2));
        // Saved only after the move, because slideMachineIn starts from this position and the last
        // step of tool2MachineAction returns to it.
        _machine->saveCurrentProperties();
    }
    hideReadOut();
    if (_barNumber) {
        // The reading is drawn once at set-up; later uses in the same scene show the same number.
        _barNumber->loadSpriteTexture(kReadings[RKUtils::randomInt(3)], false, true);
    }
}

void P002::hideReadOut() {
    for (RKSprite* bar : _bars) {
        PBase::setVisibleWithNode(bar, false);
    }
    PBase::setVisibleWithNode(_barNumber, false);
    PBase::setVisibleWithNode(_barSafe, false);
}

bool P002::tool2TouchAble(engine::Node* node, RKTouchEvent*, const Vec2& p, const Vec2&) {
    _tool_* tool = getToolFromVector(node);
    pickUp(tool);
    // The thermometer is held beside the finger, not under it: a touch at (200, 100) sends it to
    // (185, 130).
    node->runAction(engine::MoveTo::create(kPickUpMove, p + kPickUpOffset));
    hideStarOf(tool);
    return true;
}

bool P002::tool2WillMoveTo(engine::Node* node, RKTouchEvent* event, const Vec2&, const Vec2&) {
    // The pick-up move may still be running for its 0.1 seconds and would pull the node away from
    // the finger.
    node->stopAllActions();
    _tool_* tool = getToolFromVector(node);
    if (toolInRightRange(tool)) {
        putThermometerOnForehead(tool, event);
    }
    return true;
}

void P002::putThermometerOnForehead(_tool_* tool, RKTouchEvent* event) {
    succeedAt(tool, event);
    const engine::Size size = _thermometer->getContentSize();
    // The offset from the bone to the node's centre, which puts the upper left corner on the bone:
    // a 40 by 100 picture gives (20, -50). The flight and the binding share it, so the picture
    // does not jump when the bone takes over.
    const Vec2 corner(size.width / 2, -size.height / 2);
    const Vec2 onBone = toParentSpace(_thermometer, boneWorld(tool->getTargetBoneName())) + corner;
    _thermometer->runAction(engine::Sequence::create(engine::MoveTo::create(kToForehead, onBone),
                                                     engine::CallFunc::create([this, tool, corner] {
                                                         // Without a model only the binding is skipped; the
                                                         // machine still comes, so the use can finish.
                                                         if (_model) {
                                                             _model->bindNodeToBone(_thermometer,
                                                                                    tool->getTargetBoneName(), corner,
                                                                                    false, 0, false, 1);
                                                         }
                                                         slideMachineIn();
                                                     })));
}

void P002::slideMachineIn() {
    // tool2MachineAction makes the same test and goes straight to sending the thermometer home, so
    // a layout without the machine still counts the use.
    if (!_machine) {
        tool2MachineAction();
        return;
    }
    // Whatever an earlier run left behind is dropped first, so each slide begins at the parked
    // place. The saved state was taken while hidden, which is why the machine is made visible
    // after the restoring.
    _machine->stopAllActions();
    _machine->restoreSavedOpacity(0);
    _machine->restoreSavedPosition(0);
    _machine->restoreSavedScale(0);
    _machine->restoreSavedVisible();
    _machine->setVisible(true);
    hideReadOut();
    Common::sound.play("Common:subjectIn");
    // The target is one full width from the left edge: a width of 200 puts the centre at 200 and
    // leaves a gap of 100 beside the machine.
    const float inX = toParentSpace(_machine, visibleOrigin).x + _machine->getContentSize().width;
    _machine->runAction(engine::Sequence::create(engine::MoveTo::create(kMachineIn, Vec2(inX, _machine->getPositionY())),
                                                 engine::CallFunc::create([this] { tool2MachineAction(); })));
}

// Shows one bar at a time. The machine's user tag holds the number of the bar to show next,
// counted from 1, and must be set before the first call.
void P002::showReadOutBar() {
    Common::sound.play("General:bi");
    for (RKSprite* bar : _bars) {
        PBase::setVisibleWithNode(bar, false);
    }
    const int next = static_cast<int>(_machine->getUserTag());
    PBase::setVisibleWithNode(_bars[static_cast<std::size_t>(next - 1)], true);
    // Wraps from the last bar to the first: if BAR_COUNT were 4, bar 3 would be followed by 4 and
    // bar 4 by 1.
    _machine->setUserTag(static_cast<float>(next % BAR_COUNT + 1));
}

void P002::tool2MachineAction() {
    if (!_machine) {
        sendThermometerHome();
        return;
    }
    // Each run starts at the first bar, wherever the eight ticks of the run before ended.
    _machine->setUserTag(1);
    _machine->stopAllActions();
    // One blink lasts 0.8 + 0.5 = 1.3 seconds, so the three repeats below take 3.9 seconds.
    auto blinkSafe = engine::Sequence::create(
        engine::CallFunc::create([this] {
            Common::sound.play("General:bi");
            PBase::setVisibleWithNode(_barSafe, true);
        }),
        engine::DelayTime::create(kSafeShown), engine::CallFunc::create([this] { PBase::setVisibleWithNode(_barSafe, false); }),
        engine::DelayTime::create(kSafeHidden));
    // The whole programme is one sequence on the machine, so stopping the machine's actions also
    // stops the read-out. The waits add up to 2.4 + 0.5 + 3.0 + 1.0 + 3.9 + 0.3 = 11.1 seconds
    // before the thermometer is sent home; the machine then slides out while the thermometer is on
    // its way.
    _machine->runAction(engine::Sequence::create(
        engine::Repeat::create(engine::Sequence::create(engine::CallFunc::create([this] { showReadOutBar(); }),
                                                        engine::DelayTime::create(kBarTick)),
                               kBarTicks),
        engine::CallFunc::create([this] { hideReadOut(); }), engine::DelayTime::create(kBeforeNumber),
        engine::CallFunc::create([this] {
            Common::sound.play("General:bi");
            PBase::setVisibleWithNode(_barNumber, true);
        }),
        engine::DelayTime::create(kNumberShown), engine::CallFunc::create([this] { PBase::setVisibleWithNode(_barNumber, false); }),
        engine::DelayTime::create(kBeforeSafe), engine::Repeat::create(blinkSafe, kSafeBlinks),
        engine::CallFunc::create([this] { createEmmiterAtWorldVec2("particles/magic.plist", _machine->getPositionWorld(), ""); }),
        engine::DelayTime::create(kBeforeGoingHome), engine::CallFunc::create([this] { sendThermometerHome(); }),
        engine::MoveTo::create(kHomeMove, _machine->getSavedPosition()), engine::Hide::create()));
}

void P002::sendThermometerHome() {
    if (_model) {
        // The bone has to let go before the flight home, or binding and move would both place the
        // node.
        _model->removeBindNode(_thermometer);
    }
    sendHome(getToolFromVector(_thermometer), [this] { tool2SucceedAction(); });
    Common::sound.play("Common:subjectOut");
}

void P002::tool2SucceedAction() {
    _tool_* tool = getToolFromVector(_thermometer);
    // The count goes up before finishOrRelease runs, so that call already finds this use included.
    countUse(tool);
    putDown(tool);
    finishOrRelease();
    endPrompt();
}

// A release sends the thermometer back without countUse; the star returns only if it was lit
// before, and other tools are released once the flight has ended.
void P002::tool2TouchEnd(engine::Node* node, RKTouchEvent*, const Vec2&, const Vec2&) {
    _tool_* tool = getToolFromVector(node);
    sendHome(tool, [this, tool] {
        putDown(tool);
        showStarIfLit(tool);
        releaseAll();
    });
}
