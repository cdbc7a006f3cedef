/*
 * Gives a scene node clicks, double clicks, drags and two-finger zoom and turn, and adds fades,
 * moves, following, saved properties, space conversion and cloning. The class is mixed into a
 * node, which its methods reach through the cast in nodeInstance. The one-by-one listener drives
 * touchBegan, touchMoved and touchEnded for the first finger; the all-at-once listener adds the
 * second, and the pinch reads the first finger's point that touchMoved stored. Both work on the
 * per-touch fields that touchBegan fills, and all nodes share globalMovingTouchId. Subtree
 * operations recurse only through children that are RKBase too.
 */
#include "framework/nodes/RKBase.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/Hide.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateTo.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Show.h"
#include "engine/app/Director.h"
#include "engine/app/GLView.h"
#include "engine/core/Angle.h"
#include "engine/core/Vector.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerCustom.h"
#include "engine/events/EventListenerTouchAllAtOnce.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"
#include "engine/nodes/LayerColor.h"
#include "engine/nodes/LayerGradient.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/Scale9Sprite.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLProgramState.h"
#include "engine/scheduler/Scheduler.h"
#include "framework/nodes/RKActionSetEnabled.h"
#include "framework/nodes/RKSpriteShaderGray.h"
#include "framework/nodes/RKTouchEvent.h"
#include "framework/platform/RKLog.h"
#include "framework/platform/RKUtils.h"

#include <algorithm>
#include <cmath>

using engine::Node;
using engine::Rect;
using engine::RefPtr;
using engine::Touch;
using engine::Vec2;

// Id of the touch that holds the drag lock shared by all nodes, or -1 while the lock is free.
// touchBegan takes it and releaseDragLock gives it back.
int RKBase::globalMovingTouchId = -1;

