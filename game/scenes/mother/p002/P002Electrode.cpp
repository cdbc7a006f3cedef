#include "game/scenes/mother/p002/P002.h"

#include "engine/actions/Actions.h"
#include "framework/nodes/RKSprite.h"

using engine::Vec2;

// The heart-monitor electrode: tethered on its cable, it goes on the mother's tummy and chest.

namespace {

constexpr float kPickUpMove = 0.1f;

} // namespace

void P002::initTool5() { _electrode = addTool(Instrument::ELECTRODE); }

bool P002::tool5TouchAble(engine::Node* node, RKTouchEvent*, const Vec2& p, const Vec2&) {
    _tool_* tool = getToolFromVector(node);
    pickUp(tool);
    beginLineGoWith(_electrode);
    node->runAction(engine::MoveTo::create(kPickUpMove, tetherPosition(node, p, TETHER_HOLD)));
    hideStarOf(tool);
    beginTool5HandPrompt();
    return true;
}

bool P002::tool5WillMoveTo(engine::Node* node, RKTouchEvent*, const Vec2& p, const Vec2&) {
    node->setPosition(tetherPosition(node, p, TETHER_HOLD));
    return false;
}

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

void P002::beginTool5HandPrompt() {}

void P002::endTool5HandPrompt() {}
