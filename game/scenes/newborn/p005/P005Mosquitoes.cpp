// The mosquitoes and the ointment jar: the jar's rest state.
#include "game/scenes/newborn/p005/P005.h"

#include "framework/nodes/RKLayer.h"
#include "framework/nodes/RKSprite.h"

void P005::mosquitoesSceneAnimation() { setToolBarEnabled(true); }

void P005::resetUnguent() {
    RKSprite* jar = _tools[P005_Tool_Jar];
    if (!jar) {
        return;
    }
    jar->restoreSavedPosition();
    jar->setVisible(true);
    jar->setOpacity(0);
    if (_openJar) {
        _openJar->setVisible(false);
    }
    if (_closeJar) {
        _closeJar->setVisible(true);
    }
    if (isToolDone(P005_Tool_Jar)) {
        setToolStateSign(P005_Tool_Jar, true);
    }
    for (const std::shared_ptr<ArrowTipAction>& hint : _woundTips) {
        stopHint(hint);
    }
}

void P005::wipeUnguent(RKSprite* /*jar*/) {}
