// The soap bubbles that rise from the tub and pop by themselves or when tapped.
#include "game/scenes/newborn/p006/P006.h"

#include "engine/actions/Actions.h"
#include "engine/nodes/ParticleSystem.h"
#include "framework/layout/RKLayerJson.h"
#include "framework/layout/RKSkeletonAnimation.h"
#include "framework/nodes/RKSprite.h"
#include "framework/platform/RKLog.h"
#include "framework/platform/RKUtils.h"
#include "game/shell/MZUtil.h"

using engine::Vec2;

namespace {

// Launches single bubbles from random start points and ends them in one of two ways. Left alone, a
// bubble rises for seven seconds in one action sequence that pops and removes it at the end. A tap
// stops that sequence, pops the bubble early and removes it a second later. Both ways go through
// popBubble, which moves one shared particle system to the bubble.
constexpr int kBubblePictureCount = 10;
constexpr int kBehindBaby = 5;
constexpr int kAboveBaby = 100;
constexpr float kPopHeight = 1100.0f;

} // namespace

void P006::createBuble() {
    // An empty list has no index to draw, so no bubble is made.
    if (_bubbleStartPoints.empty()) {
        return;
    }
    const std::string file =
        RKUtils::stringAddInt("game/P006/bubble/bubble", MZUtil::getRandomIntBetween(1, kBubblePictureCount), 3) +
        ".png";
    RKSprite* bubble = RKSprite::create(file);
    if (!bubble) {
        RKLog::line("createBuble", "cannot load " + file);
        return;
    }
    // The callback keeps this number: with the baby at 10, a bubble starts at 15 and is lifted to
    // 110 after two seconds, when it can first be tapped.
    const int babyZOrder = _baby ? _baby->getLocalZOrder() : 0;
    bubble->setClickAble(true);
    bubble->setClickEffect(false);
    bubble->setEnabled(false);
    bubble->setOnClick([this](engine::Node* node, RKTouchEvent* event) { onBubleClicked(node, event); });
    sceneJson->addChild(bubble, babyZOrder + kBehindBaby);
    const Vec2 start = _bubbleStartPoints[static_cast<std::size_t>(
        MZUtil::getRandomInt(static_cast<int>(_bubbleStartPoints.size())))];
    bubble->setPosition(start);
    // From a start at y 100 the bubble climbs to 200 in two seconds, then covers the remaining 900
    // in five.
    bubble->runAction(engine::Sequence::create(engine::MoveBy::create(2.0f, Vec2(0, 100)),
                                               engine::CallFunc::create([bubble, babyZOrder] {
                                                   bubble->setLocalZOrder(babyZOrder + kAboveBaby);
                                                   bubble->setEnabled(true);
                                               }),
                                               engine::MoveTo::create(5.0f, Vec2(start.x, kPopHeight)),
                                               engine::CallFunc::create([this, bubble] { popBubble(bubble); }),
                                               engine::RemoveSelf::create()));
}

void P006::popBubble(engine::Node* bubble) {
    if (_bubblePopParticle) {
        // The position is used unconverted, so the particle system must share the bubbles' space,
        // that of sceneJson.
        _bubblePopParticle->setPosition(bubble->getPosition());
        _bubblePopParticle->resetSystem();
    }
    Common::sound.play("P006:bubble");
}

void P006::onBubleClicked(engine::Node* node, RKTouchEvent*) {
    auto* bubble = dynamic_cast<RKSprite*>(node);
    if (!bubble || !bubble->isEnabled()) {
        return;
    }
    popBubble(bubble);
    // This also drops the pop and the RemoveSelf still waiting in the rise, so the bubble needs
    // the new removal below, started after this line.
    bubble->stopAllActions();
    bubble->setVisible(false);
    bubble->runAction(engine::Sequence::create(engine::DelayTime::create(1.0f), engine::RemoveSelf::create()));
}
