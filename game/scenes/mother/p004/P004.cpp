/*
 * Runs a treatment scene as a state machine: tools are used on the mother's skeleton and _state
 * says which one is awaited. In one call, update() turns a due state into its wait state and picks
 * the hint sprite. The gown comes first, then three treatments drawn from a shuffled _queue, then
 * anaesthesia; the three may also be used out of turn. Each tool's star child holds its progress
 * in its tag, where 1 means done, and the gates and the completion check read it. When the sleep
 * animation completes, the curtain resumes and the next button is shown.
 */
#include "game/scenes/mother/p004/P004.h"

#include "engine/actions/Actions.h"
#include "engine/app/Director.h"
#include "engine/core/Log.h"
#include "engine/events/Touch.h"
#include "engine/nodes/ParticleSystemQuad.h"
#include "engine/skeleton/Attachment.h"
#include "engine/skeleton/SkeletonBounds.h"
#include "engine/skeleton/Slot.h"
#include "framework/layout/RKLayerJson.h"
#include "framework/layout/RKLayerJsonPreload.h"
#include "framework/layout/RKSkeletonAnimation.h"
#include "framework/nodes/RKSprite.h"
#include "framework/platform/RKLog.h"
#include "framework/platform/RKUtils.h"
#include "game/shell/KVModalDialogEx.h"
#include "game/shell/LayoutParts.h"
#include "game/shell/PLoader.h"
#include "game/shell/SpriteAnimation.h"

#include <algorithm>

using engine::Vec2;

namespace {

const PLoader hospitalLoader(P004::NUMBER, &P004::createScene, &P004::asyncLoadSceneResource);

} // namespace

const Vec2 P004::GOWN_TARGET{400, 700};

P004::~P004() = default;

engine::Scene* P004::createScene(void* data) { return createSceneWith<P004>(data); }

void P004::asyncLoadSceneResource() { RKLayerJsonPreload::getInstance()->asyncPreload(LAYOUT_FILE, nullptr, {}); }

void P004::initSceneJson(const std::string& file) { PBase::initSceneJson(file); }

void P004::onSceneShown() { PBase::onSceneShown(); }

void P004::onSceneExit() { PBase::onSceneExit(); }

bool P004::setUpScene() {
    if (!PBase::setUpScene()) {
        return false;
    }
    initSceneJson(LAYOUT_FILE);
    RKUtils::randomize();
    scheduleUpdate();
    initGame();
    return true;
}

void P004::initGame() {
    initEvent();
    initMicroJson();
    initShouShiJson();
    initTreatmentNodes();
    initBloodSample();
    initMother();
    initTreatmentSkeletons();
    _gestureHand = RKSprite::create(GESTURE_HAND_FILE);
    if (_gestureHand) {
        // Anchor (1, 1) puts the hand's top right corner on the point it indicates. As a direct
        // child of the scene it uses scene coordinates, hence toSceneSpace in _makeGestureAnim.
        _gestureHand->setAnchorPoint(Vec2(1, 1));
        _gestureHand->setVisible(false);
        addChild(_gestureHand, GESTURE_HAND_Z_ORDER);
    }
    _curtain = LayoutParts::skeleton(sceneJson, "curtainAnim");
    if (_curtain) {
        // Playing and pausing at once holds the curtain at its start. The entry is kept so that
        // onMirelleAnimComplete can resume it.
        _curtainEntry = _curtain->playAnimation("aniMation", false, 0);
        _curtain->pauseAnimation(_curtainEntry);
    }
    initJewellery();
    fillTreatmentQueue();
    _state = GOWN_DUE;
}

// ---- tool registration

RKSprite* P004::registerTool(const char* key, int waitState) {
    RKSprite* tool = LayoutParts::sprite(sceneJson, key);
    if (!tool) {
        return nullptr;
    }
    // Layout tags are not state: an unset tag would read as a finished treatment.
    tool->setTag(0);
    tool->noClickMoveEffect();
    if (RKSprite* star = starOf(tool)) {
        star->setTag(0);
        star->setVisible(false);
    }
    // Filed under the state in which this tool is awaited, so _touchCorrectTools can animate the
    // right holder from _state alone.
    if (auto* holder = dynamic_cast<RKSprite*>(tool->getParent())) {
        _holders[waitState] = holder;
    }
    return tool;
}

