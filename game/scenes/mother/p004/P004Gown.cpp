// The gown, the mother's change of dress and the jewellery box she fills with her jewellery.
#include "game/scenes/mother/p004/P004.h"

#include "engine/actions/Actions.h"
#include "engine/events/Touch.h"
#include "engine/skeleton/RegionAttachment.h"
#include "engine/skeleton/Slot.h"
#include "framework/layout/RKLayerJson.h"
#include "framework/layout/RKSkeletonAnimation.h"
#include "framework/nodes/RKSprite.h"
#include "framework/nodes/RKTouchEvent.h"
#include "framework/platform/RKLog.h"
#include "game/shell/KVModalDialogEx.h"
#include "game/shell/LayoutParts.h"
#include "game/shell/SpriteAnimation.h"

using engine::Vec2;

namespace {

// The gown's first use and its later uses take different paths to the same jewellery box. On the
// first, _collectShouShi changes the mother's skin and flies the jewellery off her to the window
// centre, and the last arrival opens the box; once the gown's star is set, _onGownMove opens the
// box directly. Inside, a dropped jewel either settles on its target or flies back, and the fourth
// one placed sets BOX_FINISHED, lights the star and sends the gown home. closeShouShiBox then
// turns the tool into a casket and asks for the next treatment.
constexpr int kJewelDragZOrder = 100;
constexpr int kJewellerySceneZOrder = 1;
// Has to match the rows of both kJewellery and kJewelKeys: the box opens on this many arrivals and
// is complete on this many placements.
constexpr int kJewelleryCount = 4;
constexpr int kShowBounce = 3;

// One piece worn by the mother: the sprite follows the bone, shifted by offset and turned by
// rotationOffset.
struct JewelleryBinding {
    const char* file;
    bool onScene; // else under the layout node "erhuan"
    const char* bone;
    Vec2 offset;
    float rotationOffset;
};

const JewelleryBinding kJewellery[] = {
    {"game/P004/jewelry/toushi.png", true, "dress01", {-10, -5}, 0},
    {"game/P004/jewelry/shoulian.png", true, "dress05", {-5, 1}, 0},
    {"game/P004/jewelry/erhuanL.png", false, "bone9", {0, -10}, -89.95f},
    {"game/P004/jewelry/erhuanR.png", false, "bone10", {-5, -5}, -89.81f},
};

const char* const kJewelKeys[] = {"crown", "bracelet", "earring002", "earring001"};

} // namespace

// ---- set-up

void P004::initJewellery() {
    if (!_mother) {
        return;
    }
    engine::Node* earrings = LayoutParts::find<engine::Node>(sceneJson, "erhuan");
    for (const JewelleryBinding& binding : kJewellery) {
        engine::Node* parent = binding.onScene ? this : earrings;
        RKSprite* piece = parent ? RKSprite::create(binding.file) : nullptr;
        if (!piece) {
            continue;
        }
        if (binding.onScene) {
            addChild(piece, kJewellerySceneZOrder);
        } else {
            parent->addChild(piece);
        }
        _jewellery.push_back(piece);
        _mother->bindNodeToBone(piece, binding.bone, binding.offset, true, binding.rotationOffset, false, 1);
    }
    // The earrings are now sprites of their own, so the skeleton's earring slots are made
    // transparent; otherwise both would show.
    _setslotAlpha(0);
}

