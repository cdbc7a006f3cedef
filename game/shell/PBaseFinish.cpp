// The finish services of the scene base: stars, particles, the Next button, the stored progress and
// the finish dialog.
#include "game/shell/PBase.h"

#include "engine/actions/Actions.h"
#include "engine/app/Director.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/ParticleSystemQuad.h"
#include "engine/storage/UserDefault.h"
#include "framework/layout/RKLayerJson.h"
#include "framework/nodes/KVModalDialog.h"
#include "framework/nodes/RKSprite.h"
#include "framework/platform/RKLog.h"
#include "framework/platform/RKUtils.h"
#include "game/shell/Loading.h"
#include "game/shell/ProgressKeys.h"

using engine::Vec2;

namespace {

constexpr int kFinishDialogMaskOpacity = 150;
constexpr int kLastScene = 9;

// Finishing these scenes opens the finish dialog at once.
bool opensDialogAtFinish(GameNumber finished) {
    return finished == 1 || finished == 2 || finished == 4 || finished == 5;
}

} // namespace

// The user string "get" marks a star that has already been awarded; calling again for it only
// makes it visible, without sound, particles or animation.
void PBase::showStarAni(RKSprite* star) {
    if (!star) {
        return;
    }
    if (star->getUserString() == "get") {
        star->setVisible(true);
        return;
    }
    Common::sound.play("Common:star");
    const engine::Size size = star->getContentSize();
    if (!RKUtils::playParticle("particles/star.plist", star, 0, true, false, Vec2(size.width / 2, size.height / 2),
                               1.0f, 0.0f)) {
        RKLog::line("showStarAni", "missing particles/star.plist");
    }
    // Set before the animation starts, so a second call during those 0.3 seconds does not start it
    // again.
    star->setUserString("get");
    // The star is shrunk to nothing before it is shown, so it does not flash at full size. It then
    // grows and turns at the same time.
    star->runAction(engine::Sequence::create(engine::ScaleTo::create(0, 0), engine::Show::create(),
                                             engine::Spawn::create(engine::ScaleTo::create(0.3f, 1.0f),
                                                                   engine::RotateBy::create(0.3f, 360.0f, 360.0f))));
}

// Returns null when the effect cannot be made; the sound plays either way.
engine::ParticleSystem* PBase::playParticle(engine::Node* node, const std::string& file, const Vec2& position) {
    engine::ParticleSystem* particle =
        RKUtils::playParticle(file.c_str(), node, PARTICLE_Z_ORDER, true, false, position, 1.0f, 0.0f);
    if (!particle) {
        RKLog::line("playParticle", "missing " + file);
    }
    Common::sound.play("Common:bling");
    return particle;
}

// Stores the progress and, for some scenes, opens the finish dialog, even when the button picture
// is missing and the result is null. The two fields are set first because changeScenePic reads the
// scene number and nextButtonOnClick reads the prize flag.
RKSprite* PBase::showNextButton(GameNumber finished, int, bool prize) {
    finishedGameNumber = finished;
    isPrize = prize;

    RKSprite* button = RKSprite::create("button/next.png", true);
    if (button) {
        const engine::Size size = button->getContentSize();
        // Leaves a margin of 20 to the top and right edges: with a right edge at 1000 and a button
        // 100 wide, the centre sits at x 930.
        button->setPosition(
            Vec2(visibleRect.getMaxX() - size.width / 2 - 20, visibleRect.getMaxY() - size.height / 2 - 20));
        button->setName(NEXT_BUTTON_NAME);
        button->setClickAble(true);
        // The callback keeps a plain pointer to this scene, so the button must not outlive it.
        button->setOnClick([this](engine::Node* node, RKTouchEvent* event) { nextButtonOnClick(node, event); });
        uiLayer->addChild(button, NEXT_BUTTON_Z_ORDER);
        // One pulse lasts 1.5 seconds: half a second growing, half shrinking, half at rest.
        button->runAction(engine::RepeatForever::create(engine::Sequence::create(
            engine::ScaleTo::create(0.5f, 1.2f), engine::ScaleTo::create(0.5f, 1.0f), engine::DelayTime::create(0.5f))));
        engine::ParticleSystem* particle = RKUtils::playParticle("particles/next.plist", button, -1, false, false,
                                                                 Vec2(size.width / 2, size.height / 2), 1.0f, 0.0f);
        if (!particle) {
            RKLog::line("showNextButton", "missing particles/next.plist");
        }
        Common::sound.play("Common:finish");
        // Scenes 8 and 9 keep the button but drop the particles and the finish sound that were
        // just started.
        if (finished == 8 || finished == kLastScene) {
            if (particle) {
                particle->removeFromParent();
            }
            Common::sound.stop("Common:finish");
        }
    } else {
        RKLog::line("showNextButton", "missing button/next.png");
    }

    // Done before any dialog opens, so the progress is stored by the time its ok button leads to
    // the scene map.
    advanceProgress(finished);

    if (opensDialogAtFinish(finished)) {
        if (openFinishDialog()) {
            setVisibleWithNode(button, false);
            // Overrides the true set by showFrameTopOfScene, so this has to follow
            // openFinishDialog. Closing by the escape key stays enabled.
            frameDialog->setClickOutsideClose(false);
            // The callback captures its own copy of the layout pointer, so it still acts on this
            // dialog's layout if frameJson is replaced later.
            frameDialog->setOnDialogShown([layout = frameJson](KVModalDialog*) {
                if (engine::ParticleSystemQuad* particle = layout->getSubParticle("finishTaskParticle")) {
                    particle->resetSystem();
                    particle->setAutoRemoveOnFinish(true);
                }
            });
            // Held back here and restarted by the callback above, so the effect plays once the
            // dialog is on screen.
            if (engine::ParticleSystemQuad* particle = frameJson->getSubParticle("finishTaskParticle")) {
                particle->stopSystem();
            } else {
                RKLog::line("showNextButton", "missing finishTaskParticle");
            }
        }
    }
    return button;
}

