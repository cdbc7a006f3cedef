/*
 * Implements the scene tree: parents hold references to their children, and a recursive visit
 * draws them. Geometry setters record values and raise dirty flags; the visit sorts the children,
 * recomputes the model-view matrix where a flag asks for it and hands its flags down. Opacity and
 * colour are instead pushed down the tree as soon as they are set. Enter and exit steps run
 * through the subtree and decide whether the timers and actions kept by the shared scheduler and
 * action manager run or pause.
 */
#include "engine/nodes/Node.h"

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/core/Angle.h"
#include "engine/core/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/nodes/Scene.h"
#include "engine/render/GLProgramState.h"
#include "engine/render/Renderer.h"
#include "engine/scheduler/Scheduler.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// One counter for every parent: arrival order only has to be increasing among siblings.
std::uint32_t nextOrderOfArrival() {
    static std::uint32_t counter = 0;
    return ++counter;
}

// Tested bitwise against a node's own mask: with 1 here, a node with mask 3 draws itself and one
// with mask 2 does not.
unsigned short visitingCameraMask = 1;

// 255 stands for a factor of one and changes nothing; 128 by 128 gives 16384 / 255 = 64, rounded
// down.
std::uint8_t multiplyChannel(std::uint8_t value, std::uint8_t by) {
    return static_cast<std::uint8_t>(static_cast<unsigned>(value) * by / 255u);
}

} // namespace

Node::Node() = default;

Node* Node::create() {
    auto* node = new Node();
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

// Callbacks registered for this node, such as the update lambda that captures it, must not outlive
// it. Children that someone else still references live on, so their parent pointer is cleared.
Node::~Node() {
    EventDispatcher::getInstance()->removeEventListenersForTarget(this);
    ActionManager::getInstance()->removeAllActionsFromTarget(this);
    Scheduler::getInstance()->unscheduleAllForTarget(this);
    for (Node* child : _children) {
        child->setParent(nullptr);
    }
}

bool Node::init() { return true; }

// ---------------------------------------------------------------------------------------------
// Hierarchy

bool Node::drawsBefore(const Node* a, const Node* b) {
    if (a->_localZOrder != b->_localZOrder) {
        return a->_localZOrder < b->_localZOrder;
    }
    // std::sort does not keep the order of equals, so the arrival number settles ties: of two
    // children at z 0, the one added or reordered later draws on top.
    return a->_orderOfArrival < b->_orderOfArrival;
}

void Node::addChild(Node* child) { addChild(child, child ? child->_localZOrder : 0); }

// The child's own name is written back and its tag left alone, so neither changes. A null child
// goes through to the helper, which logs it.
void Node::addChild(Node* child, int localZOrder) {
    addChildHelper(child, localZOrder, child ? child->_tag : INVALID_TAG, child ? child->_name : "", false);
}

void Node::addChild(Node* child, int localZOrder, int tag) { addChildHelper(child, localZOrder, tag, "", true); }

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    addChildHelper(child, localZOrder, INVALID_TAG, name, false);
}

// Takes only a child without a parent, so a node has to be removed before it can move elsewhere.
// Links, order and inherited colours are set before onEnter(), because game code in that step may
// depend on them.
void Node::addChildHelper(Node* child, int localZOrder, int tag, const std::string& name, bool setTag) {
    if (!child || child == this) {
        Log::debug("Node", "addChild: a node cannot be its own child or null");
        return;
    }
    if (child->_parent) {
        Log::debug("Node", "addChild: the child already has a parent");
        return;
    }
    _children.pushBack(child);
    child->_localZOrder = localZOrder;
    child->_orderOfArrival = nextOrderOfArrival();
    if (setTag) {
        child->_tag = tag;
    } else {
        child->_name = name;
    }
    _reorderChildDirty = true;
    child->setParent(this);
    child->setTransformDirty();

    if (_cascadeOpacityEnabled) {
        child->updateDisplayedOpacity(_displayedOpacity);
    }
    if (_cascadeColorEnabled) {
        child->updateDisplayedColor(_displayedColor);
    }
    // A child joining a running parent catches up at once with the steps the parent has been
    // through. If the parent's transition is still going on, its own onEnterTransitionDidFinish()
    // delivers the second step later.
    if (_running) {
        child->onEnter();
        if (_transitionFinished && child->_running && child->_parent == this) {
            child->onEnterTransitionDidFinish();
        }
    }
}

