/*
 * Builds the scene and holds the helpers its tasks share: the completion check, frames over the
 * scene, touch tests and lookups in the layout. setUpScene resets the fields, loads the layout and
 * then wires the events, in that order. The visible stars are the record of finished tasks, which
 * checkFinish reads to decide on the Next button. A task opens its frame through openTaskFrame and
 * keeps layout and dialog in its own TaskFrame, so that it later closes that frame and no other.
 */
#include "game/scenes/mother/p001/P001.h"

#include "engine/actions/Actions.h"
#include "engine/events/Touch.h"
#include "engine/nodes/ParticleSystem.h"
#include "framework/layout/RKLayerJson.h"
#include "framework/layout/RKLayerJsonPreload.h"
#include "framework/layout/RKSkeletonAnimation.h"
#include "framework/nodes/RKScrollLayer.h"
#include "framework/nodes/RKSprite.h"
#include "framework/platform/RKLog.h"
#include "framework/nodes/RKTouchEvent.h"
#include "game/shell/LayoutParts.h"
#include "game/shell/PLoader.h"

using engine::Vec2;

namespace {

// Constructed at program start, before a scene exists; it hands over the scene number with the
// functions that create the scene and preload its resources.
const PLoader sceneLoader(P001::GAME_NUMBER, &P001::createScene, &P001::asyncLoadSceneResource);

constexpr float kBubbleBob = 10.0f;
constexpr float kBubbleBobTime = 2.0f;

// Played by the scene; the songs are left out (they load when chosen).
const char* const kPreloadedSounds[] = {
    "P001:voice01", "P001:idea",    "P001:creamOpen", "P001:extrude", "P001:smear",      "P001:voice03", "P001:voice04",
    "P001:eat",     "P001:voice02", "P001:friut",     "P001:cover",   "P001:shake",      "P001:pouring", "P001:hit",
    "P001:drink",   "P001:mirelleSad", "P001:voice05", "P001:voice37", "P001:voice06",
};

// An unknown number gives null, on which playMirelleAni leaves the current animation running.
const char* mirelleAnimation(int ani) {
    switch (ani) {
    case P001::ANI_CHANGE_BLK: return "aniChangeblk";
    case P001::ANI_IDLE: return "aniIdle01";
    case P001::ANI_EAT: return "aniEat";
    case P001::ANI_SAD: return "aniSad";
    case P001::ANI_HAPPY: return "aniHappy";
    default: return nullptr;
    }
}

} // namespace

const P001::TouchKey P001::Scene_001_Touch_Key[ITEM_COUNT] = {
    {"mp3", "star001"}, {"handcream", "star002"}, {"food", "star003"}, {"drink", "star004"}, {KEY_COMB, "star005"},
};

engine::Scene* P001::createScene(void* data) { return createSceneWith<P001>(data); }

void P001::asyncLoadSceneResource() {
    RKLayerJsonPreload* preload = RKLayerJsonPreload::getInstance();
    for (const char* file : {LAYOUT_FILE, DRINK_FRAME_FILE, MP3_FRAME_FILE, CREAM_FRAME_FILE}) {
        preload->asyncPreload(file, nullptr, {});
    }
    for (const char* key : kPreloadedSounds) {
        Common::sound.preload(key);
    }
}

bool P001::setUpScene() {
    if (!PBase::setUpScene()) {
        return false;
    }
    // The reset comes first so that it cannot wipe values set while the layout is loaded and the
    // events are wired.
    initWithVariable();
    initSceneJson(LAYOUT_FILE);
    initWithEvent();
    return true;
}

void P001::initWithVariable() {
    m_holdSprite = nullptr;
    m_musicIndex = 0;
    m_mp3TaskTime = 0;
    m_creamState = 0;
    m_creamReady = false;
    m_creamPromptStopped = false;
    m_feedCount = 0;
    m_foodScroll = nullptr;
    m_foodHoldSprite = nullptr;
    m_fruitHoldSprite = nullptr;
    m_hairState = HAIR_MESSY;
    m_crownSelected = false;
    m_crownScroll = nullptr;
    m_crownHoldSprite = nullptr;
    m_nextValue = 3;
}

