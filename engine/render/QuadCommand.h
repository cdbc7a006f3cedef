#pragma once

#include "engine/core/Color.h"
#include "engine/core/Mat4.h"
#include "engine/render/RenderCommand.h"
#include "engine/render/Vertex.h"

#include <cstddef>

namespace engine {

class GLProgramState;
class Texture2D;

// Textured quads in node space with the transform that takes them to world space. Consecutive quad
// commands with the same texture, program state and blend function are drawn in one call.
class QuadCommand : public RenderCommand {
public:
    QuadCommand() : RenderCommand(Type::QUAD) {}

    // The quads are read when the command is added to the renderer, not later.
    void init(float globalZOrder, Texture2D* texture, GLProgramState* state, const BlendFunc& blend,
              const V3F_C4B_T2F_Quad* quads, std::size_t quadCount, const Mat4& modelView);

    Texture2D* getTexture() const { return _texture; }
    GLProgramState* getGLProgramState() const { return _state; }
    const BlendFunc& getBlendFunc() const { return _blend; }
    const V3F_C4B_T2F_Quad* getQuads() const { return _quads; }
    std::size_t getQuadCount() const { return _quadCount; }
    const Mat4& getModelView() const { return _modelView; }

private:
    Texture2D* _texture = nullptr;
    GLProgramState* _state = nullptr;
    BlendFunc _blend = BlendFunc::ALPHA_PREMULTIPLIED;
    const V3F_C4B_T2F_Quad* _quads = nullptr;
    std::size_t _quadCount = 0;
    Mat4 _modelView;
};

} // namespace engine
