#pragma once

#include "framework/nodes/RKSprite.h"

#include <cstdint>
#include <string>

// A framework sprite drawn under a GL blend equation of its choice: add (the default), subtract
// (source - destination) or reverse subtract (destination - source), each after the blend factors.
// Its visit brackets the sprite and its children with two custom commands: the first sets the
// equation, the second puts add back, so whatever is drawn after the sprite adds again. The commands
// keep the sprite alive until they have run. Main thread only.
class RKSpriteBlendEquation : public RKSprite {
public:
    enum BlendMode : int { BLEND_ADD = 0, BLEND_SUBTRACT = 1, BLEND_REVERSE_SUBTRACT = 2 };

    // The image loaded with premultiplied alpha; null when it cannot be loaded.
    static RKSpriteBlendEquation* create(const std::string& file);

    // ---- the equation
    void setBlendGlFuncAdd() { _blendMode = BLEND_ADD; }
    void setBlendGlFuncSubtract() { _blendMode = BLEND_SUBTRACT; }
    void setBlendGlFuncReverseSutract() { _blendMode = BLEND_REVERSE_SUBTRACT; }
    int getBlendMode() const { return _blendMode; }

    // ---- run by the commands around the visit, when the renderer reaches them
    virtual void onBeforeVisitScissor();
    virtual void onAfterVisitScissor();

    using engine::Node::visit;
    void visit(engine::Renderer* renderer, const engine::Mat4& parentTransform, std::uint32_t parentFlags) override;

protected:
    RKSpriteBlendEquation() = default;

private:
    int _blendMode = BLEND_ADD;
};
