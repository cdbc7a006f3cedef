// The skin-powder puff: dropped on the baby it works by itself, dabbing two to four spots of its body
// with its own animation, and flies back.
#include "game/scenes/newborn/p007/P007.h"

#include "engine/actions/Actions.h"
#include "framework/layout/RKLayerJson.h"
#include "framework/layout/RKSkeletonAnimation.h"
#include "framework/nodes/RKLayer.h"
#include "framework/nodes/RKSprite.h"
#include "framework/nodes/RKTouchEvent.h"
#include "framework/platform/RKLog.h"
#include "framework/platform/RKUtils.h"
#include "game/shell/LayoutParts.h"

#include <algorithm>
#include <utility>

using engine::Vec2;

namespace {

constexpr const char* kPowderSkeleton = "game/skeleton/p007/skinPowder/skinPowder";
constexpr const char* kFirstDab = "aniSkinPowder01";
constexpr const char* kNextDab = "aniSkinPowder02";
constexpr const char* kLastDab = "aniSkinPowder03";
// The finger sits right of the puff's face: the dab starts when the point this far left of it is over
// the baby.
constexpr float kFingerToPuff = 80.0f;
// Raises the puff above the touch point so the finger does not cover it.
constexpr float kLiftOverFinger = 45.0f;

} // namespace

void P007::initTool5() {
    _powderSprite = LayoutParts::sprite(sceneJson, "skin");
    if (!_powderSprite) {
        return;
    }
    _powderSkeleton = RKSkeletonAnimation::createWithFile(kPowderSkeleton, 1.0f);
    // Leaving before the handlers and the record are set up keeps the puff a plain picture that
    // cannot be picked up, so the handlers below can rely on the skeleton.
    if (!_powderSkeleton) {
        RKLog::line("P007::initTool5", std::string("no powder skeleton ") + kPowderSkeleton);
        return;
    }
    makeToolTouchable(_powderSprite);
    addToolHandlers(_powderSprite, "Common:pickRight", &P007::tool5TouchAble, &P007::tool5WillMoveTo, &P007::tool5TouchEnd);
    sceneJson->addChild(_powderSkeleton, _holdZOrder);
    _powderSkeleton->setPosition(_powderSprite->getPosition());
    _powderSkeleton->saveCurrentProperties();
    _powderSkeleton->setVisible(false);
    // The skeleton is what the player sees while the tool works. The hidden sprite does the
    // moving, by drag or by action, and the skeleton follows it.
    _powderSkeleton->followNode(_powderSprite, Vec2(), true, true);
    _powderSkeleton->setCompleteListener([this](int track, int loops) { skinSkeletonComplete(track, loops); });

    tool07 record;
    record.setMainTool(_powderSprite);
    record.setShadow(LayoutParts::sprite(sceneJson, "skin_s"));
    record.setReallyToolSkeleton(_powderSkeleton);
    record.setTargetTimes(1);
    record.setHoldZoder(_holdZOrder);
    record.setNormalWaitInfoTime(3.0f);
    record.setNormalWaitInfoSprite(_firstArrow);
    record.setModelSkeleton(_baby);
    _tools.push_back(record);
    // Each entry is a used mark, a bone of the baby and an offset from that bone in the
    // coordinates of the puff's parent.
    _skinSpots = {{false, "drip05", Vec2(100, 20)},
                  {false, "drip07", Vec2(80, 60)},
                  {false, "stains02", Vec2(80, 60)},
                  {false, "point06", Vec2(100, 60)}};
}

bool P007::tool5TouchAble(engine::Node*, RKTouchEvent*, const Vec2& point, const Vec2&) {
    // Dereferenced without a check because initTool5 registers this handler and pushes the record
    // in the same run.
    tool07& record = *getToolFromVector(_powderSprite);
    _powderSprite->stopAllActions();
    record.setShadowVisible(false);
    record.setToolHold(true);
    _powderSprite->runAction(engine::MoveTo::create(0.1f, point + Vec2(0, kLiftOverFinger)));
    _powderSprite->setVisible(false);
    resetPowderSkeleton();
    _powderSkeleton->setVisible(true);
    record.showSucceedSprite(false);
    clearSkinSpots();
    return true;
}

bool P007::tool5WillMoveTo(engine::Node* node, RKTouchEvent* event, const Vec2&, const Vec2& world) {
    _powderSprite->stopAllActions();
    RKLayer* babyLayer = sceneJson->getSubLayer("babyLayer");
    // Until the puff is over the baby, or while the baby sleeps, this is an ordinary drag. A
    // finger at world x 500 tests the point at 420.
    if (hasStatus(Sleep) || !babyLayer ||
        !babyLayer->getContentRectInWorld().containsPoint(world - Vec2(kFingerToPuff, 0))) {
        return true;
    }
    endPrompt();
    // From here the puff works alone: the record is disabled and the touch cancelled, so the
    // finger no longer steers the sprite that the actions move.
    getToolFromVector(_powderSprite)->setEnable(false);
    if (RKBase* tool = RKBase::convertToRKBase(node)) {
        tool->cancelThisTouch(event ? event->touch : nullptr);
    }
    clearSkinSpots();
    const int spot = RKUtils::randomInt(static_cast<int>(_skinSpots.size()));
    // Marked at once, so drawUnusedSkinSpot cannot choose the first spot again.
    _skinSpots[static_cast<std::size_t>(spot)].used = true;
    movePowderToSpot(spot, [this] { dabPowder(kFirstDab, false); });
    return true;
}

