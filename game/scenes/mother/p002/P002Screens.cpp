/*
 * Moves a monitor screen in and out and brings the measuring tool back. An instrument creates its
 * screen once, calls bringScreenIn when the tool sits on the mother, and at the end calls
 * returnFromMother and sendScreenOut together. A null screen is accepted throughout, so a
 * measurement can complete without one.
 */
#include "game/scenes/mother/p002/P002.h"

#include "engine/actions/Actions.h"
#include "framework/layout/RKLayerJson.h"
#include "framework/layout/RKSkeletonAnimation.h"
#include "framework/nodes/RKSprite.h"
#include "framework/platform/RKLog.h"

using engine::Vec2;

// The monitor screens of the probe, the electrode and the cuff: each waits off the left edge at
// mid-height and slides in beside the mother while its instrument measures.

namespace {

constexpr float kScreenMove = 0.3f;
constexpr float kScreenOutWait = 0.3f;
constexpr float kLeaveMother = 0.35f;
constexpr float kHomeMove = 0.3f;

} // namespace

RKSkeletonAnimation* P002::createScreen(const char* file, std::function<void(int, int)> completed) {
    RKSkeletonAnimation* screen = RKSkeletonAnimation::createWithFile(file, 1.0f);
    if (!screen) {
        RKLog::line("P002::createScreen", std::string("missing skeleton ") + file);
        return nullptr;
    }
    sceneJson->addChild(screen, _holdZOrder);
    screen->setVisible(false);
    screen->setCompleteListener(std::move(completed));
    // Poses the skeleton before its bounding box is measured for the resting place.
    screen->update(0);
    const Vec2 origin = toParentSpace(screen, visibleOrigin);
    // With the visible origin at (0, 0), a height of 640 and a screen 300 wide, the resting place
    // is (-300, 320). It is saved because sendScreenOut returns there.
    screen->setPosition(Vec2(origin.x - screen->getBoundingBox().size.width, origin.y + visibleSize.height / 2));
    screen->saveCurrentProperties();
    return screen;
}

void P002::bringScreenIn(RKSkeletonAnimation* screen, std::function<void()> arrived) {
    if (!screen) {
        // Calling on at once keeps the instrument's sequence going without a screen.
        arrived();
        return;
    }
    screen->stopAllActions();
    // Old tracks are cleared and the pose refreshed before the width is read, so the target does
    // not depend on the last animation. A width of 300 gives a place 300 right of the visible left
    // edge.
    screen->clearTracks();
    screen->update(0);
    screen->setVisible(true);
    const float inX = toParentSpace(screen, visibleOrigin + Vec2(screen->getBoundingBox().size.width, 0)).x;
    screen->runAction(engine::Sequence::create(engine::MoveTo::create(kScreenMove, Vec2(inX, screen->getPositionY())),
                                               engine::CallFunc::create(std::move(arrived))));
}

void P002::sendScreenOut(RKSkeletonAnimation* screen, std::function<void()> endStep) {
    if (!screen) {
        return;
    }
    screen->stopAllActions();
    screen->clearTracks();
    // Runs before the 0.3 s wait, while the screen is still beside the mother, so an effect placed
    // at it appears there. Without a screen it is not called.
    endStep();
    screen->runAction(engine::Sequence::create(engine::DelayTime::create(kScreenOutWait),
                                               engine::MoveTo::create(kScreenMove, screen->getSavedPosition()),
                                               engine::Hide::create()));
}

// Needs a node with a parent, as the position is converted to world coordinates through it.
void P002::sparkleAt(engine::Node* node) {
    createEmmiterAtWorldVec2("particles/magic.plist", node->getParent()->convertToWorldSpace(node->getPosition()), "");
}

void P002::returnFromMother(_tool_* tool, std::function<void()> arrived) {
    RKSprite* sprite = tool->getTool();
    if (_model) {
        // The tool is released from the bone before it flies home. The pause of 0.35 s and the
        // move of 0.3 s bring it back after 0.65 s, just after the screen's 0.6 s exit.
        _model->removeBindNode(sprite);
    }
    sprite->stopAllActions();
    sprite->runAction(engine::Sequence::create(engine::DelayTime::create(kLeaveMother),
                                               engine::MoveTo::create(kHomeMove, sprite->getSavedPosition()),
                                               engine::CallFunc::create(std::move(arrived))));
}
