// The oxygen mask, the transfusion and the anaesthesia: a proxy follows the finger from the tool's
// holder, and once its tip reaches the mother the treatment runs by itself with every tool locked.
#include "game/scenes/mother/p004/P004.h"

#include "engine/actions/Actions.h"
#include "engine/events/Touch.h"
#include "framework/layout/RKLayerJson.h"
#include "framework/layout/RKSkeletonAnimation.h"
#include "framework/nodes/RKSprite.h"
#include "framework/nodes/RKTouchEvent.h"
#include "game/shell/SpriteAnimation.h"

#include <cmath>

using engine::Vec2;

namespace {

// Seconds the mask stays on the mother's face. onOxygenTick adds up the elapsed time in _timer and
// ends the treatment once this is reached.
constexpr float kOxygenHold = 5;
constexpr float kOxygenTick = 0.01f;
constexpr const char* kOxygenTimer = "oxygen";

// Whole units, or the cap when above it.
float capped(float value, float cap) { return value > cap ? cap : std::trunc(value); }

} // namespace

// Both caps are upper limits in the space of the proxy's parent, applied by placeCapped to x and y
// separately.
const Vec2 P004::OXYGEN_CAP{600, 1100};
const Vec2 P004::NEEDLE_CAP{600, 900};

// ---- the shared touch steps

bool P004::onProxyToolTouch(RKSprite* tool, int waitState, RKTouchEvent* event) {
    _touchCorrectTools(waitState);
    if (isTouchRefused(tool)) {
        return false;
    }
    Common::sound.play("Common:pickRight");
    // Star tag 1 marks a finished treatment. Such a tool can still be picked up, but it gets no
    // arrow to its target, and its star is hidden while it is out of the holder.
    if (starTag(tool) != 1) {
        _makeArrowHint(arrowTargetOf(tool));
    }
    stopHeartBeatAndCentered(holderOf(tool), event->touch);
    // The tool in the holder is hidden while its proxy is in the hand, so the player sees only one
    // of them. The methods that bring the proxy home show it again.
    _hideTool(tool, true);
    pickUpProxy(tool, event->touch);
    if (starTag(tool) == 1) {
        if (RKSprite* star = starOf(tool)) {
            star->setVisible(false);
        }
    }
    if (tool == _transfusion) {
        Common::sound.play("P004:voice12");
    }
    return true;
}

void P004::pickUpProxy(RKSprite* tool, engine::Touch* touch) {
    if (tool == _anaesthesia) {
        // A return flight or an earlier injection may have left the syringe in mid-motion, so its
        // actions stop and its pose is reset before it follows the finger.
        if (_injector) {
            _injector->stopAllActions();
            _injector->setToSetupPose();
        }
        centered(_injectorLayer, touch);
        return;
    }
    engine::Node* proxy = proxyOf(tool);
    if (proxy) {
        proxy->setVisible(true);
        centered(proxy, touch);
    }
}

bool P004::onProxyToolWillMoveTo(RKSprite* tool, RKTouchEvent* event) {
    // Tag 1 means that the treatment has already started in this touch. The finger may still be
    // down, but the proxy must no longer follow it.
    if (isTouchRefused(tool) || tool->getTag() == 1) {
        return false;
    }
    // The treatment starts as soon as the tip touches, without waiting for the release. Each path
    // returns false because the proxy is moved here in place of the tool.
    if (_collideWithChar(tool, collideTypeOf(tool))) {
        startTreatment(tool);
        return false;
    }
    followFinger(tool, event->touch);
    return false;
}

void P004::followFinger(RKSprite* tool, engine::Touch* touch) {
    // Only the mask and the needle have caps. The other two proxies are centred on the finger
    // wherever it goes.
    if (tool == _oxygenMask || tool == _transfusion) {
        placeCapped(proxyOf(tool), touch, tool == _oxygenMask ? OXYGEN_CAP : NEEDLE_CAP);
        return;
    }
    centered(proxyOf(tool), touch);
}

void P004::placeCapped(engine::Node* proxy, engine::Touch* touch, const Vec2& cap) {
    if (!proxy || !touch || !proxy->getParent()) {
        return;
    }
    const Vec2 point = proxy->getParent()->convertToNodeSpace(touch->getLocation());
    proxy->setVisible(true);
    proxy->setPosition(capped(point.x, cap.x), capped(point.y, cap.y));
}

void P004::onProxyToolTouchEnded(RKSprite* tool) {
    const bool refused = tool == _anaesthesia ? anaesthesiaNotDue(tool) : isTouchRefused(tool);
    if (refused) {
        return;
    }
    // The release tests the contact once more, for a tip that arrived without a further move. If
    // the move had already started the treatment, takeToolForTreatment turns this second start
    // away.
    if (_collideWithChar(tool, collideTypeOf(tool))) {
        startTreatment(tool);
    } else if (tool->getTag() != 1) {
        returnProxyTool(tool);
    }
    if (tool == _blood) {
        _stopArrowHint();
    }
    // The mark lasts for one touch only. Left at 1, it would keep the next touch from moving the
    // proxy or starting a treatment.
    tool->setTag(0);
}