// A puff let go before it reached the baby flies home without a star; the star is given only at
// the end of the last dab.
void P007::tool5TouchEnd(engine::Node*, RKTouchEvent*, const Vec2&, const Vec2&) {
    _powderSprite->stopAllActions();
    resetPowderSkeleton();
    _powderSprite->runAction(engine::Sequence::create(engine::MoveTo::create(0.3f, _powderSprite->getSavedPosition()),
                                                      engine::CallFunc::create([this] { powderAtRest(); })));
}

// Each finished animation chooses the next step: the first dab leads to the next one, that one
// either to another spot or to the last dab, and the last dab to the flight home.
void P007::skinSkeletonComplete(int trackIndex, int) {
    const std::string name = _powderSkeleton->getAnimationName(trackIndex);
    if (name == kFirstDab) {
        _powderSkeleton->playAnimation(kNextDab, false, 0);
        Common::sound.play("P007:flour");
    } else if (name == kNextDab) {
        // With four spots, half is two. After one spot the puff always goes on; after two or three
        // a random draw decides; after four, moveOnToNextSpot finds none left and plays the last
        // dab.
        const bool fewSpots = countUsedSkinSpots() < static_cast<int>(_skinSpots.size()) / 2;
        if (fewSpots || RKUtils::randomInt(2) != 0) {
            moveOnToNextSpot();
        } else {
            _powderSkeleton->playAnimation(kLastDab, false, 0);
        }
    } else if (name == kLastDab) {
        createEmmiterAtWorldVec2(SPARKLE, _baby->getBoneWorldPosition("dress03"));
        resetPowderSkeleton();
        _powderSprite->runAction(engine::Sequence::create(
            engine::MoveTo::create(0.3f, _powderSprite->getSavedPosition()), engine::CallFunc::create([this] {
                // The star comes on arrival, before powderAtRest puts the tool away.
                awardStar(*getToolFromVector(_powderSprite), "start_5");
                powderAtRest();
            })));
    }
}

void P007::moveOnToNextSpot() {
    const int spot = drawUnusedSkinSpot();
    if (spot < 0) {
        _powderSkeleton->playAnimation(kLastDab, false, 0);
        return;
    }
    movePowderToSpot(spot, [this] { dabPowder(kNextDab, true); });
}

// Stopping is followed by the setup pose so that the next use does not start from a pose left
// halfway through a dab.
void P007::resetPowderSkeleton() {
    _powderSkeleton->stopAllAnimation();
    _powderSkeleton->setToSetupPose();
}

void P007::clearSkinSpots() {
    for (skinVec2& spot : _skinSpots) {
        spot.used = false;
    }
}

int P007::countUsedSkinSpots() const {
    return static_cast<int>(std::count_if(_skinSpots.begin(), _skinSpots.end(), [](const skinVec2& s) { return s.used; }));
}

// Draws among the unused spots only and marks the result, or returns -1 when none is left. With
// spots 0 and 2 used the list is {1, 3}, and a draw of 1 gives spot 3.
int P007::drawUnusedSkinSpot() {
    std::vector<int> unused;
    for (std::size_t i = 0; i < _skinSpots.size(); ++i) {
        if (!_skinSpots[i].used) {
            unused.push_back(static_cast<int>(i));
        }
    }
    if (unused.empty()) {
        return -1;
    }
    const int spot = unused[static_cast<std::size_t>(RKUtils::randomInt(static_cast<int>(unused.size())))];
    _skinSpots[static_cast<std::size_t>(spot)].used = true;
    return spot;
}

void P007::movePowderToSpot(int spot, std::function<void()> then) {
    const skinVec2& target = _skinSpots[static_cast<std::size_t>(spot)];
    const Vec2 place = _powderSprite->getParent()->convertToNodeSpace(_baby->getBoneWorldPosition(target.bone)) + target.offset;
    // Also drops the callback of an interrupted move, so only the latest move's dab is started.
    _powderSprite->stopAllActions();
    _powderSprite->runAction(
        engine::Sequence::create(engine::MoveTo::create(0.3f, place), engine::CallFunc::create(std::move(then))));
}

// The first dab starts without the flour sound, because skinSkeletonComplete plays it when the
// next dab follows on the same spot. Further spots begin directly with that next dab and need it
// here.
void P007::dabPowder(const char* animation, bool withFlour) {
    _powderSkeleton->playAnimation(animation, false, 0);
    if (withFlour) {
        Common::sound.play("P007:flour");
    }
    if (!hasStatus(SkinPower)) {
        addOneModelStatus(SkinPower);
    }
    // The quilt would cover the spots being powdered, so it is lowered at every dab, even if it
    // was pulled up in between.
    takeQuiltOff();
}

void P007::takeQuiltOff() {
    removeModelStatus(QuiteOn);
    // A quilt already in its saved place is left alone; otherwise any running action is stopped
    // first so it cannot work against the slide down.
    if (_quiltSprite && _quiltSprite->getPosition() != _quiltSprite->getSavedPosition()) {
        _quiltSprite->stopAllActions();
        _quiltSprite->restoreSavedPosition(0.3f);
    }
}

// Common end of both ways home, the early release and the finished run: the plain sprite is shown
// again in place of the skeleton, and the powder status is removed.
void P007::powderAtRest() {
    tool07& record = *getToolFromVector(_powderSprite);
    removeModelStatus(SkinPower);
    _powderSprite->setVisible(true);
    resetPowderSkeleton();
    _powderSkeleton->setVisible(false);
    toolBackAtRest(record);
}
