/*
 * Runs one use of the gel through touch callbacks followed by a chain of action callbacks. A drag
 * that brings the nozzle into the coating's area leads to tool3WillMoveTo, applyGel, spreadCoating
 * and finishGel in turn, each started by the end of the step before it. The link between them is
 * an action on a sprite, so stopping that sprite's actions midway also stops the steps that
 * follow. The visibility of the drop and the coating is the shared record that gel is on, which
 * isGelOn reads for the range and prompt tests. A drag that ends without reaching the tummy goes
 * to tool3TouchEnd and counts nothing.
 */
#include "game/scenes/mother/p002/P002.h"

#include "engine/actions/Actions.h"
#include "framework/layout/RKLayerJson.h"
#include "framework/layout/RKSkeletonAnimation.h"
#include "framework/nodes/RKSprite.h"
#include "framework/platform/RKLog.h"

using engine::Vec2;

// The coupling gel: brought over the mother's tummy, the bottle is squeezed while the gel spreads for
// 5 s; then the probe hops to say it is its turn.

namespace {

constexpr const char* kSqueezeSkeleton = "game/skeleton/p002/couplant/couplant";
constexpr const char* kSqueezeAnimation = "aniCouplantOpen02";
constexpr const char* kDropFile = "game/P002/couplant/couplantDrop.png";
constexpr const char* kCoatingFile = "game/P002/couplant/coating.png";
const Vec2 kCoatingOnTummy(8, -30);
const Vec2 kDropOnTummy(70, -25);
constexpr float kPickUpMove = 0.1f;
const Vec2 kPickUpOffset(-15, 30);
// The nozzle, below the bottle's centre.
constexpr float kNozzleBelowCentre = 20.0f;
// Where the bottle squeezes, from the coating's centre.
const Vec2 kSqueezeFromCoating(80, 80);
constexpr float kToTummy = 0.3f;
constexpr float kSpread = 5.0f;
constexpr float kCoatingFadeIn = 1.0f;
constexpr float kDropFadeIn = 0.5f;
constexpr float kHomeMove = 0.3f;
// The hop: three bobs, each up and back in the same time.
constexpr float kHopTimes[] = {0.3f, 0.2f, 0.1f};
// Read by the same index as kHopTimes, whose size bounds the loop in bobs, so the two arrays need
// equal lengths.
constexpr float kHopHeights[] = {50, 25, 10};

// A sprite of the file added to the layout and bound to the mother's tummy; null with a line.
RKSprite* gelPart(RKLayerJson* layout, RKSkeletonAnimation* model, const char* file, int z, const Vec2& offset) {
    RKSprite* part = RKSprite::create(file, true);
    if (!part) {
        RKLog::line("P002::initTool3", std::string("missing ") + file);
        return nullptr;
    }
    layout->addChild(part, z);
    // Without a model the sprite still joins the layout, but no bone places it.
    if (model) {
        model->bindNodeToBone(part, "tummy", offset, false, 0, false, 1);
    }
    return part;
}

// The bobs of the hop, up by `direction` times each height, back to the saved place after each.
engine::Sequence* bobs(RKSprite* sprite, float direction) {
    engine::Vector<engine::FiniteTimeAction> steps;
    // For direction 1 the sprite goes up 50 in 0.3 s and back in 0.3 s, then 25 in 0.2 s and back,
    // then 10 in 0.1 s and back: 1.2 s in all. Direction -1 gives the same timing downwards, which
    // keeps a shadow in step with its tool.
    for (std::size_t bob = 0; bob < std::size(kHopTimes); ++bob) {
        steps.pushBack(engine::MoveBy::create(kHopTimes[bob], Vec2(0, direction * kHopHeights[bob])));
        // The return is to an absolute place, so an offset at the start of the hop is gone after
        // the first bob instead of adding up.
        steps.pushBack(engine::MoveTo::create(kHopTimes[bob], sprite->getSavedPosition()));
    }
    return engine::Sequence::create(steps);
}

} // namespace

