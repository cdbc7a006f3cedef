/*
 * Draws a layer's children, optionally inside a scissor rectangle, and passes measuring, image
 * loading, cloning and engine steps on to children and the protected node. A clipped visit queues
 * a begin command, the layer's own drawing and an end command; the box is worked out only when the
 * renderer runs the first one. Begin saves the scissor state in members that end reads back, so
 * the two must run as a pair. The box of the last on-screen draw is kept, because a screen capture
 * derives its own box from it.
 */
#include "framework/nodes/RKLayer.h"

#include "engine/app/Director.h"
#include "engine/app/GLView.h"
#include "engine/core/Vector.h"
#include "framework/platform/RKUtils.h"

#include <algorithm>
#include <limits>

using engine::Node;
using engine::Rect;

namespace {

// The bounding box of the rectangle carried through the transform.
Rect boundingBoxThrough(const engine::Mat4& transform, const Rect& rect) { return transform.toAffine().apply(rect); }

// Fractions are cut off toward zero, origin and size separately: x 10.6 with width 20.6 becomes x
// 10 with width 20.
engine::PixelRect toPixels(const Rect& box) {
    return {static_cast<GLint>(box.origin.x), static_cast<GLint>(box.origin.y), static_cast<GLsizei>(box.size.width),
            static_cast<GLsizei>(box.size.height)};
}

Rect fromPixels(const engine::PixelRect& box) {
    return {static_cast<float>(box.x), static_cast<float>(box.y), static_cast<float>(box.width),
            static_cast<float>(box.height)};
}

// The overlap of two boxes, or the zero box when they do not meet.
Rect intersection(const Rect& a, const Rect& b) {
    // Without this test, spans 0..100 and 150..200 would give a width of 100 - 150 = -50, which a
    // GL scissor does not accept. The zero box lets nothing through.
    if (!a.intersectsRect(b)) {
        return Rect::ZERO;
    }
    const float minX = std::max(a.getMinX(), b.getMinX());
    const float minY = std::max(a.getMinY(), b.getMinY());
    return {minX, minY, std::min(a.getMaxX(), b.getMaxX()) - minX, std::min(a.getMaxY(), b.getMaxY()) - minY};
}

// The children as they are now: the calls made on them may change the real list.
engine::Vector<Node> childrenOf(const Node* node) { return node->getChildren(); }

// Visits direct children only and passes over nodes that are not framework nodes. Deeper levels
// are reached when the called method itself walks its children.
template <typename Call>
void forEachFrameworkChild(const Node* node, Call call) {
    for (Node* child : childrenOf(node)) {
        if (RKBase* base = RKBase::convertToRKBase(child)) {
            call(base);
        }
    }
}

} // namespace

// Virtual calls in a constructor stay at this class, so the two setters below are RKLayer's own,
// whatever is being built. With true they leave the protected node alone.
RKLayer::RKLayer() : _protectedNode(this) {
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
}

RKLayer::~RKLayer() = default;

// ---- clipping

void RKLayer::setClipArea(const Rect& rect, bool inParentSpace) {
    _clipEnabled = true;
    _clipRect = rect;
    _clipInParentSpace = inParentSpace;
}

void RKLayer::visit(engine::Renderer* renderer, const engine::Mat4& parentTransform, std::uint32_t parentFlags) {
    // An invisible layer queues no clip commands, and a null renderer could not take any.
    if (!_clipEnabled || !renderer || !isVisible()) {
        visitLayer(renderer, parentTransform, parentFlags);
        return;
    }
    // The renderer keeps copies of the commands; their functions keep the layer alive until they have
    // run (the layer holds none itself, or it would hold itself).
    const engine::RefPtr<RKLayer> self(this);
    engine::CustomCommand command;
    command.init(getGlobalZOrder(), [self] { self->beginClip(); });
    renderer->addCommand(&command);
    visitLayer(renderer, parentTransform, parentFlags);
    // One local command serves twice, since the renderer has already copied the first. It must be
    // queued after the visit so that the layer's drawing falls between the two.
    command.init(getGlobalZOrder(), [self] { self->endClip(); });
    renderer->addCommand(&command);
}

void RKLayer::visitLayer(engine::Renderer* renderer, const engine::Mat4& parentTransform, std::uint32_t parentFlags) {
    if (_protectedNode.has()) {
        _protectedNode.visitWithOwner(renderer, parentTransform, parentFlags);
    } else {
        Layer::visit(renderer, parentTransform, parentFlags);
    }
}

