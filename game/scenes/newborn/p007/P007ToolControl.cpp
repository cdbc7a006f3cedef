// One tool in hand at a time: the dispatch of the tools' touches, where each tool is needed, and the
// hint that points there when the player holds a tool away from it.
#include "game/scenes/newborn/p007/P007.h"

#include "engine/actions/Actions.h"
#include "engine/events/Touch.h"
#include "framework/layout/RKLayerJson.h"
#include "framework/layout/RKSkeletonAnimation.h"
#include "framework/nodes/RKLayer.h"
#include "framework/nodes/RKSprite.h"
#include "framework/nodes/RKTouchEvent.h"
#include "framework/platform/RKLog.h"
#include "framework/platform/RKUtils.h"
#include "game/shell/LayoutParts.h"

#include <algorithm>
#include <utility>

using engine::Vec2;

namespace {

// Routes the touches of all tools through three shared callbacks and watches whether the tool in
// hand is where it is needed. addToolHandlers stores each tool's own steps, which the callbacks
// look up by node and call with the touch in parent and world space. Picking a tool up starts a
// timer that asks toolInRightRange at each tick: a yes clears the hint, a no lets its waiting time
// grow until an arrow blinks at the target. Letting go ends the timer and hides the arrows.
constexpr const char* kPromptTimer = "updatePromptTime";
constexpr const char* kArrowImage = "game/common/arrow001.png";
// Used both for deciding that a tool has arrived and for deciding that it is away, so the two
// answers agree.
constexpr float kAimSquare = 60.0f;

} // namespace

// Has to run before the tools are set up, since they take the arrows and the z order from here.
void P007::initToolControl() {
    if (engine::Node* layer = sceneJson ? sceneJson->getSubNode("layer") : nullptr) {
        _holdZOrder = layer->getLocalZOrder();
    }
    _firstArrow = makeArrow();
    _secondArrow = makeArrow();
    for (int star = 1; star <= STAR_COUNT; ++star) {
        // Stars start hidden and are numbered from 1, as in the name start_1 that the tissue
        // passes to awardStar.
        setVisibleWithNode(LayoutParts::sprite(sceneJson, RKUtils::stringAddInt("start_", star, 1)), false);
    }
}

RKSprite* P007::makeArrow() {
    RKSprite* arrow = sceneJson ? RKSprite::create(kArrowImage) : nullptr;
    if (!arrow) {
        RKLog::line("P007::makeArrow", std::string("no hint arrow ") + kArrowImage);
        return nullptr;
    }
    arrow->setVisible(false);
    // The middle of the right edge is the anchor, so the arrow lies to the left of the point it is
    // placed on.
    arrow->setAnchorPoint(Vec2(1, 0.5f));
    // One below the held pictures, so a tool in hand covers the arrow.
    sceneJson->addChild(arrow, _holdZOrder - 1);
    return arrow;
}

// The callbacks capture the scene, so it must outlive the tool's touches. The properties are saved
// here as the tool's resting state.
void P007::makeToolTouchable(RKSprite* tool) {
    tool->setMoveAble(true);
    tool->setRelativeMove(true);
    tool->noClickMoveEffect();
    tool->setOnTouchAble([this](engine::Node* node, RKTouchEvent* event) { return onToolTouchAble(node, event); });
    tool->setOnWillMoveTo([this](engine::Node* node, RKTouchEvent* event) { return onToolWillMoveTo(node, event); });
    tool->setOnTouchEnded([this](engine::Node* node, RKTouchEvent* event) { onToolTouchEnd(node, event); });
    tool->saveCurrentProperties();
}

// Binds the member functions to this scene. A second call for the same tool replaces its handlers.
// The sound name is kept as a pointer, so pass a string literal, or null for no sound.
void P007::addToolHandlers(RKSprite* tool, const char* pickUpSound, ToolQuery touchAble, ToolQuery willMoveTo,
                           ToolStep touchEnd) {
    using engine::Node;
    _toolHandlers[tool] = {
        pickUpSound,
        [this, touchAble](Node* n, RKTouchEvent* e, const Vec2& p, const Vec2& w) { return (this->*touchAble)(n, e, p, w); },
        [this, willMoveTo](Node* n, RKTouchEvent* e, const Vec2& p, const Vec2& w) { return (this->*willMoveTo)(n, e, p, w); },
        [this, touchEnd](Node* n, RKTouchEvent* e, const Vec2& p, const Vec2& w) { (this->*touchEnd)(n, e, p, w); }};
}

