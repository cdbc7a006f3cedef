/*
 * Gives the four corners of a colour layer different colours, and GL blends between them across
 * the rectangle. Each setter stores its value and calls updateColor(), which refills the corner
 * colours that the inherited draw() copies. The node's opacity scales the start and end opacities.
 */
#include "engine/nodes/LayerGradient.h"

#include "engine/nodes/Scene.h"

#include <cmath>

namespace engine {

LayerGradient* LayerGradient::create() {
    auto* layer = new LayerGradient();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

LayerGradient* LayerGradient::create(const Color4B& start, const Color4B& end) { return create(start, end, Vec2{0, -1}); }

LayerGradient* LayerGradient::create(const Color4B& start, const Color4B& end, const Vec2& along) {
    auto* layer = new LayerGradient();
    if (!layer->initWithColor(start, end, along)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool LayerGradient::init() { return initWithColor(Color4B::BLACK, Color4B::BLACK, Vec2{0, -1}); }

bool LayerGradient::initWithColor(const Color4B& start, const Color4B& end, const Vec2& along) {
    _startColor = Color3B(start.r, start.g, start.b);
    _endColor = Color3B(end.r, end.g, end.b);
    _startOpacity = start.a;
    _endOpacity = end.a;
    _alongVector = along;
    const Size& stage = Scene::getStageSize();
    // The gradient fields are set before this call because it runs updateColor(), which reads
    // them. The alpha passed is 255 since _startOpacity is already a factor there; passing start.a
    // would count it twice, turning 128 into about a quarter instead of a half.
    return LayerColor::initWithColor(Color4B(start.r, start.g, start.b, 255), stage.width, stage.height);
}

void LayerGradient::setStartColor(const Color3B& color) {
    _startColor = color;
    updateColor();
}

void LayerGradient::setEndColor(const Color3B& color) {
    _endColor = color;
    updateColor();
}

void LayerGradient::setStartOpacity(std::uint8_t opacity) {
    _startOpacity = opacity;
    updateColor();
}

void LayerGradient::setEndOpacity(std::uint8_t opacity) {
    _endOpacity = opacity;
    updateColor();
}

void LayerGradient::setVector(const Vec2& along) {
    _alongVector = along;
    updateColor();
}

void LayerGradient::setCompressedInterpolation(bool compressed) {
    _compressedInterpolation = compressed;
    updateColor();
}

void LayerGradient::updateColor() {
    float length = _alongVector.length();
    // A zero vector has no direction and cannot be normalised, so the layer is filled evenly with
    // the node's own colour.
    if (length == 0.0f) {
        LayerColor::updateColor();
        return;
    }
    const float diagonal = std::sqrt(2.0f);
    Vec2 u = _alongVector / length;
    if (_compressedInterpolation) {
        // Stretch the unit vector so its projection onto the square's corners reaches +-diagonal.
        u = u * (diagonal / (std::fabs(u.x) + std::fabs(u.y)));
    }
    const float opacity = static_cast<float>(_displayedOpacity) / 255.0f;
    const Color4F start(_startColor, opacity * static_cast<float>(_startOpacity) / 255.0f);
    const Color4F end(_endColor, opacity * static_cast<float>(_endOpacity) / 255.0f);
    // Corners of the square at (+-1, +-1): bottom left, bottom right, top left, top right. The share of
    // the start colour falls along the vector.
    const Vec2 corners[4] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    for (int i = 0; i < 4; ++i) {
        // Maps a projection of -diagonal to share 1 (start) and +diagonal to 0 (end). For the
        // vector (0, -1), compression makes u (0, -1.414): the top corners project to -1.414 and
        // get share 1, the bottom ones 0. Without it they project to -1 and 1, giving about 0.85
        // and 0.15, so neither pure colour is reached.
        float share = (diagonal - corners[i].dot(u)) / (2.0f * diagonal);
        _squareColors[i] = Color4F(end.r + (start.r - end.r) * share, end.g + (start.g - end.g) * share,
                                   end.b + (start.b - end.b) * share, end.a + (start.a - end.a) * share);
    }
}

} // namespace engine
