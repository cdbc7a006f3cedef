#pragma once

#include "engine/core/Rect.h"
#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"
#include "engine/core/Size.h"
#include "engine/core/Vec2.h"
#include "engine/render/Texture2D.h"

#include <string>

namespace engine {

// A rectangle of a texture, in pixels from the texture's top-left corner (as atlases list them).
// A rotated frame is stored turned 90 degrees clockwise: its rectangle keeps the upright size, and
// the texture holds it as height x width. Offset and original size describe trimmed transparent
// borders: the offset is from the original's centre to the trimmed rectangle's centre.
class SpriteFrame : public Ref {
public:
    // The texture is loaded through the texture cache when first asked for; null from create when the
    // file cannot be found.
    static SpriteFrame* create(const std::string& textureFile, const Rect& rect);
    static SpriteFrame* create(const std::string& textureFile, const Rect& rect, bool rotated, const Vec2& offset,
                               const Size& originalSize);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                          const Size& originalSize);

    const Rect& getRect() const { return _rect; }
    bool isRotated() const { return _rotated; }
    const Vec2& getOffset() const { return _offset; }
    const Size& getOriginalSize() const { return _originalSize; }
    const std::string& getTextureFilename() const { return _textureFile; }
    // Null when the texture file cannot be loaded.
    Texture2D* getTexture();
    void setTexture(Texture2D* texture) { _texture = texture; }

private:
    SpriteFrame() = default;
    void initFrame(const Rect& rect, bool rotated, const Vec2& offset, const Size& originalSize);

    RefPtr<Texture2D> _texture;
    std::string _textureFile;
    Rect _rect;
    bool _rotated = false;
    Vec2 _offset;
    Size _originalSize;
};

} // namespace engine