void P004::registerProxyTool(RKSprite* tool) {
    if (!tool) {
        return;
    }
    tool->setSavedPosition(tool->getPositionWorld());
}

void P004::initEvent() {
    _blood = registerTool("blood", WAIT_BLOOD);
    _transfusion = registerTool("Transfusion", WAIT_TRANSFUSION);
    _oxygenMask = registerTool("oxygenMask", WAIT_OXYGEN);
    _anaesthesia = registerTool("mazhuizhen", WAIT_ANAESTHESIA);
    for (RKSprite* tool : {_blood, _transfusion, _oxygenMask, _anaesthesia}) {
        registerProxyTool(tool);
    }
    installTreatmentCallbacks();
    _hintArrow = LayoutParts::sprite(sceneJson, "hintarrow");
    _gown = registerTool("gown", WAIT_GOWN);
    if (_gown) {
        _gown->setOnTouchAble([this](engine::Node* node, RKTouchEvent* event) { return ongownTouch(node, event); });
        _gown->setOnWillMoveTo(
            [this](engine::Node* node, RKTouchEvent* event) { return ongownWillMoveTo(node, event); });
        _gown->setOnTouchEnded([this](engine::Node* node, RKTouchEvent* event) { ongownButtonClick(node, event); });
    }
    if (RKSprite* injection = LayoutParts::sprite(sceneJson, "injection")) {
        injection->noClickMoveEffect();
        // canClick answers true only while _hintTarget is this very sprite, so at other times both
        // touch and move get false.
        injection->setOnTouchAble([this](engine::Node* node, RKTouchEvent*) { return canClick(node); });
        injection->setOnWillMoveTo([this](engine::Node* node, RKTouchEvent*) { return canClick(node); });
        injection->setOnTouchEnded([](engine::Node*, RKTouchEvent*) {});
        if (RKSprite* star = starOf(injection)) {
            star->setVisible(false);
        }
    }
}

void P004::initMother() {
    _mother = LayoutParts::skeleton(sceneJson, "mirelle");
    if (!_mother) {
        return;
    }
    _mother->setCompleteListener([this](int track, int loopCount) { onMirelleAnimComplete(track, loopCount); });
    _mother->setBonesToSetupPose();
    const struct {
        const char* from;
        const char* to;
        float duration;
    } mixes[] = {{"aniIdle01", "aniPain", 0.3f},       {"aniPain", "aniIdle01", 0.3f},
                 {"aniPain", "aniSleep", 0.4f},        {"aniSad", "aniIdle01", 0.4f},
                 {"aniIdle01", "aniChangeblk", 0.2f},  {"aniChangeblk", "aniIdle01", 0.2f},
                 {"aniIdle01", "aniChangesmile", 0.3f}, {"aniChangesmile", "aniIdle01", 0.3f},
                 {"aniSad", "aniChangesmile", 0.3f}};
    // A blend belongs to one direction, so idle to pain and pain to idle are separate entries.
    for (const auto& mix : mixes) {
        _mother->setAnimationMix(mix.from, mix.to, mix.duration, 0);
    }
    _mother->setSkin("wuman01");
    _mother->playAnimation("aniIdle01", true, 0);
    // A zero-length update applies the idle pose, so the bone positions read below come from it
    // and not from the setup pose. They are a snapshot; collideNodeWithBone reads the live bone
    // instead.
    _mother->update(0);
    _gownTarget = sceneJson->convertToWorldSpace(GOWN_TARGET);
    _armTarget = _mother->getBoneWorldPosition("arm");
    _handTarget = _mother->getBoneWorldPosition("hand");
    _mouthTarget = _mother->getBoneWorldPosition("mouth");
}

void P004::fillTreatmentQueue() {
    // _randomOneState takes from the back: a shuffle ending in BLOOD_DUE makes blood the first
    // treatment drawn. Gown and anaesthesia are left out because initGame and _randomOneState set
    // those states directly.
    _queue = {OXYGEN_DUE, TRANSFUSION_DUE, BLOOD_DUE};
    shuffleInPlace(_queue);
}

// ---- the state machine

