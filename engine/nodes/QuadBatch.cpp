/*
 * Turns texture rectangles into vertex quads and submits them to the renderer as one command.
 * Texture coordinates are worked out from the texture's size when a quad is added, so the texture
 * must be set first and the quads rebuilt when it changes. Colours can be rewritten later without
 * touching positions.
 */
#include "engine/nodes/QuadBatch.h"

#include "engine/render/GLProgram.h"
#include "engine/render/GLProgramState.h"
#include "engine/render/Renderer.h"

namespace engine {

BlendFunc QuadBatch::defaultBlendFor(const Texture2D* texture) {
    return texture && !texture->hasPremultipliedAlpha() ? BlendFunc::ALPHA_NON_PREMULTIPLIED
                                                        : BlendFunc::ALPHA_PREMULTIPLIED;
}

void QuadBatch::addQuad(const Rect& dest, const Rect& source, const Color4B& color) {
    float width = _texture ? static_cast<float>(_texture->getPixelsWide()) : 1.0f;
    float height = _texture ? static_cast<float>(_texture->getPixelsHigh()) : 1.0f;
    // Pixels become fractions of the texture: 64 to 128 in a 256 wide one gives 0.25 to 0.5.
    // Source y counts down while dest y counts up, so the bottom vertices take the larger v.
    float left = source.getMinX() / width, right = source.getMaxX() / width;
    float top = source.getMinY() / height, bottom = source.getMaxY() / height;
    V3F_C4B_T2F_Quad quad;
    quad.bl = {Vec3(dest.getMinX(), dest.getMinY(), 0), color, {left, bottom}};
    quad.br = {Vec3(dest.getMaxX(), dest.getMinY(), 0), color, {right, bottom}};
    quad.tl = {Vec3(dest.getMinX(), dest.getMaxY(), 0), color, {left, top}};
    quad.tr = {Vec3(dest.getMaxX(), dest.getMaxY(), 0), color, {right, top}};
    _quads.push_back(quad);
}

void QuadBatch::setColor(const Color4B& color) {
    for (auto& quad : _quads) {
        quad.bl.colors = quad.br.colors = quad.tl.colors = quad.tr.colors = color;
    }
}

Color4B QuadBatch::vertexColor(const Color3B& color, std::uint8_t opacity) const {
    if (_texture && !_texture->hasPremultipliedAlpha()) {
        return Color4B(color, opacity);
    }
    // The product is taken as int, so it does not wrap at a byte: channel 200 at opacity 128 gives
    // 25600 / 255 = 100.
    auto scale = [opacity](std::uint8_t channel) { return static_cast<std::uint8_t>(channel * opacity / 255); };
    return Color4B(scale(color.r), scale(color.g), scale(color.b), opacity);
}

void QuadBatch::draw(Renderer* renderer, const Mat4& transform, float globalZOrder, GLProgramState* state) {
    if (!_texture || _quads.empty()) {
        return;
    }
    if (!state) {
        state = GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
    }
    _command.init(globalZOrder, _texture.get(), state, _blend, _quads.data(), _quads.size(), transform);
    renderer->addCommand(&_command);
}

} // namespace engine
