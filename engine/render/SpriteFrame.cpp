/*
 * Builds frames either from a file name, whose texture is fetched on first request, or from a
 * texture already at hand. The short overloads forward to the long ones with no rotation, no
 * offset and the rectangle's own size as original size. Both long ones fill the geometry through
 * initFrame and return an autoreleased object, so a caller that keeps the frame has to retain it.
 */
#include "engine/render/SpriteFrame.h"

#include "engine/core/Log.h"
#include "engine/render/TextureCache.h"
#include "engine/storage/FileUtils.h"

namespace engine {

SpriteFrame* SpriteFrame::create(const std::string& textureFile, const Rect& rect) {
    return create(textureFile, rect, false, Vec2::ZERO, rect.size);
}

SpriteFrame* SpriteFrame::create(const std::string& textureFile, const Rect& rect, bool rotated, const Vec2& offset,
                                 const Size& originalSize) {
    // Only the path is resolved here and nothing is loaded, so a non-null frame does not promise a
    // usable texture.
    if (FileUtils::getInstance()->fullPathForFilename(textureFile).empty()) {
        Log::debugf("SpriteFrame", "texture file \"%s\" not found", textureFile.c_str());
        return nullptr;
    }
    SpriteFrame* frame = new SpriteFrame();
    frame->_textureFile = textureFile;
    frame->initFrame(rect, rotated, offset, originalSize);
    frame->autorelease();
    return frame;
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect) {
    return createWithTexture(texture, rect, false, Vec2::ZERO, rect.size);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                            const Size& originalSize) {
    if (!texture) {
        return nullptr;
    }
    SpriteFrame* frame = new SpriteFrame();
    frame->_texture = texture;
    frame->initFrame(rect, rotated, offset, originalSize);
    frame->autorelease();
    return frame;
}

void SpriteFrame::initFrame(const Rect& rect, bool rotated, const Vec2& offset, const Size& originalSize) {
    _rect = rect;
    _rotated = rotated;
    _offset = offset;
    _originalSize = originalSize;
}

Texture2D* SpriteFrame::getTexture() {
    // A failed load leaves _texture null, so the next call tries again.
    if (!_texture && !_textureFile.empty()) {
        _texture = TextureCache::getInstance()->addImage(_textureFile);
    }
    return _texture.get();
}

} // namespace engine
