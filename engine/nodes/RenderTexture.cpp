/*
 * Redirects drawing into a texture through a framebuffer and shows the result with a sprite.
 * Opening a pass pushes an identity model-view matrix and a fresh render queue, and end pops both;
 * the framebuffer, viewport and projection are switched by runBegin and put back by runEnd. These
 * two run either directly or as the first and last commands of the pass's queue, depending on the
 * mode. The node remembers a single open pass, so a begin needs its end before the next begin.
 */
#include "engine/nodes/RenderTexture.h"

#include "engine/core/Log.h"
#include "engine/render/CustomCommand.h"
#include "engine/render/GLState.h"
#include "engine/render/GroupCommand.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"

#include <GLES2/gl2ext.h>

#include <cstring>
#include <limits>
#include <utility>
#include <vector>

namespace engine {

namespace {

constexpr const char* kTag = "RenderTexture";

bool hasStencil(GLenum format) { return format == GL_DEPTH24_STENCIL8_OES; }

bool isDepthStencilFormat(GLenum format) {
    return format == 0 || format == GL_DEPTH_COMPONENT16 || format == GL_DEPTH_COMPONENT24_OES ||
           hasStencil(format);
}

} // namespace

RenderTexture* RenderTexture::create(int width, int height, Texture2D::PixelFormat format, GLenum depthStencilFormat) {
    auto* texture = new RenderTexture();
    if (!texture->initWithWidthAndHeight(width, height, format, depthStencilFormat)) {
        delete texture;
        return nullptr;
    }
    texture->autorelease();
    return texture;
}

RenderTexture::~RenderTexture() { releaseGL(); }

void RenderTexture::releaseGL() {
    if (!GLState::isMainThread()) {
        return;
    }
    if (_framebuffer != 0) {
        glDeleteFramebuffers(1, &_framebuffer);
        _framebuffer = 0;
    }
    if (_depthStencil != 0) {
        glDeleteRenderbuffers(1, &_depthStencil);
        _depthStencil = 0;
    }
}

bool RenderTexture::initWithWidthAndHeight(int width, int height, Texture2D::PixelFormat format,
                                           GLenum depthStencilFormat) {
    if (!Node::init() || !isDepthStencilFormat(depthStencilFormat)) {
        Log::debugf(kTag, "depth/stencil format 0x%x is not one of the supported ones", depthStencilFormat);
        return false;
    }
    _texture = RefPtr<Texture2D>::adopt(new Texture2D());
    if (!_texture->initWithData(nullptr, format, width, height)) {
        return false;
    }
    // Passes draw with premultiplying blend functions: what they leave is premultiplied.
    _texture->setPremultipliedAlpha(true);
    _depthStencilFormat = depthStencilFormat;
    glGenFramebuffers(1, &_framebuffer);
    if (_depthStencilFormat != 0) {
        glGenRenderbuffers(1, &_depthStencil);
    }
    // On failure the GL names made above stay in their fields, and the destructor that create
    // triggers releases them.
    if (!attach()) {
        return false;
    }
    _sprite = Sprite::createWithTexture(_texture.get());
    _sprite->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    // GL keeps the bottom row first; the texture's first row is at the bottom of the picture.
    _sprite->setFlippedY(true);
    _sprite->setBlendFunc(BlendFunc::ALPHA_PREMULTIPLIED);
    setContentSize(_texture->getContentSize());
    // A new texture starts transparent, not with whatever memory held.
    bool queued = _queued;
    // The immediate mode makes this clear run now instead of with the next render; the caller's
    // mode is put back afterwards.
    _queued = false;
    clear(0, 0, 0, 0);
    _queued = queued;
    return true;
}

// Returns early while the texture's storage generation is the one last attached. A failed attempt
// leaves _attached false, so the next call tries again. The framebuffer binding found on entry is
// restored, which lets this run while another target is bound.
bool RenderTexture::attach() {
    if (_attached && _attachedGeneration == _texture->getStorageGeneration()) {
        return true;
    }
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _texture->getName(), 0);
    if (_depthStencil != 0) {
        glBindRenderbuffer(GL_RENDERBUFFER, _depthStencil);
        glRenderbufferStorage(GL_RENDERBUFFER, _depthStencilFormat, _texture->getPixelsWide(),
                              _texture->getPixelsHigh());
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _depthStencil);
        // The packed format serves both attachment points from one renderbuffer; a depth-only
        // format fills just the first.
        if (hasStencil(_depthStencilFormat)) {
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, _depthStencil);
        }
    }
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    _attached = status == GL_FRAMEBUFFER_COMPLETE;
    _attachedGeneration = _texture->getStorageGeneration();
    if (!_attached) {
        Log::debugf(kTag, "framebuffer incomplete (0x%x)", status);
    }
    return _attached;
}

// The default request has an empty mask, so runBegin skips glClear and the pass draws over what
// the texture already holds.
void RenderTexture::begin() { beginPass(ClearRequest{}); }

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    beginPass({GL_COLOR_BUFFER_BIT, r, g, b, a, 1, 0});
}

void RenderTexture::beginWithClear(float r, float g, float b, float a, float depth) {
    beginPass({GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, r, g, b, a, depth, 0});
}

void RenderTexture::beginWithClear(float r, float g, float b, float a, float depth, int stencil) {
    beginPass({GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT, r, g, b, a, depth, stencil});
}

void RenderTexture::clear(float r, float g, float b, float a) {
    beginWithClear(r, g, b, a);
    end();
}

