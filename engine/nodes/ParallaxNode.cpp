/*
 * Turns the node's absolute position into child positions just before the children are drawn. The
 * placement list stands beside the base class's child list: addChild with a ratio fills both, and
 * removeChild takes a child out of both. visit recomputes positions only when the absolute
 * position differs from the last one used or a child was added.
 */
#include "engine/nodes/ParallaxNode.h"

#include "engine/core/Log.h"

#include <algorithm>

namespace engine {

namespace {

Vec2& visitOffset() {
    static Vec2 offset;
    return offset;
}

} // namespace

ParallaxNode* ParallaxNode::create() {
    auto* node = new ParallaxNode();
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

void ParallaxNode::addChild(Node* child, int localZOrder, const Vec2& ratio, const Vec2& offset) {
    if (!child || child->getParent()) {
        Log::debug("ParallaxNode", "a parallax child must be a node without a parent");
        return;
    }
    _placements.push_back({child, ratio, offset});
    // A provisional position, replaced by placeChildren at the next visit because _placed is
    // cleared below.
    child->setPosition(Vec2(_position.x * ratio.x + offset.x, _position.y * ratio.y + offset.y));
    Node::addChild(child, localZOrder, child->getTag());
    _placed = false;
}

void ParallaxNode::removeChild(Node* child, bool cleanup) {
    // Placements hold plain pointers, so the entry goes before the base call, which may release
    // the child.
    std::erase_if(_placements, [child](const Placement& placement) { return placement.child == child; });
    Node::removeChild(child, cleanup);
}

void ParallaxNode::setVisitOffset(const Vec2& offset) {
    visitOffset() = offset;
}

const Vec2& ParallaxNode::getVisitOffset() {
    return visitOffset();
}

Vec2 ParallaxNode::absolutePosition() const {
    Vec2 position = _position;
    // Only positions are summed; an ancestor's scale or rotation has no part in it.
    for (const Node* ancestor = _parent; ancestor; ancestor = ancestor->getParent()) {
        position += ancestor->getPosition();
    }
    return position;
}

void ParallaxNode::placeChildren(const Vec2& position) {
    for (const Placement& placement : _placements) {
        // With position 100, ratio 0.5 and offset 10, x becomes -100 + 50 + 10 = -40. Under a node
        // at 100 the child shows at 60, having moved half as far as the node.
        placement.child->setPosition(Vec2(-position.x + position.x * placement.ratio.x + placement.offset.x,
                                          -position.y + position.y * placement.ratio.y + placement.offset.y));
    }
    _lastPosition = position;
    _placed = true;
}

void ParallaxNode::visit(Renderer* renderer, const Mat4& parentTransform, std::uint32_t parentFlags) {
    Vec2 position = absolutePosition() + visitOffset();
    if (!_placed || position != _lastPosition) {
        placeChildren(position);
    }
    Node::visit(renderer, parentTransform, parentFlags);
}

} // namespace engine