// Looks at direct children only. With duplicate tags the first in the current list order wins, and
// a sort can change which that is.
Node* Node::getChildByTag(int tag) const {
    for (Node* child : _children) {
        if (child->_tag == tag) {
            return child;
        }
    }
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* child : _children) {
        if (child->_name == name) {
            return child;
        }
    }
    return nullptr;
}

// Null when the topmost ancestor is not a Scene, as in a subtree not yet added to one.
Scene* Node::getScene() const {
    const Node* root = this;
    while (root->_parent) {
        root = root->_parent;
    }
    return dynamic_cast<Scene*>(const_cast<Node*>(root));
}

void Node::removeFromParent() { removeFromParentAndCleanup(true); }

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (_parent) {
        _parent->removeChild(this, cleanup);
    }
}

void Node::removeChild(Node* child, bool cleanup) {
    long index = _children.getIndex(child);
    if (index >= 0) {
        detachChild(child, index, cleanup);
    }
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) {
        removeChild(child, cleanup);
    }
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* child = getChildByName(name)) {
        removeChild(child, cleanup);
    }
}

void Node::detachChild(Node* child, long /*index*/, bool cleanup) {
    // The exit steps may run game code that changes the children, so the child is kept alive and
    // looked up again before it is dropped.
    RefPtr<Node> keep(child);
    // The exit steps run while the child is still linked to its parent. With cleanup false, timers
    // and actions are only paused by onExit(), and onEnter() resumes them when the node is added
    // to a running parent again.
    if (child->_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) {
        child->cleanup();
    }
    long current = _children.getIndex(child);
    if (current >= 0) {
        child->setParent(nullptr);
        _children.erase(static_cast<std::size_t>(current));
    }
}

void Node::removeAllChildren() { removeAllChildrenWithCleanup(true); }

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // The copy keeps the loop valid while exit steps change the list. A child removed meanwhile is
    // ignored by removeChild(), and one added meanwhile stays.
    Vector<Node> snapshot = _children;
    for (Node* child : snapshot) {
        removeChild(child, cleanup);
    }
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (!child || child->_parent != this) {
        return;
    }
    child->_localZOrder = localZOrder;
    // The new arrival number puts the child in front of its equals, even when its z order is
    // unchanged.
    child->_orderOfArrival = nextOrderOfArrival();
    _reorderChildDirty = true;
}

void Node::sortAllChildren() {
    if (_reorderChildDirty) {
        std::sort(_children.raw().begin(), _children.raw().end(), &Node::drawsBefore);
        _reorderChildDirty = false;
    }
}

// ---------------------------------------------------------------------------------------------
// Geometry

void Node::setPosition(const Vec2& position) {
    if (position == _position) {
        return;
    }
    _position = position;
    setTransformDirty();
}

void Node::setAnchorPoint(const Vec2& anchor) {
    if (anchor == _anchorPoint) {
        return;
    }
    _anchorPoint = anchor;
    updateAnchorPointInPoints();
}

// Has to follow each change of size or anchor, as the transform uses the anchor in points: a 200 x
// 100 node with anchor (0.5, 0.5) gets (100, 50).
void Node::updateAnchorPointInPoints() {
    _anchorPointInPoints = {_contentSize.width * _anchorPoint.x, _contentSize.height * _anchorPoint.y};
    setTransformDirty();
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    if (ignore == _ignoreAnchorPointForPosition) {
        return;
    }
    _ignoreAnchorPointForPosition = ignore;
    setTransformDirty();
}

void Node::setContentSize(const Size& size) {
    if (size == _contentSize) {
        return;
    }
    _contentSize = size;
    _contentSizeDirty = true;
    updateAnchorPointInPoints();
}

void Node::setScale(float scale) { setScale(scale, scale); }

void Node::setScale(float scaleX, float scaleY) {
    _scaleX = scaleX;
    _scaleY = scaleY;
    setTransformDirty();
}

void Node::setScaleX(float scaleX) { setScale(scaleX, _scaleY); }

