#include "game/scenes/mother/p002/P002.h"

#include "engine/actions/Actions.h"
#include "framework/nodes/RKSprite.h"

using engine::Vec2;

// The blood-pressure cuff: tethered on its cable, it goes round the mother's arm.

namespace {

constexpr float kPickUpMove = 0.1f;

} // namespace

void P002::initTool6() { _sphygmomanometer = addTool(Instrument::SPHYGMOMANOMETER); }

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

bool P002::tool6WillMoveTo(engine::Node* node, RKTouchEvent*, const Vec2& p, const Vec2&) {
    node->setPosition(tetherPosition(node, p, TETHER_HOLD));
    return false;
}

void P002::tool6TouchEnd(engine::Node* node, RKTouchEvent*, const Vec2&, const Vec2&) {
    _tool_* tool = getToolFromVector(node);
    sendHome(tool, [this, tool] {
        putDown(tool);
        showStarIfLit(tool);
        endLineGoWith();
        releaseAll();
    });
}
