/*
 * Builds the scene, then turns each touch on an instrument into a call of that instrument's own
 * handler. Set-up readies the mother, the cable and the stars before it makes the tool records.
 * addTool routes a sprite's touch callbacks to the three onTool methods, which find the instrument
 * by comparing sprite pointers and pass on the touch point in parent and world space. _toolInHand
 * is raised at pick-up and cleared by a non-exclusive controlOtherTool; modelComplete reads it to
 * choose the mother's next animation.
 */
#include "game/scenes/mother/p002/P002.h"

#include "engine/events/Touch.h"
#include "engine/nodes/ParticleSystemQuad.h"
#include "framework/layout/RKLayerJson.h"
#include "framework/layout/RKSkeletonAnimation.h"
#include "framework/nodes/KVPopupMenu.h"
#include "framework/nodes/RKSprite.h"
#include "framework/nodes/RKTouchEvent.h"
#include "framework/platform/RKLog.h"
#include "framework/platform/RKUtils.h"
#include "game/shell/LayoutParts.h"
#include "game/shell/PLoader.h"

#include <algorithm>

using engine::Vec2;

namespace {

const PLoader checkUpLoader(P002::NUMBER, &P002::createScene, &P002::asyncLoadSceneResource);

constexpr const char* kCrownPrefix = "game/P001/crown/crown_On/crown_On";
constexpr const char* kCrownSlot = "dress01";
constexpr const char* kSkin = "wuman01";
constexpr const char* kIdle = "aniIdle01";
// The mother's next animation after an idle one, by a draw of randomInt(6).
constexpr std::array<const char*, 6> kIdleChoices{"aniIdle01", "aniIdle02", "aniIdle03",
                                                  "aniIdle04", "aniHappy",  "aniFondle"};

} // namespace

engine::Scene* P002::createScene(void* data) { return createSceneWith<P002>(data); }

// Indexed by the enum's value, so the rows must keep the order of Instrument: ELECTRODE is 4 and
// gets the fifth row, with two uses. NONE is 6, past the end, and must not be passed.
const P002::ToolSpec& P002::specOf(Instrument instrument) {
    static const std::array<ToolSpec, 6> specs{{
        {"vitaminBottle", 3, "mouth", false, "", "", "vitaminBottleCover"},
        {"thermometericon", 1, "forehead", true, "", "", "thermometericonS"},
        {"couplant", 1, "tummy", true, "game/P002/couplant/couplant_Open.png", "game/P002/couplant/couplant.png",
         "couplantS"},
        {"ultrasonic", 1, "tummy", true, "game/P002/bultrasonic/bultrasonic_Hold.png",
         "game/P002/bultrasonic/bultrasonic.png", "ultrasonicS"},
        {"electrode", 2, "", true, "game/P002/echometer/echometer_Hold.png", "game/P002/echometer/echometer.png",
         "electrodeS"},
        {"sphygmomanometer", 1, "arm", true, "game/P002/sphygmomanometer/sphygmomanometer_Hold.png",
         "game/P002/sphygmomanometer/sphygmomanometer.png", "sphygmomanometerS"},
    }};
    return specs[static_cast<std::size_t>(instrument)];
}

bool P002::setUpScene() {
    if (!PBase::setUpScene()) {
        return false;
    }
    RKUtils::randomize();
    initSceneJson(LAYOUT_FILE);
    if (!sceneJson) {
        return false;
    }
    // Has to precede the tools: addTool copies _model and _holdZOrder into each record, which
    // would otherwise keep a null model and the order 0.
    initToolControl();
    // The list never grows after this: records are kept by pointer.
    _tools.reserve(6);
    initTool1();
    initTool2();
    initTool3();
    initTool4();
    initTool5();
    initTool6();
    return true;
}

void P002::initSceneJson(const std::string& file) { PBase::initSceneJson(file); }

void P002::onSceneShown() { PBase::onSceneShown(); }

void P002::onSceneExit() { PBase::onSceneExit(); }

void P002::onSnapshotBefore() {
    PBase::onSnapshotBefore();
    if (popupMenu) {
        popupMenu->setVisible(false);
    }
}

void P002::onSnapshotClosed() {
    PBase::onSnapshotClosed();
    if (popupMenu) {
        popupMenu->setVisible(true);
    }
}