void P004::startTreatment(RKSprite* tool) {
    if (tool == _oxygenMask) {
        _onOxyGenMove(tool);
    } else if (tool == _transfusion) {
        _onTransfusionMove(tool);
    } else if (tool == _anaesthesia) {
        _onAnaesthesiaMove(tool);
    } else {
        _onBloodMove(tool);
    }
}

void P004::returnProxyTool(RKSprite* tool) {
    if (tool == _oxygenMask) {
        // A mask dropped short of the mouth flies home with an empty follow-up, so neither the
        // star tag nor the state changes.
        flyOxygenMaskHome(tool, [] {});
    } else if (tool == _transfusion) {
        TransfusionToolRestore(tool, false);
    } else if (tool == _anaesthesia) {
        AnaesthesiaToolRestore(tool, false);
    } else {
        BloodToolRestore(tool, false);
    }
}

// Starting a treatment takes the tool for this touch; a second start in the same touch does nothing.
bool P004::takeToolForTreatment(RKSprite* tool) {
    if (tool->getTag() == 1) {
        return false;
    }
    // The tag blocks a second start within this touch, and disabling the tool blocks new touches
    // until it is enabled again.
    tool->setTag(1);
    tool->setEnabled(false, true);
    return true;
}

// The tool's saved position is read as a world position and converted into the space of the
// proxy's parent, which must exist. The result is the target of the return flight.
Vec2 P004::toolHomeFor(engine::Node* proxy, RKSprite* tool) const {
    return proxy->getParent()->convertToNodeSpace(tool->getSavedPosition());
}

// ---- oxygen mask

void P004::_onOxyGenMove(RKSprite* tool) {
    if (!takeToolForTreatment(tool)) {
        return;
    }
    requeueOutOfTurn(tool, OXYGEN_DUE);
    _stopArrowHint();
    _currentTool = tool;
    _enableAll(false);
    Common::sound.play("P004:breathe", 0, 0, true, nullptr, 1);
    _timer = 0;
    if (RKSprite* star = starOf(tool)) {
        // The timer hangs on the star node under a fixed name, and onOxygenTick must use the same
        // node and name to stop it.
        star->schedule([this, tool](float elapsed) { onOxygenTick(tool, elapsed); }, kOxygenTick, kOxygenTimer);
    }
    if (_mother) {
        _mother->playAnimation("aniChangesmile", true, 0);
    }
}

void P004::onOxygenTick(RKSprite* tool, float elapsed) {
    _timer += elapsed;
    if (_timer < kOxygenHold) {
        return;
    }
    Common::sound.stop("P004:breathe");
    _timer = 0;
    // The timer stops before the flight begins. Otherwise it would go on counting and could finish
    // the same treatment a second time.
    starOf(tool)->unschedule(kOxygenTimer);
    flyOxygenMaskHome(tool, [this, tool] {
        setStarTag(tool, 1);
        _dostarAnim(starOf(tool));
        if (_mother) {
            _mother->playAnimation("aniIdle01", true, 0);
        }
        _enableAll(true);
        _randomOneState();
    });
}

void P004::flyOxygenMaskHome(RKSprite* tool, std::function<void()> then) {
    engine::Node* proxy = proxyOf(tool);
    if (!proxy) {
        return;
    }
    // An earlier flight is stopped first, so that two moves do not pull the mask in different
    // directions.
    proxy->stopAllActions();
    proxy->runAction(engine::Sequence::create(
        engine::MoveTo::create(TOOL_RETURN_TIME, toolHomeFor(proxy, tool)),
        engine::CallFunc::create([this, tool, proxy, then = std::move(then)] {
            proxy->setVisible(false);
            lightFinishedStar(tool);
            _hideTool(tool, false);
            then();
            _stopArrowHint();
        })));
}

// ---- transfusion

void P004::_onTransfusionMove(RKSprite* tool) {
    if (!takeToolForTreatment(tool)) {
        return;
    }
    requeueOutOfTurn(tool, TRANSFUSION_DUE);
    _stopArrowHint();
    Common::sound.play("General:mirelleSad");
    if (_mother) {
        _mother->stopAllAnimation();
        // The two animations are queued on the same track, so the mother looks sad once and then
        // smiles once. ontransfusionAnimComplete puts her back to idle.
        _mother->addAnimation("aniSad", false, 0, 0);
        _mother->addAnimation("aniChangesmile", false, 0, 0);
    }
    // The pin gives way to the drip skeleton, which startDrip places at the needlepin node.
    // TransfusionToolRestore shows the pin again for its flight home.
    if (_needlePin) {
        _needlePin->setVisible(false);
    }
    startDrip();
    Common::sound.play("P004:clysis", 0, 0, true, nullptr, 1);
    _enableAll(false);
}

