/*
 * Forwards the owner's stage steps, displayed values and camera mask to one lazily made node, and
 * runs the owner's visit with that node slotted in. The node is not in the owner's child list, so
 * nothing here reaches it unless the owner calls these methods. Stage steps are guarded by the
 * node's own running state, which lets get() enter it early without a second enter later.
 */
#include "framework/nodes/RKProtectedNode.h"

#include "engine/render/Renderer.h"

using engine::Node;

Node* RKProtectedNode::get() {
    if (!_node) {
        _node = Node::create();
        _node->setCascadeColorEnabled(true);
        _node->setCascadeOpacityEnabled(true);
        _node->updateDisplayedOpacity(_owner->getDisplayedOpacity());
        _node->updateDisplayedColor(_owner->getDisplayedColor());
        // The mask is copied once here; later changes of the owner's mask arrive through
        // setCameraMask.
        _node->setCameraMask(_owner->getCameraMask(), true);
        if (_owner->isRunning()) {
            _node->onEnter();
        }
    }
    return _node.get();
}

void RKProtectedNode::onEnter() {
    // The owner may already count as running when get() makes the node, which enters it there;
    // this check stops a second enter.
    if (_node && !_node->isRunning()) {
        _node->onEnter();
    }
}

void RKProtectedNode::onEnterTransitionDidFinish() {
    if (_node && _node->isRunning()) {
        _node->onEnterTransitionDidFinish();
    }
}

void RKProtectedNode::onExitTransitionDidStart() {
    if (_node && _node->isRunning()) {
        _node->onExitTransitionDidStart();
    }
}

void RKProtectedNode::onExit() {
    if (_node && _node->isRunning()) {
        _node->onExit();
    }
}

void RKProtectedNode::cleanup() {
    if (_node) {
        _node->cleanup();
    }
}

void RKProtectedNode::updateDisplayedOpacity(std::uint8_t opacity) {
    if (_node) {
        _node->updateDisplayedOpacity(opacity);
    }
}

void RKProtectedNode::updateDisplayedColor(const engine::Color3B& color) {
    if (_node) {
        _node->updateDisplayedColor(color);
    }
}

// Full opacity from above leaves the node's own opacity unscaled.
void RKProtectedNode::cascadeOpacityDisabled() { updateDisplayedOpacity(255); }

void RKProtectedNode::cascadeColorDisabled() { updateDisplayedColor(engine::Color3B::WHITE); }

void RKProtectedNode::setCameraMask(unsigned short mask, bool applyChildren) {
    if (_node) {
        _node->setCameraMask(mask, applyChildren);
    }
}

void RKProtectedNode::visitWithOwner(engine::Renderer* renderer, const engine::Mat4& parentTransform,
                                     std::uint32_t parentFlags) {
    if (!_owner->isVisible() || !_owner->isVisitableByVisitingCamera()) {
        return;
    }
    const std::uint32_t flags = _owner->processParentFlags(parentTransform, parentFlags);
    const engine::Mat4 modelView = _owner->getModelViewTransform();
    if (renderer) {
        renderer->pushMatrix(engine::MatrixStackType::MODELVIEW);
        renderer->loadMatrix(engine::MatrixStackType::MODELVIEW, modelView);
    }
    // Sorting comes before the copy, since the loops below split the list at the first child with
    // z of 0 or more.
    _owner->sortAllChildren();
    // A child's visit may remove children: the loop holds its own references.
    const engine::Vector<Node> children = _owner->getChildren();
    // Shared by both loops: with z orders -2, -1, 0 and 5 the first stops at 2 and the second goes
    // on from there.
    std::size_t i = 0;
    for (; i < children.size() && children.at(i)->getLocalZOrder() < 0; ++i) {
        _owner->visitChild(children.at(i), renderer, flags);
    }
    _owner->draw(renderer, modelView, flags);
    // Kept for the visit: the owner's drawing may drop it.
    if (const engine::RefPtr<Node> node = _node) {
        node->visit(renderer, modelView, flags);
    }
    for (; i < children.size(); ++i) {
        _owner->visitChild(children.at(i), renderer, flags);
    }
    if (renderer) {
        renderer->popMatrix(engine::MatrixStackType::MODELVIEW);
    }
}