void Node::setScaleY(float scaleY) { setScale(_scaleX, scaleY); }

void Node::setRotation(float degrees) {
    _rotationX = degrees;
    _rotationY = degrees;
    setTransformDirty();
}

void Node::setRotationSkewX(float degrees) {
    _rotationX = degrees;
    setTransformDirty();
}

void Node::setRotationSkewY(float degrees) {
    _rotationY = degrees;
    setTransformDirty();
}

void Node::setSkewX(float degrees) {
    _skewX = degrees;
    setTransformDirty();
}

void Node::setSkewY(float degrees) {
    _skewY = degrees;
    setTransformDirty();
}

void Node::setVisible(bool visible) {
    if (visible != _visible) {
        _visible = visible;
        if (_visible) {
            // Whatever moved while hidden was never recomputed by a visit.
            setTransformDirty();
        }
    }
}

void Node::setLocalZOrder(int localZOrder) {
    // The parent marks its children for sorting; without a parent the value waits for
    // addChild(child), which reads it.
    if (_parent) {
        _parent->reorderChild(this, localZOrder);
    } else {
        _localZOrder = localZOrder;
    }
}

void Node::setGlobalZOrder(float globalZOrder) { _globalZOrder = globalZOrder; }

void Node::setUserObject(Ref* userObject) { _userObject = userObject; }

// ---------------------------------------------------------------------------------------------
// Opacity and colour

void Node::setOpacity(std::uint8_t opacity) {
    // The set value is kept apart from the displayed one, so a parent's fade can be undone without
    // loss: 200 under a cascading parent displayed at 128 shows as 200 * 128 / 255 = 100.
    _realOpacity = opacity;
    updateDisplayedOpacity(parentOpacityForCascade());
}

// 255 is the neutral factor, used for a root or under a parent that does not cascade.
std::uint8_t Node::parentOpacityForCascade() const {
    return (_parent && _parent->_cascadeOpacityEnabled) ? _parent->_displayedOpacity : 255;
}

Color3B Node::parentColorForCascade() const {
    return (_parent && _parent->_cascadeColorEnabled) ? _parent->_displayedColor : Color3B::WHITE;
}

void Node::updateDisplayedOpacity(std::uint8_t parentOpacity) {
    _displayedOpacity = multiplyChannel(_realOpacity, parentOpacity);
    updateColor();
    // The recursion stops at a node that does not cascade, so its descendants keep their displayed
    // values.
    if (_cascadeOpacityEnabled) {
        for (Node* child : _children) {
            child->updateDisplayedOpacity(_displayedOpacity);
        }
    }
}

void Node::setColor(const Color3B& color) {
    _realColor = color;
    updateDisplayedColor(parentColorForCascade());
}

void Node::updateDisplayedColor(const Color3B& parentColor) {
    _displayedColor = {multiplyChannel(_realColor.r, parentColor.r), multiplyChannel(_realColor.g, parentColor.g),
                       multiplyChannel(_realColor.b, parentColor.b)};
    updateColor();
    if (_cascadeColorEnabled) {
        for (Node* child : _children) {
            child->updateDisplayedColor(_displayedColor);
        }
    }
}

void Node::setCascadeOpacityEnabled(bool enabled) {
    if (enabled == _cascadeOpacityEnabled) {
        return;
    }
    _cascadeOpacityEnabled = enabled;
    // Re-deriving this node's displayed value passes it on to the children when cascading; when
    // not, the children go back to their own values.
    updateDisplayedOpacity(parentOpacityForCascade());
    if (!enabled) {
        for (Node* child : _children) {
            child->updateDisplayedOpacity(255);
        }
    }
}

void Node::setCascadeColorEnabled(bool enabled) {
    if (enabled == _cascadeColorEnabled) {
        return;
    }
    _cascadeColorEnabled = enabled;
    updateDisplayedColor(parentColorForCascade());
    if (!enabled) {
        for (Node* child : _children) {
            child->updateDisplayedColor(Color3B::WHITE);
        }
    }
}

// Hook for subclasses, called once a new displayed opacity or colour has been stored.
void Node::updateColor() {}

// ---------------------------------------------------------------------------------------------
// Transforms

