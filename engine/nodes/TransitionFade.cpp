#include "engine/nodes/TransitionFade.h"

#include "engine/nodes/LayerColor.h"

#include <cmath>

namespace engine {

namespace {
// The children of the transition are drawn over whichever scene it shows.
constexpr int kFadeLayerZ = 1;
} // namespace

TransitionFade* TransitionFade::create(float duration, Scene* inScene, const Color3B& color) {
    auto* transition = new TransitionFade();
    if (!transition->initWithDuration(duration, inScene, color)) {
        delete transition;
        return nullptr;
    }
    transition->autorelease();
    return transition;
}

bool TransitionFade::initWithDuration(float duration, Scene* inScene, const Color3B& color) {
    if (!TransitionScene::initWithDuration(duration, inScene)) {
        return false;
    }
    _color = color;
    return true;
}

void TransitionFade::onEnter() {
    LayerColor* layer = LayerColor::create(Color4B(_color, 0));
    addChild(layer, kFadeLayerZ);
    _layer = layer;
    TransitionScene::onEnter();
}

std::uint8_t TransitionFade::getFadeOpacity() const {
    LayerColor* layer = _layer.get();
    return layer ? layer->getOpacity() : 0;
}

void TransitionFade::onProgress(float progress) {
    // Up to the colour over the first half, back down over the second, the new scene showing.
    _showInScene = progress >= 0.5f;
    float coverage = _showInScene ? 2.0f * (1.0f - progress) : 2.0f * progress;
    if (LayerColor* layer = _layer.get()) {
        layer->setOpacity(static_cast<std::uint8_t>(std::lround(255.0f * coverage)));
    }
}

} // namespace engine
