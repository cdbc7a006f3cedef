/*
 * Drives the cuff from the drag to the arm, through one reading and home again. tool6WillMoveTo
 * hands over to putCuffOnArm when the cuff meets the arm; the screen then slides in, takeReading
 * chooses the animation, and its end leads to completeCuff. The result travels as the animation's
 * name, and completeCuff derives from it whether the use counts. The vitamin tool's count is the
 * one piece of another instrument's state read here.
 */
#include "game/scenes/mother/p002/P002.h"

#include "engine/actions/Actions.h"
#include "framework/layout/RKSkeletonAnimation.h"
#include "framework/nodes/RKSprite.h"

using engine::Vec2;

// The blood-pressure cuff: tethered on its cable, it goes round the mother's arm and its screen shows
// one reading: a good one, which counts, only once she has had her three vitamins.

namespace {

constexpr const char* kScreenSkeleton = "game/skeleton/p002/sphygmomanometerscreen/sphygmomanometerscreen";
constexpr const char* kGoodReading = "aniphygmomanometerscreen01";
constexpr const char* kBadReading = "aniphygmomanometerscreen02";
constexpr float kPickUpMove = 0.1f;
constexpr float kOntoArm = 0.3f;

} // namespace

void P002::initTool6() {
    _sphygmomanometer = addTool(Instrument::SPHYGMOMANOMETER);
    if (!_sphygmomanometer) {
        return;
    }
    _sphygmomanometerScreen = createScreen(kScreenSkeleton, [this](int track, int loopCount) {
        tool6SkeletonComplete(track, loopCount);
    });
}

bool P002::tool6TouchAble(engine::Node* node, RKTouchEvent*, const Vec2& p, const Vec2&) {
    _tool_* tool = getToolFromVector(node);
    pickUp(tool);
    beginLineGoWith(_sphygmomanometer);
    const Vec2 held = tetherPosition(node, p, TETHER_HOLD);
    node->setPosition(held);
    node->runAction(engine::MoveTo::create(kPickUpMove, held));
    hideStarOf(tool);
    return true;
}

bool P002::tool6WillMoveTo(engine::Node* node, RKTouchEvent* event, const Vec2& p, const Vec2&) {
    node->setPosition(tetherPosition(node, p, TETHER_HOLD));
    // Comes before the range test, because the move started by putCuffOnArm would otherwise be
    // stopped as well.
    node->stopAllActions();
    _tool_* tool = getToolFromVector(node);
    if (toolInRightRange(tool)) {
        putCuffOnArm(tool, event);
    }
    return false;
}

void P002::putCuffOnArm(_tool_* tool, RKTouchEvent* event) {
    // Stops the cuff's actions and cancels the touch, so it has to precede the move to the arm.
    succeedAt(tool, event);
    const std::string arm = tool->getTargetBoneName();
    _sphygmomanometer->runAction(engine::Sequence::create(
        engine::MoveTo::create(kOntoArm, toParentSpace(_sphygmomanometer, boneWorld(arm))),
        engine::CallFunc::create([this, arm] {
            if (_model) {
                // The zero offset matches the flight, which aimed at the bone itself, so the cuff
                // does not jump when it is bound.
                _model->bindNodeToBone(_sphygmomanometer, arm, Vec2(), false, 0, false, 1);
            }
            bringScreenIn(_sphygmomanometerScreen, [this] { takeReading(); });
        })));
}

void P002::takeReading() {
    const _tool_* vitamin = getTool(Instrument::VITAMIN);
    // Read on arrival of the screen, not at pick-up. A missing vitamin tool gives the bad reading.
    const bool good = vitamin && vitamin->getCurrentTimes() == vitamin->getTargetTimes();
    if (!_sphygmomanometerScreen) {
        // No animation will end without a screen, so the result is passed on directly.
        completeCuff(good ? kGoodReading : kBadReading);
        return;
    }
    _sphygmomanometerScreen->playAnimation(good ? kGoodReading : kBadReading, false, 0);
    Common::sound.play(good ? "P002:sphygmomanometer01" : "P002:sphygmomanometer02");
}

// The first completion ends the measurement; unlike the electrode's trace, the reading is not
// repeated.
void P002::tool6SkeletonComplete(int track, int) {
    completeCuff(_sphygmomanometerScreen->getAnimationName(track));
}

// A bad reading still sends the cuff home, puts it down and goes through finishOrRelease, but
// leaves the count as it was and shows no sparkle.
void P002::completeCuff(const std::string& animation) {
    const bool good = animation == kGoodReading;
    returnFromMother(getToolFromVector(_sphygmomanometer), [this, good] {
        _tool_* tool = getToolFromVector(_sphygmomanometer);
        if (good) {
            countUse(tool);
        }
        putDown(tool);
        showStarIfLit(tool);
        // The cable follows the cuff all the way home and is hidden only here, on arrival.
        endLineGoWith();
        finishOrRelease();
        endPrompt();
    });
    // The screen slides out after either reading; only the sparkle depends on the result.
    sendScreenOut(_sphygmomanometerScreen, [this, good] {
        if (good) {
            sparkleAt(_sphygmomanometerScreen);
        }
    });
}

// Let go before it meets the arm, the cuff returns without a reading, and its cable, image and
// star are dealt with on arrival.
void P002::tool6TouchEnd(engine::Node* node, RKTouchEvent*, const Vec2&, const Vec2&) {
    _tool_* tool = getToolFromVector(node);
    sendHome(tool, [this, tool] {
        putDown(tool);
        showStarIfLit(tool);
        endLineGoWith();
        releaseAll();
    });
}