void Node::setTransformDirty() {
    // getNodeToParentTransform() clears the first flag when it rebuilds the matrix; the second is
    // cleared in processParentFlags(). With one flag, reading the transform between a move and the
    // next visit would hide the move from that visit.
    _transformDirty = true;
    _transformUpdated = true;
}

const Mat4& Node::getNodeToParentTransform() const {
    if (!_transformDirty) {
        return _transform;
    }
    // Clockwise degrees: rotation-skew x turns the y axis, rotation-skew y the x axis.
    float radiansX = _rotationX * RADIANS_PER_DEGREE;
    float radiansY = _rotationY * RADIANS_PER_DEGREE;
    // (a, b) is where the x axis goes and (c, d) where the y axis goes. At 90 degrees and scale 1
    // they are (0, -1) and (1, 0): x points down and y right, a clockwise turn.
    float a = std::cos(radiansY) * _scaleX;
    float b = -std::sin(radiansY) * _scaleX;
    float c = std::sin(radiansX) * _scaleY;
    float d = std::cos(radiansX) * _scaleY;

    if (_skewX != 0.0f || _skewY != 0.0f) {
        // The skew acts on the node's own space, before scale and rotation.
        float tanX = std::tan(_skewX * RADIANS_PER_DEGREE);
        float tanY = std::tan(_skewY * RADIANS_PER_DEGREE);
        // All four are computed before any is stored, since they need the unskewed values of each
        // other.
        float skewedA = a + c * tanY;
        float skewedB = b + d * tanY;
        float skewedC = a * tanX + c;
        float skewedD = b * tanX + d;
        a = skewedA;
        b = skewedB;
        c = skewedC;
        d = skewedD;
    }

    // The anchor is the origin of scale and rotation; the position places it in the parent, or
    // places the bottom left corner when the anchor is ignored for the position.
    Vec2 offset = _ignoreAnchorPointForPosition ? _anchorPointInPoints : Vec2::ZERO;
    // The subtraction keeps the anchor point in place under scale and rotation. An unrotated,
    // unscaled 40 x 20 node anchored in its middle at (100, 50) is moved by (100 - 20, 50 - 10) =
    // (80, 40); with the anchor ignored, 20 and 10 are added back, giving (100, 50).
    float ax = _anchorPointInPoints.x, ay = _anchorPointInPoints.y;
    AffineTransform t{a, b, c, d, _position.x + offset.x - (a * ax + c * ay), _position.y + offset.y - (b * ax + d * ay)};
    _transform = Mat4::fromAffine(t);
    _transformDirty = false;
    return _transform;
}

AffineTransform Node::getNodeToParentAffineTransform() const { return getNodeToParentTransform().toAffine(); }

Mat4 Node::getParentToNodeTransform() const { return getNodeToParentTransform().getInversed(); }

// Multiplies from the parent outwards to the root, each ancestor on the left. It uses the local
// transforms and not the model-view matrix kept by the visit, so it is current right after a
// setter.
Mat4 Node::getNodeToWorldTransform() const {
    Mat4 t = getNodeToParentTransform();
    for (const Node* p = _parent; p; p = p->_parent) {
        t = p->getNodeToParentTransform() * t;
    }
    return t;
}

Mat4 Node::getWorldToNodeTransform() const { return getNodeToWorldTransform().getInversed(); }

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getWorldToNodeTransform().transformPoint(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().transformPoint(nodePoint);
}

// Measured from the anchor: in a 40 x 20 node anchored in its middle, the bottom left corner is
// (-20, -10).
Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    return convertToNodeSpace(worldPoint) - _anchorPointInPoints;
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + _anchorPointInPoints);
}

// In the parent's space and from this node's own content size; children reaching outside it are
// not counted.
Rect Node::getBoundingBox() const {
    return getNodeToParentAffineTransform().apply(Rect{0, 0, _contentSize.width, _contentSize.height});
}

// ---------------------------------------------------------------------------------------------
// Lifecycle

namespace {

// Runs a step on each child that is still a child of `parent` when its turn comes: game code in a
// step may add or remove siblings.
template <typename Step>
void forEachChild(Node* parent, Step step) {
    Vector<Node> snapshot = parent->getChildren();
    for (Node* child : snapshot) {
        if (child->getParent() == parent) {
            step(child);
        }
    }
}

} // namespace