void P002::initToolControl() {
    _handArrow = RKSprite::create(ARROW_FILE, true);
    if (_handArrow) {
        _handArrow->setVisible(false);
        _handArrow->setAnchorPoint(Vec2(1.0f, 0.5f));
        sceneJson->addChild(_handArrow, ARROW_Z_ORDER);
    } else {
        RKLog::line("P002::initToolControl", std::string("missing ") + ARROW_FILE);
    }

    _model = LayoutParts::skeleton(sceneJson, "model");
    if (_model) {
        // modelComplete starts another animation whenever one ends; this listener is what keeps
        // the mother moving.
        _model->setCompleteListener([this](int track, int loopCount) { modelComplete(track, loopCount); });
        _model->update(0);
        _model->playAnimation(kIdle, false, 0);
        _model->getSkeleton().setSkin(static_cast<const engine::Skin*>(nullptr));
        if (!_model->setSkin(kSkin)) {
            RKLog::line("P002::initToolControl", std::string("no skin ") + kSkin);
        }
        _model->setSlotTexture(kCrownSlot, RKUtils::stringAddInt(kCrownPrefix, PBase::s_selectCrownInt, 3) + ".png",
                               "RGBA8888", false);
    }

    // Raised tools, the cable and the particle effects all use this sprite's z order; without the
    // sprite it stays 0.
    if (RKSprite* layer = LayoutParts::sprite(sceneJson, "layer")) {
        _holdZOrder = layer->getLocalZOrder();
    }

    _lineSprite = RKSprite::create(LINE_FILE, true);
    if (_lineSprite) {
        _lineSprite->setAnchorPoint(Vec2(0, 1));
        sceneJson->addChild(_lineSprite, _holdZOrder);
        // Parks the line just off the left edge: with the edge at x = 0 and a width of 300, x
        // becomes -300 and, as the anchor is at the line's left, its right end touches 0. The line
        // needs its parent first, because the edge is converted to parent space. The save that
        // follows records this resting place.
        _lineSprite->setPositionX(toParentSpace(_lineSprite, visibleOrigin).x - _lineSprite->getContentSize().width);
        _lineSprite->saveCurrentProperties();
    } else {
        RKLog::line("P002::initToolControl", std::string("missing ") + LINE_FILE);
    }

    for (int star = 1; star <= STAR_COUNT; ++star) {
        RKSprite* sprite = LayoutParts::sprite(sceneJson, RKUtils::stringAddInt("start00", star, 1));
        // Stars are numbered from 1, the array from 0. A star the layout lacks leaves a null
        // entry, which users of the array must expect.
        _stars[static_cast<std::size_t>(star - 1)] = sprite;
        if (sprite) {
            sprite->setVisible(false);
        }
    }
}

RKSprite* P002::addTool(Instrument instrument) {
    const ToolSpec& spec = specOf(instrument);
    RKSprite* sprite = LayoutParts::sprite(sceneJson, spec.key);
    // No record is made for a missing sprite, so oneSubGameFinish does not wait for that tool.
    if (!sprite) {
        return nullptr;
    }
    sprite->setMoveAble(true);
    sprite->setMoveEffect(false);
    sprite->setOnTouchAble([this](engine::Node* node, RKTouchEvent* event) { return onToolTouchAble(node, event); });
    sprite->setOnWillMoveTo([this](engine::Node* node, RKTouchEvent* event) { return onToolWillMoveTo(node, event); });
    sprite->setOnTouchEnded([this](engine::Node* node, RKTouchEvent* event) { onToolTouchEnd(node, event); });
    // Taken before any drag, so the saved place is the layout's own, the one endPromptUnUseTool
    // goes back to.
    sprite->saveCurrentProperties();

    RKSprite* shadow = LayoutParts::sprite(sceneJson, spec.shadow);
    if (shadow) {
        shadow->saveCurrentProperties();
    }
    _tool_ record;
    record.setTool(sprite);
    record.setTargetTimes(spec.uses);
    record.setWaitInfoTime(WAIT_INFO_TIME);
    record.setHalfRangeLength(HALF_RANGE);
    record.setTargetSkeletonAnimation(_model);
    record.setTargetBoneName(spec.bone);
    record.setUseImageName(spec.heldPicture);
    record.setUnUseImageName(spec.putDownPicture);
    record.setShadowSprite(shadow);
    record.setHoldZoder(spec.raisedWhenHeld ? _holdZOrder : 0);
    // The six reserved places hold one record per instrument; a seventh push could move the list
    // and leave kept record pointers dangling.
    _tools.push_back(record);
    return sprite;
}