void P001::initSceneJson(const std::string& file) {
    PBase::initSceneJson(file);
    // The finger is drawn above the frames over the scene (z 7998), so it lives on the scene layer.
    m_fingerSprite = RKSprite::create("game/common/shouzhi.png", true);
    if (m_fingerSprite) {
        m_fingerSprite->setPosition(Vec2());
        m_fingerSprite->setVisible(false);
        m_fingerSprite->setAnchorPoint(Vec2(1, 1));
        // Added before the layout check below, so the finger exists even when the layout could not
        // be loaded.
        addChild(m_fingerSprite, FINGER_Z_ORDER);
    }
    if (!sceneJson) {
        return;
    }
    if (RKBase* panel = RKBase::convertToRKBase(sceneNode(KEY_PANEL))) {
        panel->saveCurrentPosition();
    }
    if (engine::Node* bubble = sceneNode(KEY_BUBBLE)) {
        // The rest position is read once and both moves are absolute, so the bubble cannot drift:
        // from y 200 it rises to 210 and returns, 4 s a round. It bobs while hidden too, so
        // showing it takes no more than making it visible.
        const Vec2 rest = bubble->getPosition();
        bubble->setVisible(false);
        bubble->runAction(engine::RepeatForever::create(
            engine::Sequence::create(engine::MoveTo::create(kBubbleBobTime, Vec2(rest.x, rest.y + kBubbleBob)),
                                     engine::MoveTo::create(kBubbleBobTime, rest))));
    }
    hideHeadset();
    setFruitBottleState(BOTTLE_EMPTY);
    // A star left visible by the layout would count as a finished task in isFinishAllTask.
    for (const TouchKey& item : Scene_001_Touch_Key) {
        if (RKSprite* star = sceneSprite(item.star)) {
            star->setVisible(false);
        }
    }
    stopParticle("bottleFullParticle");
    stopParticle("hairFinishParticle");
}

void P001::onSceneShown() {
    PBase::onSceneShown();
    Common::sound.play("P001:voice05");
}

void P001::onSceneExit() { PBase::onSceneExit(); }

void P001::onSnapshotBefore() {
    PBase::onSnapshotBefore();
    // The panel is kept out of the snapshot and comes back in onSnapshotClosed, not as soon as the
    // picture is taken.
    PBase::setVisibleWithNode(sceneNode(KEY_PANEL), false);
}

void P001::onSnapshotClosed() {
    PBase::onSnapshotClosed();
    PBase::setVisibleWithNode(sceneNode(KEY_PANEL), true);
}

// ---- the mother

void P001::playMirelleAni(int ani, bool loop, int track) {
    const char* name = mirelleAnimation(ani);
    RKSkeletonAnimation* mirelle = name ? sceneSkeleton(KEY_MIRELLE) : nullptr;
    if (mirelle) {
        mirelle->playAnimation(name, loop, track);
    }
}

void P001::initWithSkeleton() {
    RKSkeletonAnimation* mirelle = sceneSkeleton(KEY_MIRELLE);
    if (!mirelle) {
        return;
    }
    mirelle->setCompleteListener([this](int track, int) {
        // Only the end of an animation on track 0 brings the idle back; one ending on another
        // track leaves the base animation alone.
        if (track == 0) {
            playMirelleAni(ANI_IDLE, true, 0);
        }
    });
}

// ---- helpers every task uses

void P001::setAllTouchThingEnable(bool enabled) {
    if (sceneJson) {
        sceneJson->setEnabled(enabled, true);
    }
}

bool P001::isTouchInNode(engine::Node* node, RKTouchEvent* event, const Vec2& offset) const {
    if (!node || !event || !event->touch || !node->getParent()) {
        return false;
    }
    // The bounding box is given in the parent's space, so the touch is converted to that space and
    // not to the node's own. The offset shifts the tested point: a touch at (50, 40) with offset
    // (0, 30) is tested at (50, 70).
    const Vec2 point = node->getParent()->convertToNodeSpace(event->touch->getLocation()) + offset;
    return node->getBoundingBox().containsPoint(point);
}

