/*
 * Owns one GL texture name and keeps the recorded size, format and alpha flag in step with what
 * was uploaded. Creation runs from createWithImage through initWithImage and initWithData, which
 * makes the name, sets the filter and calls upload. Later changes go through updateWithData for a
 * rectangle or updateWithImage for the whole picture. Creation is refused off the main thread, but
 * the last reference may go on a worker, so releaseName can postpone the GL deletion.
 */
#include "engine/render/Texture2D.h"

#include "engine/core/Log.h"
#include "engine/render/GLState.h"
#include "engine/render/Image.h"
#include "engine/scheduler/Scheduler.h"

namespace engine {

namespace {

constexpr const char* kTag = "Texture2D";

GLenum glTypeOf(Texture2D::PixelFormat format) {
    return format == Texture2D::PixelFormat::RGBA4444 ? GL_UNSIGNED_SHORT_4_4_4_4 : GL_UNSIGNED_BYTE;
}

} // namespace

Texture2D::Texture2D() = default;

Texture2D::~Texture2D() { releaseName(); }

void Texture2D::releaseName() {
    if (_name == 0) {
        return;
    }
    // The name is copied out because the posted function may run after this object is gone; it
    // captures the number, not the texture. Zeroing _name makes a second call do nothing.
    GLuint name = _name;
    _name = 0;
    if (GLState::isMainThread()) {
        GLState::deleteTexture(name);
    } else {
        // The last reference went on a worker (a find-only lookup outlived the cache entry): GL
        // is called on the main thread only.
        Scheduler::getInstance()->performFunctionInMainThread([name] { GLState::deleteTexture(name); });
    }
}

Texture2D* Texture2D::createWithImage(Image* image) {
    Texture2D* texture = new Texture2D();
    if (!texture->initWithImage(image)) {
        // The object is not in an autorelease pool yet, so it is deleted directly, and its
        // destructor frees a GL name made before the failure.
        delete texture;
        return nullptr;
    }
    texture->autorelease();
    return texture;
}

bool Texture2D::initWithImage(Image* image) {
    if (!image || image->getDataLen() == 0) {
        Log::debug(kTag, "no image to make a texture of");
        return false;
    }
    if (!initWithData(image->getData(), PixelFormat::RGBA8888, image->getWidth(), image->getHeight())) {
        return false;
    }
    _premultiplied = image->hasPremultipliedAlpha();
    return true;
}

bool Texture2D::initWithData(const void* data, PixelFormat format, int width, int height) {
    if (!GLState::isMainThread()) {
        Log::debug(kTag, "textures are made on the main thread only");
        return false;
    }
    // Checked before releaseName, so a refused size leaves an existing texture as it was.
    if (width <= 0 || height <= 0 || width > Image::kMaxSide || height > Image::kMaxSide) {
        Log::debugf(kTag, "texture of %dx%d refused", width, height);
        return false;
    }
    releaseName();
    glGenTextures(1, &_name);
    if (_name == 0) {
        Log::debug(kTag, "no GL texture name (is a GL context current?)");
        return false;
    }
    GLState::bindTexture2D(_name);
    // GL's default minifying filter expects mipmaps, and only level 0 is uploaded, so without this
    // call the texture would be incomplete when sampled.
    applyFilter();
    return upload(data, format, width, height);
}

bool Texture2D::upload(const void* data, PixelFormat format, int width, int height) {
    GLState::bindTexture2D(_name);
    // Rows are tightly packed. An RGBA4444 row 3 pixels wide takes 6 bytes, and with an alignment
    // of 4 GL would step 8 bytes and shear the picture.
    glPixelStorei(GL_UNPACK_ALIGNMENT, format == PixelFormat::RGBA4444 ? 2 : 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, glTypeOf(format), data);
    if (glGetError() != GL_NO_ERROR) {
        Log::debugf(kTag, "GL refused a %dx%d texture", width, height);
        return false;
    }
    // Recorded only once GL has accepted the storage, so a refused upload leaves the old size and
    // format.
    _width = width;
    _height = height;
    _format = format;
    return true;
}

bool Texture2D::updateWithData(const void* rgba, int offsetX, int offsetY, int width, int height) {
    // The rectangle must lie wholly inside: on a texture 64 wide, offset 60 with width 8 reaches
    // 68 and is refused. Only RGBA8888 passes, since the call below always sends four bytes per
    // pixel.
    if (_name == 0 || !rgba || offsetX < 0 || offsetY < 0 || width <= 0 || height <= 0 ||
        offsetX + width > _width || offsetY + height > _height || _format != PixelFormat::RGBA8888) {
        Log::debug(kTag, "sub-image outside the texture or of another format");
        return false;
    }
    GLState::bindTexture2D(_name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, offsetX, offsetY, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return true;
}

bool Texture2D::updateWithImage(Image* image) {
    if (_name == 0 || !image || image->getDataLen() == 0) {
        Log::debug(kTag, "no image to replace the pixels with");
        return false;
    }
    // Equal size and format overwrite the existing storage in place; otherwise upload specifies it
    // anew under the same GL name. The generation goes up in both cases.
    bool ok = image->getWidth() == _width && image->getHeight() == _height && _format == PixelFormat::RGBA8888
                  ? updateWithData(image->getData(), 0, 0, _width, _height)
                  : upload(image->getData(), PixelFormat::RGBA8888, image->getWidth(), image->getHeight());
    if (ok) {
        _premultiplied = image->hasPremultipliedAlpha();
        ++_generation;
    }
    return ok;
}

void Texture2D::setAntiAliasTexParameters() {
    _antiAlias = true;
    applyFilter();
}

void Texture2D::setAliasTexParameters() {
    _antiAlias = false;
    applyFilter();
}

void Texture2D::applyFilter() {
    // Without a GL name the choice stays in _antiAlias, and initWithData applies it once the name
    // exists.
    if (_name == 0) {
        return;
    }
    GLState::bindTexture2D(_name);
    GLint filter = _antiAlias ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

} // namespace engine