_tool_* P002::getToolFromVector(const engine::Node* node) {
    auto found = std::find_if(_tools.begin(), _tools.end(), [node](const _tool_& tool) { return tool.getTool() == node; });
    return found == _tools.end() ? nullptr : &*found;
}

_tool_* P002::getToolFromVectorByShadow(const engine::Node* node) {
    auto found = std::find_if(_tools.begin(), _tools.end(),
                              [node](const _tool_& tool) { return tool.getShadowSprite() == node; });
    return found == _tools.end() ? nullptr : &*found;
}

// The order is a contract: getTool and instrumentOf treat the position as the Instrument value, so
// _couplant at 2 must match COUPLANT.
std::array<RKSprite*, 6> P002::toolSprites() const {
    return {_vitaminBottle, _thermometer, _couplant, _ultrasonic, _electrode, _sphygmomanometer};
}

_tool_* P002::getTool(Instrument instrument) {
    const std::array<RKSprite*, 6> sprites = toolSprites();
    const auto index = static_cast<std::size_t>(instrument);
    // NONE has index 6 and fails the size test, so it gives null, as does an instrument without a
    // sprite.
    return index < sprites.size() && sprites[index] ? getToolFromVector(sprites[index]) : nullptr;
}

P002::Instrument P002::instrumentOf(const engine::Node* node) const {
    // Needed because a missing instrument is a null entry in the array: a null node would match it
    // and, with no bottle in the layout, come back as VITAMIN.
    if (!node) {
        return Instrument::NONE;
    }
    const std::array<RKSprite*, 6> sprites = toolSprites();
    auto found = std::find(sprites.begin(), sprites.end(), node);
    return found == sprites.end() ? Instrument::NONE : static_cast<Instrument>(found - sprites.begin());
}

Vec2 P002::localPointOf(engine::Node* node, RKTouchEvent* event) {
    const engine::Node* parent = node->getParent();
    if (!event->touch || !parent) {
        return Vec2(event->x, event->y);
    }
    return parent->convertToNodeSpace(event->touch->getLocation());
}

bool P002::onToolTouchAble(engine::Node* node, RKTouchEvent* event) {
    // Disables the other tools first, so that a second finger does not pick one up as well. The
    // true for enable has no effect in exclusive mode.
    controlOtherTool(dynamic_cast<RKSprite*>(node), true, true);
    beginPrompt(node);
    _toolInHand = true;
    // Puts the instruments back in place before the handler runs, so the pick-up begins from the
    // saved pose and no leftover hop moves the tool.
    endPromptUnUseTool();
    const Vec2 p = localPointOf(node, event);
    const Vec2 world = node->getParent() ? node->getParent()->convertToWorldSpace(p) : p;
    switch (instrumentOf(node)) {
    case Instrument::VITAMIN:
        return tool1TouchAble(node, event, p, world);
    case Instrument::THERMOMETER:
        Common::sound.play("Common:pickRight");
        return tool2TouchAble(node, event, p, world);
    case Instrument::COUPLANT:
        Common::sound.play("Common:pickRight");
        return tool3TouchAble(node, event, p, world);
    case Instrument::ULTRASONIC:
        return tool4TouchAble(node, event, p, world);
    case Instrument::ELECTRODE:
        Common::sound.play("Common:pickRight");
        return tool5TouchAble(node, event, p, world);
    case Instrument::SPHYGMOMANOMETER:
        Common::sound.play("Common:pickRight");
        return tool6TouchAble(node, event, p, world);
    case Instrument::NONE:
        break;
    }
    return true;
}