// Runs while the renderer executes its queue, so the scissor state and the capture flag are those
// of that moment, not of the visit. The previous state must be saved before the box is computed,
// because clipBoxOnScreen reads it.
void RKLayer::beginClip() {
    engine::Renderer* renderer = engine::Renderer::getInstance();
    const engine::ScissorState before = renderer->getScissorState();
    _scissorWasOn = before.enabled;
    if (_scissorWasOn) {
        _previousScissorBox = before.box;
    }
    Rect box;
    if (RKUtils::s_isCaptureScreen) {
        box = clipBoxInCapture();
    } else {
        box = clipBoxOnScreen();
        // Set on screen only, after the overlap with an outer clip, so a capture inherits that
        // overlap and needs an earlier on-screen draw to have a box.
        _lastClipBox = box;
    }
    renderer->setScissorState({true, toPixels(box)});
}

// Goes from node or parent space to world, then to window pixels. With the viewport at (0, 60) and
// scale 2, a world box at (10, 20) sized 100x50 becomes (20, 100) sized 200x100. A rotated layer
// clips to the bounding box, which is larger than its rectangle. An outer scissor can only narrow
// the result, so nested clips never widen.
Rect RKLayer::clipBoxOnScreen() const {
    engine::Mat4 toWorld;
    if (!_clipInParentSpace) {
        toWorld = getNodeToWorldTransform();
    } else if (getParent()) {
        toWorld = getParent()->getNodeToWorldTransform();
    }
    const Rect world = boundingBoxThrough(toWorld, _clipRect);
    const engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
    const Rect& viewport = view->getViewPortRect();
    const float scaleX = view->getScaleX();
    const float scaleY = view->getScaleY();
    const Rect box{viewport.origin.x + scaleX * world.origin.x, viewport.origin.y + scaleY * world.origin.y,
                   world.size.width * scaleX, world.size.height * scaleY};
    return _scissorWasOn ? intersection(box, fromPixels(_previousScissorBox)) : box;
}

// Undoes the screen mapping: with the viewport at (0, 60) and scale 2, the box (20, 100) sized
// 200x100 becomes (20, 40), then (10, 20) sized 100x50. A frame-size capture skips the division
// and stays in pixels. The capture offset is added last, in the units of the result.
Rect RKLayer::clipBoxInCapture() const {
    const engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
    Rect box = _lastClipBox;
    box.origin = box.origin - view->getViewPortRect().origin;
    if (!RKUtils::s_isCaptureScreenFrameSize) {
        box = {box.origin.x / view->getScaleX(), box.origin.y / view->getScaleY(), box.size.width / view->getScaleX(),
               box.size.height / view->getScaleY()};
    }
    box.origin = box.origin + RKUtils::s_isCaptureScreenOffset;
    return box;
}

void RKLayer::endClip() {
    engine::Director::getInstance()->setViewport();
    engine::Renderer* renderer = engine::Renderer::getInstance();
    // When no scissor was on before, the test is switched off and the current box handed back
    // unchanged.
    renderer->setScissorState({_scissorWasOn, _scissorWasOn ? _previousScissorBox : renderer->getScissorState().box});
}

// ---- content rectangles

void RKLayer::initContentRectInWorldEdge(float* /*minX*/, float* /*minY*/, float* /*maxX*/, float* /*maxY*/) {}

