// The tissue: its held picture wipes the runny nose and the milk stains a little at every drag step
// over them, then flies off the screen.
#include "game/scenes/newborn/p007/P007.h"

#include "engine/actions/Actions.h"
#include "framework/layout/RKLayerJson.h"
#include "framework/layout/RKSkeletonAnimation.h"
#include "framework/nodes/RKLayer.h"
#include "framework/nodes/RKSprite.h"
#include "framework/nodes/RKTouchEvent.h"
#include "framework/platform/RKLog.h"
#include "game/shell/LayoutParts.h"

#include <algorithm>

using engine::Vec2;

namespace {

// Sets up the tissue and runs its whole use. At pick-up a separate held picture takes the place of
// the tool under the finger, and each drag step fades the snot or stains it touches. A target
// faded far enough loses its state in the baby's list. Once neither state is left, the touch is
// cancelled and the paper flies off; if the player lets go earlier, it glides back to its resting
// place. Both paths end by showing the shadow and enabling the tools again.
constexpr const char* kSnotImage = "game/P007/snot.png";
constexpr const char* kStainsImage = "game/P007/debris/debris001.png";
constexpr const char* kHeldImage = "game/P007/tissue/paper_Hold.png";
constexpr const char* kUsedImage = "game/P007/tissue/paper_Used.png";
constexpr int kRubStep = 2;
// From 255 in steps of 2, 102 steps leave 51 and the 103rd leaves 49, so a target takes 103
// touching drag steps.
constexpr int kWipedOpacity = 50;

} // namespace

// Must run after initToolControl, which makes the two arrows and sets _holdZOrder, both used here.
// Without a tissue in the layout nothing is set up, the nose timer included.
void P007::initTool1() {
    _tissueSprite = LayoutParts::sprite(sceneJson, "tissue");
    if (!_tissueSprite) {
        return;
    }
    makeToolTouchable(_tissueSprite);
    addToolHandlers(_tissueSprite, "P007:crampOut", &P007::tool1TouchAble, &P007::tool1WillMoveTo, &P007::tool1TouchEnd);
    _firstSnot = true;
    _snotCountdown = 15;
    const engine::Node* babyLayer = LayoutParts::layer(sceneJson, "babyLayer");
    // The targets are stacked from the baby's layer, or from the baby itself when there is no such
    // layer: stains one above it, snot two above.
    const int babyZ = babyLayer ? babyLayer->getLocalZOrder() : _baby->getLocalZOrder();
    _snotSprite = addTargetPicture(kSnotImage, babyZ + 2);
    if (_snotSprite) {
        _snotSprite->runAction(engine::RepeatForever::create(
            engine::Sequence::create(engine::ScaleTo::create(0.8f, 0.8f), engine::ScaleTo::create(0.8f, 1.0f))));
    }
    _stainsSprite = addTargetPicture(kStainsImage, babyZ + 1);
    _tissueHeld = addTargetPicture(kHeldImage, _holdZOrder);
    if (_tissueHeld) {
        _tissueHeld->setPosition(sceneJson->convertToNodeSpace(_tissueSprite->getPositionWorld()));
        // This saved place is where later pick-ups start from and where a released tissue returns
        // to.
        _tissueHeld->saveCurrentProperties();
    }

    tool07 record;
    record.setMainTool(_tissueSprite);
    record.setShadow(LayoutParts::sprite(sceneJson, "tissue_s"));
    record.setReallyTool(_tissueHeld);
    record.setTargetTimes(1);
    record.setModelSkeleton(_baby);
    // Each target gets its own arrow, so the hints for nose and mouth can blink at the same time.
    record.addTargetSpriteToVector({_snotSprite, "snot", "nose", Vec2(0, -8), false, _firstArrow}, true);
    record.addTargetSpriteToVector({_stainsSprite, "debris", "mouth", Vec2(0, 0), false, _secondArrow}, true);
    _tools.push_back(record);
    // Comes last because it hides the snot picture made above; with _firstSnot set, the nose then
    // starts running at the next tick.
    resetUpdateRhinorrhea();
}

