// The quilt: pulled up over the baby by a vertical drag, it stays where it is left.
#include "game/scenes/newborn/p007/P007.h"

#include "framework/layout/RKLayerJson.h"
#include "framework/nodes/RKLayer.h"
#include "framework/nodes/RKSprite.h"
#include "game/shell/LayoutParts.h"

#include <algorithm>

using engine::Vec2;

namespace {

// All three are fractions of the quilt's height, measured up from its saved position. For a height
// of 400 the quilt rises at most 280, covers the baby above 80 and counts as tucked in from 220.
constexpr float kHighest = 0.7f;
constexpr float kCovering = 0.2f;
constexpr float kTuckedIn = 0.55f;

} // namespace

void P007::initTool6() {
    _quiltSprite = LayoutParts::sprite(sceneJson, "quiltOn");
    if (!_quiltSprite) {
        return;
    }
    makeToolTouchable(_quiltSprite);
    addToolHandlers(_quiltSprite, nullptr, &P007::tool6TouchAble, &P007::tool6WillMoveTo, &P007::tool6TouchEnd);
    RKSprite* marker = LayoutParts::sprite(sceneJson, "qulitOFF");
    setVisibleWithNode(marker, false);

    tool07 record;
    record.setMainTool(_quiltSprite);
    record.setTargetTimes(1);
    record.setNormalWaitInfoTime(3.0f);
    record.setNormalWaitInfoSprite(_firstArrow);
    record.setRecordNode1(marker);
    record.setModelSkeleton(_baby);
    _tools.push_back(record);
}

bool P007::tool6TouchAble(engine::Node*, RKTouchEvent*, const Vec2&, const Vec2& world) {
    if (RKLayer* grip = sceneJson->getSubLayer("quiltLayer")) {
        const engine::Rect area(grip->getPositionWorld(), grip->getContentSize());
        // Only a touch inside the grip layer may pull the quilt. A refused touch releases the
        // other tools again; if the layout has no grip layer, the whole quilt can be grabbed.
        if (!area.containsPoint(world)) {
            enableAllTools();
            return false;
        }
    }
    // The first move is measured from this point, so the quilt does not jump to the finger.
    _lastQuiltTouch = world;
    controlOtherTool(_quiltSprite, true, true);
    return true;
}

bool P007::tool6WillMoveTo(engine::Node*, RKTouchEvent*, const Vec2&, const Vec2& world) {
    const float dy = world.y - _lastQuiltTouch.y;
    _lastQuiltTouch = world;
    const float saved = _quiltSprite->getSavedPosition().y;
    float y = _quiltSprite->getPositionY() + dy;
    // Each direction checks its own limit. With a saved y of 100 and a height of 400, moving up 50
    // from 360 stops at 380 instead of 410, and moving down stops at 100.
    y = dy >= 0 ? std::min(y, saved + kHighest * _quiltSprite->getContentSize().height) : std::max(y, saved);
    _quiltSprite->setPosition(Vec2(_quiltSprite->getPositionX(), y));
    // The position has been set here with x unchanged, so the usual move to the finger is refused.
    return false;
}

void P007::tool6TouchEnd(engine::Node*, RKTouchEvent*, const Vec2&, const Vec2&) {
    _lastQuiltTouch = Vec2();
    const float pulled = _quiltSprite->getPositionY() - _quiltSprite->getSavedPosition().y;
    const float height = _quiltSprite->getContentSize().height;
    if (pulled > kCovering * height) {
        addOneModelStatus(QuiteOn);
        // Once the finish check is on, a well tucked quilt leads to the next button if the baby
        // sleeps or the light layer shows. Otherwise the light hint comes up, and _endingFlag
        // keeps a later release from repeating it.
        if (_finishCheckFlag && !_endingFlag && pulled > kTuckedIn * height) {
            if (hasStatus(Sleep) || (_lightLayer && _lightLayer->isVisible())) {
                showNextButtonOnce();
            } else {
                _endingFlag = true;
                showLightHint();
            }
        }
    } else {
        removeModelStatus(QuiteOn);
    }
    Common::sound.play("P007:quilt");
    enableAllTools();
}

bool P007::isQuiltUpForTheEnding() const {
    return _quiltSprite && _quiltSprite->getPositionY() >=
                               _quiltSprite->getSavedPosition().y + kTuckedIn * _quiltSprite->getContentSize().height;
}
