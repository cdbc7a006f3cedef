#pragma once

#include "engine/core/RefPtr.h"
#include "engine/nodes/Layer.h"
#include "engine/render/CustomCommand.h"
#include "engine/render/Renderer.h"
#include "framework/nodes/RKBase.h"
#include "framework/nodes/RKProtectedNode.h"

#include <cstdint>
#include <string>

// The framework's layer: an engine layer with the touch protocol of RKBase, the base of scenes,
// dialogs, lists and layouts. It can clip its drawing to a rectangle (with the scissor test; inside a
// screen capture at the place it last had on screen), own a protected node drawn with it but not
// among its children, measure its content as the union of its framework children (its hit area), pass
// image loads and suffix swaps on to its children, and clone itself. Main thread only.
class RKLayer : public engine::Layer, public RKBase {
public:
    ~RKLayer() override;

    // Turns clipping on; the rectangle is in the parent's space (world space without a parent) or in
    // the layer's own.
    void setClipArea(const engine::Rect& rect, bool inParentSpace);
    void setClipEnabled(bool on) { _clipEnabled = on; }
    bool isClipAreaEnabled() const { return _clipEnabled; }

    bool hasProtectedNode() const { return _protectedNode.has(); }
    engine::Node* getProtectedNode() { return _protectedNode.get(); }

    // Called with the four edges before the children are measured; a subclass may widen them. An edge
    // moved here counts as measured content.
    virtual void initContentRectInWorldEdge(float* minX, float* minY, float* maxX, float* maxY);
    // Shows (load) or hides the layer, and loads or unloads the images of its framework children.
    void spriteTexture(bool load, bool async);
    void loadSpriteTexture(bool async) override;
    void unloadSpriteTexture() override;
    engine::Size getContentScaleSize() override;
    // The union of the framework children's world rectangles; the layer's own without any.
    engine::Rect getContentRectInWorld() override;
    engine::Rect getContentRectInNode() override;
    virtual engine::Rect getSelfRectInWorld();
    virtual engine::Rect getSelfRectInNode();
    RKBase* clone(bool withTouch, bool deep) override;
    void loadSpriteTextureAddSuffix(const std::string& suffix, const std::string& secondString, bool async) override;
    void loadSpriteTextureRemoveSuffix(const std::string& suffix, bool async) override;

    // ---- engine steps, forwarded to the protected node
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void cleanup() override;
    using engine::Node::visit;
    void visit(engine::Renderer* renderer, const engine::Mat4& parentTransform, std::uint32_t parentFlags) override;
    void updateDisplayedOpacity(std::uint8_t parentOpacity) override;
    void updateDisplayedColor(const engine::Color3B& parentColor) override;
    void setCascadeOpacityEnabled(bool enabled) override;
    void setCascadeColorEnabled(bool enabled) override;
    void setCameraMask(unsigned short mask, bool applyChildren = true) override;

protected:
    RKLayer();

    int instanceType() const override { return INSTANCE_LAYER; }

private:
    void visitLayer(engine::Renderer* renderer, const engine::Mat4& parentTransform, std::uint32_t parentFlags);
    // Run by the renderer around the layer's drawing.
    void beginClip();
    void endClip();
    // The clip rectangle in window pixels, within the enclosing scissor box.
    engine::Rect clipBoxOnScreen() const;
    // The last on-screen clip box placed in the capture's render texture.
    engine::Rect clipBoxInCapture() const;

    bool _clipEnabled = false;
    engine::Rect _clipRect;
    bool _clipInParentSpace = false;
    engine::Rect _lastClipBox;
    bool _scissorWasOn = false;
    engine::PixelRect _previousScissorBox;
    RKProtectedNode _protectedNode;
};