RKSprite* P007::addTargetPicture(const char* file, int z) {
    RKSprite* picture = RKSprite::create(file);
    if (!picture) {
        RKLog::line("P007::addTargetPicture", std::string("missing ") + file);
        return nullptr;
    }
    picture->setVisible(false);
    sceneJson->addChild(picture, z);
    return picture;
}

// The held picture starts from its saved place with fresh paper, since the last use may have left
// it elsewhere, and slides to the finger in 0.1 seconds. The success picture is hidden while the
// tissue is in use.
bool P007::tool1TouchAble(engine::Node*, RKTouchEvent*, const Vec2& point, const Vec2&) {
    tool07* record = getToolFromVector(_tissueSprite);
    record->setShadowVisible(false);
    _tissueSprite->stopAllActions();
    if (_tissueHeld) {
        _tissueHeld->stopAllActions();
        _tissueHeld->restoreSavedPosition(0);
        _tissueHeld->loadSpriteTexture(kHeldImage, false, true);
        _tissueHeld->setVisible(true);
        _tissueHeld->runAction(engine::MoveTo::create(0.1f, point));
    }
    record->showSucceedSprite(false);
    return true;
}

// Moves the held picture itself and returns false on each path. While the baby drinks or has the
// nipple, the paper follows the finger but wipes nothing.
bool P007::tool1WillMoveTo(engine::Node* node, RKTouchEvent* event, const Vec2& point, const Vec2& world) {
    if (!_tissueHeld) {
        return false;
    }
    // Ends the short slide from the pick-up, which would otherwise pull the picture away from the
    // finger.
    _tissueHeld->stopAllActions();
    _tissueHeld->setPosition(point);
    if (hasAnyStatus({Suckel, Nipple})) {
        return false;
    }
    tool07& record = *getToolFromVector(_tissueSprite);
    targetSprite* snot = record.getTargetSpriteByName("snot");
    targetSprite* stains = record.getTargetSpriteByName("debris");
    const engine::Rect held = _tissueHeld->getContentRectInWorld();
    // Both states are read before any wiping, so clearing the nose in this step does not change
    // how the stains are tested.
    const bool snotOpen = hasStatus(Rhinorrhea);
    const bool stainsOpen = hasStatus(MilkStains);
    const bool snotTouched = snotOpen && snot && snot->node->getContentRectInWorld().intersectsRect(held);
    bool stainsTouched = stainsOpen && stains && stains->node->getContentRectInWorld().intersectsRect(held);
    // While the nose runs, paper that overlaps the stains is enough. With the stains alone, the
    // finger itself must be on them.
    if (stainsTouched && !snotOpen) {
        stainsTouched = stains->node->getContentRectInWorld().containsPoint(world);
    }
    const bool snotWiped = snotTouched && rubTarget(*snot);
    if (snotWiped) {
        wipeSnot(*snot);
    }
    const bool stainsWiped = stainsTouched && rubTarget(*stains);
    if (stainsWiped) {
        wipeStains(*stains);
    }
    // Needs a wipe in this very step and no state left over. With the nose cleared but stains
    // remaining, the drag simply goes on.
    const bool jobDone = (snotWiped || stainsWiped) && !hasAnyStatus({Rhinorrhea, MilkStains});
    if (jobDone) {
        endTissueJob(node, event, record);
    }
    return false;
}

// Returns true once the target is faint enough to count as wiped. The clamp at 0 keeps the cast to
// 8 bits from wrapping round to a bright value.
bool P007::rubTarget(targetSprite& target) {
    Common::sound.play("P007:clean");
    RKSprite* node = target.node.get();
    node->setOpacity(static_cast<std::uint8_t>(std::max(0, node->getOpacity() - kRubStep)));
    return node->getOpacity() <= kWipedOpacity;
}

