// The drag protocol every tool of the check-up shares: the unlock order and the refusal's hint, the
// held picture following the hidden tool, the placing answer of the tool steps and the flight home.
#include "game/scenes/newborn/p005/P005.h"

#include "engine/actions/Actions.h"
#include "framework/layout/RKLayerJson.h"
#include "framework/nodes/RKLayer.h"
#include "framework/nodes/RKSprite.h"
#include "framework/nodes/RKTouchEvent.h"
#include "game/shell/KVAniTypeTip.h"
#include "game/shell/SpriteAnimation.h"

#include <cstdio>

using engine::Vec2;

namespace {

constexpr const char* USED_STATE = "true";
constexpr const char* UNUSED_STATE = "false";
// The ointment sits this far above the finger's picture origin.
const Vec2 kJarPictureOffset(0, 30);

// The tool must be a valid index of the key table. The buffer leaves room for a key of 49
// characters; snprintf would cut a longer one, and the picture's name with it.
std::string heldPictureFile(int tool) {
    char file[64];
    std::snprintf(file, sizeof file, "game/P005/%s.png", P005_Tool_Pick_Key[tool]);
    return file;
}

} // namespace

// A missing tool counts as not done, so whatever waits for it stays locked.
bool P005::isToolDone(int tool) const {
    RKSprite* sprite = getTool(tool);
    return sprite && sprite->getUserTag() == 1;
}

// True means refused. The towel is always free, the injector waits for the towel, the jar and the
// machine wait for the injector in either order, and the cloth waits for all four. With only the
// towel done, the injector is allowed and the jar is refused.
bool P005::toolLimit(int tool) const {
    switch (tool) {
    case P005_Tool_Towel:
        return false;
    case P005_Tool_Injector:
        return !isToolDone(P005_Tool_Towel);
    case P005_Tool_Jar:
    case P005_Tool_Machine:
        return !isToolDone(P005_Tool_Injector);
    case P005_Tool_Cloth:
        return !(isToolDone(P005_Tool_Towel) && isToolDone(P005_Tool_Injector) && isToolDone(P005_Tool_Jar) &&
                 isToolDone(P005_Tool_Machine));
    default:
        return true;
    }
}

// Differs from being done: it says whether the latest drag step placed the tool, and
// toolOnTouchEnd reads it to choose between resting at once and flying home.
void P005::setToolUseState(int tool, bool used) {
    if (RKSprite* sprite = getTool(tool)) {
        sprite->setUserString(used ? USED_STATE : UNUSED_STATE);
    }
}

bool P005::getToolUseState(int tool) const {
    RKSprite* sprite = getTool(tool);
    return sprite && sprite->getUserString() == USED_STATE;
}

// Pulses just the first unfinished tool in index order, and only while the toolbar's tag is 0. For
// the jar the closed jar pulses, since the jar itself rests at opacity 0. With every tool done
// only the sound is left.
void P005::errorToolTip() {
    if (getToolBarTag() != 0) {
        return;
    }
    for (int tool = 0; tool < P005_Tool_Count; ++tool) {
        if (!_tools[tool] || _tools[tool]->getUserTag() != 0) {
            continue;
        }
        if (tool == P005_Tool_Jar) {
            SpriteAnimation::playAnimation(_closeJar, KVAniTypeTipPulse, false, 0);
        } else {
            SpriteAnimation::playAnimation(_shadows[tool], KVAniTypeTipPulse, false, 0);
            SpriteAnimation::playAnimation(_tools[tool], KVAniTypeTipPulse, false, 0);
            if (tool == P005_Tool_Towel) {
                Common::sound.play("P005:voice17");
            }
        }
        break;
    }
    Common::sound.play("Common:pickRong");
}

// False refuses the drag. Once accepted, the tool itself is hidden but goes on being dragged, and
// the held picture that follows it is what the player sees.
bool P005::toolOnTouchAble(engine::Node* node, RKTouchEvent* /*event*/) {
    const int tool = node->getTag();
    if (toolLimit(tool)) {
        errorToolTip();
        return false;
    }
    removeHeldPicture();
    node->setVisible(false);
    setToolStateSign(tool, false);
    setToolShadowState(tool, false);
    attachPickedTool(tool);
    processSelectArrowTip(tool, true);
    return true;
}