void P004::update(float dt) {
    PBase::update(dt);
    // Due states last for one call, as setHintTarget replaces them. Wait states match no case, so
    // _state then rests until something else changes it. The microscope states are the ones driven
    // by dt.
    switch (_state) {
    case GOWN_DUE:
        setHintTarget("gown_Shodow", WAIT_GOWN);
        break;
    case BOX_FINISHED:
        closeShouShiBox();
        break;
    case BLOOD_DUE:
        setHintTarget("bloodLetting_shadow", WAIT_BLOOD);
        break;
    case MICROSCOPE_BUILD:
    case MICROSCOPE_OPEN:
    case MICROSCOPE_CLOSE:
        updateMicroscope(dt);
        break;
    case OXYGEN_DUE:
        setHintTarget("oxygenMask_Shadow", WAIT_OXYGEN);
        break;
    case ANAESTHESIA_DUE:
        setHintTarget("injector_shadow", WAIT_ANAESTHESIA);
        break;
    case TRANSFUSION_DUE:
        setHintTarget("Transfusion_shadow", WAIT_TRANSFUSION);
        break;
    default:
        break;
    }
}

void P004::setHintTarget(const char* key, int waitState) {
    // A missing sprite leaves _hintTarget null, yet the state still moves on; otherwise the
    // look-up would repeat each frame.
    _hintTarget = LayoutParts::sprite(sceneJson, key);
    _state = waitState;
}

void P004::_randomOneState() {
    // Queued treatments go first. With an empty queue, anaesthesia becomes due if all four earlier
    // tools are done; if not, _state stays as it is.
    if (!_queue.empty()) {
        _state = _queue.back();
        _queue.pop_back();
        return;
    }
    if (_isFourToolsComplete()) {
        _state = ANAESTHESIA_DUE;
    }
}

void P004::_removeStateIfExist(int state) {
    auto found = std::find(_queue.begin(), _queue.end(), state);
    if (found != _queue.end()) {
        _queue.erase(found);
    }
}

bool P004::_isFourToolsComplete() const {
    // The tags are combined bit by bit, so 1 & 1 & 1 & 1 gives true and a single 0 gives false. A
    // missing tool or star reads as 0 and blocks completion.
    return (starTag(_blood) & starTag(_gown) & starTag(_oxygenMask) & starTag(_transfusion)) != 0;
}

void P004::requeueOutOfTurn(RKSprite* tool, int ownHintState) {
    if (starTag(tool) == 1 || _state != WAIT_GOWN) {
        // Puts the interrupted treatment at the back, where it is drawn next; subtracting 1 needs
        // each wait state numbered just above its due state. Oxygen used during WAIT_BLOOD queues
        // BLOOD_DUE, and the step below removes OXYGEN_DUE. Blood used in its own turn queues
        // BLOOD_DUE and removes it again, so the push must come before the removal.
        _queue.push_back(_state - 1);
    }
    if (_state != WAIT_GOWN) {
        _removeStateIfExist(ownHintState);
    }
}

// ---- gates and wrong-tool feedback

void P004::_touchCorrectTools(int own) {
    if (own == _state || _state == ANAESTHESIA_RUNNING) {
        return;
    }
    auto holder = _holders.find(_state);
    if (holder != _holders.end()) {
        SpriteAnimation::playAnimation(holder->second, 1, false, 0);
    }
    // The other treatments may be done in a different order, so another tool is no mistake there
    // and gets no error sound.
    if (_state == WAIT_GOWN || _state == WAIT_ANAESTHESIA) {
        Common::sound.play("Common:pickRong");
        Common::sound.play("Common:tips02");
    }
}

bool P004::isTouchRefused(RKSprite* tool) const {
    if (tool == _gown) {
        return gownRefused();
    }
    return tool == _anaesthesia ? anaesthesiaRefused(tool) : proxyToolRefused(tool);
}

bool P004::gownRefused() const {
    // A finished gown may be picked up again in any state but ANAESTHESIA_RUNNING; an unfinished
    // one needs WAIT_GOWN.
    return _state == ANAESTHESIA_RUNNING || (_state != WAIT_GOWN && starTag(_gown) != 1);
}

bool P004::proxyToolRefused(RKSprite* tool) const {
    // Once the gown is no longer awaited, these tools may be used out of turn, which
    // requeueOutOfTurn then squares with the queue. During WAIT_GOWN just the finished ones pass.
    return _state == ANAESTHESIA_RUNNING || (_state == WAIT_GOWN && starTag(tool) != 1);
}

