/*
 * Supplies the small steps from which the instruments' touch callbacks are built. A drag starts
 * with pickUp and ends either in sendHome, when it misses, or in succeedAt followed by the
 * instrument's own sequence; putDown and showStarIfLit close both paths. Target tests work in
 * world coordinates, while moves need the parent's coordinates, which toParentSpace provides.
 */
#include "game/scenes/mother/p002/P002.h"

#include "engine/actions/Actions.h"
#include "framework/layout/RKSkeletonAnimation.h"
#include "framework/nodes/RKSprite.h"
#include "framework/nodes/RKTouchEvent.h"

#include <algorithm>

using engine::Rect;
using engine::Vec2;

// The steps every instrument shares: where a tethered tool may hang, picking up and putting down, the
// target tests, going home and counting a use.

Vec2 P002::toParentSpace(const engine::Node* node, const Vec2& world) {
    // Node positions are relative to the parent, so a world point has to pass through here before
    // a move; a node without a parent takes it unchanged.
    const engine::Node* parent = node->getParent();
    return parent ? parent->convertToNodeSpace(world) : world;
}

// Without a model the result is (0, 0), which callers cannot tell from a real bone position.
Vec2 P002::boneWorld(const std::string& bone) const { return _model ? _model->getBoneWorldPosition(bone) : Vec2(); }

// A half length of 30 round a bone at (200, 100) covers x 170 to 230 and y 70 to 130.
Rect P002::boneSquare(const _tool_& tool) const {
    const Vec2 centre = boneWorld(tool.getTargetBoneName());
    const float half = tool.getHalfRangeLength();
    return Rect(centre.x - half, centre.y - half, 2 * half, 2 * half);
}

// Holds the tool up and to the left of the finger and keeps it from going further left than the
// cable allows; the other directions are free. With the right edge at 1000, a cable 400 wide and k
// of 0.9 the limit is 640, so a touch at x 600 asks for 575 and gets 640, if parent and world
// coordinates agree.
Vec2 P002::tetherPosition(engine::Node* tool, const Vec2& p, float k) const {
    Vec2 target(p.x - 25, p.y + 45);
    if (!_lineSprite) {
        return target;
    }
    const float boundX = visibleOrigin.x + visibleSize.width - k * _lineSprite->getContentSize().width;
    target.x = std::max(target.x, toParentSpace(tool, Vec2(boundX, 0)).x);
    return target;
}

bool P002::isGelOn() const {
    return (_couplantDrop && _couplantDrop->isVisible()) || (_coating && _coating->isVisible());
}

// True also means that no hint is needed: the bottle once gel is on, the probe while there is
// none, and the electrode, which has its own arrows.
bool P002::toolInRightRange(_tool_* tool) {
    RKSprite* sprite = tool->getTool();
    const Vec2 world = sprite->getPositionWorld();
    const engine::Size size = sprite->getContentSize();
    switch (instrumentOf(sprite)) {
    case Instrument::VITAMIN:
        return _pill && _pill->getContentRectInWorld().intersectsRect(boneSquare(*tool));
    case Instrument::THERMOMETER:
        // Tests the sprite's top-left corner, taking its position as the centre.
        return boneSquare(*tool).containsPoint(Vec2(world.x - size.width / 2, world.y + size.height / 2));
    case Instrument::COUPLANT:
        return isGelOn() || couplantReachesCoating();
    case Instrument::ULTRASONIC:
        return !isGelOn() || ultrasonicReachesCoating();
    case Instrument::SPHYGMOMANOMETER:
        return sprite->getContentRectInWorld().intersectsRect(boneSquare(*tool));
    case Instrument::ELECTRODE:
    case Instrument::NONE:
        break;
    }
    return true;
}

void P002::hideStarOf(_tool_* tool) {
    if (RKSprite* star = tool->getSucceedInfoSprite()) {
        star->setVisible(false);
    }
}

// The star is attached by countUse when the count is reached; until then there is none and this
// does nothing.
void P002::showStarIfLit(_tool_* tool) {
    if (RKSprite* star = tool->getSucceedInfoSprite()) {
        star->setVisible(true);
    }
}

void P002::pickUp(_tool_* tool) {
    RKSprite* sprite = tool->getTool();
    sprite->stopAllActions();
    if (RKSprite* shadow = tool->getShadowSprite()) {
        shadow->setVisible(false);
    }
    sprite->setLocalZOrder(tool->getHoldZoder());
    if (!tool->getUseImageName().empty()) {
        sprite->loadSpriteTexture(tool->getUseImageName(), false, true);
    }
}

// Undoes pickUp: image, drawing order and shadow. An empty image name leaves the current picture.
void P002::putDown(_tool_* tool) {
    RKSprite* sprite = tool->getTool();
    if (!tool->getUnUseImageName().empty()) {
        sprite->loadSpriteTexture(tool->getUnUseImageName(), false, true);
    }
    sprite->restoreSavedZOrder();
    if (RKSprite* shadow = tool->getShadowSprite()) {
        shadow->setVisible(true);
    }
}

// The arrival step is the end of the sequence, so it does not run if the sprite's actions are
// stopped on the way.
void P002::sendHome(_tool_* tool, std::function<void()> arrived) {
    RKSprite* sprite = tool->getTool();
    sprite->stopAllActions();
    sprite->runAction(engine::Sequence::create(engine::MoveTo::create(0.3f, sprite->getSavedPosition()),
                                               engine::CallFunc::create(std::move(arrived))));
}

void P002::succeedAt(_tool_* tool, RKTouchEvent* event) {
    RKSprite* sprite = tool->getTool();
    sprite->stopAllActions();
    sprite->cancelThisTouch(event->touch);
    sprite->setEnabled(false, true);
    endPrompt();
}

// With a target of 3, the first two uses only raise the count, the third also lights the star, and
// a fourth changes no count and just shows the star again.
void P002::countUse(_tool_* tool) {
    if (tool->getCurrentTimes() == tool->getTargetTimes()) {
        showStarIfLit(tool);
        return;
    }
    tool->setCurrentTimes(tool->getCurrentTimes() + 1);
    if (tool->getCurrentTimes() != tool->getTargetTimes()) {
        return;
    }
    // The instrument's value is the index into _stars. If it is out of range or the slot is empty,
    // the use still counts but no star lights.
    const auto index = static_cast<std::size_t>(instrumentOf(tool->getTool()));
    RKSprite* star = index < _stars.size() ? _stars[index] : nullptr;
    if (!star) {
        return;
    }
    tool->setSucceedInfoSprite(star);
    star->setVisible(true);
    showStarAni(star);
}

void P002::releaseAll() { controlOtherTool(nullptr, true, false); }

void P002::finishOrRelease() {
    if (!oneSubGameFinish()) {
        releaseAll();
    }
}
