#pragma once

#include "engine/nodes/LayerColor.h"

namespace engine {

// A colour layer whose corners blend from a start colour to an end colour along a vector.
class LayerGradient : public LayerColor {
public:
    static LayerGradient* create();
    static LayerGradient* create(const Color4B& start, const Color4B& end);
    // `along` points from the start colour to the end colour; (0, -1), top to bottom, by default.
    static LayerGradient* create(const Color4B& start, const Color4B& end, const Vec2& along);

    bool init() override;
    using LayerColor::initWithColor;
    bool initWithColor(const Color4B& start, const Color4B& end, const Vec2& along);

    void setStartColor(const Color3B& color);
    const Color3B& getStartColor() const { return _startColor; }
    void setEndColor(const Color3B& color);
    const Color3B& getEndColor() const { return _endColor; }
    void setStartOpacity(std::uint8_t opacity);
    std::uint8_t getStartOpacity() const { return _startOpacity; }
    void setEndOpacity(std::uint8_t opacity);
    std::uint8_t getEndOpacity() const { return _endOpacity; }
    void setVector(const Vec2& along);
    const Vec2& getVector() const { return _alongVector; }
    // On: the corners reach the full start and end colours whatever the vector's angle.
    void setCompressedInterpolation(bool compressed);
    bool isCompressedInterpolation() const { return _compressedInterpolation; }

protected:
    LayerGradient() = default;
    void updateColor() override;

    Color3B _startColor = Color3B::BLACK;
    Color3B _endColor = Color3B::BLACK;
    std::uint8_t _startOpacity = 255;
    std::uint8_t _endOpacity = 255;
    Vec2 _alongVector{0, -1};
    bool _compressedInterpolation = true;
};

} // namespace engine