// Returns null for a null node or a node without a record. The pointer leads into _tools and holds
// only as long as that container is not changed.
tool07* P007::getToolFromVector(engine::Node* node) {
    if (!node) {
        return nullptr;
    }
    auto found = std::find_if(_tools.begin(), _tools.end(), [node](const tool07& t) { return t.getMainTool() == node; });
    return found == _tools.end() ? nullptr : &*found;
}

// With onlyThis the sprite is handed to each record and enable is not read; without it the sprite
// is not read, so enableAllTools can pass null.
void P007::controlOtherTool(RKSprite* sprite, bool enable, bool onlyThis) {
    for (tool07& record : _tools) {
        if (onlyThis) {
            record.setEnable(sprite);
        } else {
            record.setEnable(enable);
        }
    }
}

void P007::enableAllTools() { controlOtherTool(nullptr, true, false); }

// The common end of a tool's use: it undoes what the pick-up did to the shadow, the success
// picture and the other tools.
void P007::toolBackAtRest(tool07& record) {
    record.setToolHold(false);
    record.setShadowVisible(true);
    record.showSucceedSprite(true);
    enableAllTools();
}

// ---- the dispatch

void P007::touchPoints(engine::Node* node, RKTouchEvent* event, Vec2& parentPoint, Vec2& world) {
    const Vec2 location = event && event->touch ? event->touch->getLocation() : Vec2();
    engine::Node* parent = node->getParent();
    parentPoint = parent ? parent->convertToNodeSpace(location) : location;
    world = parent ? parent->convertToWorldSpace(parentPoint) : parentPoint;
}

bool P007::onToolTouchAble(engine::Node* node, RKTouchEvent* event) {
    // The nipple items skip this block: touching one must not send their own row away, shut off
    // other tools or start a hint.
    if (!isTool3(node)) {
        tool3ScrollMoveInOutScreen(false, 0.3f);
        controlOtherTool(dynamic_cast<RKSprite*>(node), true, true);
        beginPrompt(node);
    }
    Vec2 point, world;
    touchPoints(node, event, point, world);
    auto handlers = _toolHandlers.find(node);
    // A tool without handlers may be touched and, in onToolWillMoveTo, moved freely.
    if (handlers == _toolHandlers.end() || !handlers->second.touchAble) {
        return true;
    }
    if (handlers->second.pickUpSound) {
        // Played before the handler is asked, so it is heard even if the handler then refuses the
        // touch.
        Common::sound.play(handlers->second.pickUpSound);
    }
    return handlers->second.touchAble(node, event, point, world);
}

bool P007::onToolWillMoveTo(engine::Node* node, RKTouchEvent* event) {
    Vec2 point, world;
    touchPoints(node, event, point, world);
    auto handlers = _toolHandlers.find(node);
    if (handlers == _toolHandlers.end() || !handlers->second.willMoveTo) {
        return true;
    }
    return handlers->second.willMoveTo(node, event, point, world);
}

void P007::onToolTouchEnd(engine::Node* node, RKTouchEvent* event) {
    Vec2 point, world;
    touchPoints(node, event, point, world);
    auto handlers = _toolHandlers.find(node);
    if (handlers != _toolHandlers.end() && handlers->second.touchEnd) {
        handlers->second.touchEnd(node, event, point, world);
    }
    // Runs for each release, handler or not, so no hint outlasts the drag. A second call after
    // endTissueJob does no harm.
    endPrompt();
}

bool P007::isTool3(engine::Node* node) const {
    return std::find(_nippleItems.begin(), _nippleItems.end(), node) != _nippleItems.end();
}

// ---- where each tool is needed

bool P007::meets(RKSprite* sprite, const engine::Rect& rect) {
    return sprite && sprite->getContentRectInWorld().intersectsRect(rect);
}

// True means that no hint is due: the tool is at its target, or the baby's state gives it nothing
// to do there. Tools not named here, and a record without a main tool, always count as in range.
bool P007::toolInRightRange(tool07& record) {
    RKSprite* tool = record.getMainTool();
    if (!tool) {
        return true;
    }
    if (tool == _tissueSprite) {
        return tissueInRightRange(record);
    }
    if (tool == _diaperSprite) {
        return !hasStatus(DirtyDiaper) || meets(tool, record.getOneNormalSlotWorldRect("dress04", kAimSquare));
    }
    if (tool == _nippleButton) {
        if (hasAnyStatus({Sleep, Suckel})) {
            return true;
        }
        // The nipple on the move is tested, not its button. If it does not exist or is hidden,
        // there is nothing to guide.
        return !_movingNipple || meets(_movingNipple, record.getOneNormalBoneWorldRect("mouth", kAimSquare)) ||
               !_movingNipple->isVisible();
    }
    if (tool == _feederSprite) {
        return hasAnyStatus({Sleep, Nipple}) || !_milkReady ||
               meets(tool, record.getOneNormalBoneWorldRect("mouth", kAimSquare));
    }
    if (tool == _powderSprite) {
        RKLayer* babyLayer = sceneJson->getSubLayer("babyLayer");
        // The powder may go anywhere on the baby, so the whole layer is its target rather than a
        // small square.
        return hasAnyStatus({Sleep, QuiteOn}) || !babyLayer || meets(tool, babyLayer->getContentRectInWorld());
    }
    return true;
}

