#pragma once

#include "engine/core/RefPtr.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Texture2D.h"

#include <GLES2/gl2.h>

#include <cstdint>

namespace engine {

class Image;

// A texture to draw into. Between begin and end, visits draw into the texture: 1 unit = 1 texel,
// origin at the bottom left, so a node visited there (with the identity as its parent transform and
// FLAGS_TRANSFORM_DIRTY) lands by its own node-to-parent transform. In the queued mode (default) the
// pass runs as one group where end was called, with the next render; in the immediate mode begin binds
// the texture at once and end draws what was queued in between, then unbinds. As a node it shows its texture upright through its own sprite, over its content size (the
// texture's size from the node's bottom left).
class RenderTexture : public Node {
public:
    // depthStencilFormat: 0, GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT24_OES or GL_DEPTH24_STENCIL8_OES.
    // Null (and a log line) for a size or format GL refuses.
    static RenderTexture* create(int width, int height,
                                 Texture2D::PixelFormat format = Texture2D::PixelFormat::RGBA8888,
                                 GLenum depthStencilFormat = 0);
    ~RenderTexture() override;
    bool initWithWidthAndHeight(int width, int height, Texture2D::PixelFormat format, GLenum depthStencilFormat);

    void begin();
    void beginWithClear(float r, float g, float b, float a);
    void beginWithClear(float r, float g, float b, float a, float depth);
    void beginWithClear(float r, float g, float b, float a, float depth, int stencil);
    void end();
    // A pass that only clears.
    void clear(float r, float g, float b, float a);

    void setRenderQueueMode(bool queued) { _queued = queued; }
    bool isRenderQueueMode() const { return _queued; }

    // The texture's pixels as they are now (queued passes run with the next render). Flipped: top row
    // first, as images are; unflipped: the texture's own order, which updateWithImage takes back.
    // Null or false when GL cannot read.
    Image* newImage(bool flipImage = true);
    bool readToImage(Image* image, bool flipImage = true);

    Sprite* getSprite() const { return _sprite.get(); }
    Texture2D* getTexture() const { return _texture.get(); }
    void setBlendFunc(const BlendFunc& blend) { _sprite->setBlendFunc(blend); }

    using Node::visit;
    void visit(Renderer* renderer, const Mat4& parentTransform, std::uint32_t parentFlags) override;

protected:
    RenderTexture() = default;

private:
    struct ClearRequest {
        GLbitfield mask = 0;
        float r = 0, g = 0, b = 0, a = 0;
        float depth = 1;
        int stencil = 0;
    };

    void beginPass(const ClearRequest& clear);
    void runBegin(const ClearRequest& clear);
    void runEnd();
    // Attaches the texture (and the depth/stencil storage at its size) when its storage changed.
    bool attach();
    void releaseGL();

    RefPtr<Texture2D> _texture;
    RefPtr<Sprite> _sprite;
    GLuint _framebuffer = 0;
    GLuint _depthStencil = 0;
    GLenum _depthStencilFormat = 0;
    std::uint32_t _attachedGeneration = 0;
    bool _attached = false;
    bool _queued = true;
    // The open pass began in the immediate mode: its target is bound until end.
    bool _beganImmediately = false;
    int _renderQueueId = -1;
};

} // namespace engine