// Without the layout or its dialog the set-up ends early and _boxDialog stays null, which
// _popupShouShiBox and closeShouShiBox check for.
void P004::initShouShiJson() {
    _boxLayout = RKLayerJson::create(BOX_LAYOUT_FILE);
    if (!_boxLayout) {
        RKLog::line("P004::initShouShiJson", std::string("cannot read ") + BOX_LAYOUT_FILE);
        return;
    }
    _boxLayout->setIgnoreAnchorPointForPosition(false);
    _boxLayout->setAnchorPoint(Vec2(0.5f, 0.5f));
    _boxLayout->setPosition(windowCentre());
    _boxDialog = KVModalDialogEx::create(_boxLayout, false);
    if (!_boxDialog) {
        return;
    }
    // Closed by the fourth jewel only: the Back key would leave the gown taken and the box gone.
    _boxDialog->setKeyEscapeClose(false);
    addChild(_boxDialog, BOX_DIALOG_Z_ORDER);
    for (const char* key : kJewelKeys) {
        RKSprite* jewel = LayoutParts::sprite(_boxLayout, key);
        // Targets are found by name: the jewel "crown" belongs on "crown_1". A pair with either
        // half missing is left out.
        RKSprite* target = LayoutParts::sprite(_boxLayout, std::string(key) + "_1");
        if (!jewel || !target) {
            continue;
        }
        jewel->saveCurrentPosition();
        jewel->saveCurrentRotation();
        jewel->noClickMoveEffect();
        jewel->setOnTouchAble([this, jewel, target](engine::Node*, RKTouchEvent* event) {
            shouShiBefore(jewel, event->touch, target);
            return true;
        });
        jewel->setOnWillMoveTo([](engine::Node*, RKTouchEvent*) { return true; });
        jewel->setOnTouchEnded([this, jewel, target](engine::Node*, RKTouchEvent*) {
            _placeShouShi(jewel, target);
            shouShiAfter(jewel);
        });
        _jewels.push_back({jewel, target});
    }
}

// Writes to the attachment that the slot's set-up name resolves to at the moment of the call, so
// it has to be called again after a change of skin.
void P004::_setslotAlpha(float alpha) {
    if (!_mother) {
        return;
    }
    engine::Skeleton& skeleton = _mother->getSkeleton();
    for (const char* name : {"erhuanL", "erhuanR"}) {
        engine::Slot* slot = skeleton.findSlot(name);
        if (!slot) {
            continue;
        }
        auto* attachment = dynamic_cast<engine::RegionAttachment*>(
            skeleton.getAttachment(skeleton.findSlotIndex(name), slot->getData().attachmentName));
        if (attachment) {
            attachment->getColor().a = alpha;
        }
    }
}

// ---- the gown

bool P004::ongownTouch(engine::Node*, RKTouchEvent* event) {
    _touchCorrectTools(WAIT_GOWN);
    if (gownRefused()) {
        return false;
    }
    Common::sound.play("Common:pickRight");
    // The arrow is for the first use only; a gown whose star is set needs no hint.
    if (_state == WAIT_GOWN && starTag(_gown) != 1) {
        _makeArrowHint(_gownTarget);
    }
    if (RKSprite* holder = holderOf(_gown)) {
        // With cascading off, only the holder itself turns transparent, while its children keep
        // their own opacity.
        holder->setCascadeOpacityEnabled(false);
        holder->setOpacity(0);
        stopHeartBeatAndCentered(holder, event->touch);
    }
    _gown->setOpacity(255);
    if (_state == WAIT_GOWN) {
        centeredAni(_gown, event->touch);
    }
    // The star is hidden only while the tool still looks like a gown. After closeShouShiBox the
    // file is the casket's, whose name has no "gown.png" in it, and the star stays.
    if (starTag(_gown) == 1 && _gown->getSpriteFileName().find("gown.png") != std::string::npos) {
        if (RKSprite* star = starOf(_gown)) {
            star->setVisible(false);
        }
    }
    return true;
}

// The treatment starts in mid-drag, as soon as the gown touches the mother, without waiting for
// the finger to lift. From then on the tag of 1 refuses further moves of this touch.
bool P004::ongownWillMoveTo(engine::Node*, RKTouchEvent*) {
    if (_state != WAIT_GOWN || _gown->getTag() == 1) {
        return false;
    }
    if (_collideWithChar(_gown, COLLIDE_GOWN)) {
        _onGownMove(_gown);
        return false;
    }
    return true;
}

