#include "game/scenes/mother/p002/P002.h"

#include "engine/actions/Actions.h"
#include "framework/nodes/RKSprite.h"

using engine::Vec2;

// The coupling gel: carried onto the mother's tummy.

namespace {

constexpr float kPickUpMove = 0.1f;
const Vec2 kPickUpOffset(-15, 30);
// The nozzle, below the bottle's centre.
constexpr float kNozzleBelowCentre = 20.0f;

} // namespace

void P002::initTool3() { _couplant = addTool(Instrument::COUPLANT); }

bool P002::couplantReachesCoating() const {
    if (!_coating || !_couplant) {
        return false;
    }
    const Vec2 bottle = _couplant->getPositionWorld();
    const Vec2 nozzle(bottle.x - _couplant->getContentSize().width / 2, bottle.y - kNozzleBelowCentre);
    const engine::Size size = _coating->getContentSize();
    const Vec2 centre = _coating->getPositionWorld();
    return engine::Rect(centre.x - size.width / 2, centre.y - size.height / 2, size.width, size.height)
        .containsPoint(nozzle);
}

void P002::settleHeldTool(_tool_* tool) {
    settle(tool->getTool());
    settle(tool->getShadowSprite());
}

bool P002::tool3TouchAble(engine::Node* node, RKTouchEvent*, const Vec2& p, const Vec2&) {
    _tool_* tool = getToolFromVector(node);
    settleHeldTool(tool);
    pickUp(tool);
    node->runAction(engine::MoveTo::create(kPickUpMove, p + kPickUpOffset));
    hideStarOf(tool);
    return true;
}

bool P002::tool3WillMoveTo(engine::Node* node, RKTouchEvent*, const Vec2&, const Vec2&) {
    node->stopAllActions();
    return true;
}

void P002::tool3TouchEnd(engine::Node* node, RKTouchEvent*, const Vec2&, const Vec2&) {
    _tool_* tool = getToolFromVector(node);
    sendHome(tool, [this, tool] {
        putDown(tool);
        showStarIfLit(tool);
        releaseAll();
    });
}