void P005::attachPickedTool(int tool) {
    switch (tool) {
    case P005_Tool_Jar:
        createHeldPicture(tool, false, kJarPictureOffset);
        if (RKSprite* picture = _heldPicture.get()) {
            // A full load of ointment; dabBite shrinks it until the jar has to be picked again.
            picture->setScale(1.0f);
        }
        _tools[tool]->setOpacity(255);
        if (_openJar) {
            _openJar->setVisible(true);
        }
        if (_closeJar) {
            _closeJar->setVisible(false);
        }
        Common::sound.play("P005:unguent");
        return;
    case P005_Tool_Cloth:
        createHeldPicture(tool, false);
        Common::sound.play("P005:babycloth1");
        return;
    case P005_Tool_Injector:
        if (!isToolDone(tool)) {
            Common::sound.play("P005:voice18");
        }
        break;
    default:
        break;
    }
    createHeldPicture(tool, false);
    Common::sound.play("Common:pickRight");
}

// The towel and the jar work by covering spots as they move, so they never count as placed. The
// other three are tried at each step until done, and a success drops the picture and cancels the
// touch. The use state is rewritten at every step, so the last one decides.
bool P005::toolOnWillMoveTo(engine::Node* node, RKTouchEvent* /*event*/) {
    const int tool = node->getTag();
    RKSprite* sprite = getTool(tool);
    const bool done = isToolDone(tool);
    bool placed = false;
    switch (tool) {
    case P005_Tool_Towel:
        if (!done) {
            mopTowel(sprite);
        }
        break;
    case P005_Tool_Jar:
        wipeUnguent(sprite);
        break;
    case P005_Tool_Injector:
        placed = !done && putInjector(sprite);
        break;
    case P005_Tool_Machine:
        placed = !done && putMachine(sprite);
        break;
    case P005_Tool_Cloth:
        placed = !done && putCloth(sprite);
        break;
    default:
        break;
    }
    if (placed) {
        removeHeldPicture();
        sprite->cancelThisTouch(nullptr);
    }
    setToolUseState(tool, placed);
    return true;
}

// The jar goes back without a flight, a placed tool is shown at rest straight away, and any other
// tool flies home first. It stays hidden on the way; the held picture follows it until
// showToolAtRest removes the picture.
void P005::toolOnTouchEnd(engine::Node* node, RKTouchEvent* /*event*/) {
    const int tool = node->getTag();
    if (tool == P005_Tool_Jar) {
        removeHeldPicture();
        resetUnguent();
        return;
    }
    if (getToolUseState(tool)) {
        node->setVisible(true);
        showToolAtRest(tool);
        return;
    }
    flyToolHome(tool, [this, tool] {
        _tools[tool]->setVisible(true);
        showToolAtRest(tool);
    });
}

void P005::showToolAtRest(int tool) {
    if (isToolDone(tool)) {
        setToolStateSign(tool, true);
    }
    setToolShadowState(tool, true);
    processSelectArrowTip(tool, false);
    removeHeldPicture();
}

// The toolbar is off during the flight and comes back just before the arrival callback runs.
// Without the tool's sprite the callback is never called, so nothing essential may depend on it in
// that case.
void P005::flyToolHome(int tool, std::function<void()> arrived) {
    RKSprite* sprite = getTool(tool);
    if (!sprite) {
        return;
    }
    sprite->runAction(engine::Sequence::create(
        engine::CallFunc::create([this] { setToolBarEnabled(false); }),
        engine::MoveTo::create(FLIGHT_HOME_SECONDS, sprite->getSavedPosition()),
        engine::CallFunc::create([this, arrived = std::move(arrived)] {
            setToolBarEnabled(true);
            arrived();
        })));
}

// Any earlier picture is removed first, so at most one is held. The picture is also positioned
// here, in the layout's space, rather than left at the origin until following moves it. On failure
// _heldPicture stays null, which its users test for.
void P005::createHeldPicture(int tool, bool followScale, const Vec2& offset) {
    removeHeldPicture();
    RKSprite* sprite = getTool(tool);
    RKSprite* picture = RKSprite::create(heldPictureFile(tool));
    if (!picture || !sprite) {
        return;
    }
    sceneJson->addChild(picture, HELD_PICTURE_Z_ORDER);
    picture->followNode(sprite, offset, followScale, false);
    picture->setPosition(sceneJson->convertToNodeSpace(sprite->getPositionWorld()) + offset);
    _heldPicture = picture;
}

void P005::removeHeldPicture() {
    if (RKSprite* picture = _heldPicture.get()) {
        picture->followNode(nullptr);
        picture->removeFromParent();
    }
    _heldPicture = nullptr;
}

void P005::setToolBarEnabled(bool enabled) {
    if (_toolBar) {
        _toolBar->setEnabled(enabled, true);
    }
}

// A missing toolbar reads as tag 0, so errorToolTip still gives its hint.
float P005::getToolBarTag() const { return _toolBar ? _toolBar->getUserTag() : 0; }

void P005::setToolBarTag(float tag) {
    if (_toolBar) {
        _toolBar->setUserTag(tag);
    }
}