void P004::startDrip() {
    engine::Node* needle = sceneJson->getSubNode("needlepin");
    if (!_drip || !_dripLayer || !needle || !_dripLayer->getParent()) {
        return;
    }
    // The needle and the drip layer may have different parents, so the position goes through world
    // space from one to the other.
    _dripLayer->setPosition(
        _dripLayer->getParent()->convertToNodeSpace(needle->getParent()->convertToWorldSpace(needle->getPosition())));
    _dripLayer->setVisible(true);
    _drip->runActionFadeOut(0);
    _drip->runActionFadeIn(1.3f);
    _drip->setToSetupPose();
    _drip->playAnimation("animation", false, 0);
}

void P004::ontransfusionAnimComplete(int, int) {
    // The listener is called for whatever the skeleton plays. Only the end of the drip animation
    // on track 0 finishes the treatment.
    if (!_drip || _drip->getPlayingAnimationName(0) != "animation") {
        return;
    }
    Common::sound.stop("P004:clysis");
    _drip->runActionFadeOut(1.5f);
    // The wait is 1 second and the fade lasts 1.5, so the mother and the tools come back half a
    // second before the drip has faded out.
    _drip->runAction(engine::Sequence::create(engine::DelayTime::create(1), engine::CallFunc::create([this] {
                                                  if (_mother) {
                                                      _mother->playAnimation("aniIdle01", true, 0);
                                                  }
                                                  setStarTag(_transfusion, 1);
                                                  TransfusionToolRestore(_transfusion, false);
                                                  _enableAll(true);
                                                  _randomOneState();
                                              })));
}

void P004::TransfusionToolRestore(RKSprite* tool, bool) {
    if (!tool || !_needlePin) {
        return;
    }
    _needlePin->setVisible(true);
    _needlePin->stopAllActions();
    _needlePin->runAction(engine::Sequence::create(
        engine::MoveTo::create(TOOL_RETURN_TIME, toolHomeFor(_needlePin, tool)), engine::CallFunc::create([this, tool] {
            _needlePin->setVisible(false);
            _hideTool(tool, false);
            // takeToolForTreatment has disabled the tool, so it is enabled again here. After a
            // drag that was simply dropped this changes nothing.
            tool->setEnabled(true, true);
            lightFinishedStar(tool);
            SpriteAnimation::stopAnimation(holderOf(tool), 1);
            _stopArrowHint();
        })));
}

// ---- anaesthesia

void P004::_onAnaesthesiaMove(RKSprite* tool) {
    if (!takeToolForTreatment(tool)) {
        return;
    }
    _stopArrowHint();
    _currentTool = tool;
    // The state leaves its waiting value at once and stays at ANAESTHESIA_RUNNING. Nothing in the
    // injection's own callbacks moves it on.
    _state = ANAESTHESIA_RUNNING;
    // The delays add up: pain starts after 0.1 seconds and loops until sleep replaces it at 0.4.
    // The push sound, on the injector's own sequence, falls between them at 0.2.
    tool->runAction(engine::Sequence::create(
        engine::DelayTime::create(0.1f), engine::CallFunc::create([this] { playMother("aniPain", true); }),
        engine::DelayTime::create(0.3f), engine::CallFunc::create([this] { playMother("aniSleep", false); })));
    if (_injector) {
        _injector->playAnimation("aniStar", false, 0);
        _injector->runAction(engine::Sequence::create(
            engine::DelayTime::create(0.2f), engine::CallFunc::create([] { Common::sound.play("P004:push01"); })));
    }
    _enableAll(false);
}

void P004::playMother(const char* animation, bool loop) {
    if (_mother) {
        _mother->playAnimation(animation, loop, 0);
    }
}

void P004::oninjectorAnimComplete(int, int) {
    // Only the end of the injection on track 0 counts. The star tag is set before the restore, so
    // that lightFinishedStar already finds it when the syringe lands.
    if (!_injector || _injector->getPlayingAnimationName(0) != "aniStar") {
        return;
    }
    setStarTag(_anaesthesia, 1);
    AnaesthesiaToolRestore(_anaesthesia, false);
}

void P004::AnaesthesiaToolRestore(RKSprite* tool, bool) {
    if (!tool || !_injectorLayer) {
        return;
    }
    _injectorLayer->stopAllActions();
    _injectorLayer->runAction(engine::Sequence::create(
        engine::MoveTo::create(TOOL_RETURN_TIME, toolHomeFor(_injectorLayer, tool)),
        engine::CallFunc::create([this, tool] {
            lightFinishedStar(tool);
            _hideTool(tool, false);
            // After the flight to the holder the layer goes back to the place and angle that
            // initTreatmentNodes saved, ready for the next pick-up.
            _injectorLayer->restoreSavedPosition();
            _injectorLayer->restoreSavedRotation();
            SpriteAnimation::stopAnimation(holderOf(tool), 1);
            _stopArrowHint();
        })));
}
