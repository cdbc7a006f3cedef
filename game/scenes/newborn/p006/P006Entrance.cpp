// The entrance (thermometer, temperature dialog, the baby carried in) and the baby's idle cycle.
#include "game/scenes/newborn/p006/P006.h"

#include "engine/actions/Actions.h"
#include "framework/layout/RKLayerJson.h"
#include "framework/layout/RKSkeletonAnimation.h"
#include "framework/nodes/KVModalDialog.h"
#include "framework/nodes/RKLayer.h"
#include "framework/platform/RKLog.h"
#include "game/shell/LayoutParts.h"
#include "game/shell/MZUtil.h"

using engine::Vec2;

namespace {

// Sets the baby up and leads the scene from the thermometer to the moment the tools can be used.
// The thermometer gives way to the dialog, a timer closes that, and the hand then brings the baby
// in; the chain ends in turnOnAllTools. Parts that failed to load are skipped without breaking the
// chain. Apart from this, the completion listener keeps the baby's idle cycle going by using the
// track number as its state.
constexpr int kDialogZOrder = 1000;
constexpr int kDialogShowType = 2;
constexpr float kBabyBelowThermometer = 120.0f;
constexpr const char* kDiaperSlot = "dress04";
constexpr const char* kDiaperFile = "game/P007/diaper/clothes01_dress04.png";

} // namespace

// ---- the baby at set-up

void P006::initBaby() {
    _baby = LayoutParts::skeleton(sceneJson, "baby");
    // Without a baby the bath state is not set up either, since its nodes are bound to the baby's
    // bones.
    if (!_baby) {
        return;
    }
    _baby->setSlotTexture(kDiaperSlot, kDiaperFile, "RGBA8888", false);
    _baby->setCompleteListener([this](int track, int loopCount) { babyAnimationCompleted(track, loopCount); });
    babyPlays("aniIdle03", true, 0);
    initBathState();
}

// Every step of the idle cycle starts from cleared tracks.
void P006::babyPlays(const char* animation, bool loop, int track) {
    _baby->stopAllAnimation();
    _baby->playAnimation(animation, loop, track);
}

void P006::babyAnimationCompleted(int track, int loopCount) {
    // The steps run on tracks 0, 1, 2, 3 and then 0 again, so the finished track alone tells which
    // one comes next.
    switch (track) {
    case 0:
        // Track 0 loops, so its first completion is ignored and the second moves the cycle on.
        if (loopCount == 2) {
            babyPlays("aniIdle02", false, 1);
        }
        break;
    case 1:
        babyPlays("aniIdle03", false, 2);
        break;
    case 2:
        babyPlays("aniSmile", false, 3);
        Common::sound.play("P005:babySmile");
        break;
    case 3:
        babyPlays("aniIdle03", true, 0);
        break;
    default:
        break;
    }
}

// ---- the entrance

void P006::showTnermometer() {
    if (!_thermometer) {
        return;
    }
    _thermometer->playAnimation("aniThermometerSmall01", false, 0);
    _thermometer->setVisible(true);
    Common::sound.play("P006:spray");
}

void P006::showThermometerDialogLayer() {
    initThermometerDialogLayer();
    Common::sound.play("Common:windowIn");
    if (_thermometer) {
        _thermometer->removeFromParent();
        // Cleared with the removal, so a later showTnermometer finds nothing to play.
        _thermometer = nullptr;
    }
    if (_temperatureDialog) {
        _temperatureDialog->show(kDialogShowType);
    }
    Common::sound.play("P006:voice21");
    // Runs even if the dialog could not be made, because showBaby hangs on this timer.
    runActionDelay(DIALOG_SHOWN, [this] { closeThermometerDialog(); });
}

void P006::initThermometerDialogLayer() {
    if (_temperatureDialog) {
        return;
    }
    RKLayerJson* layout = RKLayerJson::create(DIALOG_FILE);
    if (!layout) {
        RKLog::line("initThermometerDialogLayer", std::string("cannot read ") + DIALOG_FILE);
        return;
    }
    layout->setIgnoreAnchorPointForPosition(false);
    layout->setAnchorPoint(Vec2(0.5f, 0.5f));
    KVModalDialog* dialog = KVModalDialog::create(layout, true);
    if (!dialog) {
        return;
    }
    // Both members are set only once layout and dialog exist; after a failure they keep their old
    // values and a later call tries again.
    _temperatureLayout = layout;
    _temperatureDialog = dialog;
    const engine::Size size = sceneJson->getContentSize();
    dialog->setPosition(Vec2(size.width / 2, size.height / 2));
    sceneJson->addChild(dialog, kDialogZOrder);
}

// A dialog closed sooner (the back key) is left alone; the baby comes in either way.
void P006::closeThermometerDialog() {
    Common::sound.play("Common:windowOut");
    if (_temperatureDialog && _temperatureDialog->isShown()) {
        _temperatureDialog->close(KVModalDialog::CLOSE_WITH_SHOW_TYPE);
    }
    showBaby();
}

void P006::showBaby() {
    if (!_hand) {
        turnOnAllTools();
        return;
    }
    // The hand goes up for two seconds, hands over the baby at the top and comes down the same
    // distance in one, so it ends where it began.
    _hand->runAction(engine::Sequence::create(
        engine::MoveBy::create(2.0f, Vec2(0, HAND_LIFT)), engine::CallFunc::create([this] {
            Common::sound.play("P006:fallingwater");
            if (_baby) {
                MZUtil::addRKChildToAnotherParent(_baby, sceneJson);
                // Set after the change of parent, as the point is in the space of sceneJson. The
                // stored position is used because the thermometer itself is gone by now; at y 500
                // it puts the baby at 380.
                _baby->setPosition(_thermometerPosition - Vec2(0, kBabyBelowThermometer));
            }
        }),
        engine::MoveBy::create(1.0f, Vec2(0, -HAND_LIFT)), engine::CallFunc::create([this] { turnOnAllTools(); })));
}
