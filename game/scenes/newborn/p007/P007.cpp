/*
 * Builds the nursery from its layout and keeps the baby moving. Set-up loads the layout, then the
 * baby, then the seven tools, and stops early if the baby is missing. From then on the skeleton's
 * completion listener drives the scene: the name of the finished animation and the current status
 * list decide what plays next. Taps on the baby enter the same choice of moods, and the end of a
 * pacifier suck also awards a star. The layout root and the status list are the state these steps
 * share.
 */
#include "game/scenes/newborn/p007/P007.h"

#include "engine/actions/Actions.h"
#include "engine/nodes/ParticleSystem.h"
#include "framework/layout/RKLayerJson.h"
#include "framework/layout/RKSkeletonAnimation.h"
#include "framework/nodes/KVPopupMenu.h"
#include "framework/nodes/RKLayer.h"
#include "framework/nodes/RKSprite.h"
#include "framework/platform/RKLog.h"
#include "framework/platform/RKUtils.h"
#include "game/shell/LayoutParts.h"
#include "game/shell/PLoader.h"

#include <algorithm>

using engine::Vec2;

namespace {

const PLoader nurseryLoader(P007::NUMBER, &P007::createScene, &P007::asyncLoadSceneResource);

constexpr const char* kIdleFirst = "aniIdle03";

// What the idle choice plays by the roll of RKUtils::randomInt(5); an empty voice plays none.
struct IdleMove {
    const char* animation;
    const char* voice;
};
// The roll is the index, so roll 2 plays aniClap with P005:babyClap. The number of rows must stay
// equal to the 5 passed to randomInt in playIdleChoice; a larger roll range would read past the
// end.
constexpr IdleMove kIdleMoves[] = {{"aniIdle01", "P005:babyExciting"},
                                   {"aniIdle02", "P005:babyExciting"},
                                   {"aniClap", "P005:babyClap"},
                                   {"aniNutcracker", "P005:babyUnhappy"},
                                   {"aniIdle03", ""}};

} // namespace

P007::P007() = default;

P007::~P007() = default;

engine::Scene* P007::createScene(void* data) { return createSceneWith<P007>(data); }

void P007::initSceneJson(const std::string& file) { PBase::initSceneJson(file); }

// The layout must be loaded before initModel, which looks the baby up in sceneJson. When that
// fails, none of the tools is initialised.
bool P007::setUpScene() {
    if (!PBase::setUpScene()) {
        return false;
    }
    RKUtils::randomize();
    initSceneJson(LAYOUT_FILE);
    if (!initModel()) {
        return false;
    }
    initToolControl();
    initTool1();
    initTool2();
    initTool3();
    initTool4();
    initTool5();
    initTool6();
    initTool7();
    return true;
}

void P007::onSceneShown() { PBase::onSceneShown(); }

void P007::onSceneExit() { PBase::onSceneExit(); }

bool P007::initModel() {
    _baby = LayoutParts::skeleton(sceneJson, "model");
    if (!_baby) {
        RKLog::line("P007::initModel", "no baby: the nursery stays empty");
        return false;
    }
    // Set before the first animation starts, so that the end of that one already leads into
    // modelComplete. The idle moves do not loop; without this listener the baby would stop after
    // the first.
    _baby->setCompleteListener([this](int track, int loops) { modelComplete(track, loops); });
    _baby->update(0);
    _baby->playAnimation(kIdleFirst, false, 0);
    if (RKLayer* babyLayer = LayoutParts::layer(sceneJson, "babyLayer")) {
        babyLayer->setMoveAble(true);
        babyLayer->noClickMoveEffect();
        babyLayer->setOnTouchAble([this](engine::Node* node, RKTouchEvent* event) {
            return onModelLayerTouchAble(node, event);
        });
    }
    fillVoiceList();
    return true;
}

void P007::fillVoiceList() {
    _voiceList = {"P005:babyClap",  "P005:babyCry",   "P005:babyExciting", "P005:babyLaugh", "P005:babySmile",
                  "P005:babyUnhappy", "P005:babySleep", "P007:suck",         "P007:gulp"};
}

void P007::modelComplete(int trackIndex, int) {
    const std::string name = _baby->getAnimationName(trackIndex);
    if (name == "aniSuck") {
        finishSuck(trackIndex);
        return;
    }
    // While SkinPower holds, joy follows joy instead of falling back to an idle move, unless the
    // baby sleeps, drinks or has the pacifier.
    if ((name == "aniLaugh" || name == "aniSmile") && hasStatus(SkinPower) && !hasAnyStatus({Sleep, Suckel, Nipple})) {
        playRandomJoy();
        return;
    }
    // The gulping sound ends with its animation, and the baby then goes on to an ordinary idle
    // choice.
    if (name == "aniSuck2") {
        Common::sound.stop("P007:gulp");
    }
    playIdleChoice(trackIndex);
}

