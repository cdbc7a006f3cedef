// The set-up of the treatments after the gown: their proxies, skeletons and tool callbacks.
#include "game/scenes/mother/p004/P004.h"

#include "framework/layout/RKLayerJson.h"
#include "framework/layout/RKSkeletonAnimation.h"
#include "framework/nodes/RKLayer.h"
#include "framework/nodes/RKSprite.h"
#include "game/shell/LayoutParts.h"

using engine::Vec2;

// Finds the nodes that follow the finger in place of the tools and saves where the layout puts
// them. This must run before the first drag, while they are still in place. A node that is missing
// stays null and is skipped.
void P004::initTreatmentNodes() {
    _needlePin = LayoutParts::sprite(sceneJson, "needle_pin");
    _oxygenPin = LayoutParts::sprite(sceneJson, "oxygenMask_pin");
    for (RKSprite* proxy : {_needlePin, _oxygenPin}) {
        if (proxy) {
            proxy->saveCurrentPosition();
        }
    }
    _bloodProxy = LayoutParts::sprite(sceneJson, "bloodLettSpr");
    _injectorLayer = LayoutParts::layer(sceneJson, "injectorAnimAnchor");
    // The two nodes have different types, so they are cast to their common base to share one loop.
    // These proxies save their angle as well, which AnaesthesiaToolRestore puts back for the
    // injector.
    for (RKBase* proxy : {static_cast<RKBase*>(_bloodProxy), static_cast<RKBase*>(_injectorLayer)}) {
        if (proxy) {
            proxy->saveCurrentPosition();
            proxy->saveCurrentRotation();
        }
    }
}

void P004::initTreatmentSkeletons() {
    _drip = LayoutParts::skeleton(sceneJson, "transfusionAnim");
    if (_drip) {
        // The end of this animation is what ends the transfusion: no timer does it. The injector's
        // listener below does the same for the anaesthesia.
        _drip->setCompleteListener([this](int track, int loopCount) { ontransfusionAnimComplete(track, loopCount); });
    }
    _dripLayer = LayoutParts::layer(sceneJson, "transfusionAnim_layer");
    if (_dripLayer) {
        _dripLayer->saveCurrentPosition();
    }
    _injector = LayoutParts::skeleton(sceneJson, "injectorAnim");
    if (_injector) {
        _injector->saveCurrentPosition();
        _injector->saveCurrentRotation();
        _injector->setCompleteListener([this](int track, int loopCount) { oninjectorAnimComplete(track, loopCount); });
    }
}

void P004::installTreatmentCallbacks() {
    // Pairs each tool with the state in which it is due. The table is gone after this method, so
    // the callbacks below capture copies of both values and not the entry.
    const struct {
        RKSprite* tool;
        int waitState;
    } tools[] = {{_blood, WAIT_BLOOD},
                 {_oxygenMask, WAIT_OXYGEN},
                 {_transfusion, WAIT_TRANSFUSION},
                 {_anaesthesia, WAIT_ANAESTHESIA}};
    for (const auto& entry : tools) {
        if (!entry.tool) {
            continue;
        }
        RKSprite* tool = entry.tool;
        const int waitState = entry.waitState;
        tool->setOnTouchAble([this, tool, waitState](engine::Node*, RKTouchEvent* event) {
            return onProxyToolTouch(tool, waitState, event);
        });
        tool->setOnWillMoveTo([this, tool](engine::Node*, RKTouchEvent* event) {
            return onProxyToolWillMoveTo(tool, event);
        });
        tool->setOnTouchEnded([this, tool](engine::Node*, RKTouchEvent*) { onProxyToolTouchEnded(tool); });
    }
}

engine::Node* P004::proxyOf(RKSprite* tool) const {
    if (tool == _oxygenMask) {
        return _oxygenPin;
    }
    if (tool == _transfusion) {
        return _needlePin;
    }
    // Whatever is not one of the three named tools gets the blood proxy. The cast gives both
    // branches of the choice one type.
    return tool == _anaesthesia ? static_cast<engine::Node*>(_injectorLayer) : _bloodProxy;
}

Vec2 P004::arrowTargetOf(RKSprite* tool) const {
    if (tool == _oxygenMask) {
        return _mouthTarget;
    }
    // The anaesthesia and the blood sample share the arm as their target, but collideTypeOf still
    // gives each its own contact test.
    return tool == _transfusion ? _handTarget : _armTarget;
}

int P004::collideTypeOf(RKSprite* tool) const {
    if (tool == _oxygenMask) {
        return COLLIDE_OXYGEN_MOUTH;
    }
    if (tool == _transfusion) {
        return COLLIDE_NEEDLE_HAND;
    }
    return tool == _anaesthesia ? COLLIDE_INJECTOR_ARM : COLLIDE_BLOOD_ARM;
}