// With both states present the tissue must touch both targets to be in range. Touching only the
// nose gives false, and beginTissuePrompt then sorts out which of the two needs the arrow.
bool P007::tissueInRightRange(tool07& record) {
    if (hasStatus(Rhinorrhea) && !tissueMeetsTarget(record, "snot")) {
        return false;
    }
    return !hasStatus(MilkStains) || tissueMeetsTarget(record, "debris");
}

// More than a question: a touch also puts this target's countdown back to 3 seconds and takes its
// arrow away. A missing target counts as not met.
bool P007::tissueMeetsTarget(tool07& record, const std::string& name) {
    targetSprite* target = record.getTargetSpriteByName(name);
    if (!target || !target->node || !meets(record.getReallyTool(), target->node->getContentRectInWorld())) {
        return false;
    }
    target->hintCountdown = targetSprite::HINT_DELAY;
    // A blink that has run out clears hintShowing but leaves the arrow visible at opacity 0, so
    // visibility is checked as well.
    if (target->hintShowing || (target->hintNode && target->hintNode->isVisible())) {
        stopTargetHint(*target);
    }
    return true;
}

// ---- the hint

void P007::beginPrompt(engine::Node* node) {
    _hintTool = getToolFromVector(node);
    _hintTime = 0;
    // The old timer goes first, so there is never more than one counting.
    unschedule(kPromptTimer);
    schedule([this](float dt) { updatePromptTime(dt); }, kPromptTimer);
}

void P007::updatePromptTime(float dt) {
    if (!_hintTool) {
        return;
    }
    // Asked at each tick, so the arrow vanishes as soon as the tool arrives or the need ends.
    if (toolInRightRange(*_hintTool)) {
        stopPromptAction(_hintTool);
    } else {
        beginPromptAction(*_hintTool, dt);
    }
}

void P007::beginPromptAction(tool07& record, float dt) {
    RKSprite* tool = record.getMainTool();
    if (tool == _tissueSprite) {
        beginTissuePrompt(record, dt);
    } else if (tool == _diaperSprite) {
        advanceArrowHint(record, dt,
                         hasStatus(DirtyDiaper) && !meets(tool, record.getOneNormalSlotWorldRect("dress04", kAimSquare)),
                         record.getOneNormalSlotWorldPosition("dress04") + Vec2(0, 20));
    } else if (tool == _nippleButton) {
        advanceArrowHint(record, dt,
                         !hasAnyStatus({Sleep, Suckel}) && _movingNipple && _movingNipple->isVisible() &&
                             !meets(_movingNipple, record.getOneNormalBoneWorldRect("mouth", kAimSquare)),
                         record.getOneNormalBoneWorldPosition("mouth"));
    } else if (tool == _feederSprite) {
        advanceArrowHint(record, dt,
                         !hasAnyStatus({Sleep, Nipple}) && _milkReady &&
                             !meets(tool, record.getOneNormalBoneWorldRect("mouth", kAimSquare)),
                         record.getOneNormalBoneWorldPosition("mouth"));
    } else if (tool == _powderSprite) {
        RKLayer* babyLayer = sceneJson->getSubLayer("babyLayer");
        const engine::Size size = babyLayer ? babyLayer->getContentSize() : engine::Size();
        const Vec2 world = babyLayer ? babyLayer->getPositionWorld() : Vec2();
        // No overlap test is needed here, because this is reached only when toolInRightRange has
        // found the powder off the layer. The arrow points 80 above the middle: a layer at (0, 0)
        // of size 400 by 300 gives (200, 230).
        advanceArrowHint(record, dt, babyLayer && !hasAnyStatus({Sleep, QuiteOn}),
                         world + Vec2(size.width / 2, size.height / 2 + 80));
    }
}