// The pacifier has been sucked: it flies out of the mouth and the pacifier's star lights.
void P007::finishSuck(int trackIndex) {
    // Nipple has to go first: the joy test further down refuses while it is still in the list.
    removeModelStatus(Nipple);
    if (_mouthNipple) {
        // Only a copy flies off and removes itself; the mouth's own sprite is merely hidden, so it
        // keeps its place and the member stays valid.
        RKBase* copy = _mouthNipple->cloneToNode(_mouthNipple->getParent(), RKBase::KEEP_Z_ORDER, false, false);
        _mouthNipple->setVisible(false);
        if (engine::Node* flying = copy ? copy->nodeInstance() : nullptr) {
            const Vec2 world = flying->getParent()->convertToWorldSpace(flying->getPosition());
            // One full picture width past the right edge, in world space: with origin 0, width
            // 1000 and a picture 80 wide, x is 1080. The next line converts that x to the parent's
            // space and keeps the copy's own y.
            const Vec2 away(visibleOrigin.x + visibleSize.width + flying->getContentSize().width, world.y);
            const Vec2 target(flying->getParent()->convertToNodeSpace(away).x, flying->getPosition().y);
            flying->runAction(engine::Sequence::create(engine::MoveTo::create(0.3f, target), engine::RemoveSelf::create()));
        }
    }
    Common::sound.stop("P007:suck");
    Common::sound.play("Common:subjectOut");
    if (tool07* pacifier = getToolFromVector(_nippleButton)) {
        // Comes before showSucceedSprite so that on the first suck the record already holds its
        // star.
        awardStar(*pacifier, "start_3");
        pacifier->showSucceedSprite(true);
    }
    resetNextCryTime();
    if (!isJoyPlaying() && !hasAnyStatus({Sleep, Nipple, Suckel})) {
        playRandomJoy();
        return;
    }
    playIdleChoice(trackIndex);
}

// Checks in order of priority: sleep, unless the baby is drinking or has the pacifier; then an
// open need, which holds it on the quiet aniIdle03; then a random move. Since each idle move ends
// back here, the livelier ones return once the needs are gone.
void P007::playIdleChoice(int trackIndex) {
    if (hasStatus(Sleep) && !hasAnyStatus({Suckel, Nipple})) {
        safePlayAnimation("aniSleep");
        return;
    }
    if (hasAnyStatus({Rhinorrhea, DirtyDiaper, MilkStains})) {
        _baby->playAnimation(kIdleFirst, false, trackIndex);
        return;
    }
    const IdleMove& move = kIdleMoves[RKUtils::randomInt(5)];
    _baby->playAnimation(move.animation, false, trackIndex);
    // An empty voice starts with the terminating zero, so aniIdle03 leaves the voices as they are.
    if (*move.voice) {
        babyPlayVoice(move.voice);
    }
}

// The answer is false for every touch; the cheer is the sole effect.
bool P007::onModelLayerTouchAble(engine::Node*, RKTouchEvent*) {
    cheerUnlessBusy();
    return false;
}

// SkinPower counts as busy here because modelComplete already chains the joy during it.
void P007::cheerUnlessBusy() {
    const std::string last = _baby->getAnimationName(0);
    if (last == "aniLaugh" || last == "aniSmile" || hasAnyStatus({SkinPower, Sleep, Suckel, Nipple})) {
        return;
    }
    playRandomJoy();
}

void P007::playRandomJoy() { safePlayAnimation(RKUtils::randomInt(2) != 0 ? "aniLaugh" : "aniSmile"); }

bool P007::isJoyPlaying() const {
    const std::string playing = _baby->getPlayingAnimationName(0);
    return playing == "aniLaugh" || playing == "aniSmile";
}

// The stored star doubles as the mark that this tool has been rewarded, so later calls do nothing.
// If the layout lacks the star, nothing is stored and the finish check does not run, so the next
// finished job tries again.
void P007::awardStar(tool07& record, const char* starKey) {
    if (record.getSucceedSprite()) {
        return;
    }
    RKSprite* star = LayoutParts::sprite(sceneJson, starKey);
    if (!star) {
        return;
    }
    record.setSucceedSprite(star);
    showStarAni(star);
    oneSubGameFinish();
}

void P007::createEmmiterAtWorldVec2(const std::string& file, const Vec2& world, const std::string&) {
    if (!sceneJson) {
        return;
    }
    // The particles become a child of the layout root, so the world point is converted to its
    // space first. A missing particle file is only logged; the sound plays either way.
    const Vec2 position = sceneJson->convertToNodeSpace(world);
    if (!RKUtils::playParticle(file.c_str(), sceneJson, _holdZOrder, true, false, position, 1.0f, 0.0f)) {
        RKLog::line("P007::createEmmiterAtWorldVec2", "missing " + file);
    }
    Common::sound.play("Common:bling");
}

void P007::onSnapshotBefore() {
    PBase::onSnapshotBefore();
    setVisibleWithNode(_nippleBackground, false);
    setVisibleWithNode(popupMenu, false);
    setVisibleWithNode(_nextButton.get(), false);
    setVisibleWithNode(_lightHintHand.get(), false);
    setVisibleWithNode(_quiltHintHand.get(), false);
}

void P007::onSnapshotClosed() {
    PBase::onSnapshotClosed();
    setVisibleWithNode(_nippleBackground, true);
    setVisibleWithNode(popupMenu, true);
    setVisibleWithNode(_nextButton.get(), true);
    // A hand tagged 1 stays hidden after the snapshot; addHintHand starts hands at 0. The pointers
    // are weak, so a hand that is gone gives null and is skipped before its tag is read.
    for (RKSprite* hand : {_lightHintHand.get(), _quiltHintHand.get()}) {
        if (hand && hand->getUserTag() != 1) {
            hand->setVisible(true);
        }
    }
}