void P004::ongownButtonClick(engine::Node*, RKTouchEvent*) {
    if (gownRefused()) {
        return;
    }
    if (_collideWithChar(_gown, COLLIDE_GOWN)) {
        // If the drag has already started the treatment, the tag is still 1 and this call returns
        // at once, so nothing starts twice. The tag is cleared below for the next touch.
        _onGownMove(_gown);
    } else if (_gown->getTag() != 1) {
        restoreTool(_gown, false, true);
    }
    _gown->setTag(0);
}

// The tool stays disabled for the 0.3 s flight so that it can't be grabbed on the way. With holder
// set, the holder is made opaque again; with tip set, it also starts its looping animation.
void P004::restoreTool(RKSprite* tool, bool tip, bool holder) {
    tool->setEnabled(false, true);
    tool->runAction(engine::Sequence::create(
        engine::MoveTo::create(TOOL_RETURN_TIME, tool->getSavedPosition()), engine::CallFunc::create([=, this] {
            RKSprite* toolHolder = holderOf(tool);
            if (holder && toolHolder) {
                toolHolder->setOpacity(255);
            }
            if (tip && toolHolder) {
                SpriteAnimation::playAnimation(toolHolder, 1, true, 0);
            }
            lightFinishedStar(tool);
            tool->setEnabled(true, true);
            _stopArrowHint();
        })));
}

void P004::_onGownMove(RKSprite* gown) {
    if (gown->getTag() == 1) {
        return;
    }
    gown->setTag(1);
    gown->setEnabled(false, true);
    _currentTool = gown;
    if (starTag(gown) != 1) {
        _stopArrowHint();
        _collectShouShi(gown);
        gown->setEnabled(false, true);
        return;
    }
    // Each waiting state is one above its hint state, so WAIT_OXYGEN, 13, queues OXYGEN_DUE, 12.
    // The queue is taken from the back, so the interrupted treatment is the next one out.
    _queue.push_back(_state - 1);
    _popupShouShiBox(gown);
}

void P004::_collectShouShi(RKSprite* gown) {
    if (_mother) {
        // The order counts: the old skin goes first, then the slots are reset and the new skin is
        // set, and only then are the earring slots hidden again, on the attachments now in use.
        _mother->getSkeleton().setSkin(nullptr);
        _mother->setSlotsToSetupPose();
        _mother->setSkin("wuman02");
        _setslotAlpha(0);
        _mother->update(1.0f);
        _mother->addAnimation("aniChangesmile", false, 0, 0);
        _mother->addAnimation("aniIdle01", true, 0, 0);
    }
    const Vec2 centre = windowCentre();
    for (RKSprite* piece : _jewellery) {
        // Earrings hang under another parent and all pieces follow bones. Moving them to the scene
        // gives them one coordinate space for the flight to the centre, and unbinding stops the
        // skeleton from pulling them back.
        layerChange(piece, this);
        piece->setVisible(true);
        if (_mother) {
            _mother->removeBindNode(piece);
        }
        piece->runAction(engine::Sequence::create(
            engine::Spawn::create(engine::ScaleTo::create(0.2f, 0), engine::MoveTo::create(0.2f, centre)),
            engine::CallFunc::create([this, gown] { onJewelArrived(gown); })));
    }
}

void P004::onJewelArrived(RKSprite* gown) {
    ++_jewelleryCollected;
    // Every piece reports here after its 0.2 s flight; testing for equality opens the box once, on
    // the fourth.
    if (_jewelleryCollected == kJewelleryCount) {
        _popupShouShiBox(gown);
        Common::sound.play("P004:voice11");
    }
}

// ---- the box