void Node::onEnter() {
    _transitionFinished = false;
    // Set before the children enter, so that a child added during the loop is entered by
    // addChildHelper(); the isRunning() test keeps a child from entering twice. resume() then
    // wakes what was scheduled while the node was off stage.
    _running = true;
    forEachChild(this, [](Node* child) {
        if (!child->isRunning()) {
            child->onEnter();
        }
    });
    resume();
}

void Node::onEnterTransitionDidFinish() {
    // Set first so that a child added during this loop gets the step from addChildHelper(), as the
    // snapshot does not hold it.
    _transitionFinished = true;
    forEachChild(this, [](Node* child) {
        if (child->isRunning()) {
            child->onEnterTransitionDidFinish();
        }
    });
}

void Node::onExitTransitionDidStart() {
    forEachChild(this, [](Node* child) {
        if (child->isRunning()) {
            child->onExitTransitionDidStart();
        }
    });
}

void Node::onExit() {
    // The reverse of onEnter(): the node pauses and stops counting as running before its children
    // exit, so a child added meanwhile is not entered.
    pause();
    _running = false;
    _transitionFinished = false;
    forEachChild(this, [](Node* child) {
        if (child->isRunning()) {
            child->onExit();
        }
    });
}

// Unlike the exit steps, this reaches children whether or not they are running, and removes timers
// and actions where onExit() only pauses them.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    forEachChild(this, [](Node* child) { child->cleanup(); });
}

// ---------------------------------------------------------------------------------------------
// Drawing

std::uint32_t Node::processParentFlags(const Mat4& parentTransform, std::uint32_t parentFlags) {
    std::uint32_t flags = parentFlags;
    // The parent's flags are already in, so a moved ancestor makes the visited nodes below it
    // recompute; with no dirty flag the stored matrix still holds. An off-stage visit leaves a
    // matrix made for another parent transform, hence the third condition.
    if (_transformUpdated || _transformDirty || _modelViewOffStage) {
        flags |= FLAGS_TRANSFORM_DIRTY;
    }
    if (_contentSizeDirty) {
        flags |= FLAGS_CONTENT_SIZE_DIRTY;
    }
    if (flags & FLAGS_DIRTY_MASK) {
        _modelViewTransform = transform(parentTransform);
    }
    _transformUpdated = false;
    _contentSizeDirty = false;
    _modelViewOffStage = false;
    return flags;
}

Mat4 Node::transform(const Mat4& parentTransform) const { return parentTransform * getNodeToParentTransform(); }

void Node::visit(Renderer* renderer, const Mat4& parentTransform, std::uint32_t parentFlags) {
    if (!_visible) {
        return;
    }
    std::uint32_t flags = processParentFlags(parentTransform, parentFlags);
    // The mask decides on this node's own draw only; the children are visited either way and
    // tested by their own masks.
    bool drawSelf = isVisitableByVisitingCamera();
    // Without a renderer the matrix stack is left out, but the flags are still used up and draw()
    // is handed null.
    if (renderer) {
        renderer->pushMatrix(MatrixStackType::MODELVIEW);
        renderer->loadMatrix(MatrixStackType::MODELVIEW, _modelViewTransform);
    }
    sortAllChildren();
    // A child's visit may remove children: the loop holds its own references.
    Vector<Node> children = _children;
    // After the sort, children with negative z come first, so one index serves both loops: with z
    // orders -1, 0 and 2 the -1 child is visited, then this node draws, then 0 and 2 follow.
    std::size_t i = 0;
    for (; i < children.size() && children.at(i)->_localZOrder < 0; ++i) {
        visitChild(children.at(i), renderer, flags);
    }
    if (drawSelf) {
        draw(renderer, _modelViewTransform, flags);
    }
    for (; i < children.size(); ++i) {
        visitChild(children.at(i), renderer, flags);
    }
    if (renderer) {
        renderer->popMatrix(MatrixStackType::MODELVIEW);
    }
}

