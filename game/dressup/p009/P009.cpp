/*
 * Runs the photo scene in which the two dressed characters idle. setUpScene loads the layout and
 * schedules update, and initGame leaves the state at STATE_SET_UP; the next update slides the
 * board in and switches to STATE_RUNNING, and later ones advance two separate timers that change
 * the mother's and the baby's animation at random. Sounds played through _playSound are remembered
 * by key and stopped on exit. Other methods hide the controls around a snapshot and add particle
 * bursts.
 */
#include "game/dressup/p009/P009.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/Sequence.h"
#include "framework/layout/RKLayerJson.h"
#include "framework/layout/RKLayerJsonPreload.h"
#include "framework/nodes/RKSprite.h"
#include "framework/platform/RKUtils.h"
#include "game/dressup/BabyDecoration.h"
#include "game/dressup/MirelleDecoration.h"
#include "game/dressup/ParticleBurst.h"
#include "game/dressup/PhotoDialog.h"
#include "game/dressup/SceneSound.h"
#include "game/shell/LayoutParts.h"
#include "game/shell/PLoader.h"

#include <algorithm>
#include <cstdlib>

namespace {

const PLoader studioLoader(P009::NUMBER, &P009::createScene, &P009::asyncLoadSceneResource);

constexpr float kBoardOffset = 200;
constexpr int kStarZOrder = 2;
constexpr float kBoardSlideSeconds = 0.5f;
constexpr float kMixSeconds = 0.3f;
const std::vector<std::string> kMirelleIdles{"aniIdle01", "aniIdle03", "aniChangesmile", "aniHappy"};
const std::vector<std::string> kBabyIdles{"aniChangeidle", "aniIdle01", "aniIdle02", "aniLaugh", "aniSmile"};
// Index of aniLaugh in kBabyIdles, as the next constant is of aniSmile; reordering the names
// without changing both would pair the wrong sound and animation.
constexpr int kBabyLaugh = 3;
constexpr int kBabySmile = 4;
constexpr int kMirelleWaitFrom = 6, kMirelleWaitTo = 15;
constexpr int kBabyWaitFrom = 3, kBabyWaitTo = 8;

} // namespace

engine::Scene* P009::createScene(void* data) { return createSceneWith<P009>(data); }

void P009::asyncLoadSceneResource() { RKLayerJsonPreload::getInstance()->asyncPreload(LAYOUT_FILE, nullptr, {}); }

P009::P009() = default;

P009::~P009() = default;

void P009::initSceneJson(const std::string& file) { PBase::initSceneJson(file); }

bool P009::setUpScene() {
    if (!PBase::setUpScene()) {
        return false;
    }
    initSceneJson(LAYOUT_FILE);
    if (!sceneJson) {
        return true;
    }
    RKUtils::randomize();
    scheduleUpdate();
    initGame();
    initPhotoJson();
    initEvent();
    return true;
}

void P009::initGame() {
    _currentBackground = LayoutParts::sprite(sceneJson, "bg_node");
    _board = LayoutParts::sprite(sceneJson, "ui_board");
    if (_board) {
        // The layout position is saved before the shift because slideBoardIn aims for it: a board
        // at x 900 starts at 1100 and slides back to 900.
        _board->saveCurrentPosition();
        _board->setPositionX(_board->getPositionX() + kBoardOffset);
    }
    addCharacters();
    _nextBtn = LayoutParts::sprite(sceneJson, "nextBtn");
    if (_nextBtn) {
        _nextBtn->setVisible(false);
        _nextBtn->setOnClick([](engine::Node*, RKTouchEvent*) {});
    }
    PhotoDialog::addPhotoButton(popupMenu);
    // The name addCharacters has just started, so a first draw of the same idle is skipped.
    _lastBabyAnimation = "aniChangeidle";
    _state = STATE_SET_UP;
}

void P009::addCharacters() {
    engine::Node* chair = LayoutParts::find<engine::Node>(sceneJson, "chair");
    // The mother goes in front of the chair and the baby in front of the mother: with the chair at
    // 5 they get 6 and 7, without a chair 1 and 2.
    const int chairZ = chair ? chair->getLocalZOrder() : 0;
    _mirelle = MirelleDecoration::createCharacterDecoration(LayoutParts::skeleton(sceneJson, "mirelle"));
    if (_mirelle) {
        _mirelle->loadClothes();
        sceneJson->addChild(_mirelle, chairZ + 1);
        _mirelle->setAnimationMix(kMirelleIdles, static_cast<int>(kMirelleIdles.size()), kMixSeconds, 0);
        _mirelle->playAnimation("aniIdle01", true, 0);
    }
    _baby = BabyDecoration::createCharacterDecoration(LayoutParts::skeleton(sceneJson, "baby"));
    if (_baby) {
        _baby->loadClothes();
        sceneJson->addChild(_baby, chairZ + 2);
        _baby->setAnimationMix(kBabyIdles, static_cast<int>(kBabyIdles.size()), kMixSeconds, 0);
        _baby->playAnimation("aniChangeidle", true, 0);
    }
}

void P009::onSceneShown() { PBase::onSceneShown(); }

void P009::onSceneExit() {
    PBase::onSceneExit();
    _stopAllSceneSnd();
}

void P009::update(float dt) {
    if (_state == STATE_SET_UP) {
        slideBoardIn();
        return;
    }
    if (_state == STATE_RUNNING) {
        updateMirelleIdle(dt);
        updateBabyIdle(dt);
    }
}

