#pragma once

#include "engine/core/RefPtr.h"
#include "engine/nodes/Scale9Sprite.h"
#include "framework/nodes/RKSprite.h"

#include <string>

// A framework sprite whose picture is a scale-9 image (the inner image) in its protected node: drawn
// above the sprite and below its children, taking the sprite's colour and opacity. The sprite itself
// stays empty; its file name and loaded flag describe the inner image. The picture fills the content
// size, scaled or (with scale-9 on) sliced by the cap insets, and the content size can be kept across
// image changes. Every load is synchronous, whatever asynchronous flag it carries.
class RKSpriteImageView : public RKSprite {
public:
    // Null when the view cannot be built or the image cannot be loaded.
    static RKSpriteImageView* create(const std::string& file, bool premultiplied = true);

    // Empty, with a fresh inner image.
    bool init() override;
    // Replaces the inner image by an empty one.
    void initScale9Sprite();
    // False when the image cannot be loaded.
    bool initWithFile(const std::string& file, bool premultiplied) override;
    bool initWithFile(const std::string& file, const engine::Rect& rect, bool premultiplied) override;
    using RKSprite::initWithFile;
    // The frame of that name in the sprite-frame cache, shown in the inner image; false when the cache
    // has no such frame.
    bool initWithSpriteFrameName(const std::string& name) override;
    // Settles the view after its image changed: loaded, the file name, the size.
    virtual bool loadTextureAfter(const std::string& file);
    // Nothing: an image view never loads in the background.
    void asyncLoadCallback(engine::Texture2D* texture, bool release) override;
    // The inner image shows the placeholder at its natural size.
    void loadLazySpriteTexture() override;

    // Stored as the kept size unless one is kept and keeping is on; the picture is refitted either way.
    void setContentSize(const engine::Size& size) override;
    void keepContentSize(bool keep) { _keepContentSize = keep; }
    bool isKeepContentSize() const { return _keepContentSize; }
    void setScale9Enabled(bool on);
    bool isScale9Enabled() const { return _scale9Enabled; }
    void setCapInsets(const engine::Rect& capInsets);
    const engine::Rect& getCapInsets() const { return _capInsets; }
    // Fits the inner image to the content size.
    void refreshScale9Sprite();

    void setGrayEnabled(bool gray, bool recursive = false) override;
    // The inner image's; the empty sprite draws nothing.
    void setBlendFunc(const engine::BlendFunc& blend) override;
    RKBase* clone(bool withTouch, bool deep) override;

protected:
    RKSpriteImageView() = default;

    void loadRecordedImage(bool async, bool premultiplied) override;

private:
    // Puts a rectangle of the texture (zero: all of it) into the inner image.
    void showInInnerImage(engine::Texture2D* texture, const engine::Rect& rect);
    bool loadInnerImage(const std::string& file, const engine::Rect& rect, bool premultiplied);

    engine::RefPtr<engine::Scale9Sprite> _innerImage;
    bool _scale9Enabled = false;
    engine::Rect _capInsets;
    bool _keepContentSize = false;
    engine::Size _keptContentSize;
};