bool P004::anaesthesiaRefused(RKSprite* tool) const {
    return _state == ANAESTHESIA_RUNNING || anaesthesiaNotDue(tool);
}

bool P004::anaesthesiaNotDue(RKSprite* tool) const { return _state != WAIT_ANAESTHESIA && starTag(tool) != 1; }

// ---- hit tests

bool P004::_collideWithChar(RKSprite* tool, int type) {
    switch (type) {
    case COLLIDE_GOWN:
        if (gownOverMother(tool)) {
            Common::sound.play("Common:bling2");
            _playStarAtPos(windowCentre(), "particles/huanzhuang1.plist", 0);
            return true;
        }
        // A drop beside her still counts once the gown is done.
        return starTag(_gown) == 1;
    case COLLIDE_BLOOD_ARM:
        return collideNodeWithBone("bloodpin", "arm", BLOOD_ARM_REACH);
    case COLLIDE_INJECTOR_ARM:
        return collideNodeWithBone("injectorAnim", "arm", INJECTOR_ARM_REACH);
    case COLLIDE_NEEDLE_HAND:
        return collideNodeWithBone("needlepin", "hand", NEEDLE_HAND_REACH);
    case COLLIDE_OXYGEN_MOUTH:
        return collideNodeWithBone("oxygenMask_pin", "mouth", OXYGEN_MOUTH_REACH);
    default:
        return true;
    }
}

bool P004::gownOverMother(RKSprite* gown) {
    if (!_mother || !gown) {
        return false;
    }
    engine::Slot* slot = _mother->findSlot("box");
    if (!slot || !slot->getAttachment()) {
        RKLog::line("P004::_collideWithChar", "mirelle has no box");
        return false;
    }
    engine::SkeletonBounds bounds;
    // Bounds are computed on the spot from the present pose, so the box follows the animation.
    bounds.update(_mother->getSkeleton());
    const engine::SkeletonBounds::Polygon* polygon = bounds.findPolygon(slot->getAttachment()->getName());
    if (!polygon) {
        return false;
    }
    // The polygon is in the skeleton's own space, so the gown's world position is brought there
    // before the test.
    const Vec2 point = _mother->convertToNodeSpace(gown->getPositionWorld());
    return engine::SkeletonBounds::polygonContainsPoint(polygon->vertices, point);
}

bool P004::collideNodeWithBone(const char* nodeKey, const char* bone, float reach) {
    auto* node = LayoutParts::find<engine::Node>(sceneJson, nodeKey);
    if (!node || !_mother || !node->getParent()) {
        return false;
    }
    const Vec2 world = node->getParent()->convertToWorldSpace(node->getPosition());
    return world.distance(_mother->getBoneWorldPosition(bone)) < reach;
}

// ---- arrow, gesture hand, stars and particles

void P004::_makeArrowHint(const Vec2& worldPoint) {
    if (!_hintArrow) {
        return;
    }
    _hintArrow->stopAllActions();
    _hintArrow->setPosition(_hintArrow->getParent()->convertToNodeSpace(worldPoint));
    // The saved point is where Place puts the arrow at each cycle and where _stopArrowHint returns
    // it.
    _hintArrow->saveCurrentPosition();
    _hintArrow->setOpacity(0);
    RKSprite* arrow = _hintArrow;
    auto* bob = engine::Sequence::create(engine::MoveBy::create(0.6f, Vec2(0, 10)),
                                         engine::MoveBy::create(0.6f, Vec2(0, -10)));
    // One cycle lasts 5.6 seconds: 1.5 of waiting, 0.2 fading in, three bobs of 1.2, and 0.3
    // fading out. The wait comes first, so a quick player sees no arrow.
    auto* cycle = engine::Sequence::create(
        {engine::DelayTime::create(1.5f), engine::CallFunc::create([] {
             Common::sound.stop("Common:tips01");
             Common::sound.play("Common:tips01");
         }),
         engine::Show::create(), engine::FadeIn::create(0.2f), engine::Place::create(arrow->getSavedPosition()),
         engine::Repeat::create(bob, 3), engine::FadeOut::create(0.3f), engine::Hide::create()});
    _hintArrow->runAction(engine::RepeatForever::create(cycle));
}