// The reset starts a new 15-second wait for the next runny nose, and removing the state also lets
// the cry timer stop if the diaper is clean.
void P007::wipeSnot(targetSprite& snot) {
    resetUpdateRhinorrhea();
    snot.node->setOpacity(255);
    snot.node->setVisible(false);
    removeModelStatus(Rhinorrhea);
    snot.done = true;
    createEmmiterAtWorldVec2(SPARKLE, _baby->getBoneWorldPosition("nose"));
}

void P007::wipeStains(targetSprite& stains) {
    stains.node->setOpacity(255);
    stains.node->setVisible(false);
    removeModelStatus(MilkStains);
    stains.done = true;
    createEmmiterAtWorldVec2(SPARKLE, _baby->getBoneWorldPosition("mouth"));
}

void P007::endTissueJob(engine::Node* node, RKTouchEvent* event, tool07& record) {
    if (RKBase* tool = RKBase::convertToRKBase(node)) {
        tool->cancelThisTouch(event ? event->touch : nullptr);
    }
    _tissueSprite->setEnabled(false, true);
    // The star needs both targets wiped, not just the present ones: clearing a runny nose when
    // there were never any stains ends the job without a star.
    if (allTargetsDone(record)) {
        awardStar(record, "start_1");
    }
    record.setEnable(false);
    endPrompt();
    throwTissueAway(record);
}

bool P007::allTargetsDone(tool07& record) {
    return std::all_of(record.getTargets().begin(), record.getTargets().end(),
                       [](const targetSprite& target) { return target.done; });
}

void P007::throwTissueAway(tool07& record) {
    _tissueHeld->stopAllActions();
    _tissueHeld->loadSpriteTexture(kUsedImage, false, true);
    Common::sound.play("P007:subjectOut");
    engine::Node* parent = _tissueHeld->getParent();
    // The left screen edge in the parent's space, plus the screen width and the paper's own width.
    // With edge 0, screen 1000 and paper 100, x is 1100, so the whole paper is past the right
    // edge.
    const float x = parent->convertToNodeSpace(visibleOrigin).x + visibleSize.width + _tissueHeld->getContentSize().width;
    // The callback keeps a reference to the record, which must stay in place in _tools until the
    // flight ends.
    _tissueHeld->runAction(engine::Sequence::create(
        engine::MoveTo::create(0.3f, Vec2(x, _tissueHeld->getPositionY())),
        engine::CallFunc::create([this, &record] { afterTissueThrown(record); })));
}

// Puts the paper back unseen, with its fresh picture, and only now frees the other tools, so none
// can be picked up during the flight.
void P007::afterTissueThrown(tool07& record) {
    Common::sound.play("P007:throw");
    _tissueHeld->setVisible(false);
    _tissueHeld->restoreSavedPosition(0);
    _tissueHeld->loadSpriteTexture(kHeldImage, false, true);
    if (allTargetsDone(record)) {
        record.showSucceedSprite(true);
    }
    cheerUnlessBusy();
    record.setShadowVisible(true);
    record.setToolHold(false);
    enableAllTools();
}

void P007::tool1TouchEnd(engine::Node*, RKTouchEvent*, const Vec2&, const Vec2&) {
    tool07& record = *getToolFromVector(_tissueSprite);
    if (!_tissueHeld) {
        tissueAtRest(record);
        return;
    }
    _tissueHeld->stopAllActions();
    // The tissue counts as put down only after the 0.3-second way home; the same reference rule
    // holds for this callback.
    _tissueHeld->runAction(engine::Sequence::create(engine::MoveTo::create(0.3f, _tissueHeld->getSavedPosition()),
                                                    engine::Hide::create(),
                                                    engine::CallFunc::create([this, &record] { tissueAtRest(record); })));
}

void P007::tissueAtRest(tool07& record) {
    if (_tissueHeld) {
        _tissueHeld->setOpacity(255);
        _tissueHeld->setVisible(false);
    }
    toolBackAtRest(record);
}
