/*
 * Guards the probe by the state of the gel, then runs a scan whose length is counted in finished
 * animations instead of seconds. A touch attaches the cable, a move onto the coating starts
 * startScan, and the screen's completion callback replays the animation until finishScan cleans
 * up. The cable begun in tool4TouchAble is ended by completeScan after a scan or by the callback
 * in tool4TouchEnd after a plain release, so a new way out must end it too.
 */
#include "game/scenes/mother/p002/P002.h"

#include "engine/actions/Actions.h"
#include "framework/layout/RKSkeletonAnimation.h"
#include "framework/nodes/RKSprite.h"

using engine::Vec2;

// The ultrasound probe: refused until the gel is on; tethered on its cable, put on the gel it brings in
// the ultrasound screen, which scans five times; then the gel is wiped off and both go home.

namespace {

constexpr const char* kScreenSkeleton = "game/skeleton/p002/bultrasonicscreen/bultrasonicscreen";
constexpr const char* kScanAnimation = "aniBultrasonicscreen";
constexpr const char* kScanSound = "P002:Bultrasonic";
constexpr float kPickUpMove = 0.1f;
constexpr float kOntoCoating = 0.3f;
// The highest value of _ultrasonicPlayCount, which starts at 0: plays 0 to 4 make five scans.
constexpr int kLastScan = 4;

} // namespace

void P002::initTool4() {
    _ultrasonic = addTool(Instrument::ULTRASONIC);
    if (!_ultrasonic) {
        return;
    }
    _ultrasonicScreen = createScreen(kScreenSkeleton, [this](int track, int loopCount) {
        tool4SkeletonComplete(track, loopCount);
    });
}

bool P002::ultrasonicReachesCoating() const {
    if (!_coating || !_ultrasonic) {
        return false;
    }
    // The probe touches with the middle of its top edge, not its centre: at (300, 200) with a
    // height of 120 the tested point is (300, 260).
    const Vec2 probe = _ultrasonic->getPositionWorld();
    return _coating->getContentRectInWorld().containsPoint(
        Vec2(probe.x, probe.y + _ultrasonic->getContentSize().height / 2));
}

bool P002::tool4TouchAble(engine::Node* node, RKTouchEvent*, const Vec2& p, const Vec2&) {
    // Refusing here keeps the probe from being lifted at all; the gel tool hops as a hint and
    // every tool is released again.
    if (!isGelFullyOn()) {
        Common::sound.play("Common:pickRong");
        Common::sound.play("Common:tips02");
        endPromptUnUseTool();
        if (_tool_* gel = getTool(Instrument::COUPLANT)) {
            hop(gel);
        }
        releaseAll();
        return false;
    }
    Common::sound.play("Common:pickRight");
    Common::sound.stop("Common:tips02");
    _tool_* tool = getToolFromVector(node);
    settleHeldTool(tool);
    pickUp(tool);
    node->setRotation(0);
    beginLineGoWith(_ultrasonic);
    node->runAction(engine::MoveTo::create(kPickUpMove, tetherPosition(node, p, TETHER_PROBE_PICK_UP)));
    hideStarOf(tool);
    return true;
}

bool P002::tool4WillMoveTo(engine::Node* node, RKTouchEvent* event, const Vec2& p, const Vec2&) {
    // The position is set before the reach test, so the test judges where the probe is now and not
    // where the last move left it.
    node->setPosition(tetherPosition(node, p, TETHER_HOLD));
    node->stopAllActions();
    _tool_* tool = getToolFromVector(node);
    if (!isGelOn() || !ultrasonicReachesCoating()) {
        return false;
    }
    succeedAt(tool, event);
    const Vec2 coating = _coating->getPositionWorld();
    // The same top edge is aimed at the gel: half the height is taken off so that the tip, not the
    // centre, lands on the coating.
    const Vec2 onCoating = toParentSpace(node, Vec2(coating.x, coating.y - _ultrasonic->getContentSize().height / 2));
    node->runAction(engine::Sequence::create(engine::MoveTo::create(kOntoCoating, onCoating),
                                             engine::CallFunc::create([this] { startScan(); })));
    return false;
}

void P002::startScan() {
    if (_ultrasonicScreen) {
        Common::sound.play("Common:subjectIn");
    }
    bringScreenIn(_ultrasonicScreen, [this] {
        // A missing screen ends the scan at once, so the tool still goes home and the use counts.
        if (!_ultrasonicScreen) {
            finishScan();
            return;
        }
        _ultrasonicScreen->playAnimation(kScanAnimation, false, 0);
        Common::sound.play(kScanSound);
    });
}

// Runs at the end of each play. startScan began the first one; four completions raise the count
// from 0 to 4 and replay, and the fifth goes to finishScan.
void P002::tool4SkeletonComplete(int, int) {
    if (_ultrasonicPlayCount < kLastScan) {
        ++_ultrasonicPlayCount;
        _ultrasonicScreen->playAnimation(kScanAnimation, false, 0);
        return;
    }
    finishScan();
}

void P002::finishScan() {
    Common::sound.play("P002:voice09");
    // Both gel parts return to their saved look, which takes the gel off the mother and readies
    // them for the next application.
    for (RKSprite* part : {_couplantDrop, _coating}) {
        if (!part) {
            continue;
        }
        part->restoreSavedVisible();
        part->restoreSavedOpacity(0);
        part->restoreSavedScale(0);
    }
    returnFromMother(getToolFromVector(_ultrasonic), [this] { completeScan(); });
    Common::sound.stop(kScanSound);
    Common::sound.play("Common:subjectOut");
    sendScreenOut(_ultrasonicScreen, [this] { sparkleAt(_ultrasonicScreen); });
    // Without the reset the next scan would stop after a single play.
    _ultrasonicPlayCount = 0;
}

void P002::completeScan() {
    _tool_* tool = getToolFromVector(_ultrasonic);
    countUse(tool);
    putDown(tool);
    _ultrasonic->restoreSavedRotation(0);
    showStarIfLit(tool);
    finishOrRelease();
    endPrompt();
    endLineGoWith();
}

void P002::tool4TouchEnd(engine::Node* node, RKTouchEvent*, const Vec2&, const Vec2&) {
    _tool_* tool = getToolFromVector(node);
    sendHome(tool, [this, tool] {
        putDown(tool);
        _ultrasonic->restoreSavedRotation(0);
        showStarIfLit(tool);
        releaseAll();
        endLineGoWith();
    });
}