// Progress moves only when the scene at the frontier is finished. With 4 stored, finishing scene 4
// writes 5 under both number keys, while replaying scene 2 changes nothing.
void PBase::advanceProgress(GameNumber finished) {
    engine::UserDefault* store = engine::UserDefault::getInstance();
    const int frontier = store->getIntegerForKey(ProgressKeys::SCENE_NO, 1);
    if (frontier != finished) {
        return;
    }
    const int next = frontier + 1;
    // Reaching SCENE_MAP means no scene is left to unlock, so the finished-all flag is set and the
    // new-icon flag is stored as false.
    const bool win = next != Common::SCENE_MAP;
    if (!win) {
        store->setBoolForKey(ProgressKeys::FINISH_ALL_GAME, true);
    }
    store->setIntegerForKey(ProgressKeys::SCENE_NO, next);
    store->setIntegerForKey(ProgressKeys::LIGHT_SCENE_COUNT, next);
    store->setBoolForKey(ProgressKeys::IS_WIN_ENTER_MAIN, win);
    store->flush();
}

// A prize scene shows the finish dialog first, and its ok button then leads to the map; other
// scenes go there directly.
void PBase::nextButtonOnClick(engine::Node*, RKTouchEvent*) {
    if (isPrize) {
        openFinishDialog();
    } else {
        goToSceneMap();
    }
}

// showFrameTopOfScene returns nothing, so success is read from frameJson: true means it now holds
// a new layout. The old pointer is only compared, never followed.
bool PBase::openFinishDialog() {
    const RKLayerJson* previous = frameJson.get();
    showFrameTopOfScene(FINISH_DIALOG_FILE, kFinishDialogMaskOpacity);
    if (!frameJson || frameJson.get() == previous) {
        return false;
    }
    changeScenePic();
    if (!frameJson->setSubNodeOnClick("ok", [](engine::Node*, RKTouchEvent*) { goToSceneMap(); }, 2, 0, true)) {
        RKLog::line("openFinishDialog", "missing ok");
    }
    return true;
}

// frameJson and frameDialog change together, and only after both the layout and the dialog have
// been made. A failure leaves the previous pair in place, which openFinishDialog relies on.
void PBase::showFrameTopOfScene(const std::string& file, int maskOpacity) {
    RKLayerJson* layout = createCentredLayout(file);
    if (!layout) {
        return;
    }
    setVisibleWithNode(layout->getSubSprite("layer"), false);
    KVModalDialog* dialog = KVModalDialog::create(layout, true);
    if (!dialog) {
        return;
    }
    frameJson = layout;
    frameDialog = dialog;
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    dialog->setPosition(Vec2(window.width / 2, window.height / 2));
    // The opacity must lie within 0 to 255; the cast would turn 256 into 0.
    dialog->setMaskOpacity(static_cast<std::uint8_t>(maskOpacity));
    addChild(dialog, FRAME_DIALOG_Z_ORDER);
    dialog->show(2);
    dialog->setClickOutsideClose(true);
    dialog->setKeyEscapeClose(true);
}

// The picture is chosen by finishedGameNumber, so showNextButton must have set it before the
// dialog opens.
void PBase::changeScenePic() {
    RKSprite* picture = frameJson ? frameJson->getSubSprite("scenePic") : nullptr;
    if (!picture) {
        RKLog::line("changeScenePic", "missing scenePic");
        return;
    }
    picture->loadSpriteTexture(RKUtils::stringAddInt("game/common/pass/", finishedGameNumber, 1) + ".png", false, true);
}
