#pragma once

#include "engine/core/Color.h"
#include "engine/core/Mat4.h"
#include "engine/core/RefPtr.h"
#include "engine/nodes/Node.h"

#include <cstdint>

namespace engine {
class Renderer;
}

// The extra node that a framework layer or sprite can own without it being one of its children. It is
// made on first request, drawn between the owner's own picture (with its negative-z children) and its
// other children, and follows the owner's stage steps, displayed colour and opacity. The owner's node
// class forwards its steps here; each forward does nothing while no protected node exists.
class RKProtectedNode {
public:
    explicit RKProtectedNode(engine::Node* owner) : _owner(owner) {}
    RKProtectedNode(const RKProtectedNode&) = delete;
    RKProtectedNode& operator=(const RKProtectedNode&) = delete;

    bool has() const { return _node != nullptr; }
    // Made with cascade colour and opacity on, starting from the owner's displayed colour and opacity;
    // one made while the owner is on the stage enters it at once.
    engine::Node* get();

    void onEnter();
    void onEnterTransitionDidFinish();
    void onExitTransitionDidStart();
    void onExit();
    void cleanup();
    // The owner's displayed values, whether or not the owner cascades them to its children.
    void updateDisplayedOpacity(std::uint8_t opacity);
    void updateDisplayedColor(const engine::Color3B& color);
    // The owner stopped cascading: the protected node shows its own values again.
    void cascadeOpacityDisabled();
    void cascadeColorDisabled();
    void setCameraMask(unsigned short mask, bool applyChildren);

    // The owner's whole visit with the protected node drawn right above the owner's picture. Nothing
    // is drawn when the owner is invisible or not seen by the camera being drawn.
    void visitWithOwner(engine::Renderer* renderer, const engine::Mat4& parentTransform, std::uint32_t parentFlags);

private:
    engine::Node* _owner;
    engine::RefPtr<engine::Node> _node;
};