void P004::_stopArrowHint() {
    if (!_hintArrow) {
        return;
    }
    _hintArrow->stopAllActions();
    _hintArrow->restoreSavedPosition();
    _hintArrow->setVisible(false);
    _hintArrow->setOpacity(0);
}

void P004::_makeGestureAnim(const Vec2& worldFrom, const Vec2& worldTo, float delay) {
    if (!_gestureHand) {
        return;
    }
    _gestureHand->stopAllActions();
    // Remembered so that _stopGestureAnim can put the hand back after a stroke is cut short.
    _gestureFrom = toSceneSpace(worldFrom);
    _gestureHand->setPosition(_gestureFrom);
    _gestureHand->saveCurrentPosition();
    _gestureHand->setOpacity(0);
    // A stroke takes 1 second (0.2 + 0.5 + 0.3). Two strokes and a 3-second rest make a 5-second
    // cycle.
    auto* stroke = engine::Sequence::create({engine::Show::create(), engine::FadeIn::create(0.2f),
                                             engine::MoveTo::create(0.5f, toSceneSpace(worldTo)),
                                             engine::FadeOut::create(0.3f), engine::Place::create(_gestureFrom),
                                             engine::Hide::create()});
    auto* cycle = engine::RepeatForever::create(
        engine::Sequence::create(engine::Repeat::create(stroke, 2), engine::DelayTime::create(3)));
    // The raw pointer captured below does not own the action, so this reference keeps it alive
    // through the delay.
    cycle->retain();
    RKSprite* hand = _gestureHand;
    // RepeatForever has no end and cannot be a step in a Sequence, so a callback starts it after
    // the delay.
    hand->runAction(engine::Sequence::create(engine::DelayTime::create(delay), engine::CallFunc::create([hand, cycle] {
                                                 hand->runAction(cycle);
                                                 cycle->release();
                                             })));
}

void P004::_stopGestureAnim() {
    if (!_gestureHand) {
        return;
    }
    _gestureHand->stopAllActions();
    _gestureHand->setPosition(_gestureFrom);
    _gestureHand->setVisible(false);
    _gestureHand->setOpacity(0);
}

void P004::_dostarAnim(RKSprite* star) {
    if (!star) {
        return;
    }
    // The user data marks a star whose entrance was already played; from then on it is simply
    // shown.
    if (star->getUserData() == reinterpret_cast<void*>(STAR_ANIMATED)) {
        star->setVisible(true);
        return;
    }
    star->setUserData(reinterpret_cast<void*>(STAR_ANIMATED));
    showStarAni(star);
}

void P004::lightFinishedStar(RKSprite* tool) {
    RKSprite* star = starOf(tool);
    if (star && !star->isVisible() && star->getTag() == 1) {
        _dostarAnim(star);
    }
}

void P004::_playStar(engine::Node* node, const std::string& file) {
    if (!node || !node->getParent()) {
        return;
    }
    _playStarAtPos(toSceneSpace(node->getParent()->convertToWorldSpace(node->getPosition())), file, 0);
}

void P004::_playStarAtPos(const Vec2& point, const std::string& file, float delay) {
    // The particle is created when the delay ends, with point and file copied into the callback.
    // The point must be in scene space because the particle is added to the scene.
    runAction(engine::Sequence::create(engine::DelayTime::create(delay), engine::CallFunc::create([this, point, file] {
                                           engine::ParticleSystem* particle = engine::ParticleSystemQuad::create(file);
                                           if (!particle) {
                                               RKLog::line("P004::_playStarAtPos", "cannot read " + file);
                                               return;
                                           }
                                           particle->setAutoRemoveOnFinish(true);
                                           particle->setPosition(point);
                                           addChild(particle, PARTICLE_Z_ORDER);
                                       })));
}

// ---- tool helpers

void P004::_enableAll(bool enabled) {
    for (RKSprite* tool : {_gown, _blood, _oxygenMask, _transfusion, _anaesthesia}) {
        if (tool) {
            tool->setEnabled(enabled, true);
        }
    }
}

RKSprite* P004::holderOf(RKSprite* tool) const { return tool ? dynamic_cast<RKSprite*>(tool->getParent()) : nullptr; }

