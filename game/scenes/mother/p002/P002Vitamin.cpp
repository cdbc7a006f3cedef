/*
 * Moves a separate pill sprite in place of the touched tool: the bottle takes the touch, and the
 * pill follows the finger at its resting offset. A pill that reaches the mouth is eaten and
 * counted in eatPill, while a release sends it back uncounted. Both endings hide the pill at its
 * saved position and put the bottle's shadow sprite back, so the next touch starts from the same
 * state.
 */
#include "game/scenes/mother/p002/P002.h"

#include "engine/actions/Actions.h"
#include "framework/layout/RKSkeletonAnimation.h"
#include "framework/nodes/RKSprite.h"
#include "framework/platform/RKLog.h"
#include "framework/platform/RKUtils.h"

using engine::Vec2;

// The vitamin bottle: a pill is carried from the bottle to the mother's mouth; the bottle stays put.

namespace {

constexpr const char* kPillFiles[] = {"game/P002/vitamin/vitamin001.png", "game/P002/vitamin/vitamin002.png"};
constexpr float kPillAboveBottle = 30.0f;
constexpr float kPillFly = 0.2f;
constexpr float kPillVanish = 0.2f;
constexpr float kPillRest = 0.3f;
constexpr float kPillBack = 0.3f;

} // namespace

void P002::initTool1() {
    _vitaminBottle = addTool(Instrument::VITAMIN);
    if (!_vitaminBottle) {
        return;
    }
    _pill = RKSprite::create(kPillFiles[0], true);
    if (!_pill) {
        RKLog::line("P002::initTool1", std::string("missing ") + kPillFiles[0]);
        return;
    }
    // The pill shares the bottle's parent, so pillPlaceFor can subtract their saved positions
    // directly.
    _vitaminBottle->getParent()->addChild(_pill, _holdZOrder);
    _pill->setPosition(Vec2(_vitaminBottle->getPositionX(), _vitaminBottle->getPositionY() +
                                                                 _vitaminBottle->getContentSize().height / 2 +
                                                                 kPillAboveBottle));
    // This is the home position that both endings return to and that pillPlaceFor measures from.
    _pill->saveCurrentProperties();
    _pill->setVisible(false);
    getToolFromVector(_vitaminBottle)->setTargetBase(_pill);
}

Vec2 P002::pillPlaceFor(const Vec2& p) const {
    // Keeps the pill as far from the finger as it rests from the bottle. For a bottle at (100, 50)
    // with a height of 80 the pill rests at (100, 120), so a finger at (300, 200) puts it at (300,
    // 270).
    return _pill->getSavedPosition() - _vitaminBottle->getSavedPosition() + p;
}

bool P002::tool1TouchAble(engine::Node* node, RKTouchEvent*, const Vec2& p, const Vec2&) {
    node->stopAllActions();
    _tool_* tool = getToolFromVector(node);
    // The handlers below use the pill without a test and count on the touch being refused here
    // when its picture was missing.
    if (!_pill) {
        releaseAll();
        return false;
    }
    _pill->loadSpriteTexture(kPillFiles[RKUtils::randomInt(2)], false, true);
    _pill->setVisible(true);
    // A pill still flying back from the last release is stopped, or its final steps would hide it
    // in the player's hand.
    _pill->stopAllActions();
    _pill->setPosition(pillPlaceFor(p));
    hideStarOf(tool);
    if (RKSprite* cover = tool->getShadowSprite()) {
        cover->setVisible(false);
    }
    Common::sound.play("General:bottle");
    Common::sound.play("P002:voice07");
    return true;
}

bool P002::tool1WillMoveTo(engine::Node* node, RKTouchEvent* event, const Vec2& p, const Vec2&) {
    _tool_* tool = getToolFromVector(node);
    _pill->setPosition(pillPlaceFor(p));
    if (toolInRightRange(tool)) {
        eatPill(tool, event);
    }
    return false;
}

void P002::eatPill(_tool_* tool, RKTouchEvent* event) {
    _pill->stopAllActions();
    succeedAt(tool, event);
    // The mouth is looked up once, when the flight starts; the pill does not follow the bone
    // during these 0.2 seconds.
    const Vec2 mouth = toParentSpace(_pill, boneWorld(tool->getTargetBoneName()));
    _pill->runAction(engine::Sequence::create(
        engine::MoveTo::create(kPillFly, mouth), engine::CallFunc::create([this] {
            if (_model) {
                _model->playAnimation("aniEat", false, 0);
            }
            Common::sound.play("P002:gulp");
        }),
        engine::Spawn::create(engine::ScaleTo::create(kPillVanish, 0), engine::FadeOut::create(kPillVanish)),
        engine::DelayTime::create(kPillRest), engine::CallFunc::create([this, tool] {
            // Undoes the fade and the shrinking to zero, since the same sprite serves the next
            // use. It is hidden before it moves, so no jump back to the bottle is seen.
            _pill->setOpacity(255);
            _pill->setVisible(false);
            _pill->restoreSavedPosition(0);
            _pill->restoreSavedScale(0);
            countUse(tool);
            if (RKSprite* cover = tool->getShadowSprite()) {
                cover->setVisible(true);
            }
            finishOrRelease();
            endPrompt();
        })));
}

void P002::tool1TouchEnd(engine::Node* node, RKTouchEvent*, const Vec2&, const Vec2&) {
    _tool_* tool = getToolFromVector(node);
    node->stopAllActions();
    _pill->stopAllActions();
    _pill->runAction(engine::Sequence::create(
        engine::MoveTo::create(kPillBack, _pill->getSavedPosition()), engine::Hide::create(),
        engine::CallFunc::create([this, tool] {
            if (RKSprite* cover = tool->getShadowSprite()) {
                cover->setVisible(true);
            }
            // The star comes back only when the uses have reached their target.
            if (tool->getCurrentTimes() == tool->getTargetTimes()) {
                showStarIfLit(tool);
            }
            releaseAll();
        })));
}