bool P002::onToolWillMoveTo(engine::Node* node, RKTouchEvent* event) {
    const Vec2 p = localPointOf(node, event);
    const Vec2 world = node->getParent() ? node->getParent()->convertToWorldSpace(p) : p;
    switch (instrumentOf(node)) {
    case Instrument::VITAMIN:
        return tool1WillMoveTo(node, event, p, world);
    case Instrument::THERMOMETER:
        return tool2WillMoveTo(node, event, p, world);
    case Instrument::COUPLANT:
        return tool3WillMoveTo(node, event, p, world);
    case Instrument::ULTRASONIC:
        return tool4WillMoveTo(node, event, p, world);
    case Instrument::ELECTRODE:
        return tool5WillMoveTo(node, event, p, world);
    case Instrument::SPHYGMOMANOMETER:
        return tool6WillMoveTo(node, event, p, world);
    case Instrument::NONE:
        break;
    }
    return true;
}

void P002::onToolTouchEnd(engine::Node* node, RKTouchEvent* event) {
    const Vec2 p = localPointOf(node, event);
    const Vec2 world = node->getParent() ? node->getParent()->convertToWorldSpace(p) : p;
    switch (instrumentOf(node)) {
    case Instrument::VITAMIN:
        tool1TouchEnd(node, event, p, world);
        break;
    case Instrument::THERMOMETER:
        tool2TouchEnd(node, event, p, world);
        break;
    case Instrument::COUPLANT:
        tool3TouchEnd(node, event, p, world);
        break;
    case Instrument::ULTRASONIC:
        tool4TouchEnd(node, event, p, world);
        break;
    case Instrument::ELECTRODE:
        tool5TouchEnd(node, event, p, world);
        break;
    case Instrument::SPHYGMOMANOMETER:
        tool6TouchEnd(node, event, p, world);
        break;
    case Instrument::NONE:
        break;
    }
    // Follows every release, whichever handler ran. _toolInHand is not cleared at this point; that
    // is left to controlOtherTool, so the mother keeps to her plain idle until the tools are
    // enabled again.
    endPrompt();
}

void P002::controlOtherTool(RKSprite* sprite, bool enable, bool exclusive) {
    for (_tool_& tool : _tools) {
        if (exclusive) {
            // The enable argument is ignored here: the comparison alone decides, so a sprite that
            // is not in the list, or null, disables every tool.
            tool.getTool()->setEnabled(tool.getTool() == sprite, true);
        } else {
            _toolInHand = false;
            tool.getTool()->setEnabled(enable, true);
        }
    }
}

bool P002::oneSubGameFinish() {
    // Tests for equality, not for "at least": three pills, two electrode places and one use of
    // each other tool. An empty list also counts as done, as all_of is true for no elements.
    const bool allDone = std::all_of(_tools.begin(), _tools.end(), [](const _tool_& tool) {
        return tool.getCurrentTimes() == tool.getTargetTimes();
    });
    if (!allDone) {
        return false;
    }
    Common::sound.play("P002:voice08");
    Common::sound.play("Common:finish");
    showNextButton(NUMBER, 1, false);
    return true;
}

// Picks what follows a finished animation. Variety comes only after a name that starts with
// aniIdle, with no tool in hand and no gel on; all else leads to aniIdle01. So a draw of 4 gives
// aniHappy, and since that name lacks the prefix, aniIdle01 comes next whatever is drawn.
void P002::modelComplete(int track, int) {
    const std::string name = _model->getAnimationName(track);
    // The draw indexes kIdleChoices directly, so it has to lie from 0 to 5.
    const int draw = RKUtils::randomInt(static_cast<int>(kIdleChoices.size()));
    const bool varied = RKUtils::startWith(name, "aniIdle") && !_toolInHand && !isGelOn();
    _model->playAnimation(varied ? kIdleChoices[static_cast<std::size_t>(draw)] : kIdle, false, 0);
}

void P002::createEmmiterAtWorldVec2(const std::string& file, const Vec2& world, const std::string&) {
    engine::ParticleSystemQuad* particle = engine::ParticleSystemQuad::create(file);
    if (particle) {
        sceneJson->addChild(particle, _holdZOrder);
        // Comes after addChild, since the conversion uses the particle's parent.
        particle->setPosition(toParentSpace(particle, world));
        particle->setAutoRemoveOnFinish(true);
    } else {
        RKLog::line("P002::createEmmiterAtWorldVec2", "missing " + file);
    }
    // Plays even when the particle file is missing, so the success is still heard.
    Common::sound.play("Common:bling2");
}
