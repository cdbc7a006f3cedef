/*
 * Takes the electrode from the drag to one of two places on the mother, plays a trace there and
 * brings it home. tool5WillMoveTo picks the place, placeElectrode moves and binds the electrode,
 * the screen's completion listener repeats the trace, and completeElectrode marks the place done
 * and counts it. _electrodeTargets holds what is kept per place, including the arrow timers, while
 * _electrodePlayCount belongs to the measurement in progress. The arrow update runs between
 * pick-up and either placement or release.
 */
#include "game/scenes/mother/p002/P002.h"

#include "engine/actions/Actions.h"
#include "framework/layout/RKLayerJson.h"
#include "framework/layout/RKSkeletonAnimation.h"
#include "framework/nodes/RKSprite.h"
#include "framework/nodes/RKTouchEvent.h"
#include "framework/platform/RKLog.h"

#include <algorithm>

using engine::Vec2;

// The heart-monitor electrode: tethered on its cable, it goes on the mother's tummy and on her chest;
// each shows its trace five times on the monitor and counts once. While it is held an arrow blinks
// over each place it has not reached yet.

namespace {

constexpr const char* kScreenSkeleton = "game/skeleton/p002/echometerscreen/echometerscreen";
constexpr const char* kTummyTrace = "aniEchometerscreen01";
constexpr const char* kChestTrace = "aniEchometerscreen02";
constexpr const char* kTargetUpdate = "P002::updateTool5HandPrompt";
constexpr float kPickUpMove = 0.1f;
constexpr float kOntoTarget = 0.3f;
// Compared with a counter that starts at 0, so the first play plus four replays make five.
constexpr int kLastTrace = 4;

} // namespace

void P002::initTool5() {
    _electrode = addTool(Instrument::ELECTRODE);
    if (!_electrode) {
        return;
    }
    _electrodeScreen = createScreen(kScreenSkeleton, [this](int track, int loopCount) {
        tool5SkeletonComplete(track, loopCount);
    });
    // The trace name is also the key by which completeElectrode finds the place again, so the two
    // names have to differ.
    _electrodeTargets[0] = tool5Target{"tummy", 90, 30, false, nullptr, WAIT_INFO_TIME, false, kTummyTrace};
    _electrodeTargets[1] = tool5Target{"chest", 0, 0, false, nullptr, WAIT_INFO_TIME, false, kChestTrace};
    for (tool5Target& target : _electrodeTargets) {
        target.hintArrow = RKSprite::create(ARROW_FILE, true);
        if (!target.hintArrow) {
            RKLog::line("P002::initTool5", std::string("missing ") + ARROW_FILE);
            // The place stays usable without its arrow; the arrow steps test for null.
            continue;
        }
        sceneJson->addChild(target.hintArrow, ARROW_Z_ORDER);
        target.hintArrow->setVisible(false);
        // Anchored at the middle of its right edge, so the arrow lies to the left of the point it
        // marks.
        target.hintArrow->setAnchorPoint(Vec2(1.0f, 0.5f));
        target.hintArrow->saveCurrentProperties();
    }
}

// The offset is added in world coordinates: a tummy bone at (500, 300) gives (590, 330).
Vec2 P002::targetPoint(const tool5Target& target) const {
    return boneWorld(target.boneName) + Vec2(target.offsetX, target.offsetY);
}

// Any overlap between the electrode's rectangle and the square around the point is enough; the
// centres need not be close.
bool P002::electrodeMeets(const tool5Target& target) const {
    const Vec2 point = targetPoint(target);
    return _electrode->getContentRectInWorld().intersectsRect(
        engine::Rect(point.x - HALF_RANGE, point.y - HALF_RANGE, 2 * HALF_RANGE, 2 * HALF_RANGE));
}

bool P002::tool5TouchAble(engine::Node* node, RKTouchEvent*, const Vec2& p, const Vec2&) {
    _tool_* tool = getToolFromVector(node);
    pickUp(tool);
    beginLineGoWith(_electrode);
    node->runAction(engine::MoveTo::create(kPickUpMove, tetherPosition(node, p, TETHER_HOLD)));
    hideStarOf(tool);
    beginTool5HandPrompt();
    return true;
}

bool P002::tool5WillMoveTo(engine::Node* node, RKTouchEvent* event, const Vec2& p, const Vec2&) {
    node->setPosition(tetherPosition(node, p, TETHER_HOLD));
    // Ends the pick-up glide, which would otherwise keep overriding the dragged position.
    node->stopAllActions();
    const tool5Target& tummy = _electrodeTargets[0];
    const tool5Target& chest = _electrodeTargets[1];
    // With one place done only the other is tried; with both done both are, and nothing more counts.
    if (!(tummy.done && !chest.done) && electrodeMeets(tummy)) {
        placeElectrode(0, event);
    } else if (!(chest.done && !tummy.done) && electrodeMeets(chest)) {
        placeElectrode(1, event);
    }
    return false;
}