bool P001::isFinishAllTask() const {
    for (const TouchKey& item : Scene_001_Touch_Key) {
        RKSprite* star = sceneSprite(item.star);
        // A star missing from the layout counts as not lit, so the Next button then stays away.
        if (!star || !star->isVisible()) {
            return false;
        }
    }
    return true;
}

void P001::checkFinish() {
    if (isFinishAllTask()) {
        showNextButton(getGameNumber(), m_nextValue, true);
    }
}

void P001::runFinishCheckAfter(float delay) {
    // The delay gives a task's closing steps time to play before the check. It runs as an action
    // of this layer.
    runAction(engine::Sequence::create(engine::DelayTime::create(delay), engine::CallFunc::create([this] { checkFinish(); })));
}

// ---- frames over the scene

bool P001::openTaskFrame(const char* file, int maskOpacity, TaskFrame& frame) {
    // The dialog from before is remembered because a failed attempt can leave the older one in
    // frameDialog. Finding the same pointer afterwards means no new frame came, and the task must
    // not adopt another task's dialog.
    KVModalDialog* before = frameDialog.get();
    showFrameTopOfScene(file, maskOpacity);
    if (!frameDialog || frameDialog.get() == before) {
        RKLog::line("P001::openTaskFrame", std::string("no frame from ") + file);
        return false;
    }
    frame.layout = frameJson.get();
    frame.dialog = frameDialog.get();
    return true;
}

void P001::closeTaskFrame(const TaskFrame& frame) {
    // The reference is weak, so closing a frame whose dialog has already gone does nothing.
    if (KVModalDialog* dialog = frame.dialog.get()) {
        dialog->close(-1);
    }
}

bool P001::openFrameForItem(const char* file, int maskOpacity, TaskFrame& frame) {
    stopPromptWithPos(PROMPT_FADE_OUT);
    // Touches go off before the frame is built, so no second item can be picked up meanwhile.
    setAllTouchThingEnable(false);
    if (openTaskFrame(file, maskOpacity, frame)) {
        return true;
    }
    // Without a frame there is no later step to turn touches on again, and the scene would stay
    // dead.
    setAllTouchThingEnable(true);
    return false;
}

void P001::parkItemForFrame(RKSprite* item) {
    item->setMoveAble(false);
    item->endThisTouch(nullptr);
    PBase::setVisibleWithNode(m_holdSprite.get(), false);
}

// ---- parts of the scene layout

RKSprite* P001::sceneSprite(const std::string& key) const { return LayoutParts::sprite(sceneJson, key); }

RKSkeletonAnimation* P001::sceneSkeleton(const std::string& key) const { return LayoutParts::skeleton(sceneJson, key); }

engine::Node* P001::sceneNode(const std::string& key) const { return LayoutParts::find(sceneJson, key); }

Vec2 P001::layoutToScene(const Vec2& layoutPoint) const {
    // The point goes through world space because layout and scene layer each have their own origin
    // and scale. Without a layout it comes back unchanged.
    return sceneJson ? convertToNodeSpace(sceneJson->convertToWorldSpace(layoutPoint)) : layoutPoint;
}

void P001::stopParticle(const std::string& key) {
    if (auto* particle = LayoutParts::find<engine::ParticleSystem>(sceneJson, key)) {
        // This ends the emission only; particles already in the air live out their time.
        particle->stopSystem();
    }
}

void P001::restartParticle(const std::string& key) {
    if (auto* particle = LayoutParts::find<engine::ParticleSystem>(sceneJson, key)) {
        particle->resetSystem();
    }
}

RKScrollLayer* P001::listOf(engine::Node* node) {
    // The climb starts at the parent, so a list passed in is not its own answer, and the nearest
    // enclosing list wins. A null node or one outside a list gives null.
    for (engine::Node* parent = node ? node->getParent() : nullptr; parent; parent = parent->getParent()) {
        if (auto* list = dynamic_cast<RKScrollLayer*>(parent)) {
            return list;
        }
    }
    return nullptr;
}

void P001::setEnabledIfThere(RKBase* node, bool enabled) {
    if (node) {
        node->setEnabled(enabled, true);
    }
}
