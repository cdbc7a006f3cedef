// The injector: put on the baby's arm, its handle pushed up gives the shot; the mosquitoes follow.
#include "game/scenes/newborn/p005/P005.h"

#include "framework/layout/RKSkeletonAnimation.h"
#include "framework/nodes/RKLayer.h"
#include "framework/nodes/RKSprite.h"
#include "framework/nodes/RKTouchEvent.h"

namespace {

// How far up, in the handle's parent space, the finger must push before the shot starts.
constexpr float HANDLE_PUSH_DISTANCE = 15;
// Used both to start the animation and to recognise its end in the complete listener, so the two
// always match.
constexpr const char* INJECTION_ANIMATION = "aniInjector";
constexpr float INJECTION_SETTLE_SECONDS = 1.0f;
constexpr float MOSQUITOES_DELAY_SECONDS = 1.8f;

} // namespace

// A miss returns false with nothing changed. On a hit the arrow for the arm gives way to the one
// for the handle, the next thing to be touched.
bool P005::putInjector(RKSprite* injector) {
    if (!touchRectsMeet(injector, _injectorPutEvent)) {
        return false;
    }
    if (_injectorContainer) {
        _injectorContainer->setVisible(true);
    }
    processSelectArrowTip(P005_Tool_Injector, false);
    processGameArrowTip(P005_Tool_Injector, true);
    return true;
}

// A push of exactly 15 is not enough. It returns false whether or not the shot starts.
bool P005::injectorOnWillMoveTo(engine::Node* /*node*/, RKTouchEvent* event) {
    if (event->startDy > HANDLE_PUSH_DISTANCE) {
        startInjection();
    }
    return false;
}

void P005::startInjection() {
    Common::sound.play("P005:push01");
    processGameArrowTip(P005_Tool_Injector, false);
    // Without this, further moves of the same push would start the shot again.
    setEventEnableImmediately(_injectorHandle, false);
    if (!_injectorSkeleton) {
        return;
    }
    _injectorSkeleton->playAnimation(INJECTION_ANIMATION, false, 0);
    _injectorSkeleton->setCompleteListener([this](int track, int /*loopCount*/) {
        // The listener may hear of other animations on this skeleton, so the name is checked. The
        // flag is raised before the delay, so a second completion cannot queue finishInjector
        // twice.
        if (_injectionFinishing || _injectorSkeleton->getAnimationName(track) != INJECTION_ANIMATION) {
            return;
        }
        _injectionFinishing = true;
        delayActionCallFun(INJECTION_SETTLE_SECONDS, [this] { finishInjector(); });
    });
}

void P005::finishInjector() {
    playBabyAnimation(P005_baby_Smile);
    if (_injectorContainer) {
        _injectorContainer->setVisible(false);
    }
    // The placed injector has just been hidden, so a held picture stands in for it and follows the
    // tool on its flight home.
    createHeldPicture(P005_Tool_Injector, true);
    RKSprite* injector = _tools[P005_Tool_Injector];
    flyToolHome(P005_Tool_Injector, [this, injector] {
        injector->setVisible(true);
        setToolStateSign(P005_Tool_Injector, true);
        setToolShadowState(P005_Tool_Injector, true);
        removeHeldPicture();
        injector->setUserTag(1);
        // flyToolHome has enabled the tool bar again just before these steps, so it is disabled
        // once more to keep the tools out of reach until the mosquitoes come.
        setToolBarEnabled(false);
        delayActionCallFun(MOSQUITOES_DELAY_SECONDS, [this] { mosquitoesSceneAnimation(); });
    });
}
