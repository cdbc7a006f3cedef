/*
 * Runs the hand cream task in a dialog of its own. Once the dialog is shown, a tube animation
 * squeezes out the cream, and its end unlocks rubbing through m_creamReady. Moves over the rub
 * area bring in three patches one by one, and a further rub fades patches and wrinkles and closes
 * the frame. m_creamState carries the progress: 0 while patches are being put on, 1 when the last
 * one is there, 2 when they are rubbed in. Closing sends the item home, where finishTask() reads
 * that state.
 */
#include "game/scenes/mother/p001/P001.h"

#include "engine/actions/Actions.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/skeleton/EventData.h"
#include "framework/layout/RKSkeletonAnimation.h"
#include "framework/platform/RKUtils.h"
#include "game/shell/LayoutParts.h"

using engine::Vec2;

namespace {

constexpr const char* kTube = "creamSpine";
constexpr const char* kDab = "cream000";
constexpr const char* kRubArea = "moveRect";
constexpr const char* kSparkle = "finishTaskParticle";
constexpr int kPatchCount = 3;
constexpr int kWrinkleCount = 10;
// Three patches and the rub that fades them make four accepted moves, so at 1500 ms apart the
// rubbing takes at least 4.5 s.
constexpr long kRubThrottleMs = 1500;
constexpr float kPatchFade = 0.5f;
constexpr float kCloseAfterRubbedIn = 1.0f;
// The rub prompt's points are the scene layer's own, whatever the frame's layout.
const Vec2 kRubPromptFrom(200, 550);
const Vec2 kRubPromptTo(400, 550);

} // namespace

std::string P001::creamKey(int number) { return RKUtils::stringAddInt("cream", number, 3); }

std::string P001::wrinkleKey(int number) { return RKUtils::stringAddInt("winkles", number, 3); }

RKSprite* P001::creamPart(const std::string& key) const { return LayoutParts::sprite(m_creamFrame.layout.get(), key); }

// ---- opening and closing

void P001::openCreamFrame(RKSprite* item) {
    // Without a frame nothing is set up and the item is not parked.
    if (!openFrameForItem(CREAM_FRAME_FILE, 150, m_creamFrame)) {
        return;
    }
    creamFrame();
    parkItemForFrame(item);
}

// Progress goes back to 0 at each opening, so the cream has to be rubbed in anew. An earlier
// success is remembered by the star, which finishTask() asks as well.
void P001::creamFrame() {
    RKLayerJson* layout = m_creamFrame.layout.get();
    hideCream(false);
    if (auto* sparkle = LayoutParts::find<engine::ParticleSystem>(layout, kSparkle)) {
        // Kept still until hideCream() restarts it at the end of the task.
        sparkle->stopSystem();
    }
    if (RKLayer* area = LayoutParts::layer(layout, kRubArea)) {
        area->setOnWillMoveTo([this](engine::Node* node, RKTouchEvent* event) { return creamMoveLayerWillMoveTo(node, event); });
    }
    // The close handler holds its own copy of the frame, so it closes this one whatever
    // m_creamFrame contains by then.
    const TaskFrame frame = m_creamFrame;
    if (RKSprite* close = creamPart("closeButton")) {
        close->setOnClick([frame](engine::Node*, RKTouchEvent*) { closeTaskFrame(frame); });
    }
    KVModalDialog* dialog = frame.dialog.get();
    dialog->setOnDialogClose([this](KVModalDialog*) { closeCream(); });
    PBase::setVisibleWithNode(LayoutParts::skeleton(layout, kTube), false);
    dialog->setOnDialogShown([this](KVModalDialog*) { startCream(); });
}

void P001::startCream() {
    // Touch is given back before the tube is looked up, so this happens even in a layout without
    // one.
    setAllTouchThingEnable(true);
    RKSkeletonAnimation* tube = LayoutParts::skeleton(m_creamFrame.layout.get(), kTube);
    if (!tube) {
        return;
    }
    tube->setVisible(true);
    tube->playAnimation("aniExtrudecream", false, 0);
    tube->setEventListener([](int, const engine::SkeletonEvent* event) {
        // An event without data becomes an empty string and matches none of the names below.
        const std::string value = event ? event->stringValue : "";
        if (value == "open" || value == "close") {
            Common::sound.play("P001:creamOpen");
        } else if (value == "ji") {
            Common::sound.play("P001:extrude");
        }
    });
    tube->setCompleteListener([this](int track, int) {
        // Animations ending on other tracks must not unlock the rubbing.
        if (track == 0) {
            onTubeFinished();
        }
    });
}

void P001::onTubeFinished() {
    RKSkeletonAnimation* tube = LayoutParts::skeleton(m_creamFrame.layout.get(), kTube);
    RKSprite* dab = creamPart(kDab);
    if (!tube) {
        return;
    }
    // Cleared first, so that the end of the squeeze is handled once.
    tube->setCompleteListener(nullptr);
    // One sequence: the prompt and the rubbing come only once the tube has gone.
    tube->runAction(engine::Sequence::create(engine::CallFunc::create([dab] { PBase::setVisibleWithNode(dab, true); }),
                                             engine::FadeOut::create(0.3f), engine::RemoveSelf::create(),
                                             engine::CallFunc::create([this] {
                                                 // runPrompt() takes these points as they are,
                                                 // without the conversion in showPromptWithPos().
                                                 // After its 3 s wait and a short fade in, the finger
                                                 // moves from x 200 to 400 in 0.5 s and back in the
                                                 // same time.
                                                 runPrompt(kRubPromptFrom, PROMPT_THERE_AND_BACK, kRubPromptTo);
                                                 m_creamReady = true;
                                             })));
}