void P009::slideBoardIn() {
    Common::sound.play("Common:slideIn");
    if (_board) {
        _board->runAction(engine::MoveTo::create(kBoardSlideSeconds, _board->getSavedPosition()));
    }
    // Makes the slide a one-off; if the state stayed at STATE_SET_UP, the next update would start
    // it again.
    _state = STATE_RUNNING;
}

void P009::updateMirelleIdle(float dt) {
    _mirelleIdleTimer += dt;
    // The limit is drawn anew in each update. At 6.5 seconds only a draw of 6 changes the
    // animation, while 7 to 15 wait on; up to 6 seconds nothing changes, and past 15 the change is
    // certain.
    if (_mirelleIdleTimer <= _randRng(kMirelleWaitFrom, kMirelleWaitTo)) {
        return;
    }
    _mirelleIdleTimer = 0;
    const std::string& name = kMirelleIdles[_randRng(0, 3)];
    if (_mirelle) {
        _mirelle->playAnimation(name, true, 0);
    }
}

void P009::updateBabyIdle(float dt) {
    _babyIdleTimer += dt;
    if (_babyIdleTimer <= _randRng(kBabyWaitFrom, kBabyWaitTo)) {
        return;
    }
    _babyIdleTimer = 0;
    const int pick = _randRng(0, 4);
    const std::string& name = kBabyIdles[pick];
    // A repeated draw changes nothing, but the timer is already back at zero, so the baby keeps
    // its animation for a further wait.
    if (name == _lastBabyAnimation) {
        return;
    }
    Common::sound.stop("P005:babyLaugh");
    Common::sound.stop("P005:babySmile");
    if (pick == kBabyLaugh || pick == kBabySmile) {
        _playSound(pick == kBabyLaugh ? "P005:babyLaugh" : "P005:babySmile", false);
        if (_baby) {
            // Laugh and smile run once with a looping idle added behind them, while the other
            // draws loop by themselves.
            _baby->addAnimation(name, false, 0, 0);
            _baby->addAnimation(pick == kBabyLaugh ? "aniIdle01" : "aniIdle02", true, 0, 0);
        }
    } else if (_baby) {
        _baby->playAnimation(name, true, 0);
    }
    // Holds the drawn name and not the idle that follows it, so aniIdle01 can still be picked
    // right after aniLaugh.
    _lastBabyAnimation = name;
}

void P009::_playSound(const std::string& key, bool loop) {
    if (std::find(_sceneSounds.begin(), _sceneSounds.end(), key) == _sceneSounds.end()) {
        _sceneSounds.push_back(key);
    }
    Common::sound.stop(key);
    Common::sound.play(key, 0, 0, loop, nullptr, 1.0f);
}

void P009::_stopAllSceneSnd() {
    for (const std::string& key : _sceneSounds) {
        Common::sound.stop(key);
    }
    _sceneSounds.clear();
}

// Both ends are included: for 6 to 15, a rand value of 27 gives 6 + 27 % 10 = 13. The lower bound
// must not exceed the upper one; one above it would make the divisor zero.
int P009::_randRng(int from, int to) { return from + std::rand() % (to - from + 1); }

void P009::_stopAllAct(engine::Node* node) {
    node->stopAllActions();
    for (engine::Node* child : node->getChildren()) {
        _stopAllAct(child);
    }
}

void P009::setControlsVisible(bool visible) {
    setVisibleWithNode(_board, visible);
    setVisibleWithNode(sceneJson->getChildByName(NEXT_BUTTON_NAME), visible);
}

void P009::onSnapshotBefore() {
    PBase::onSnapshotBefore();
    setControlsVisible(false);
}

void P009::onSnapshotAfter() {
    PBase::onSnapshotAfter();
    setControlsVisible(true);
}

bool P009::onItemTouch(engine::Node* node, RKTouchEvent*) {
    _playStar(node, "particles/new.plist");
    SceneSound::restart("Common:button02");
    return true;
}

bool P009::onItemWillMoveTo(engine::Node*, RKTouchEvent*) { return false; }

bool P009::ontakePhotoTouch(engine::Node*, RKTouchEvent*) { return true; }

bool P009::ontakePhotoWillMoveTo(engine::Node*, RKTouchEvent*) { return false; }

void P009::_loopMusic() {}

void P009::_playStar(engine::Node* node, const std::string& file) {
    if (node) {
        ParticleBurst::addAtNode(this, node, file, kStarZOrder);
    }
}

void P009::_playStarAtPos(const engine::Vec2& point, const std::string& file, float delay, float scale) {
    // Without a board the burst is added at once at order 0 and delay is ignored. With one, the
    // board carries the timer and the burst goes one order below it; stopping the board's actions
    // cancels a burst still waiting.
    if (!_board) {
        ParticleBurst::add(sceneJson, file, point, 0, scale);
        return;
    }
    const int zOrder = _board->getLocalZOrder() - 1;
    _board->runAction(engine::Sequence::create(engine::DelayTime::create(delay), engine::CallFunc::create([this, point, file, scale, zOrder] {
        ParticleBurst::add(sceneJson, file, point, zOrder, scale);
    })));
}

void P009::_playParticleOnNode(engine::Node* node, const std::string& file) {
    if (node) {
        ParticleBurst::add(node, file, engine::Vec2(), 0);
    }
}