void P004::_hideTool(RKSprite* tool, bool hide) {
    RKSprite* holder = holderOf(tool);
    if (!holder) {
        return;
    }
    // Opacity is restored when hiding as well as showing, so a holder that was faded out reappears
    // fully opaque.
    holder->setOpacity(255);
    holder->setVisible(!hide);
    tool->setVisible(!hide);
}

void P004::centered(engine::Node* node, engine::Touch* touch) {
    if (!node || !touch || !node->getParent()) {
        return;
    }
    node->stopAllActions();
    node->setPosition(node->getParent()->convertToNodeSpace(touch->getLocation()));
}

void P004::centeredAni(engine::Node* node, engine::Touch* touch) {
    if (!node || !touch || !node->getParent()) {
        return;
    }
    node->stopAllActions();
    SpriteAnimation::moveTo(node, 2, node->getParent()->convertToNodeSpace(touch->getLocation()), 0, 0.1f);
}

void P004::stopHeartBeatAndCentered(RKSprite* holder, engine::Touch*) {
    if (!holder) {
        return;
    }
    // Stopping a pulse midway leaves an odd scale, so the saved one is restored. The touch is not
    // used and nothing is moved.
    holder->stopAllActions();
    holder->restoreSavedScale();
}

engine::Rect P004::getWorldBoundingBox(engine::Node* node) {
    const engine::Size size = node->getContentSize();
    // All four corners are needed because a rotated node's extremes can be at any of them: a 100
    // by 50 node turned a quarter gives a 50 by 100 box. The node must not be null.
    const Vec2 corners[] = {node->convertToWorldSpace(Vec2(0, 0)), node->convertToWorldSpace(Vec2(size.width, 0)),
                            node->convertToWorldSpace(Vec2(0, size.height)),
                            node->convertToWorldSpace(Vec2(size.width, size.height))};
    Vec2 low = corners[0];
    Vec2 high = corners[0];
    for (const Vec2& corner : corners) {
        low = Vec2(std::min(low.x, corner.x), std::min(low.y, corner.y));
        high = Vec2(std::max(high.x, corner.x), std::max(high.y, corner.y));
    }
    return engine::Rect(low.x, low.y, high.x - low.x, high.y - low.y);
}

void P004::layerChange(engine::Node* node, engine::Node* parent) {
    if (!node || !parent || !node->getParent()) {
        return;
    }
    const Vec2 world = node->getParent()->convertToWorldSpace(node->getPosition());
    // The old parent may hold the last reference, so this one keeps the node alive until the new
    // parent has it. Passing false below keeps its actions.
    engine::RefPtr<engine::Node> keep(node);
    node->removeFromParentAndCleanup(false);
    parent->addChild(node);
    node->setPosition(parent->convertToNodeSpace(world));
}

bool P004::canClick(engine::Node* node) const { return node && node == _hintTarget; }

Vec2 P004::toSceneSpace(const Vec2& world) const { return convertToNodeSpace(world); }

Vec2 P004::windowCentre() const {
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    return toSceneSpace(Vec2(window.width / 2, window.height / 2));
}

RKSprite* P004::starOf(RKSprite* tool) {
    return tool ? dynamic_cast<RKSprite*>(tool->getChildByName("star")) : nullptr;
}

int P004::starTag(RKSprite* tool) {
    RKSprite* star = starOf(tool);
    // No tool or no star reads as 0, the same as unfinished.
    return star ? star->getTag() : 0;
}

void P004::setStarTag(RKSprite* tool, int tag) {
    if (RKSprite* star = starOf(tool)) {
        star->setTag(tag);
    }
}

// ---- the finish

void P004::onMirelleAnimComplete(int, int) {
    // The listener fires for each animation that completes, looped idle included, so the name on
    // track 0 picks out the sleep.
    if (!_mother || _mother->getPlayingAnimationName(0) != "aniSleep") {
        return;
    }
    Common::sound.play("P004:surgicalDrape");
    if (_curtain && _curtainEntry) {
        _curtain->resumeAnimation(_curtainEntry, 1);
    }
    showNextBtn();
}

void P004::showNextBtn() {
    showNextButton(NUMBER, 3, true);
    engine::Log::debug(RKLog::TAG, FINISH_LOG);
}