namespace {


// Counter of the keys under which endThisTouch schedules its ends.
int s_endTouchCounter = 0;

engine::Scheduler* scheduler() { return engine::Scheduler::getInstance(); }
engine::EventDispatcher* dispatcher() { return engine::EventDispatcher::getInstance(); }

// A copy of a touch (id and all its points) that outlives the engine's own.
RefPtr<Touch> copyTouch(const Touch& touch) {
    // The points go in the order the finger made them: start, previous, current. Swapping the two
    // moveTo calls would exchange the last two points of the copy.
    auto copy = RefPtr<Touch>::adopt(new Touch());
    copy->setTouchInfo(touch.getId(), touch.getStartLocation(), touch.getStartLocationInView());
    copy->moveTo(touch.getPreviousLocation(), touch.getPreviousLocationInView());
    copy->moveTo(touch.getLocation(), touch.getLocationInView());
    return copy;
}

// Stands in for a finger whose real touch is not at hand: it has an id and one world point, and
// its point in the view is left at zero.
RefPtr<Touch> touchAt(int id, const Vec2& world) {
    auto touch = RefPtr<Touch>::adopt(new Touch());
    touch->setTouchInfo(id, world, Vec2());
    return touch;
}

// The children as they are now: callbacks and recursive calls may change the real list.
engine::Vector<Node> childrenOf(const Node* node) { return node->getChildren(); }

// A zero divisor returns the numerator unchanged, so a parent scaled to nothing cannot put
// infinity into a node's scale: 3 over 2 gives 1.5, 3 over 0 gives 3.
float divideOrKeep(float numerator, float denominator) { return denominator == 0 ? numerator : numerator / denominator; }

// Without a parent the node's own position already counts as a world position; toParentSpace makes
// the same assumption in the other direction.
Vec2 worldPositionOf(const Node* node) {
    return node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

// A null node stands for the world itself, so it yields the neutral value: scale 1 here, rotation
// 0 in the two functions below. Callers can therefore pass getParent() without a check.
Vec2 worldScaleOf(Node* node) { return node ? RKUtils::getNodeToWorldScale(node) : Vec2(1, 1); }
float worldRotationOf(Node* node) { return node ? RKUtils::getNodeToWorldRotation(node) : 0.0f; }
Vec2 worldRotationXYOf(Node* node) { return node ? RKUtils::getNodeToWorldRotationXY(node) : Vec2(); }

// The clamp must come before the cast, which would otherwise wrap: 300 becomes 255 here, not 44,
// and -5 becomes 0.
std::uint8_t toOpacity(int value) { return static_cast<std::uint8_t>(std::clamp(value, 0, 255)); }

// A pinch step's scale on one axis: the factor keeps the node's sign and the result stays within the
// zoom limits, so neither a fast closing pinch nor a zero scale turns the node over or to nothing.
float pinchScale(float current, double factor, float minScale, float maxScale) {
    // A scale of zero counts as positive, so a node shrunk to nothing comes back upright.
    const double sign = current < 0 ? -1.0 : 1.0;
    // A factor of zero or less gives magnitude 0, which the lower limit then lifts. With a current
    // scale of 1, a factor of -0.2 and a minimum of 0.5, the result is 0.5.
    double magnitude = factor > 0 ? std::fabs(factor * current) : 0.0;
    if (magnitude < minScale) {
        magnitude = minScale;
    }
    if (magnitude > maxScale) {
        magnitude = maxScale;
    }
    return static_cast<float>(sign * magnitude);
}

// The angle of the line from `first` to `second` in degrees, 0 to 360 anticlockwise.
double pinchAngle(const Vec2& first, const Vec2& second) {
    const double dx = static_cast<double>(second.x) - first.x;
    const double dy = static_cast<double>(second.y) - first.y;
    // The absolute values give the acute angle to the horizontal, 0 to 90; the signs of dx and dy
    // then pick the quadrant. For dx -1 and dy 1 the 45 degrees become 135, for dx 1 and dy -1
    // they become 315.
    const double a = std::atan2(std::fabs(dy), std::fabs(dx)) * engine::DEGREES_PER_RADIAN;
    if (dx < 0 && dy > 0) {
        return 180 - a;
    }
    if (dx < 0 && dy < 0) {
        return 180 + a;
    }
    if (dx > 0 && dy < 0) {
        return 360 - a;
    }
    return a;
}

engine::Action* runSequence(Node* node, engine::Vector<engine::FiniteTimeAction> steps) {
    return node->runAction(engine::Sequence::create(steps));
}

// Wait, show (or wait 0), fade to the target.
engine::Action* fadeNodeTo(Node* node, float duration, std::uint8_t target, float delay, bool show, bool stop) {
    // With stop set, every running action of the node ends, moves and scales included, not just an
    // earlier fade.
    if (stop) {
        node->stopAllActions();
    }
    // The zero delay fills the place of the show step, so the sequence has the same three steps
    // either way.
    engine::FiniteTimeAction* showStep = show ? static_cast<engine::FiniteTimeAction*>(engine::Show::create())
                                              : engine::DelayTime::create(0);
    return runSequence(node, {engine::DelayTime::create(delay), showStep, engine::FadeTo::create(duration, target)});
}

// Wait, fade out, then hide when asked.
engine::Action* fadeNodeOut(Node* node, float duration, float delay, bool hide, bool stop) {
    if (stop) {
        node->stopAllActions();
    }
    engine::Vector<engine::FiniteTimeAction> steps{engine::DelayTime::create(delay), engine::FadeOut::create(duration)};
    // Hide has to follow the fade; placed earlier it would make the node vanish before the fade
    // could be seen.
    if (hide) {
        steps.pushBack(engine::Hide::create());
    }
    return runSequence(node, steps);
}

// The framework's own gray program; null (no state) when it cannot be built.
engine::GLProgramState* grayProgramState() {
    return engine::GLProgramState::getOrCreateWithGLProgram(RKSpriteShaderGray::getShader());
}

engine::GLProgramState* standardProgramState() {
    return engine::GLProgramState::getOrCreateWithGLProgramName(
        engine::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
}

// The copy of a plain child that cloneSubNodes makes when deep: sprites, colour and gradient layers and
// scale-9 sprites, without children of their own; null for every other kind of node.
Node* copyPlainNode(Node* child) {
    if (auto* sprite = dynamic_cast<engine::Sprite*>(child)) {
        // A sprite without a texture gives no copy. The null travels back to cloneSubNodes, which
        // then adds nothing for this child.
        engine::Sprite* copy = sprite->getTexture() ? engine::Sprite::createWithTexture(sprite->getTexture()) : nullptr;
        if (copy) {
            copy->setBlendFunc(sprite->getBlendFunc());
        }
        return copy;
    }
    // The gradient is tested before the plain colour layer, so that a gradient which also passes
    // as a LayerColor keeps both its colours instead of being copied with one.
    if (auto* gradient = dynamic_cast<engine::LayerGradient*>(child)) {
        engine::LayerGradient* copy = engine::LayerGradient::create(
            engine::Color4B{gradient->getStartColor().r, gradient->getStartColor().g, gradient->getStartColor().b,
                            gradient->getStartOpacity()},
            engine::Color4B{gradient->getEndColor().r, gradient->getEndColor().g, gradient->getEndColor().b,
                            gradient->getEndOpacity()},
            gradient->getVector());
        if (copy) {
            copy->setContentSize(gradient->getContentSize());
        }
        return copy;
    }
    if (auto* layer = dynamic_cast<engine::LayerColor*>(child)) {
        const engine::Color3B& c = layer->getColor();
        // The opacity travels as the alpha part of the colour, since create takes a four-part
        // colour and getColor has only three.
        return engine::LayerColor::create(engine::Color4B{c.r, c.g, c.b, layer->getOpacity()},
                                          layer->getContentSize().width, layer->getContentSize().height);
    }
    if (auto* scale9 = dynamic_cast<engine::Scale9Sprite*>(child)) {
        // The copy is built round a new inner sprite with the same texture; without a textured
        // inner sprite there is nothing to build from and the result is null.
        engine::Sprite* inner = scale9->getSprite() && scale9->getSprite()->getTexture()
                                    ? engine::Sprite::createWithTexture(scale9->getSprite()->getTexture())
                                    : nullptr;
        engine::Scale9Sprite* copy = inner ? engine::Scale9Sprite::create(inner, Rect::ZERO, scale9->getCapInsets()) : nullptr;
        if (copy) {
            // Size and the scale-9 switch are set after creation, because create receives only the
            // sprite, the rectangle and the cap insets.
            copy->setContentSize(scale9->getContentSize());
            copy->setScale9Enabled(scale9->isScale9Enabled());
        }
        return copy;
    }
    return nullptr;
}

} // namespace

RKBase::RKBase() = default;

RKBase::~RKBase() {
    // The listeners and the scheduled functions capture this as a bare pointer, so both must be
    // gone before the object is. The lock goes back as well: left behind, it would make every node
    // that respects it refuse new touches.
    removeTouchEventListener();
    scheduler()->unscheduleAllForTarget(this);
    releaseDragLock();
}

// ---- dispatchers

bool RKBase::doEventTouchAble(Node* node, RKTouchEvent* event) { return _onTouchAble ? _onTouchAble(node, event) : true; }

void RKBase::doEventClick(Node* node, RKTouchEvent* event) {
    if (_onClick) {
        _onClick(node, event);
    }
}

void RKBase::doEventDblClick(Node* node, RKTouchEvent* event) {
    if (_onDoubleClick) {
        _onDoubleClick(node, event);
    }
}

// No callback means consent. A callback may also rewrite x and y of the event, since dragStep
// places the node at whatever the event holds afterwards.
bool RKBase::doEventWillMoveTo(Node* node, RKTouchEvent* event) {
    return _onWillMoveTo ? _onWillMoveTo(node, event) : true;
}

void RKBase::doEventMoving(Node* node, RKTouchEvent* event) {
    if (_onMoving) {
        _onMoving(node, event);
    }
}

void RKBase::doEventMoveEnded(Node* node, RKTouchEvent* event) {
    if (_onMoveEnded) {
        _onMoveEnded(node, event);
    }
}

void RKBase::doEventSelected(Node* node, bool selected) {
    if (_onSelected) {
        _onSelected(node, selected);
    }
}

void RKBase::doEventTouchEnded(Node* node, RKTouchEvent* event) {
    if (_onTouchEnded) {
        _onTouchEnded(node, event);
    }
}

void RKBase::doEventTouchCancelled(Node* node, RKTouchEvent* event) {
    if (_onTouchCancelled) {
        _onTouchCancelled(node, event);
    }
}

// ---- the stage and the listeners

void RKBase::doOnEnter() { autoAddTouchEventListener(); }

void RKBase::doOnExit() {
    // Only a node that registers by itself is cleaned up here; listeners added by hand with the
    // flag off stay in place across an exit. The reset also returns the drag lock when the node
    // leaves in the middle of a touch.
    if (_autoRegister) {
        resetVariable();
        removeTouchEventListener();
    }
}

void RKBase::autoAddTouchEventListener() {
    if (_autoRegister) {
        // Clicks and drags need the first finger only, zoom and turn need the second as well,
        // hence the two kinds of listener. Calling this again is harmless, because a listener that
        // exists is not added twice.
        addTouchEventListener(_clickAble || _moveAble, _zoomAble || _rotateAble);
    }
}

void RKBase::addTouchEventListener(bool oneByOne, bool allAtOnce) {
    Node* node = nodeInstance();
    if (!node) {
        return;
    }
    // Every handler keeps the node alive while it runs: a callback may remove or release its own node.
    auto add = [this, node](engine::EventListener* listener) {
        // Priority 0 stands for scene graph order, where the node's place in the scene decides;
        // other values are passed on as a fixed priority.
        if (_touchPriority != 0) {
            dispatcher()->addEventListenerWithFixedPriority(listener, _touchPriority);
        } else {
            dispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
        }
    };
    if (oneByOne && !_oneByOneListener) {
        _oneByOneListener = engine::EventListenerTouchOneByOne::create();
        // Takes over the value that setTouchSwallowsTouches stored, which may have been set long
        // before a listener existed.
        _oneByOneListener->setSwallowTouches(_swallowsTouches);
        _oneByOneListener->onTouchBegan = [this](Touch* touch, engine::Event* event) {
            RefPtr<Node> keep(nodeInstance());
            return touchBegan(touch, event);
        };
        _oneByOneListener->onTouchMoved = [this](Touch* touch, engine::Event* event) {
            RefPtr<Node> keep(nodeInstance());
            touchMoved(touch, event);
        };
        _oneByOneListener->onTouchEnded = [this](Touch* touch, engine::Event* event) {
            RefPtr<Node> keep(nodeInstance());
            touchEnded(touch, event);
        };
        _oneByOneListener->onTouchCancelled = [this](Touch* touch, engine::Event* event) {
            RefPtr<Node> keep(nodeInstance());
            touchCancelled(touch, event);
        };
        add(_oneByOneListener.get());
        // This listener comes and goes with the one-by-one listener, as only a touch accepted
        // there can be ended. It is added without regard to the touch priority.
        _endTouchesListener = dispatcher()->addCustomEventListener(EndTouchesEvent, [this](engine::EventCustom*) {
            RefPtr<Node> keep(nodeInstance());
            onEndTouchesEvent();
        });
    }
    if (allAtOnce && !_allAtOnceListener) {
        _allAtOnceListener = engine::EventListenerTouchAllAtOnce::create();
        using Touches = std::vector<Touch*>;
        _allAtOnceListener->onTouchesBegan = [this](const Touches& touches, engine::Event* event) {
            RefPtr<Node> keep(nodeInstance());
            touchesBegan(touches, event);
        };
        _allAtOnceListener->onTouchesMoved = [this](const Touches& touches, engine::Event* event) {
            RefPtr<Node> keep(nodeInstance());
            touchesMoved(touches, event);
        };
        _allAtOnceListener->onTouchesEnded = [this](const Touches& touches, engine::Event* event) {
            RefPtr<Node> keep(nodeInstance());
            touchesEnded(touches, event);
        };
        _allAtOnceListener->onTouchesCancelled = [this](const Touches& touches, engine::Event* event) {
            RefPtr<Node> keep(nodeInstance());
            touchesCancelled(touches, event);
        };
        add(_allAtOnceListener.get());
    }
}

// Each pointer is cleared after removal, because addTouchEventListener takes a pointer that is set
// to mean the listener is still registered. The touch state is not reset here; doOnExit does that
// itself.
void RKBase::removeTouchEventListener() {
    if (_endTouchesListener) {
        dispatcher()->removeEventListener(_endTouchesListener.get());
        _endTouchesListener = nullptr;
    }
    if (_oneByOneListener) {
        dispatcher()->removeEventListener(_oneByOneListener.get());
        _oneByOneListener = nullptr;
    }
    if (_allAtOnceListener) {
        dispatcher()->removeEventListener(_allAtOnceListener.get());
        _allAtOnceListener = nullptr;
    }
}

void RKBase::setAutoRegisterTouchEventListener(bool on, bool recursive) {
    // Only the flag changes. Listeners already registered stay, and switching it on takes effect
    // at the next doOnEnter or when a capability is switched on while the node runs.
    _autoRegister = on;
    if (!recursive) {
        return;
    }
    if (Node* node = nodeInstance()) {
        for (Node* child : childrenOf(node)) {
            // A plain node in between ends the recursion: RKBase nodes beneath it keep their flag.
            // The other recursive switches in this class work the same way.
            if (RKBase* base = convertToRKBase(child)) {
                base->setAutoRegisterTouchEventListener(on, true);
            }
        }
    }
}

void RKBase::setTouchPriority(int priority) {
    // A node with a fixed priority can change it at any time, and its live listeners are told at
    // once. A node at 0 has listeners in scene graph order, so the call is ignored while one
    // exists: set the first fixed priority before the listeners are added.
    if (_touchPriority != 0) {
        _touchPriority = priority;
        for (engine::EventListener* listener :
             {static_cast<engine::EventListener*>(_oneByOneListener.get()),
              static_cast<engine::EventListener*>(_allAtOnceListener.get())}) {
            if (listener) {
                dispatcher()->setPriority(listener, priority);
            }
        }
    } else if (!_oneByOneListener && !_allAtOnceListener) {
        _touchPriority = priority;
    }
}

void RKBase::setTouchSwallowsTouches(bool on) {
    // The live listener is told only on a change; the stored value serves any listener created
    // later.
    if (on != _swallowsTouches && _oneByOneListener) {
        _oneByOneListener->setSwallowTouches(on);
    }
    _swallowsTouches = on;
}

// ---- callbacks and capabilities

void RKBase::setOnClick(TouchCallback callback) {
    _onClick = std::move(callback);
    // The capability follows the callbacks: passing an empty one switches clicks off unless a
    // double-click callback is still set. This also overrides an earlier setClickAble.
    setClickAble(_onClick || _onDoubleClick);
}

void RKBase::setOnDoubleClick(TouchCallback callback) {
    _onDoubleClick = std::move(callback);
    setClickAble(_onClick || _onDoubleClick);
}

void RKBase::setOnMoveEnded(TouchCallback callback) {
    _onMoveEnded = std::move(callback);
    // Dragging stays on while one of the three movement callbacks is set, so clearing the last of
    // them switches it off.
    setMoveAble(_onWillMoveTo || _onMoving || _onMoveEnded);
}

void RKBase::setOnMoving(TouchCallback callback) {
    _onMoving = std::move(callback);
    setMoveAble(_onWillMoveTo || _onMoving || _onMoveEnded);
}

void RKBase::setOnWillMoveTo(TouchQuery callback) {
    _onWillMoveTo = std::move(callback);
    setMoveAble(_onWillMoveTo || _onMoving || _onMoveEnded);
}

void RKBase::setOnTouchAble(TouchQuery callback) { _onTouchAble = std::move(callback); }
void RKBase::setOnSelected(SelectedCallback callback) { _onSelected = std::move(callback); }
void RKBase::setOnTouchEnded(TouchCallback callback) { _onTouchEnded = std::move(callback); }
void RKBase::setOnTouchCancelled(TouchCallback callback) { _onTouchCancelled = std::move(callback); }

void RKBase::setClickAble(bool on) {
    _clickAble = on;
    Node* node = nodeInstance();
    // On a running node the listener is needed right away; otherwise doOnEnter adds it. Switching
    // off leaves the listener registered, and touchBegan then turns touches away by looking at the
    // flags.
    if (on && node && node->isRunning()) {
        autoAddTouchEventListener();
    }
}

void RKBase::setMoveAble(bool on) {
    _moveAble = on;
    Node* node = nodeInstance();
    if (on && node && node->isRunning()) {
        autoAddTouchEventListener();
    }
}

void RKBase::setZoomAble(bool on, bool reAnchor) {
    _zoomAble = on;
    // Zoom and turn share this one switch, so the later of setZoomAble and setRotateAble decides
    // for both.
    _reAnchorOnPinch = reAnchor;
    if (on) {
        // A pinch builds on a first finger that touchBegan accepted, and that needs clicks or
        // drags to be on. _zoomAble is set before this call because the registration it triggers
        // reads it to decide on the all-at-once listener.
        setClickAble(true);
    }
}

void RKBase::setRotateAble(bool on, bool reAnchor) {
    _rotateAble = on;
    _reAnchorOnPinch = reAnchor;
    if (on) {
        setClickAble(true);
    }
}

void RKBase::setCustomizeTouchRect(const Rect& rect, bool inNodeSpace) {
    // The rectangle replaces the content area as the touch target. It is measured in the node's
    // own space or in the world, as the last argument says.
    _customTouchRect = rect;
    _customTouchRectOn = true;
    _customTouchRectInNodeSpace = inNodeSpace;
}

void RKBase::setCustomizeHollowTouchRect(const Rect& rect) {
    // The hole counts only together with a custom touch rectangle; containsTouchLocation does not
    // look at it otherwise.
    _hollowTouchRect = rect;
    _hollowTouchRectOn = true;
}

bool RKBase::containsTouchLocation(Touch* touch) {
    Node* node = nodeInstance();
    if (!touch || !node) {
        return false;
    }
    const Vec2 world = touch->getLocation();
    if (!_customTouchRectOn) {
        return getContentRectInNode().containsPoint(node->convertToNodeSpace(world));
    }
    // The rectangle and its hole are tested in the same space. With a rectangle from 0 to 100 and
    // a hole from 40 to 60 on both axes, a touch at (50, 50) misses and one at (10, 10) hits.
    const Vec2 point = _customTouchRectInNodeSpace ? node->convertToNodeSpace(world) : world;
    return _customTouchRect.containsPoint(point) && !(_hollowTouchRectOn && _hollowTouchRect.containsPoint(point));
}

// ---- the touch state machine

bool RKBase::showsPressedLook() const {
    // A suffix counts as a look of its own, so a node with a selected suffix reacts to a press
    // even when its click and move effects are off.
    const bool suffix = _selectedSuffix.has_value();
    return (_clickAble && (_clickEffect || suffix)) || (_moveAble && (_moveEffect || suffix));
}

bool RKBase::ownsDragLock() const {
    // A node takes the lock only when it is free, so a list and an item sharing one touch, or a node
    // that ignores the lock, never release a lock that another node holds.
    return _currentTouchId != -1 && _previousMovingTouchId == -1 && globalMovingTouchId == _currentTouchId;
}

void RKBase::releaseDragLock() {
    if (ownsDragLock()) {
        globalMovingTouchId = -1;
    }
}

void RKBase::finishTouch() {
    // The lock must be released first, as ownsDragLock compares it with _currentTouchId, cleared
    // two lines below. _acceptedTouchId and _secondTouchId are kept, so late events of the same
    // fingers are still recognised and touchesEnded can close the pinch.
    releaseDragLock();
    _touching = false;
    _currentTouchId = -1;
    _secondFingerSeen = false;
}

void RKBase::resetVariable() {
    finishTouch();
    _pinchActive = false;
    _previousPinchDistance = 0;
    _previousPinchAngle = 0;
}

Vec2 RKBase::toParentSpace(const Vec2& world) const {
    // Without a parent, the world point itself is taken as the point in parent space.
    Node* node = nodeInstance();
    return node && node->getParent() ? node->getParent()->convertToNodeSpace(world) : world;
}

bool RKBase::touchBegan(Touch* touch, engine::Event*) {
    Node* node = nodeInstance();
    // Returning false leaves the touch unclaimed, so no later event of that finger comes to this
    // node.
    if (!touch || !node || !(_clickAble || _moveAble) || !_enabled) {
        return false;
    }
    if (!_invisibleTouchAble && !RKUtils::isVisibleInParent(node)) {
        return false;
    }
    const int id = touch->getId();
    // While one finger holds the lock, a different finger is refused if this node respects the
    // lock. The same finger passes, which lets a list and an item inside it both follow one touch.
    if (globalMovingTouchId != -1 && globalMovingTouchId != id && _touchOneNodeOnce) {
        return false;
    }
    // One touch at a time: a further finger is turned away here and can reach the node only
    // through the pinch methods.
    if (_touching || _secondFingerSeen || !containsTouchLocation(touch)) {
        return false;
    }

    // The two ids part ways later: _currentTouchId returns to -1 when the touch is over, while
    // _acceptedTouchId stays until the next touch begins.
    _currentTouchId = id;
    _acceptedTouchId = id;
    _secondTouchId = -1;
    _touching = true;
    _touchIgnored = false;
    // The old value has to be recorded before the lock is taken, because ownsDragLock uses it to
    // tell whether this node was the taker.
    _previousMovingTouchId = globalMovingTouchId;
    if (globalMovingTouchId == -1) {
        globalMovingTouchId = id;
    }

    const Vec2 world = touch->getLocation();
    _touchParent = node->getParent();
    _nodeStartPosition = node->getPosition();
    // The start is kept twice: in parent space, where the node's position lives, and in world
    // space, where click tolerance, direction and pinch are measured.
    _startParentPoint = toParentSpace(world);
    _previousParentPoint = _startParentPoint;
    _startWorldPoint = world;
    _previousWorldPoint = world;
    _directionStartPoint = world;
    _largestWorldDx = 0;
    _largestWorldDy = 0;
    _touchStartTime = RKUtils::millisecond();
    _firstMovePending = true;
    _isClick = true;
    // Zero means that no pinch has been measured yet, so the first step only records a distance
    // and an angle.
    _previousPinchDistance = 0;
    _previousPinchAngle = 0;

    // The callback comes after the fields above are filled, since newTouchEvent computes its
    // distances from them. It may also end or cancel the touch, which is why _touchIgnored is
    // looked at again afterwards.
    const bool answer = doEventTouchAble(node, newTouchEvent(touch).get());
    if (!answer || _touchIgnored) {
        // Refused, or ended by program inside the callback: an answer of true still claims the touch
        // so that its later events reach this node, which ignores them.
        finishTouch();
        return answer;
    }
    if (showsPressedLook()) {
        setEffect(true);
    }
    return true;
}

void RKBase::updateDirection(const Vec2& location) {
    const Vec2 d = location - _previousWorldPoint;
    // A step within the dead zone keeps the last direction, so a trembling finger does not count
    // as turning round.
    const bool horizontal = d.x > DIRECTION_DEAD_ZONE ? true : d.x < -DIRECTION_DEAD_ZONE ? false : _lastHorizontalDirection;
    const bool vertical = d.y > DIRECTION_DEAD_ZONE ? true : d.y < -DIRECTION_DEAD_ZONE ? false : _lastVerticalDirection;
    if (!_firstMovePending && (horizontal != _lastHorizontalDirection || vertical != _lastVerticalDirection)) {
        // The last point before a turn becomes the new start for the direction distances. If x
        // runs 100, 120, 110 with each step beyond the dead zone, the start moves to 120. The
        // first move cannot count as a turn, because the stored directions still come from an
        // earlier touch.
        _directionStartPoint = _previousWorldPoint;
    }
    _lastHorizontalDirection = horizontal;
    _lastVerticalDirection = vertical;
    _firstMovePending = false;
}

Vec2 RKBase::dragTarget(const Vec2& parentPoint) const {
    // Relative dragging adds the last step to the present position, absolute dragging adds the
    // whole way to the start position. At a limit this shows: a relative node turns back as soon
    // as the finger does, an absolute one waits until the finger's own target is inside again. A
    // locked axis adds 0 and stays at the base.
    const Vec2 base = _relativeMove ? nodeInstance()->getPosition() : _nodeStartPosition;
    const Vec2 from = _relativeMove ? _previousParentPoint : _startParentPoint;
    return {base.x + (_horizontalMove ? parentPoint.x - from.x : 0.0f),
            base.y + (_verticalMove ? parentPoint.y - from.y : 0.0f)};
}

Vec2 RKBase::clampToMoveAbleRect(Vec2 target) const {
    const Rect& r = _moveAbleRect;
    // An empty rectangle means no limits. If only one side is zero the limits hold, and that axis
    // is pinned to one coordinate.
    if (r.size.width == 0 && r.size.height == 0) {
        return target;
    }
    // The limit applies to the node's position, not to its edges: with x from 0 to 100, a target
    // of 130 becomes 100.
    target.x = std::max(r.getMinX(), std::min(target.x, r.getMaxX()));
    target.y = std::max(r.getMinY(), std::min(target.y, r.getMaxY()));
    return target;
}

void RKBase::followParentChange() {
    Node* parent = nodeInstance()->getParent();
    if (parent == _touchParent.get()) {
        return;
    }
    // A node moved to another parent while touched (keeping its listeners) goes on from where the
    // finger is, in the new parent's space, instead of jumping by the distance between the two spaces.
    _touchParent = parent;
    // The world points stay valid under the new parent, so the points in parent space are worked
    // out from them again.
    _startParentPoint = toParentSpace(_startWorldPoint);
    _previousParentPoint = toParentSpace(_previousWorldPoint);
}

void RKBase::touchMoved(Touch* touch, engine::Event*) {
    Node* node = nodeInstance();
    // The accepted id is compared, not the current one, so the finger's place is still recorded
    // after the touch has been ended by program.
    if (!touch || !node || touch->getId() != _acceptedTouchId) {
        return;
    }
    followParentChange();
    const Vec2 location = touch->getLocation();
    const Vec2 parentPoint = toParentSpace(location);
    if (_touching && !_pinchActive && !_touchIgnored) {
        dragStep(node, touch, location, parentPoint);
    }
    // Recorded after dragStep, which needs the old points to measure the step, and also while a
    // pinch runs or the touch is ignored: the pinch takes _previousWorldPoint as the place of the
    // first finger.
    _previousParentPoint = parentPoint;
    _previousWorldPoint = location;
}

void RKBase::dragStep(Node* node, Touch* touch, const Vec2& location, const Vec2& parentPoint) {
    // Once lost, the click cannot come back, even if the finger returns to where it started. Both
    // axes must stay strictly below the tolerance.
    if (_isClick) {
        _isClick = !_secondFingerSeen && std::fabs(location.x - _startWorldPoint.x) < CLICK_TOLERANCE &&
                   std::fabs(location.y - _startWorldPoint.y) < CLICK_TOLERANCE;
    }
    if (_moveAble) {
        const std::unique_ptr<RKTouchEvent> event = newTouchEvent(touch);
        updateDirection(location);
        // With both axes locked the node stays where it is and only the callback runs, with the
        // finger's own point in parent space in x and y.
        if (!_horizontalMove && !_verticalMove) {
            event->x = parentPoint.x;
            event->y = parentPoint.y;
            doEventMoving(node, event.get());
        } else {
            const Vec2 target = clampToMoveAbleRect(dragTarget(parentPoint));
            event->x = target.x;
            event->y = target.y;
            // The callback may refuse the step, switch dragging off or end the touch, so all three
            // are checked before the node moves.
            if (!doEventWillMoveTo(node, event.get()) || !_moveAble || _touchIgnored) {
                return;
            }
            // The position is read back from the event, not from target, so a change made by the
            // callback counts. It is not clamped again.
            node->setPosition(event->x, event->y);
            doEventMoving(node, event.get());
        }
    }
    // A finger that slides off a node which can only be clicked will not click any more, so the
    // pressed look gives way to the look of the selected state.
    if (_clickAble && !_moveAble && !_isClick && (_clickEffect || _selectedSuffix)) {
        setEffect(_selected);
    }
}

void RKBase::touchEnded(Touch* touch, engine::Event*) {
    Node* node = nodeInstance();
    // The touching test makes a second end harmless: when the program has already ended the touch,
    // the finger's real end does nothing.
    if (!touch || !node || touch->getId() != _acceptedTouchId || _touchIgnored || !_touching) {
        return;
    }
    followParentChange();
    if (showsPressedLook()) {
        // Goes back to the look of the selected state, not simply to off, so a selected node stays
        // highlighted after the press.
        setEffect(_selected);
    }
    const std::unique_ptr<RKTouchEvent> event = newTouchEvent(touch);
    if (_clickAble && _isClick) {
        if (!_secondFingerSeen && _enabled) {
            const std::int64_t now = RKUtils::millisecond();
            // The first of two quick clicks has already been reported as a click; the second is
            // then reported as a double click. Because the time is stored after either kind, a
            // third quick click is a double click again. Without a double-click callback each one
            // is a plain click.
            if (now - _lastClickTime <= _doubleClickSpeed && _onDoubleClick) {
                doEventDblClick(node, event.get());
            } else {
                doEventClick(node, event.get());
            }
            _lastClickTime = now;
        }
    } else if (_moveAble) {
        // Reached when the touch was no click or clicks are off. A node that can only be dragged
        // thus reports a move end even for a tap without movement.
        doEventMoveEnded(node, event.get());
    }
    // The state is cleared before the last callback, so that the callback finds the node free and
    // the lock released. The event was built earlier and keeps its values.
    finishTouch();
    doEventTouchEnded(node, event.get());
}

void RKBase::touchCancelled(Touch* touch, engine::Event* event) {
    Node* node = nodeInstance();
    if (!touch || !node || touch->getId() != _acceptedTouchId) {
        return;
    }
    RKLog::line("touchCancelled", "touch cancelled");
    // The cancel callback runs first, then touchEnded restores the look, releases the lock and
    // clears the state. If the callback calls cancelThisTouch, touchEnded finds nothing left to
    // do.
    doEventTouchCancelled(node, newTouchEvent(touch).get());
    touchEnded(touch, event);
}

// ---- pinch

namespace {

// Whether the list holds a touch of either finger.
bool holdsTouch(const std::vector<Touch*>& touches, int first, int second) {
    return std::any_of(touches.begin(), touches.end(), [first, second](const Touch* t) {
        // A second id of -1 means there was no second finger, so it must not be compared.
        return t && (t->getId() == first || (second != -1 && t->getId() == second));
    });
}

} // namespace

void RKBase::touchesBegan(const std::vector<Touch*>& touches, engine::Event*) {
    // _secondTouchId is cleared only by the next touchBegan. A third finger is therefore ignored,
    // and once the second has lifted, another finger starts no new pinch during the same touch.
    if (!_touching || !(_zoomAble || _rotateAble) || _secondTouchId != -1) {
        return;
    }
    auto second = std::find_if(touches.begin(), touches.end(),
                               [this](const Touch* t) { return t && t->getId() != _acceptedTouchId; });
    if (second != touches.end()) {
        startPinch(*second);
    }
}

void RKBase::startPinch(Touch* second) {
    _secondTouchId = second->getId();
    // Holds back dragging while both fingers are down, because touchMoved skips dragStep when this
    // is set; dragging can go on once touchesEnded clears it.
    _pinchActive = true;
    _secondFingerSeen = true;
    _isClick = false;
    Node* node = nodeInstance();
    // Changing the anchor without a visible jump relies on the position naming the anchor's place,
    // so a node that ignores its anchor for positioning is left alone.
    if (_reAnchorOnPinch && node && !node->isIgnoreAnchorPointForPosition()) {
        reanchorBetween(_previousWorldPoint, second->getLocation());
    }
}

void RKBase::reanchorBetween(const Vec2& firstWorld, const Vec2& secondWorld) {
    Node* node = nodeInstance();
    // The middle of the fingers in the node's own space becomes the anchor, so zoom and turn
    // happen round that point. At a width of 200 and a middle x of 50 the anchor's x is 0.25.
    const Vec2 middle = (node->convertToNodeSpace(firstWorld) + node->convertToNodeSpace(secondWorld)) * 0.5f;
    const engine::Size& size = node->getContentSize();
    // An axis without extent keeps its anchor: no anchor can name a point on it.
    Vec2 anchor = node->getAnchorPoint();
    Vec2 anchorInPoints = node->getAnchorPointInPoints();
    if (size.width != 0) {
        anchor.x = middle.x / size.width;
        anchorInPoints.x = middle.x;
    }
    if (size.height != 0) {
        anchor.y = middle.y / size.height;
        anchorInPoints.y = middle.y;
    }
    // The new anchor's place must be worked out with the old transform still in force, before
    // position and anchor change. Moving the node to exactly that place keeps the picture where it
    // was.
    const Vec2 position = toParentSpace(node->convertToWorldSpace(anchorInPoints));
    node->setPosition(position);
    node->setAnchorPoint(anchor);
}

void RKBase::touchesMoved(const std::vector<Touch*>& touches, engine::Event*) {
    if (!_touching || !_pinchActive || _touchIgnored) {
        return;
    }
    // Only a move of the second finger makes a step; if the first moves alone, its new place
    // counts at the next step.
    auto second = std::find_if(touches.begin(), touches.end(),
                               [this](const Touch* t) { return t && t->getId() == _secondTouchId; });
    if (second != touches.end()) {
        stepPinch((*second)->getLocation());
    }
}

void RKBase::stepPinch(const Vec2& secondLocation) {
    const Vec2 first = _previousWorldPoint;
    const double dx = static_cast<double>(secondLocation.x) - first.x;
    const double dy = static_cast<double>(secondLocation.y) - first.y;
    const double distance = std::sqrt(dx * dx + dy * dy);
    // Without an earlier distance there is nothing to compare with, so the first step only sets
    // the mark.
    if (_previousPinchDistance == 0) {
        _previousPinchDistance = distance;
        return;
    }
    if (_zoomAble) {
        const float width = engine::Director::getInstance()->getWinSize().width;
        if (width > 0) {
            // The change in distance is set against half the window width. At a width of 1000,
            // fingers going from 200 to 250 apart give 1 + 2 * 50 / 1000, a factor of 1.1.
            zoomBy(1 + 2 * (distance - _previousPinchDistance) / width);
        }
    }
    // Two fingers on one point have no angle between them.
    if (_rotateAble && distance > 0) {
        const double angle = pinchAngle(first, secondLocation);
        // The first angle is only recorded as well. The distance must be stored before returning,
        // or the zoom just done would be counted again at the next step.
        if (_previousPinchAngle == 0) {
            _previousPinchAngle = angle;
            _previousPinchDistance = distance;
            return;
        }
        Node* node = nodeInstance();
        // The turn is subtracted because pinchAngle counts anticlockwise. From rotation 10, an
        // angle going from 30 to 50 gives -10, folded to 350 below.
        double rotation = node->getRotation() - (angle - _previousPinchAngle);
        // One fold also covers the jump of the angle past 360: from rotation 10, an angle going
        // from 359 to 1 gives 368, which becomes 8, the same as a turn by 2 degrees.
        if (rotation > 360) {
            rotation -= 360;
        } else if (rotation < 0) {
            rotation += 360;
        }
        node->setRotation(static_cast<float>(rotation));
        _previousPinchAngle = angle;
    }
    _previousPinchDistance = distance;
}

void RKBase::zoomBy(double factor) {
    Node* node = nodeInstance();
    const float scaleX = pinchScale(node->getScaleX(), factor, _zoomMinScale, _zoomMaxScale);
    // Unequal axes are limited one by one, so the proportions can change at a limit: scales 2 and
    // 1 with a maximum of 2 and a factor of 1.1 become 2 and 1.1.
    if (node->getScaleX() == node->getScaleY()) {
        node->setScale(scaleX);
    } else {
        node->setScale(scaleX, pinchScale(node->getScaleY(), factor, _zoomMinScale, _zoomMaxScale));
    }
}

void RKBase::touchesEnded(const std::vector<Touch*>& touches, engine::Event*) {
    // Either finger lifting ends the pinch; other touches in the batch do not matter.
    // _secondFingerSeen stays set, so the rest of the touch cannot become a click.
    if (!holdsTouch(touches, _acceptedTouchId, _secondTouchId)) {
        return;
    }
    _pinchActive = false;
    _previousPinchDistance = 0;
    _previousPinchAngle = 0;
}

void RKBase::touchesCancelled(const std::vector<Touch*>& touches, engine::Event* event) {
    if (!holdsTouch(touches, _acceptedTouchId, _secondTouchId)) {
        return;
    }
    RKLog::line("touchesCancelled", "touches cancelled");
    touchesEnded(touches, event);
}

// ---- ending a touch by program

void RKBase::cancelThisTouch(Touch*) {
    // Drops the touch on the spot without a move-end or touch-ended callback, unlike endThisTouch,
    // which runs the normal end a little later.
    if (showsPressedLook()) {
        setEffect(_selected);
    }
    // Makes the finger's remaining events pass without effect until the next touchBegan clears the
    // flag.
    _touchIgnored = true;
    resetVariable();
}

void RKBase::endThisTouch(Touch* touch) {
    // From here until the scheduled function runs, the finger's real events are ignored, so
    // nothing can move the node or end the touch first.
    _touchIgnored = true;
    // The copy is needed because the end runs later, when the engine may have dropped its own
    // touch. Without a touch, the current id and the last known point are used.
    const RefPtr<Touch> copy = touch ? copyTouch(*touch) : touchAt(_currentTouchId, _previousWorldPoint);
    ++s_endTouchCounter;
    // The end runs once from the scheduler, not inside the caller, which may itself be a touch
    // callback. The counter gives each request its own key, and this as the target lets the
    // destructor cancel it.
    scheduler()->schedule(
        [this, copy](float) {
            RefPtr<Node> keep(nodeInstance());
            // Nothing to end when the touch was dropped meanwhile, or a newer one has begun.
            if (!_touching || copy->getId() != _currentTouchId) {
                return;
            }
            // touchEnded returns at once for an ignored touch, so the flag is lifted just for this
            // call and set again for the finger's real events that may still follow.
            _touchIgnored = false;
            touchEnded(copy.get(), nullptr);
            _touchIgnored = true;
        },
        this, 0, 0, 0, false, RKUtils::stringAddInt("EndTouchId", s_endTouchCounter, 1));
}

void RKBase::onEndTouchesEvent() {
    engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
    if (_touchIgnored || !_touching || !view) {
        return;
    }
    const std::vector<Touch*> touches = view->getAllTouches();
    if (touches.empty()) {
        return;
    }
    auto own = std::find_if(touches.begin(), touches.end(),
                            [this](const Touch* t) { return t && t->getId() == _currentTouchId; });
    // Other fingers may be down while this node's touch is missing from the list; null then makes
    // endThisTouch fall back on the last known point.
    endThisTouch(own != touches.end() ? *own : nullptr);
}

std::unique_ptr<RKTouchEvent> RKBase::newTouchEvent(Touch* touch) {
    auto event = std::make_unique<RKTouchEvent>();
    Node* node = nodeInstance();
    // Building an event also updates the largest distances, so each event built counts towards
    // them. The caller owns the event, while touch inside it is only a borrowed pointer.
    const Vec2 location = touch ? touch->getLocation() : _previousWorldPoint;
    const Vec2 point = node && node->getParent() ? node->getParent()->convertToNodeSpace(location) : _previousParentPoint;
    event->x = point.x;
    event->y = point.y;
    // The start distances are in parent space and so depend on the parent's scale and rotation;
    // the world, step and direction distances below are not affected by them.
    event->startDx = point.x - _startParentPoint.x;
    event->startDy = point.y - _startParentPoint.y;
    event->worldDx = location.x - _startWorldPoint.x;
    event->worldDy = location.y - _startWorldPoint.y;
    // Keeps the farthest reach, not the present distance: a finger that goes 30 to the right and
    // comes back to 10 has a worldDx of 10 and a largest value of 30.
    _largestWorldDx = std::max(_largestWorldDx, std::fabs(event->worldDx));
    _largestWorldDy = std::max(_largestWorldDy, std::fabs(event->worldDy));
    event->largestWorldDx = _largestWorldDx;
    event->largestWorldDy = _largestWorldDy;
    event->stepDx = location.x - _previousWorldPoint.x;
    event->stepDy = location.y - _previousWorldPoint.y;
    event->directionDx = location.x - _directionStartPoint.x;
    event->directionDy = location.y - _directionStartPoint.y;
    event->elapsed = RKUtils::millisecond() - _touchStartTime;
    event->touch = touch;
    event->source = this;
    return event;
}

// ---- pressed and selected look

void RKBase::setEffect(bool on) {
    if (_selectedSuffix) {
        if (on) {
            loadSpriteTextureAddSuffix(*_selectedSuffix, _selectedSecondString, _selectedLoadAsync);
        } else {
            loadSpriteTextureRemoveSuffix(*_selectedSuffix, _selectedLoadAsync);
        }
    }
    if (_effectColorEnabled) {
        // Off means white here and 255 below, not the values from before the press. A node with a
        // tint or opacity of its own should have the matching effect switched off.
        setColorAndChildren(on ? _effectColor : engine::Color3B::WHITE);
    }
    if (_effectOpacityEnabled) {
        setOpacityAndChildren(on ? _effectOpacity : 255);
    }
}

void RKBase::setSelectedSpriteSuffix(const char* suffix, const char* secondString, bool async) {
    // Null clears the suffix, whereas an empty string is kept as a suffix that is set. The null
    // test is needed because a std::string cannot be made from a null pointer.
    _selectedSuffix = suffix ? std::optional<std::string>(suffix) : std::nullopt;
    // A null second string keeps the one stored earlier.
    if (secondString) {
        _selectedSecondString = secondString;
    }
    _selectedLoadAsync = async;
}

void RKBase::setDisabledSpriteSuffix(const char* suffix, const char* secondString) {
    _disabledSuffix = suffix ? std::optional<std::string>(suffix) : std::nullopt;
    if (secondString) {
        _disabledSecondString = secondString;
    }
}

void RKBase::noClickMoveEffect() {
    // The selected suffix is not touched, so a node that has one still changes its pictures when
    // pressed.
    _clickEffect = false;
    _moveEffect = false;
    _effectColor = engine::Color3B::WHITE;
    _effectOpacityEnabled = false;
    _effectOpacity = 255;
    _effectColorEnabled = false;
}

void RKBase::defaultClickMoveEffect() {
    // Only settings change here; the look itself appears with the next setEffect.
    _clickEffect = true;
    _moveEffect = true;
    _effectColor = engine::Color3B::GRAY;
    _effectOpacityEnabled = true;
    _effectOpacity = 180;
    _effectColorEnabled = true;
}

void RKBase::setIsSelected(bool on) {
    _selected = on;
    // The look is applied and the callback told on each call, even when the state stays the same.
    setEffect(on);
    doEventSelected(nodeInstance(), on);
}

// ---- opacity, colour, enabled and gray over a subtree

void RKBase::setOpacityAndChildren(std::uint8_t opacity) {
    Node* node = nodeInstance();
    node->setOpacity(opacity);
    // With cascading on, the engine already multiplies the node's opacity into its children.
    // Setting them as well would count it twice: 180 on both levels would show as about 127.
    if (node->isCascadeOpacityEnabled()) {
        return;
    }
    for (Node* child : childrenOf(node)) {
        if (RKBase* base = convertToRKBase(child)) {
            base->setOpacityAndChildren(opacity);
        } else {
            // A plain child gets the value itself, but its own children are not visited.
            child->setOpacity(opacity);
        }
    }
}

void RKBase::setColorAndChildren(const engine::Color3B& color) {
    Node* node = nodeInstance();
    node->setColor(color);
    // Cascading colour reaches the children through the engine, so tinting them here too would
    // darken them twice.
    if (node->isCascadeColorEnabled()) {
        return;
    }
    for (Node* child : childrenOf(node)) {
        if (RKBase* base = convertToRKBase(child)) {
            base->setColorAndChildren(color);
        } else {
            child->setColor(color);
        }
    }
}

void RKBase::setEnabled(bool on, bool recursive) {
    // The flag is read when a touch begins and when a click is due. Disabling a node in the middle
    // of a touch therefore prevents the click but does not stop a drag.
    _enabled = on;
    if (!recursive) {
        return;
    }
    for (Node* child : childrenOf(nodeInstance())) {
        if (RKBase* base = convertToRKBase(child)) {
            base->setEnabled(on, true);
        }
    }
}

void RKBase::setGrayEnabled(bool on, bool recursive) {
    Node* node = nodeInstance();
    // The node's own program is exchanged only on a change, but the recursion below runs
    // regardless, so children added since the last call are brought into line.
    if (on != _grayEnabled) {
        _grayEnabled = on;
        // Switching off installs the standard program, not whichever one the node had before it
        // turned gray.
        node->setGLProgramState(on ? grayProgramState() : standardProgramState());
    }
    if (!recursive) {
        return;
    }
    for (Node* child : childrenOf(node)) {
        if (RKBase* base = convertToRKBase(child)) {
            base->setGrayEnabled(on, true);
        } else if (dynamic_cast<engine::Sprite*>(child)) {
            child->setGLProgramState(on ? grayProgramState() : standardProgramState());
        }
    }
}

// ---- saved properties

void RKBase::saveCurrentEnabled(bool recursive) {
    _savedEnabled = _enabled;
    if (!recursive) {
        return;
    }
    for (Node* child : childrenOf(nodeInstance())) {
        if (RKBase* base = convertToRKBase(child)) {
            base->saveCurrentEnabled(true);
        }
    }
}

void RKBase::restoreSavedEnabled(bool recursive) {
    // Each node takes back its own saved flag, hence no recursive setEnabled here, which would
    // force this node's value on the whole subtree.
    setEnabled(_savedEnabled, false);
    if (!recursive) {
        return;
    }
    for (Node* child : childrenOf(nodeInstance())) {
        if (RKBase* base = convertToRKBase(child)) {
            base->restoreSavedEnabled(true);
        }
    }
}

void RKBase::setSavedEnabled(bool on, bool withChildren) {
    _savedEnabled = on;
    if (!withChildren) {
        return;
    }
    for (Node* child : childrenOf(nodeInstance())) {
        if (RKBase* base = convertToRKBase(child)) {
            // Reaches the direct children only, unlike saveCurrentEnabled and restoreSavedEnabled,
            // which go on down.
            base->_savedEnabled = on;
        }
    }
}

void RKBase::saveCurrentProperties() {
    saveCurrentPosition();
    saveCurrentRotation();
    saveCurrentScale();
    saveCurrentZOrder();
    saveCurrentGlobalZOrder();
    saveCurrentVisible();
    // Only this node's flag is saved, so the flags saved earlier by its children survive.
    saveCurrentEnabled(false);
    saveCurrentOpacity();
}

void RKBase::saveCurrentPosition() { _savedPosition = nodeInstance()->getPosition(); }

void RKBase::restoreSavedPosition(float duration) {
    Node* node = nodeInstance();
    // A duration of zero or less applies the value at once; otherwise an action does it over time.
    // The other restore methods with a duration follow the same rule.
    if (duration > 0) {
        node->runAction(engine::MoveTo::create(duration, _savedPosition));
    } else {
        node->setPosition(_savedPosition);
    }
}

void RKBase::restoreSavedPosition(float duration, bool enabledBefore, bool enabledAfter, bool recursive, float delay,
                                  std::function<void()> callback) {
    // The first flag is set before the delay, so a node can be blocked during the wait as well as
    // the move. If the node's actions are stopped on the way, neither the second flag nor the
    // callback follows.
    runSequence(nodeInstance(), {RKActionSetEnabled::create(enabledBefore, recursive), engine::DelayTime::create(delay),
                                 engine::MoveTo::create(duration, _savedPosition),
                                 RKActionSetEnabled::create(enabledAfter, recursive),
                                 engine::CallFunc::create(std::move(callback))});
}

void RKBase::saveCurrentScale() {
    _savedScaleX = nodeInstance()->getScaleX();
    _savedScaleY = nodeInstance()->getScaleY();
}

void RKBase::restoreSavedScale(float duration) {
    Node* node = nodeInstance();
    if (duration > 0) {
        node->runAction(engine::ScaleTo::create(duration, _savedScaleX, _savedScaleY));
    } else {
        node->setScale(_savedScaleX, _savedScaleY);
    }
}

void RKBase::saveCurrentZOrder() { _savedZOrder = nodeInstance()->getLocalZOrder(); }
void RKBase::restoreSavedZOrder() { nodeInstance()->setLocalZOrder(_savedZOrder); }
void RKBase::saveCurrentGlobalZOrder() { _savedGlobalZOrder = static_cast<int>(nodeInstance()->getGlobalZOrder()); }
void RKBase::restoreSavedGlobalZOrder() { nodeInstance()->setGlobalZOrder(static_cast<float>(_savedGlobalZOrder)); }
// Reads the X part, which is the node's rotation as long as both parts are equal; restoring sets
// one plain rotation.
void RKBase::saveCurrentRotation() { _savedRotation = nodeInstance()->getRotationSkewX(); }

void RKBase::restoreSavedRotation(float duration) {
    Node* node = nodeInstance();
    if (duration > 0) {
        node->runAction(engine::RotateTo::create(duration, _savedRotation));
    } else {
        node->setRotation(_savedRotation);
    }
}

void RKBase::saveCurrentVisible() { _savedVisible = nodeInstance()->isVisible(); }
void RKBase::restoreSavedVisible() { nodeInstance()->setVisible(_savedVisible); }
void RKBase::saveCurrentOpacity() { _savedOpacity = nodeInstance()->getOpacity(); }

void RKBase::restoreSavedOpacity(float duration) {
    Node* node = nodeInstance();
    if (duration > 0) {
        node->runAction(engine::FadeTo::create(duration, _savedOpacity));
    } else {
        node->setOpacity(_savedOpacity);
    }
}

// ---- actions

engine::Action* RKBase::runActionFadeIn(float duration, float delay, bool show, int depth, bool stop) {
    // Opacity drops to 0 at once, not after the delay, so nothing is visible while the fade waits.
    setOpacityAndChildren(0);
    return runActionFadeTo(duration, 255, delay, show, depth, stop);
}

engine::Action* RKBase::runActionFadeInCurrentOpacity(float duration, float delay, bool show, int depth, bool stop) {
    // The constant is a marker, not an opacity: each node reached fades from 0 to the opacity it
    // has now.
    return runActionFadeTo(duration, FADE_TO_CURRENT_OPACITY, delay, show, depth, stop);
}

engine::Action* RKBase::runActionFadeInSavedOpacity(float duration, float delay, bool show, int depth, bool stop) {
    // Each RKBase node fades to its own saved opacity; plain children have none and fade to 255.
    return runActionFadeTo(duration, FADE_TO_SAVED_OPACITY, delay, show, depth, stop);
}

engine::Action* RKBase::runActionFadeTo(float duration, int opacity, float delay, bool show, int depth, bool stop) {
    Node* node = nodeInstance();
    engine::Action* own = nullptr;
    // For such a layer the method returns null, so a caller that wants to use the action must
    // check it.
    if (instanceType() == INSTANCE_LAYER && !node->isCascadeOpacityEnabled()) {
        // Such a layer has nothing of its own to fade; it is only shown.
        if (show && !node->isVisible()) {
            runSequence(node, {engine::DelayTime::create(delay), engine::Show::create()});
        }
    } else {
        std::uint8_t target = toOpacity(opacity);
        if (opacity == FADE_TO_CURRENT_OPACITY || opacity == FADE_TO_SAVED_OPACITY) {
            // The present opacity has to be read before the next line sets it to 0, or the fade
            // would end where it starts.
            target = opacity == FADE_TO_CURRENT_OPACITY ? node->getOpacity() : _savedOpacity;
            node->setOpacity(0);
        }
        own = fadeNodeTo(node, duration, target, delay, show, stop);
    }
    // With cascading on, the children follow the node's own fade and need no actions.
    if (node->isCascadeOpacityEnabled()) {
        return own;
    }
    // Depth limits only how far down children are shown; every level fades.
    const bool showChild = show && depth > 0;
    for (Node* child : childrenOf(node)) {
        if (RKBase* base = convertToRKBase(child)) {
            // With a depth of 1 the children are shown and get depth 0, so their own children fade
            // without being shown.
            base->runActionFadeTo(duration, opacity, delay, showChild, depth - 1, stop);
            continue;
        }
        std::uint8_t target = toOpacity(opacity);
        if (opacity == FADE_TO_CURRENT_OPACITY || opacity == FADE_TO_SAVED_OPACITY) {
            // A plain child has no saved opacity, so full opacity takes its place.
            target = opacity == FADE_TO_CURRENT_OPACITY ? child->getOpacity() : 255;
            child->setOpacity(0);
        }
        fadeNodeTo(child, duration, target, delay, showChild, stop);
    }
    return own;
}

engine::Action* RKBase::runActionFadeOut(float duration, float delay, bool hide, int depth, bool stop) {
    Node* node = nodeInstance();
    engine::Action* own = nullptr;
    if (instanceType() == INSTANCE_LAYER && !node->isCascadeOpacityEnabled()) {
        if (hide) {
            // The layer waits out the delay and the whole fade before it hides; sooner, it would
            // take its children off the screen in the middle of their fades.
            runSequence(node, {engine::DelayTime::create(delay + duration), engine::Hide::create()});
        }
    } else {
        own = fadeNodeOut(node, duration, delay, hide, stop);
    }
    if (node->isCascadeOpacityEnabled()) {
        return own;
    }
    const bool hideChild = hide && depth > 0;
    for (Node* child : childrenOf(node)) {
        if (RKBase* base = convertToRKBase(child)) {
            base->runActionFadeOut(duration, delay, hideChild, depth - 1, stop);
        } else if (child->isVisible()) {
            fadeNodeOut(child, duration, delay, hide, stop);
        }
    }
    return own;
}

engine::Action* RKBase::runActionMoveIn(float duration, const Vec2& offset, float delay) {
    Node* node = nodeInstance();
    // The present position is taken as the goal, so a second call during a running move would make
    // a point on the way the new goal.
    const Vec2 home = node->getPosition();
    node->setPosition(home + offset);
    node->setVisible(false);
    return runSequence(node, {engine::DelayTime::create(delay), engine::Show::create(), engine::MoveTo::create(duration, home)});
}

engine::Action* RKBase::runActionMoveOut(float duration, const Vec2& offset, float delay) {
    Node* node = nodeInstance();
    const Vec2 home = node->getPosition();
    // The last step, of no duration, puts the node back in its old place, ready for the next move
    // in. It must come after Hide, or the jump back would be seen.
    return runSequence(node, {engine::DelayTime::create(delay), engine::MoveTo::create(duration, home + offset),
                              engine::Hide::create(), engine::MoveTo::create(0, home)});
}

engine::Action* RKBase::runActionMoveTo(float duration, const Vec2& target, float delay) {
    Node* node = nodeInstance();
    if (delay > 0) {
        return runSequence(node, {engine::DelayTime::create(delay), engine::MoveTo::create(duration, target)});
    }
    return node->runAction(engine::MoveTo::create(duration, target));
}

engine::Action* RKBase::runActionDelayRemoveSelf(float delay) {
    return runSequence(nodeInstance(), {engine::DelayTime::create(delay), engine::RemoveSelf::create(true)});
}

engine::Action* RKBase::runActionDelay(float delay, std::function<void()> function) {
    return runSequence(nodeInstance(), {engine::DelayTime::create(delay), engine::CallFunc::create(std::move(function))});
}

engine::Action* RKBase::runActionRepeat(float delay, unsigned int times, std::function<void()> function) {
    // The delay comes first in each round, so with a delay of 0.5 and 3 rounds the function runs
    // after 0.5, 1 and 1.5 seconds.
    auto* once = engine::Sequence::create(engine::DelayTime::create(delay), engine::CallFunc::create(std::move(function)));
    return nodeInstance()->runAction(engine::Repeat::create(once, times));
}

engine::Action* RKBase::runActionRepeatForever(float delay, std::function<void()> function) {
    auto* once = engine::Sequence::create(engine::DelayTime::create(delay), engine::CallFunc::create(std::move(function)));
    // There is no end of its own: the rounds go on until the action is stopped.
    return nodeInstance()->runAction(engine::RepeatForever::create(once));
}

// ---- following

void RKBase::followNode(Node* node, const Vec2& offset, bool followScale, bool followRotation) {
    _followingNode = node;
    _followOffset = offset;
    _followScale = followScale;
    _followRotation = followRotation;
    // Following a different node only exchanges the target, because the update is already
    // scheduled; _following keeps it from being scheduled twice. A null node ends it.
    if (node && !_following) {
        scheduler()->scheduleUpdate(this, 0, false, [this](float) { followUpdate(); });
        _following = true;
    } else if (!node && _following) {
        scheduler()->unscheduleUpdate(this);
        _following = false;
    }
}

void RKBase::followUpdate() {
    Node* followed = _followingNode.get();
    Node* node = nodeInstance();
    // The update stays scheduled while either node is off the stage, so following resumes by
    // itself when both run again.
    if (!followed || !followed->isRunning() || !node || !node->isRunning()) {
        return;
    }
    // The offset is added after the conversion, so it is measured in this node's parent space and
    // not along the axes of the followed node.
    const Vec2 target = toParentSpace(worldPositionOf(followed)) + _followOffset;
    if (target != node->getPosition()) {
        node->setPosition(target);
    }
    if (_followScale) {
        const Vec2 scale = getScaleFromNode(followed);
        if (scale.x != node->getScaleX() || scale.y != node->getScaleY()) {
            node->setScale(scale.x, scale.y);
        }
    }
    if (_followRotation) {
        const Vec2 rotation = getRotationFromNodeXY(followed);
        if (rotation.x != node->getRotationSkewX()) {
            node->setRotationSkewX(rotation.x);
        }
        if (rotation.y != node->getRotationSkewY()) {
            node->setRotationSkewY(rotation.y);
        }
    }
}

// ---- space conversions

Vec2 RKBase::getPositionWorld() { return worldPositionOf(nodeInstance()); }

void RKBase::setPositionWorld(const Vec2& world) {
    Node* node = nodeInstance();
    // A node without a parent has no space to convert into and keeps its position.
    if (node->getParent()) {
        node->setPosition(node->getParent()->convertToNodeSpace(world));
    }
}

Vec2 RKBase::getPositionInNode(Node* node) {
    const Vec2 world = getPositionWorld();
    return node ? node->convertToNodeSpace(world) : world;
}

Vec2 RKBase::getPositionFromNode(Node* node) { return node ? toParentSpace(worldPositionOf(node)) : Vec2(); }

void RKBase::setPositionFromNode(Node* node) {
    if (node && node->getParent()) {
        setPositionWorld(worldPositionOf(node));
    }
}

Vec2 RKBase::getScaleFromNode(Node* node) {
    const Vec2 other = worldScaleOf(node);
    // The followed size is divided by the parent's world scale, since the parent will multiply it
    // in again: a node at 3 and a parent at 2 give 1.5.
    const Vec2 parent = worldScaleOf(nodeInstance()->getParent());
    return {divideOrKeep(other.x, parent.x), divideOrKeep(other.y, parent.y)};
}

Vec2 RKBase::getScaleInNode(Node* node) {
    const Vec2 own = worldScaleOf(nodeInstance());
    const Vec2 other = worldScaleOf(node);
    // The reverse of getScaleFromNode: the scale this node would need as a child of the given node
    // to keep its size on screen. cloneToNode uses it for that.
    return {divideOrKeep(own.x, other.x), divideOrKeep(own.y, other.y)};
}

float RKBase::getRotationFromNode(Node* node) {
    // The parent's rotation is taken off because it will be added again: 90 for the other node and
    // 30 for the parent give 60.
    return worldRotationOf(node) - worldRotationOf(nodeInstance()->getParent());
}

float RKBase::getRotationInNode(Node* node) { return worldRotationOf(nodeInstance()) - worldRotationOf(node); }

Vec2 RKBase::getRotationFromNodeXY(Node* node) {
    return worldRotationXYOf(node) - worldRotationXYOf(nodeInstance()->getParent());
}

Vec2 RKBase::getRotationInNodeXY(Node* node) { return worldRotationXYOf(nodeInstance()) - worldRotationXYOf(node); }

// ---- cloning

void RKBase::copyProperties(RKBase* from, RKBase* to, bool withTouch) {
    if (!from || !to || !from->nodeInstance() || !to->nodeInstance()) {
        return;
    }
    if (withTouch) {
        // The callback setters also switch clicks and dragging on or off. The source's own flags
        // are copied further down, after them, so that they have the last word.
        to->setOnTouchAble(from->_onTouchAble);
        to->setOnClick(from->_onClick);
        to->setOnDoubleClick(from->_onDoubleClick);
        to->setOnMoveEnded(from->_onMoveEnded);
        to->setOnTouchEnded(from->_onTouchEnded);
        to->setOnMoving(from->_onMoving);
        to->setOnWillMoveTo(from->_onWillMoveTo);
    }
    // An empty string in the source leaves the target's string as it is.
    if (!from->_userString.empty()) {
        to->_userString = from->_userString;
    }
    Node* source = from->nodeInstance();
    Node* copy = to->nodeInstance();
    copy->setScaleX(source->getScaleX());
    copy->setScaleY(source->getScaleY());
    copy->setRotationSkewX(source->getRotationSkewX());
    copy->setRotationSkewY(source->getRotationSkewY());
    copy->setAnchorPoint(source->getAnchorPoint());
    copy->setPosition(source->getPosition());
    copy->setVisible(source->isVisible());
    copy->setName(source->getName());
    if (withTouch) {
        to->_moveAble = from->_moveAble;
        to->_horizontalMove = from->_horizontalMove;
        to->_verticalMove = from->_verticalMove;
        to->_clickAble = from->_clickAble;
        to->_touchPriority = from->_touchPriority;
        to->_swallowsTouches = from->_swallowsTouches;
        to->_moveEffect = from->_moveEffect;
        to->_clickEffect = from->_clickEffect;
        to->_effectColor = from->_effectColor;
        to->_effectOpacity = from->_effectOpacity;
        to->_effectColorEnabled = from->_effectColorEnabled;
        to->_effectOpacityEnabled = from->_effectOpacityEnabled;
    }
    if (from->_customTouchRectOn) {
        to->setCustomizeTouchRect(from->_customTouchRect, from->_customTouchRectInNodeSpace);
    }
    to->setSelectedSpriteSuffix(from->getSelectedSpriteSuffix(), from->_selectedSecondString.c_str(), false);
    // The effect settings must already be copied, because this applies the selected look at once.
    to->setIsSelected(from->_selected);
    if (withTouch) {
        // The flags are set directly because setZoomAble would also switch clicks on, even when
        // the source has them off.
        to->_zoomAble = from->_zoomAble;
        to->_rotateAble = from->_rotateAble;
        to->_zoomMinScale = from->_zoomMinScale;
        to->_zoomMaxScale = from->_zoomMaxScale;
        // Copied only after setIsSelected above, so that making a clone does not report a
        // selection through the source's callback.
        to->setOnSelected(from->_onSelected);
    }
    to->_relativeMove = from->_relativeMove;
    to->_enabled = from->_enabled;
    to->_invisibleTouchAble = from->_invisibleTouchAble;
    to->_userTag = from->_userTag;
}

void RKBase::cloneSubNodes(Node* from, Node* to, bool withTouch, bool deep) {
    if (!from || !to) {
        return;
    }
    for (Node* child : childrenOf(from)) {
        Node* copy = nullptr;
        if (RKBase* base = convertToRKBase(child)) {
            // Children of type RKBase are cloned whether deep is set or not, and the flag is
            // handed on; plain children are copied only when it is set.
            RKBase* clone = base->clone(withTouch, deep);
            copy = clone ? clone->nodeInstance() : nullptr;
        } else if (deep) {
            copy = copyPlainNode(child);
            if (copy) {
                copy->setPosition(child->getPosition());
                copy->setScale(child->getScaleX(), child->getScaleY());
                copy->setRotationSkewX(child->getRotationSkewX());
                copy->setRotationSkewY(child->getRotationSkewY());
                copy->setVisible(child->isVisible());
                copy->setAnchorPoint(child->getAnchorPoint());
            }
        }
        if (copy) {
            // The copy keeps the child's order and tag. A child that yielded no copy is left out
            // together with everything beneath it.
            to->addChild(copy, child->getLocalZOrder(), child->getTag());
        }
    }
}

RKBase* RKBase::cloneToNode(Node* parent, int zOrder, bool withTouch, bool deep) {
    RKBase* clone = this->clone(withTouch, deep);
    Node* copy = clone ? clone->nodeInstance() : nullptr;
    // Without a parent the clone is still returned, unattached and with the pose that clone gave
    // it.
    if (!copy || !parent) {
        return clone;
    }
    // Position, rotation and scale are expressed in the new parent's space, so the clone appears
    // where this node stands now.
    copy->setPosition(getPositionInNode(parent));
    copy->setRotation(getRotationInNode(parent));
    const Vec2 scale = getScaleInNode(parent);
    copy->setScale(scale.x, scale.y);
    parent->addChild(copy, zOrder == KEEP_Z_ORDER ? nodeInstance()->getLocalZOrder() : zOrder);
    return clone;
}

// ---- identity and user data

Node* RKBase::nodeInstance() const { return dynamic_cast<Node*>(const_cast<RKBase*>(this)); }

// Gives null for a null node as well as for a node that is no RKBase, which the loops over
// children use as their test.
RKBase* RKBase::convertToRKBase(Node* node) { return dynamic_cast<RKBase*>(node); }

int RKBase::nodeRKInstanceType(Node* node) {
    const RKBase* base = convertToRKBase(node);
    return base ? base->instanceType() : INSTANCE_NONE;
}

void RKBase::setUserRef(engine::Ref* object) { _userRef = object; }

engine::Ref* RKBase::getUserRef() const { return _userRef.get(); }