// Without the bottle nothing else is set up. A missing skeleton or gel sprite is only logged and
// its pointer stays null, which the later steps test for.
void P002::initTool3() {
    _couplant = addTool(Instrument::COUPLANT);
    if (!_couplant) {
        return;
    }
    _couplantSkeleton = RKSkeletonAnimation::createWithFile(kSqueezeSkeleton, 1.0f);
    if (_couplantSkeleton) {
        sceneJson->addChild(_couplantSkeleton, _holdZOrder);
        _couplantSkeleton->setVisible(false);
    } else {
        RKLog::line("P002::initTool3", std::string("missing skeleton ") + kSqueezeSkeleton);
    }
    const int modelZ = _model ? _model->getLocalZOrder() : _holdZOrder;
    // The drop is drawn above the coating, and both above the mother.
    _couplantDrop = gelPart(sceneJson, _model, kDropFile, modelZ + 2, kDropOnTummy);
    _coating = gelPart(sceneJson, _model, kCoatingFile, modelZ + 1, kCoatingOnTummy);
    for (RKSprite* part : {_couplantDrop, _coating}) {
        if (part) {
            // The coating starts at scale 0 because spreadCoating grows it to 1; the drop keeps
            // its full size and only fades in. The save comes last so that it follows these
            // starting values.
            part->setScale(part == _coating ? 0 : 1);
            part->setVisible(false);
            part->saveCurrentProperties();
        }
    }
}

// Treats the bottle's position as its centre and puts the nozzle on its left edge. A bottle 100
// wide at (300, 200) has its nozzle at (250, 180); a coating of 60 by 40 centred on (240, 170)
// covers x 210 to 270 and y 150 to 190, so the nozzle is inside. A missing sprite counts as not
// reached.
bool P002::couplantReachesCoating() const {
    if (!_coating || !_couplant) {
        return false;
    }
    const Vec2 bottle = _couplant->getPositionWorld();
    const Vec2 nozzle(bottle.x - _couplant->getContentSize().width / 2, bottle.y - kNozzleBelowCentre);
    // The coating's spread area: it sits at scale 0 until the gel is applied.
    const engine::Size size = _coating->getContentSize();
    const Vec2 centre = _coating->getPositionWorld();
    return engine::Rect(centre.x - size.width / 2, centre.y - size.height / 2, size.width, size.height)
        .containsPoint(nozzle);
}

// Stricter than isGelOn, which accepts either sprite. Visible does not mean spread: applyGel and
// spreadCoating show both sprites at opacity 0 when the spread starts, so this can hold well
// before the 5 s are over.
bool P002::isGelFullyOn() const {
    return _couplantDrop && _couplantDrop->isVisible() && _coating && _coating->isVisible();
}

void P002::settleHeldTool(_tool_* tool) {
    settle(tool->getTool());
    settle(tool->getShadowSprite());
}

void P002::hop(_tool_* tool) {
    RKSprite* sprite = tool->getTool();
    sprite->stopAllActions();
    // Only the tool's own sequence carries the closing step; the shadow just mirrors the bobs. If
    // the tool's actions are stopped midway this callback is dropped, so whoever cuts a hop short
    // has to settle the sprites, as tool3TouchAble does.
    sprite->runAction(engine::Sequence::create(bobs(sprite, 1), engine::CallFunc::create([this, tool] {
        settleHeldTool(tool);
        endPromptUnUseTool();
    })));
    if (RKSprite* shadow = tool->getShadowSprite()) {
        shadow->stopAllActions();
        shadow->runAction(bobs(shadow, -1));
    }
}

bool P002::tool3TouchAble(engine::Node* node, RKTouchEvent*, const Vec2& p, const Vec2&) {
    _tool_* tool = getToolFromVector(node);
    // Settling comes before the pick-up, so that a bottle caught in motion starts from its saved
    // place, rotation and scale, and its shadow is back in place before pickUp hides it.
    settleHeldTool(tool);
    pickUp(tool);
    node->runAction(engine::MoveTo::create(kPickUpMove, p + kPickUpOffset));
    hideStarOf(tool);
    return true;
}