// The identity matrix keeps the transform of whatever is being visited out of the pass, and the
// pushed group collects the commands issued until end.
void RenderTexture::beginPass(const ClearRequest& clear) {
    Renderer* renderer = Renderer::getInstance();
    renderer->pushMatrix(MatrixStackType::MODELVIEW);
    renderer->loadIdentityMatrix(MatrixStackType::MODELVIEW);
    _renderQueueId = renderer->createRenderQueue();
    renderer->pushGroup(_renderQueueId);
    // Remembered because setRenderQueueMode may be called before end, which must close the pass
    // the way it was opened.
    _beganImmediately = !_queued;
    if (_beganImmediately) {
        // Bound now, so that GL drawn straight between begin and end lands in the texture.
        runBegin(clear);
        return;
    }
    // The pass holds the node: it may be released before a queued pass runs.
    RefPtr<RenderTexture> self(this);
    CustomCommand command;
    // Ordered before and after everything in the group, whatever global z the pass's nodes have.
    command.init(-std::numeric_limits<float>::infinity(), [self, clear] { self->runBegin(clear); });
    renderer->addCommand(&command);
}

void RenderTexture::end() {
    if (_renderQueueId < 0) {
        Log::debug(kTag, "end without begin");
        return;
    }
    Renderer* renderer = Renderer::getInstance();
    // Leaving -1 behind marks the pass as closed, so a second end only logs.
    int queue = std::exchange(_renderQueueId, -1);
    if (std::exchange(_beganImmediately, false)) {
        renderer->popGroup();
        renderer->popMatrix(MatrixStackType::MODELVIEW);
        // The queue is drawn while the texture's framebuffer is still bound; after runEnd it would
        // land in the previous target.
        renderer->renderQueue(queue);
        runEnd();
        return;
    }
    RefPtr<RenderTexture> self(this);
    CustomCommand command;
    // Added before popGroup, so that it lands in the pass's own queue along with the begin
    // command.
    command.init(std::numeric_limits<float>::infinity(), [self] { self->runEnd(); });
    renderer->addCommand(&command);
    renderer->popGroup();
    renderer->popMatrix(MatrixStackType::MODELVIEW);
    // The pass becomes one command in the surrounding queue, placed by the node's global z. If the
    // mode was switched to immediate since begin, the queue is rendered here instead, and its own
    // first and last commands switch the target.
    if (_queued) {
        GroupCommand group;
        group.init(getGlobalZOrder(), queue);
        renderer->addCommand(&group);
    } else {
        renderer->renderQueue(queue);
    }
}

void RenderTexture::runBegin(const ClearRequest& clear) {
    Renderer* renderer = Renderer::getInstance();
    // A queued pass runs later than begin, and the texture's storage may have been replaced in
    // between.
    attach();
    int width = _texture->getPixelsWide();
    int height = _texture->getPixelsHigh();
    renderer->pushFramebuffer(_framebuffer);
    renderer->pushViewport({0, 0, width, height});
    renderer->pushMatrix(MatrixStackType::PROJECTION);
    // For a 256 by 128 texture, x runs from 0 to 256 and y from 0 to 128, which gives one unit per
    // texel.
    renderer->loadMatrix(MatrixStackType::PROJECTION, Mat4::orthographic(0, static_cast<float>(width), 0,
                                                                        static_cast<float>(height), -1024, 1024));
    if (clear.mask != 0) {
        glClearColor(clear.r, clear.g, clear.b, clear.a);
        glClearDepthf(clear.depth);
        glClearStencil(clear.stencil);
        glClear(clear.mask);
    }
}

void RenderTexture::runEnd() {
    Renderer* renderer = Renderer::getInstance();
    // Undone in the reverse order of runBegin; the model-view matrix is left to end, which pops it
    // itself.
    renderer->popMatrix(MatrixStackType::PROJECTION);
    renderer->popViewport();
    renderer->popFramebuffer();
}

bool RenderTexture::readToImage(Image* image, bool flipImage) {
    if (!image || !attach()) {
        return false;
    }
    int width = _texture->getPixelsWide();
    int height = _texture->getPixelsHigh();
    // Pixels are read as four-byte RGBA whatever the texture's own format, so a row is already a
    // multiple of the pack alignment set below and GL adds no padding.
    std::size_t stride = static_cast<std::size_t>(width) * 4;
    std::vector<unsigned char> pixels(stride * static_cast<std::size_t>(height));
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    if (flipImage) {
        std::vector<unsigned char> row(stride);
        // Rows are swapped from both ends inwards: with height 5, rows 0 and 4, then 1 and 3,
        // while row 2 stays.
        for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
            unsigned char* a = &pixels[stride * static_cast<std::size_t>(top)];
            unsigned char* b = &pixels[stride * static_cast<std::size_t>(bottom)];
            std::memcpy(row.data(), a, stride);
            std::memcpy(a, b, stride);
            std::memcpy(b, row.data(), stride);
        }
    }
    return image->initWithRawData(pixels.data(), width, height, _texture->hasPremultipliedAlpha());
}

Image* RenderTexture::newImage(bool flipImage) {
    Image* image = Image::create();
    return readToImage(image, flipImage) ? image : nullptr;
}

void RenderTexture::visit(Renderer* renderer, const Mat4& parentTransform, std::uint32_t parentFlags) {
    if (!isVisible()) {
        return;
    }
    std::uint32_t flags = processParentFlags(parentTransform, parentFlags);
    // The sprite is drawn by hand here, so the node's colour and opacity have to be passed on to
    // it. It is visited before the children, whatever their local z.
    _sprite->setOpacity(getDisplayedOpacity());
    _sprite->setColor(getDisplayedColor());
    _sprite->visit(renderer, getModelViewTransform(), flags);
    sortAllChildren();
    // The loop runs over a copy, so a child's visit that adds or removes children does not disturb
    // the iteration.
    Vector<Node> children = getChildren();
    for (Node* child : children) {
        visitChild(child, renderer, flags);
    }
}

} // namespace engine
