#pragma once

#include "engine/core/Color.h"
#include "engine/core/Mat4.h"
#include "engine/core/Rect.h"
#include "engine/core/RefPtr.h"
#include "engine/render/QuadCommand.h"
#include "engine/render/Texture2D.h"
#include "engine/render/Vertex.h"

#include <vector>

namespace engine {

class GLProgramState;
class Renderer;

// The textured quads a drawing node keeps in its own space (labels, scale-9 sprites, particles, map
// layers), and the one quad command that queues them each frame.
class QuadBatch {
public:
    void setTexture(Texture2D* texture) { _texture = texture; }
    Texture2D* getTexture() const { return _texture.get(); }
    void setBlendFunc(const BlendFunc& blend) { _blend = blend; }
    const BlendFunc& getBlendFunc() const { return _blend; }
    // The usual blend for the texture: premultiplied or straight alpha.
    static BlendFunc defaultBlendFor(const Texture2D* texture);

    std::vector<V3F_C4B_T2F_Quad>& quads() { return _quads; }
    const std::vector<V3F_C4B_T2F_Quad>& quads() const { return _quads; }
    void clear() { _quads.clear(); }

    // A quad covering dest (node space, y up) showing the texture rectangle source (pixels from the
    // texture's top left).
    void addQuad(const Rect& dest, const Rect& source, const Color4B& color);
    // Every vertex gets the colour.
    void setColor(const Color4B& color);
    // The vertex colour for a displayed colour and opacity: premultiplied for a premultiplied texture.
    Color4B vertexColor(const Color3B& color, std::uint8_t opacity) const;

    // Queues the quads with the node's program state (the default sprite program when null).
    void draw(Renderer* renderer, const Mat4& transform, float globalZOrder, GLProgramState* state);

private:
    RefPtr<Texture2D> _texture;
    BlendFunc _blend = BlendFunc::ALPHA_PREMULTIPLIED;
    std::vector<V3F_C4B_T2F_Quad> _quads;
    QuadCommand _command;
};

} // namespace engine