void P002::placeElectrode(std::size_t index, RKTouchEvent* event) {
    // The touch is cancelled and the electrode disabled before the flight starts, so that the drag
    // does not compete with the move.
    _electrode->cancelThisTouch(event->touch);
    _electrode->stopAllActions();
    _electrode->setEnabled(false, true);
    endTool5HandPrompt();
    // A copy, which the nested callbacks keep for themselves; its done flag is a snapshot, so
    // completeElectrode looks up the real entry.
    const tool5Target target = _electrodeTargets[index];
    _electrode->runAction(engine::Sequence::create(
        engine::MoveTo::create(kOntoTarget, toParentSpace(_electrode, targetPoint(target))),
        engine::CallFunc::create([this, target] {
            if (_model) {
                // Bound only on arrival, with the same offset the flight aimed at;
                // returnFromMother removes the binding.
                _model->bindNodeToBone(_electrode, target.boneName, Vec2(target.offsetX, target.offsetY), false, 0,
                                       false, 1);
            }
            if (_electrodeScreen) {
                Common::sound.play("Common:subjectIn");
            }
            bringScreenIn(_electrodeScreen, [this, target] {
                // With no screen there is no trace to wait for, and bringScreenIn calls this at
                // once, so the measurement completes straight away.
                if (!_electrodeScreen) {
                    completeElectrode(target.screenAniName);
                    return;
                }
                playTrace(target.screenAniName);
            });
        })));
}

// Needs the screen: placeElectrode tests for it, and the other caller is the screen's own
// listener.
void P002::playTrace(const std::string& animation) {
    _electrodeScreen->playAnimation(animation, false, 0);
    Common::sound.play(animation == kTummyTrace ? "P002:echometer01" : "P002:echometer02");
}

// Called at the end of each play. The first four calls find the counter at 0 to 3, raise it and
// replay the same trace; the fifth finds 4 and completes the measurement.
void P002::tool5SkeletonComplete(int track, int) {
    const std::string animation = _electrodeScreen->getAnimationName(track);
    if (_electrodePlayCount < kLastTrace) {
        ++_electrodePlayCount;
        playTrace(animation);
        return;
    }
    completeElectrode(animation);
}

// Starts the electrode's return and the screen's exit together. The name is captured by copy
// because the first callback runs only when the electrode is home.
void P002::completeElectrode(const std::string& animation) {
    returnFromMother(getToolFromVector(_electrode), [this, animation] {
        _tool_* tool = getToolFromVector(_electrode);
        auto shown = std::find_if(_electrodeTargets.begin(), _electrodeTargets.end(),
                                  [&animation](const tool5Target& target) { return target.screenAniName == animation; });
        // At a full count countUse adds nothing and just shows the star. Below it, a place counts
        // only while its done flag is unset, so one place cannot count twice.
        if (tool->getCurrentTimes() == tool->getTargetTimes()) {
            countUse(tool);
        } else if (shown != _electrodeTargets.end() && !shown->done) {
            shown->done = true;
            countUse(tool);
        }
        putDown(tool);
        showStarIfLit(tool);
        endLineGoWith();
        finishOrRelease();
    });
    Common::sound.play("Common:subjectOut");
    // sendScreenOut runs the sparkle at once, while the screen is still in place, and skips it
    // when there is no screen, so sparkleAt gets no null here.
    sendScreenOut(_electrodeScreen, [this] { sparkleAt(_electrodeScreen); });
    // Cleared for the next placement, which would otherwise end after a single play.
    _electrodePlayCount = 0;
}

// Released off target, the electrode counts nothing; the cable stays with it until it is home.
void P002::tool5TouchEnd(engine::Node* node, RKTouchEvent*, const Vec2&, const Vec2&) {
    _tool_* tool = getToolFromVector(node);
    endTool5HandPrompt();
    sendHome(tool, [this, tool] {
        putDown(tool);
        endLineGoWith();
        showStarIfLit(tool);
        releaseAll();
    });
}

void P002::resetTargetArrow(tool5Target& target) {
    target.hintShown = false;
    target.waitTime = WAIT_INFO_TIME;
    if (target.hintArrow) {
        target.hintArrow->stopAllActions();
        // A blink may be stopped halfway through a fade, so full opacity is put back by hand.
        target.hintArrow->setOpacity(255);
        target.hintArrow->setVisible(false);
    }
}

void P002::beginTool5HandPrompt() {
    for (tool5Target& target : _electrodeTargets) {
        resetTargetArrow(target);
    }
    // Clears an update left from an earlier pick-up before the same key is scheduled again.
    unschedule(kTargetUpdate);
    schedule([this](float dt) { updateTool5HandPrompt(dt); }, kTargetUpdate);
}

void P002::endTool5HandPrompt() {
    unschedule(kTargetUpdate);
    for (tool5Target& target : _electrodeTargets) {
        resetTargetArrow(target);
    }
}

void P002::updateTool5HandPrompt(float dt) {
    updateTargetArrow(_electrodeTargets[0], _electrodeTargets[1], dt);
    updateTargetArrow(_electrodeTargets[1], _electrodeTargets[0], dt);
}

void P002::updateTargetArrow(tool5Target& target, const tool5Target& other, float dt) {
    // A finished place gets no arrow while the other is still open. Once both are done the test no
    // longer excludes either, so both arrows can blink again.
    if ((target.done && !other.done) || electrodeMeets(target)) {
        resetTargetArrow(target);
        return;
    }
    target.waitTime -= dt;
    // waitTime keeps falling during a blink; hintShown is what stops a second blink from starting
    // on top of the first.
    if (target.waitTime > 0 || target.hintShown || !target.hintArrow) {
        return;
    }
    target.hintArrow->setPosition(toParentSpace(target.hintArrow, targetPoint(target)));
    Common::sound.play("Common:tips01");
    target.hintArrow->stopAllActions();
    target.hintArrow->setVisible(true);
    target.hintArrow->setOpacity(0);
    target.hintShown = true;
    // The reference outlives this call because updateTool5HandPrompt passes elements of
    // _electrodeTargets, not locals.
    blinkArrow(target.hintArrow, [&target] {
        target.hintShown = false;
        target.waitTime = WAIT_INFO_TIME;
    });
}