void P004::_popupShouShiBox(RKSprite* gown) {
    _currentTool = gown;
    // The box can open again for a repeated gown, so the count and the jewels' places start afresh
    // each time. The z-order saved here is the one shouShiAfter returns to after a drag.
    _jewelsPlaced = 0;
    for (const Jewel& pair : _jewels) {
        pair.jewel->restoreSavedPosition();
        pair.jewel->restoreSavedRotation();
        pair.jewel->saveCurrentZOrder();
    }
    if (!_boxDialog) {
        return;
    }
    Common::sound.play("Common:windowIn");
    _boxDialog->show(kShowBounce);
    Common::sound.play("Common:bling", 0, 0.3f, false, nullptr, 1);
    _playStarAtPos(windowCentre() + Vec2(0, 200), "particles/apear.plist", 0.5f);
}

void P004::closeShouShiBox() {
    Common::sound.play("Common:windowOut");
    if (_boxDialog) {
        _boxDialog->close(KVModalDialog::CLOSE_WITH_SHOW_TYPE);
    }
    if (_currentTool) {
        _currentTool->loadSpriteTexture(CASKET_FILE, false, true);
    }
    _randomOneState();
}

void P004::shouShiBefore(RKSprite* jewel, engine::Touch* touch, RKSprite* target) {
    // Disabled from the moment it is picked up; returnJewel enables it again, while a jewel that
    // found its place stays disabled.
    jewel->setEnabled(false, true);
    centered(jewel, touch);
    jewel->setLocalZOrder(kJewelDragZOrder);
    Common::sound.stop("Common:metalput");
    Common::sound.play("Common:metalput");
    jewel->stopAllActions();
    // The jewel turns to its target's angle while still being dragged, so that it already fits
    // when dropped.
    jewel->runAction(engine::RotateTo::create(0.5f, target->getRotation()));
}

void P004::shouShiAfter(RKSprite* jewel) { jewel->restoreSavedZOrder(); }

void P004::_placeShouShi(RKSprite* jewel, RKSprite* target) {
    // Any overlap of the two world rectangles is enough; the jewel needn't be centred on its
    // target.
    if (!target->getContentRectInWorld().intersectsRect(getWorldBoundingBox(jewel))) {
        returnJewel(jewel);
        return;
    }
    // The number is fixed at the drop, not at landing. If the fourth jewel is dropped while the
    // third is still flying, the counter already reads 4, yet the third lands with 3 and doesn't
    // finish the box.
    const int order = ++_jewelsPlaced;
    jewel->setEnabled(false, true);
    const Vec2 place = jewel->getParent()->convertToNodeSpace(target->getPositionWorld());
    jewel->runAction(engine::Sequence::create(engine::MoveTo::create(0.5f, place),
                                              engine::CallFunc::create([this, jewel, order] {
                                                  onJewelPlaced(jewel, order);
                                              })));
}

void P004::onJewelPlaced(RKSprite* jewel, int order) {
    Common::sound.play("P004:inlay");
    if (order < kJewelleryCount) {
        Common::sound.play("Common:bling", 0, 0.3f, false, nullptr, 1);
        _playStar(jewel, "particles/new.plist");
        return;
    }
    _state = BOX_FINISHED;
    Common::sound.play("Common:bling2");
    _playStar(jewel, "particles/new.plist");
    if (_gown) {
        // The star's tag is set before restoreTool, whose last step lights the star of a finished
        // tool. The holder isn't made opaque this time.
        setStarTag(_gown, 1);
        restoreTool(_gown, false, false);
    }
}

void P004::returnJewel(RKSprite* jewel) {
    // Ends a turn towards the target that may still be running, as it would work against the turn
    // back. Touches are accepted again only once the jewel is home.
    jewel->stopAllActions();
    jewel->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::RotateTo::create(TOOL_RETURN_TIME, jewel->getSavedRotation()),
                              engine::MoveTo::create(TOOL_RETURN_TIME, jewel->getSavedPosition())),
        engine::CallFunc::create([jewel] { jewel->setEnabled(true, true); })));
}