bool P002::tool3WillMoveTo(engine::Node* node, RKTouchEvent* event, const Vec2&, const Vec2&) {
    // Ends the pick-up glide, which would otherwise go on pulling the bottle to the first touch
    // point during the drag.
    node->stopAllActions();
    _tool_* tool = getToolFromVector(node);
    // Gel that is already on is not applied a second time.
    if (isGelOn() || !couplantReachesCoating()) {
        return true;
    }
    // This stops the bottle's actions, so it has to come before the move to the tummy is started.
    succeedAt(tool, event);
    // The offset is added in world coordinates and the sum converted for the bottle's parent: a
    // coating at (400, 300) sends the bottle to world (480, 380).
    const Vec2 squeeze = toParentSpace(_couplant, _coating->getPositionWorld() + kSqueezeFromCoating);
    _couplant->runAction(engine::Sequence::create(engine::MoveTo::create(kToTummy, squeeze),
                                                  engine::CallFunc::create([this, tool] { applyGel(tool); })));
    return true;
}

void P002::applyGel(_tool_* tool) {
    // The bottle is hidden, not moved: its position still places the skeleton, and finishGel sends
    // it home from here.
    _couplant->setVisible(false);
    if (_couplantSkeleton) {
        _couplantSkeleton->setPosition(toParentSpace(_couplantSkeleton, _couplant->getPositionWorld()));
        _couplantSkeleton->setVisible(true);
        _couplantSkeleton->playAnimation(kSqueezeAnimation, true, 0);
    }
    Common::sound.play("P002:drop");
    // The drop's sequence normally starts the spread. Without a drop the spread is started
    // directly, so the use still completes.
    if (!_couplantDrop) {
        spreadCoating(tool);
        return;
    }
    _couplantDrop->stopAllActions();
    _couplantDrop->setVisible(true);
    _couplantDrop->setOpacity(0);
    // The spread begins in the first step, then the drop waits 5 s and fades in from 5.0 to 5.5 s,
    // just as the coating reaches full size.
    _couplantDrop->runAction(engine::Sequence::create(engine::CallFunc::create([this, tool] { spreadCoating(tool); }),
                                                      engine::DelayTime::create(kSpread),
                                                      engine::FadeIn::create(kDropFadeIn)));
}

// Uses the coating without a null test, since tool3WillMoveTo starts this chain only after
// couplantReachesCoating has found it.
void P002::spreadCoating(_tool_* tool) {
    _coating->stopAllActions();
    _coating->setVisible(true);
    _coating->setOpacity(0);
    _coating->setScale(0);
    // The two run together and the spawn lasts as long as the longer one, so finishGel comes after
    // 5 s. At 2.5 s the coating is at half scale and has been opaque for 1.5 s.
    _coating->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::ScaleTo::create(kSpread, 1), engine::FadeIn::create(kCoatingFadeIn)),
        engine::CallFunc::create([this, tool] { finishGel(tool); })));
}

void P002::finishGel(_tool_* tool) {
    if (_couplantSkeleton) {
        _couplantSkeleton->setVisible(false);
        _couplantSkeleton->clearTracks();
    }
    _couplant->setVisible(true);
    _couplant->stopAllActions();
    _couplant->runAction(engine::Sequence::create(engine::MoveTo::create(kHomeMove, _couplant->getSavedPosition()),
                                                  engine::CallFunc::create([this, tool] {
                                                      // The use is counted first, because countUse may
                                                      // attach the star that showStarIfLit then shows, and
                                                      // finishOrRelease follows once the count is up to
                                                      // date.
                                                      countUse(tool);
                                                      putDown(tool);
                                                      showStarIfLit(tool);
                                                      finishOrRelease();
                                                      endPrompt();
                                                  })));
    // The hop takes 1.2 s and the bottle's way home 0.3 s, so the bottle is put down while the
    // probe is still bobbing.
    if (_tool_* probe = getTool(Instrument::ULTRASONIC)) {
        Common::sound.play("Common:tips02");
        hop(probe);
    }
}

// A bottle let go off target glides home uncounted; only on arrival do its normal image, shadow
// and any earned star come back.
void P002::tool3TouchEnd(engine::Node* node, RKTouchEvent*, const Vec2&, const Vec2&) {
    _tool_* tool = getToolFromVector(node);
    sendHome(tool, [this, tool] {
        putDown(tool);
        showStarIfLit(tool);
        releaseAll();
    });
}