// Joins the world rectangles of the framework children, hidden ones included: x spans 10..30 and
// 25..60 give x 10 and width 50. A layer without children answers its own rectangle before the
// edge hook is asked.
Rect RKLayer::getContentRectInWorld() {
    if (getChildrenCount() == 0) {
        return getSelfRectInWorld();
    }
    constexpr float kLow = std::numeric_limits<float>::lowest();
    constexpr float kHigh = std::numeric_limits<float>::max();
    float minX = kHigh, minY = kHigh, maxX = kLow, maxY = kLow;
    initContentRectInWorldEdge(&minX, &minY, &maxX, &maxY);
    // An edge moved off its starting value means an override supplied bounds, which count even if
    // no framework child follows.
    bool measured = minX != kHigh || minY != kHigh || maxX != kLow || maxY != kLow;
    forEachFrameworkChild(this, [&](RKBase* child) {
        const Rect r = child->getContentRectInWorld();
        minX = std::min(minX, r.getMinX());
        minY = std::min(minY, r.getMinY());
        maxX = std::max(maxX, r.getMaxX());
        maxY = std::max(maxY, r.getMaxY());
        measured = true;
    });
    // With nothing measured the edges still hold their extreme starting values, and subtracting
    // them would give a meaningless size.
    if (!measured) {
        return getSelfRectInWorld();
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

// The world box is already axis-aligned, so under rotation the box brought back to node space can
// be larger than the content.
Rect RKLayer::getContentRectInNode() { return boundingBoxThrough(getWorldToNodeTransform(), getContentRectInWorld()); }

engine::Size RKLayer::getContentScaleSize() { return getContentRectInWorld().size; }

Rect RKLayer::getSelfRectInWorld() { return RKUtils::calculateAABBInWorld(this); }

Rect RKLayer::getSelfRectInNode() { return {0, 0, getContentSize().width, getContentSize().height}; }

// ---- images of the children

void RKLayer::spriteTexture(bool load, bool async) {
    setVisible(load);
    forEachFrameworkChild(this, [&](RKBase* child) {
        if (load) {
            child->loadSpriteTexture(async);
        } else {
            child->unloadSpriteTexture();
        }
    });
}

void RKLayer::loadSpriteTexture(bool async) { spriteTexture(true, async); }

void RKLayer::unloadSpriteTexture() { spriteTexture(false, true); }

void RKLayer::loadSpriteTextureAddSuffix(const std::string& suffix, const std::string& secondString, bool async) {
    forEachFrameworkChild(this, [&](RKBase* child) { child->loadSpriteTextureAddSuffix(suffix, secondString, async); });
}

void RKLayer::loadSpriteTextureRemoveSuffix(const std::string& suffix, bool async) {
    forEachFrameworkChild(this, [&](RKBase* child) { child->loadSpriteTextureRemoveSuffix(suffix, async); });
}

// ---- cloning

RKBase* RKLayer::clone(bool withTouch, bool deep) {
    auto* copy = new RKLayer();
    if (!copy->init()) {
        // Plain delete is right here, as the copy has not yet been handed to autorelease.
        delete copy;
        return nullptr;
    }
    copy->autorelease();
    copy->setContentSize(getContentSize());
    copy->setIgnoreAnchorPointForPosition(isIgnoreAnchorPointForPosition());
    copyProperties(this, copy, withTouch);
    copy->setOpacity(getOpacity());
    copy->setColor(getColor());
    // Protected children are cloned into the copy's protected node and ordinary ones into the copy
    // itself, so the two groups stay apart.
    if (_protectedNode.has()) {
        cloneSubNodes(_protectedNode.get(), copy->getProtectedNode(), withTouch, deep);
    }
    cloneSubNodes(this, copy, withTouch, deep);
    return copy;
}

// ---- engine steps

void RKLayer::onEnter() {
    doOnEnter();
    Layer::onEnter();
    _protectedNode.onEnter();
}

void RKLayer::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    _protectedNode.onEnterTransitionDidFinish();
}

void RKLayer::onExitTransitionDidStart() {
    Layer::onExitTransitionDidStart();
    _protectedNode.onExitTransitionDidStart();
}

void RKLayer::onExit() {
    doOnExit();
    Layer::onExit();
    _protectedNode.onExit();
}

void RKLayer::cleanup() {
    Layer::cleanup();
    _protectedNode.cleanup();
}

void RKLayer::updateDisplayedOpacity(std::uint8_t parentOpacity) {
    Layer::updateDisplayedOpacity(parentOpacity);
    // The layer's value must be updated first, because the protected node takes the layer's
    // displayed opacity as its parent value, not the one passed in. Colour works the same way.
    _protectedNode.updateDisplayedOpacity(getDisplayedOpacity());
}

void RKLayer::updateDisplayedColor(const engine::Color3B& parentColor) {
    Layer::updateDisplayedColor(parentColor);
    _protectedNode.updateDisplayedColor(getDisplayedColor());
}

// Only switching off is passed on at once; while cascading is on, the protected node gets its
// values through updateDisplayedOpacity.
void RKLayer::setCascadeOpacityEnabled(bool enabled) {
    Layer::setCascadeOpacityEnabled(enabled);
    if (!enabled) {
        _protectedNode.cascadeOpacityDisabled();
    }
}

void RKLayer::setCascadeColorEnabled(bool enabled) {
    Layer::setCascadeColorEnabled(enabled);
    if (!enabled) {
        _protectedNode.cascadeColorDisabled();
    }
}

void RKLayer::setCameraMask(unsigned short mask, bool applyChildren) {
    Layer::setCameraMask(mask, applyChildren);
    _protectedNode.setCameraMask(mask, applyChildren);
}
