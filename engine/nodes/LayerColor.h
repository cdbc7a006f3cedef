#pragma once

#include "engine/core/Color.h"
#include "engine/core/Vec3.h"
#include "engine/nodes/Layer.h"
#include "engine/render/CustomCommand.h"

namespace engine {

// A layer filled with one colour; its alpha is the node's opacity.
class LayerColor : public Layer {
public:
    // Transparent black of the stage size.
    static LayerColor* create();
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);

    bool init() override;
    bool initWithColor(const Color4B& color);
    bool initWithColor(const Color4B& color, float width, float height);

    void setContentSize(const Size& size) override;
    void changeWidth(float width);
    void changeHeight(float height);
    void changeWidthAndHeight(float width, float height);

    void setBlendFunc(const BlendFunc& blendFunc) { _blendFunc = blendFunc; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }

    void draw(Renderer* renderer, const Mat4& transform, std::uint32_t flags) override;

    // Corners in node space and their colours: bottom left, bottom right, top left, top right.
    const Vec3* getSquareVertices() const { return _squareVertices; }
    const Color4F* getSquareColors() const { return _squareColors; }

protected:
    LayerColor() = default;
    void updateColor() override;

    Vec3 _squareVertices[4];
    Color4F _squareColors[4];
    BlendFunc _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    CustomCommand _customCommand;
};

} // namespace engine
