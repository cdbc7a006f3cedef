#pragma once

#include "engine/core/Color.h"
#include "engine/core/WeakPtr.h"
#include "engine/nodes/TransitionScene.h"

namespace engine {

class LayerColor;

// Fades the old scene out to a colour over the first half, then the new scene in from it.
class TransitionFade : public TransitionScene {
public:
    static TransitionFade* create(float duration, Scene* inScene, const Color3B& color = Color3B::BLACK);
    bool initWithDuration(float duration, Scene* inScene, const Color3B& color);

    void onEnter() override;
    // The colour layer's opacity now (0 before the start).
    std::uint8_t getFadeOpacity() const;

protected:
    TransitionFade() = default;
    void onProgress(float progress) override;

    Color3B _color;
    WeakPtr<LayerColor> _layer;
};

} // namespace engine