void Node::visit() {
    Renderer* renderer = Renderer::getInstance();
    // A copy: the visit pushes onto the stack the top lives in.
    const Mat4 top = renderer->getMatrix(MatrixStackType::MODELVIEW);
    // The dirty flag is forced because the stored matrices may belong to a different parent
    // transform.
    visit(renderer, top, FLAGS_TRANSFORM_DIRTY);
    // The flag reaches every descendant through the next on-stage visit's flags.
    _modelViewOffStage = true;
}

void Node::visitChild(Node* child, Renderer* renderer, std::uint32_t flags) {
    child->visit(renderer, _modelViewTransform, flags);
}

void Node::draw(Renderer* /*renderer*/, const Mat4& /*transform*/, std::uint32_t /*flags*/) {}

bool Node::isVisitableByVisitingCamera() const { return (_cameraMask & visitingCameraMask) != 0; }

void Node::setVisitingCameraMask(unsigned short mask) { visitingCameraMask = mask; }

unsigned short Node::getVisitingCameraMask() { return visitingCameraMask; }

void Node::setCameraMask(unsigned short mask, bool applyChildren) {
    _cameraMask = mask;
    if (applyChildren) {
        for (Node* child : _children) {
            child->setCameraMask(mask, true);
        }
    }
}

void Node::setGLProgramState(GLProgramState* state) { _glProgramState = state; }

// ---------------------------------------------------------------------------------------------
// Actions

Action* Node::runAction(Action* action) {
    if (action) {
        // On a node that is not running the action is added paused, and onEnter() wakes it through
        // resume(). The timer methods pass !_running for the same reason.
        ActionManager::getInstance()->addAction(action, this, !_running);
    }
    return action;
}

void Node::stopAllActions() { ActionManager::getInstance()->removeAllActionsFromTarget(this); }

void Node::stopAction(Action* action) {
    if (action) {
        ActionManager::getInstance()->removeAction(action);
    }
}

void Node::stopActionByTag(int tag) { ActionManager::getInstance()->removeActionByTag(tag, this); }

Action* Node::getActionByTag(int tag) const { return ActionManager::getInstance()->getActionByTag(tag, this); }

std::size_t Node::getNumberOfRunningActions() const {
    return ActionManager::getInstance()->getNumberOfRunningActionsInTarget(this);
}

// ---------------------------------------------------------------------------------------------
// Timers

void Node::scheduleUpdate() { scheduleUpdateWithPriority(0); }

void Node::scheduleUpdateWithPriority(int priority) {
    // The lambda captures this without holding a reference, so the destructor has to unschedule
    // it.
    Scheduler::getInstance()->scheduleUpdate(this, priority, !_running, [this](float dt) { update(dt); });
}

void Node::unscheduleUpdate() { Scheduler::getInstance()->unscheduleUpdate(this); }

void Node::update(float /*dt*/) {}

void Node::schedule(std::function<void(float)> callback, const std::string& key) {
    schedule(std::move(callback), 0.0f, Scheduler::REPEAT_FOREVER, 0.0f, key);
}

void Node::schedule(std::function<void(float)> callback, float interval, const std::string& key) {
    schedule(std::move(callback), interval, Scheduler::REPEAT_FOREVER, 0.0f, key);
}

void Node::schedule(std::function<void(float)> callback, float interval, unsigned int repeat, float delay,
                    const std::string& key) {
    Scheduler::getInstance()->schedule(std::move(callback), this, interval, repeat, delay, !_running, key);
}

void Node::scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key) {
    schedule(std::move(callback), 0.0f, 0, delay, key);
}

void Node::unschedule(const std::string& key) { Scheduler::getInstance()->unschedule(key, this); }

void Node::unscheduleAllCallbacks() { Scheduler::getInstance()->unscheduleAllForTarget(this); }

bool Node::isScheduled(const std::string& key) const { return Scheduler::getInstance()->isScheduled(key, this); }

void Node::pause() {
    // Pauses timers and actions only; the node's event listeners are not touched here.
    Scheduler::getInstance()->pauseTarget(this);
    ActionManager::getInstance()->pauseTarget(this);
}

void Node::resume() {
    Scheduler::getInstance()->resumeTarget(this);
    ActionManager::getInstance()->resumeTarget(this);
}

} // namespace engine