void P001::closeCream() {
    // Closed during the squeeze, the tube would finish later and offer rubbing over the scene.
    // Once the squeeze is over the tube is gone: nothing to say about that.
    RKLayerJson* layout = m_creamFrame.layout.get();
    if (RKSkeletonAnimation* tube = layout ? layout->getSubSkeleton(kTube) : nullptr) {
        tube->setCompleteListener(nullptr);
        tube->setEventListener(nullptr);
        tube->stopAllActions();
    }
    PBase::setVisibleWithNode(m_holdSprite.get(), true);
    // Both flags go back so that the next opening waits for its own tube and fades its own prompt.
    // m_creamState must be left alone here, since the task is judged only after the item has come
    // home.
    m_creamReady = false;
    m_creamPromptStopped = false;
    stopPromptWithPos(PROMPT_FADE_OUT);
    // After 0.5 s and the way home this ends in finishTask(), which lights the star for state 2 or
    // for a star already earned.
    restorePosWithSprite(sceneSprite("handcream"), 0.5f, true);
    Common::sound.play("Common:windowOut");
    Common::sound.play("P001:voice04");
}

// ---- rubbing

bool P001::creamMoveLayerWillMoveTo(engine::Node* node, RKTouchEvent* event) {
    // Each branch returns false: the area itself has to stay put, its move events serve only as
    // rubbing.
    if (!m_creamReady) {
        return false;
    }
    if (!m_creamPromptStopped) {
        stopPromptWithPos(PROMPT_FADE_OUT);
        m_creamPromptStopped = true;
    }
    if (!isTouchInNode(node, event, Vec2())) {
        return false;
    }
    // Asked before the throttle, so the sound goes on between two steps, while isPlaying() keeps
    // the many move events from starting it again and again.
    if (!Common::sound.isPlaying("P001:smear")) {
        Common::sound.play("P001:smear");
    }
    if (!RKUtils::canClick("", kRubThrottleMs)) {
        return false;
    }
    // State 1 lasts until the patches have faded for 0.5 s. The throttle is longer than that, so a
    // second rub does not start the fade again. In state 2 rubbing has no further effect.
    if (m_creamState == 0) {
        showCream();
    } else if (m_creamState == 1) {
        hideCream(true);
        hideWrinkles();
    }
    return false;
}

void P001::showCream() {
    // Each call brings in the first patch that is not visible yet, then returns. The first call
    // shows patch 1, the second patch 2 with a voice line, the third patch 3, which sets state 1
    // so that the next rub takes the cream away.
    for (int number = 1; number <= kPatchCount; ++number) {
        RKSprite* patch = creamPart(creamKey(number));
        if (!patch || patch->isVisible()) {
            continue;
        }
        patch->runActionFadeIn(kPatchFade, 0, true, 0, false);
        if (number == 2) {
            Common::sound.play("P001:voice03");
        } else if (number == kPatchCount) {
            m_creamState = 1;
        }
        return;
    }
}

void P001::hideCream(bool rubbedIn) {
    if (!rubbedIn) {
        // Counts down to 0, one below the patches 1 to 3 that showCream() brings in, so that
        // nothing is left from an earlier round.
        for (int number = kPatchCount; number >= 0; --number) {
            PBase::setVisibleWithNode(creamPart(creamKey(number)), false);
        }
        m_creamState = 0;
        return;
    }
    for (int number = 0; number < kPatchCount; ++number) {
        if (RKSprite* patch = creamPart(creamKey(number))) {
            patch->runAction(engine::Sequence::create(engine::FadeOut::create(kPatchFade), engine::Hide::create()));
        }
    }
    // The last patch is handled apart because it carries the ending: 0.5 s of fading, then sparkle
    // and state 2, then 1 s to look at the result. The frame thus closes about 1.5 s after the
    // final rub.
    RKSprite* last = creamPart(creamKey(kPatchCount));
    if (!last) {
        return;
    }
    const TaskFrame frame = m_creamFrame;
    last->runAction(engine::Sequence::create(engine::FadeOut::create(kPatchFade), engine::Hide::create(),
                                             engine::CallFunc::create([this, frame] {
                                                 Common::sound.play("Common:bling2");
                                                 if (auto* sparkle = LayoutParts::find<engine::ParticleSystem>(
                                                         frame.layout.get(), kSparkle)) {
                                                     sparkle->resetSystem();
                                                 }
                                                 m_creamState = 2;
                                             }),
                                             engine::DelayTime::create(kCloseAfterRubbedIn),
                                             engine::CallFunc::create([frame] { closeTaskFrame(frame); })));
}

// The wrinkles fade in 0.3 s and the patches in 0.5 s, so the wrinkles are gone before the cream
// is.
void P001::hideWrinkles() {
    for (int number = 1; number <= kWrinkleCount; ++number) {
        if (RKSprite* wrinkle = creamPart(wrinkleKey(number))) {
            wrinkle->runActionFadeOut(0.3f, 0, false, 0, false);
        }
    }
}