// Each target runs its own countdown and arrow, and one without a matching state is skipped. A
// blink lasts 2.3 seconds and resets the countdown to 3, so an ignored arrow returns about every
// 5.3 seconds.
void P007::beginTissuePrompt(tool07& record, float dt) {
    const std::pair<const char*, modelStatus> needs[] = {{"snot", Rhinorrhea}, {"debris", MilkStains}};
    for (const auto& [name, need] : needs) {
        targetSprite* target = record.getTargetSpriteByName(name);
        if (!target || !target->node || !target->hintNode || !hasStatus(need)) {
            continue;
        }
        target->hintCountdown -= dt;
        if (meets(record.getReallyTool(), target->node->getContentRectInWorld()) || target->hintCountdown > 0 ||
            target->hintShowing) {
            continue;
        }
        RKSprite* hint = target->hintNode.get();
        // The arrow ends 10 to the left of the target's position, changed from world space into
        // the arrow's parent space.
        hint->setPosition(hint->getParent()->convertToNodeSpace(target->node->getPositionWorld()) + Vec2(-10, 0));
        hint->stopAllActions();
        hint->setOpacity(0);
        hint->setVisible(true);
        target->hintShowing = true;
        Common::sound.play("Common:tips01");
        // A copy of the name, because a C++17 lambda cannot capture a structured binding.
        const std::string targetName = name;
        runHintBlink(hint, [&record, targetName] {
            // The target is looked up again by name when the blink ends, rather than kept as a
            // pointer for that long.
            if (targetSprite* blinking = record.getTargetSpriteByName(targetName)) {
                blinking->hintShowing = false;
                blinking->hintCountdown = targetSprite::HINT_DELAY;
            }
        });
    }
}

// The arrow counts only the time spent continuously away: a frame where it is not needed (the hint's
// stop) sets it back to 0.
void P007::advanceArrowHint(tool07& record, float dt, bool away, const Vec2& world) {
    _hintTime += dt;
    RKSprite* arrow = record.getNormalWaitInfoSprite();
    // Time spent away must exceed the record's own waiting time. _hintShowing keeps a blink in
    // progress from being restarted at each tick.
    if (!away || !arrow || _hintTime <= record.getNormalWaitInfoTime() || _hintShowing) {
        return;
    }
    arrow->stopAllActions();
    // The target is a world point: the arrow lives in the layout, which may sit off the world origin.
    arrow->setPosition(arrow->getParent()->convertToNodeSpace(world));
    arrow->setOpacity(0);
    arrow->setVisible(true);
    _hintShowing = true;
    Common::sound.play("Common:tips01");
    runHintBlink(arrow, [this] {
        _hintShowing = false;
        _hintTime = 0;
    });
}

// Two blinks in 2.3 seconds, starting with a fade-in, so callers set opacity 0 first. Stopping the
// node's actions drops done as well, so whoever stops a blink must clear the flags itself.
void P007::runHintBlink(RKSprite* node, std::function<void()> done) {
    node->runAction(engine::Sequence::create(engine::FadeIn::create(0.5f), engine::FadeOut::create(0.5f),
                                             engine::DelayTime::create(0.3f), engine::FadeIn::create(0.5f),
                                             engine::FadeOut::create(0.5f), engine::CallFunc::create(std::move(done))));
}

void P007::hideHintNode(RKSprite* node) {
    if (node) {
        node->stopAllActions();
        node->setOpacity(255);
        node->setVisible(false);
    }
}

void P007::stopTargetHint(targetSprite& target) {
    target.hintShowing = false;
    hideHintNode(target.hintNode.get());
}

// Clears the hint and restarts its waiting time. The tissue keeps its hint state per target and
// leaves early; another tool with an arrow hides just that one. A null record, or a tool without
// an arrow, hides both.
void P007::stopPromptAction(tool07* record) {
    RKSprite* tool = record ? record->getMainTool() : nullptr;
    if (tool && tool == _tissueSprite) {
        for (targetSprite& target : record->getTargets()) {
            stopTargetHint(target);
            target.hintCountdown = targetSprite::HINT_DELAY;
        }
        return;
    }
    _hintShowing = false;
    _hintTime = 0;
    const bool arrowTool = tool && tool != _quiltSprite && tool != _lightSprite && record->getNormalWaitInfoSprite();
    if (arrowTool) {
        hideHintNode(record->getNormalWaitInfoSprite());
        return;
    }
    hideHintNode(_firstArrow);
    hideHintNode(_secondArrow);
}

void P007::endPrompt() {
    unschedule(kPromptTimer);
    // Comes before _hintTool is cleared, because the tool decides which arrows and countdowns to
    // reset.
    stopPromptAction(_hintTool);
    _hintTool = nullptr;
    _hintShowing = false;
    _hintTime = 0;
}
