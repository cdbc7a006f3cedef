#include "game/scenes/mother/p002/P002.h"

#include "engine/actions/Actions.h"
#include "framework/nodes/RKSprite.h"

using engine::Vec2;

// The ultrasound probe: tethered on its cable, it scans the gel on the mother's tummy.

void P002::initTool4() { _ultrasonic = addTool(Instrument::ULTRASONIC); }

bool P002::ultrasonicReachesCoating() const {
    if (!_coating || !_ultrasonic) {
        return false;
    }
    const Vec2 probe = _ultrasonic->getPositionWorld();
    return _coating->getContentRectInWorld().containsPoint(
        Vec2(probe.x, probe.y + _ultrasonic->getContentSize().height / 2));
}

bool P002::tool4TouchAble(engine::Node*, RKTouchEvent*, const Vec2&, const Vec2&) {
    releaseAll();
    return false;
}

bool P002::tool4WillMoveTo(engine::Node*, RKTouchEvent*, const Vec2&, const Vec2&) { return false; }

void P002::tool4TouchEnd(engine::Node*, RKTouchEvent*, const Vec2&, const Vec2&) {}
