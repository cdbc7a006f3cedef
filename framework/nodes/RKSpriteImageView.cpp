/*
 * Shows a picture through a scale-9 node while the engine sprite itself holds no image. A load
 * fetches a texture or frame, rebuilds the inner image, fills it and ends in loadTextureAfter,
 * which records the name and settles the size. init must have succeeded before the setters for
 * gray, cap insets or scale-9 are called, since they use the inner image unchecked. setContentSize
 * and setBlendFunc tolerate its absence.
 */
#include "framework/nodes/RKSpriteImageView.h"

#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "framework/nodes/RKCreate.h"

using engine::Rect;
using engine::Size;
using engine::Texture2D;

RKSpriteImageView* RKSpriteImageView::create(const std::string& file, bool premultiplied) {
    return rkFinishCreate(new RKSpriteImageView(),
                          [&](RKSpriteImageView* v) { return v->initWithFile(file, premultiplied); });
}

bool RKSpriteImageView::init() {
    if (!RKSprite::init()) {
        return false;
    }
    initScale9Sprite();
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

// May run many times in a view's life. The old image leaves the protected node first, or both
// would be drawn. The scale-9 switch and cap insets live in the view so that they can be put on
// each new inner image.
void RKSpriteImageView::initScale9Sprite() {
    if (_innerImage) {
        _innerImage->removeFromParent();
    }
    _innerImage = engine::Scale9Sprite::create();
    // Anchored at the corner, the image grows from the view's origin when refreshScale9Sprite
    // scales it.
    _innerImage->setAnchorPoint(engine::Vec2::ANCHOR_BOTTOM_LEFT);
    _innerImage->setScale9Enabled(_scale9Enabled);
    _innerImage->setCapInsets(_capInsets);
    _innerImage->setCascadeColorEnabled(true);
    _innerImage->setCascadeOpacityEnabled(true);
    // A new picture of a gray view is gray too (a pressed or disabled image swap).
    _innerImage->setState(isGrayEnabled() ? engine::Scale9Sprite::State::GRAY : engine::Scale9Sprite::State::NORMAL);
    getProtectedNode()->addChild(_innerImage.get());
}

void RKSpriteImageView::showInInnerImage(Texture2D* texture, const Rect& rect) {
    _innerImage->updateWithTexture(texture, rect, _capInsets);
}

bool RKSpriteImageView::loadInnerImage(const std::string& file, const Rect& rect, bool premultiplied) {
    Texture2D* texture = textureForFile(file, premultiplied);
    if (!texture) {
        return false;
    }
    showInInnerImage(texture, rect);
    return true;
}

bool RKSpriteImageView::initWithFile(const std::string& file, bool premultiplied) {
    return initWithFile(file, Rect::ZERO, premultiplied);
}

bool RKSpriteImageView::initWithFile(const std::string& file, const Rect& rect, bool premultiplied) {
    // The steps stop at the first failure, so the new name is recorded only once the image is in
    // place. init has by then already put an empty inner image in place of the old one.
    return init() && loadInnerImage(file, rect, premultiplied) && loadTextureAfter(file);
}

bool RKSpriteImageView::initWithSpriteFrameName(const std::string& name) {
    // A copy: the name may be the view's own file name, which loadTextureAfter replaces.
    const std::string frameName = name;
    engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    // The frame is looked up before init, so an unknown name leaves the current picture untouched.
    return frame && init() && _innerImage->setSpriteFrame(frame) && loadTextureAfter(frameName);
}

bool RKSpriteImageView::loadTextureAfter(const std::string& file) {
    setSpriteLoaded(true);
    setSpriteFileName(file);
    if (!_keepContentSize || _keptContentSize == Size::ZERO) {
        // The base setter is called directly so that the image's natural size is not stored as the
        // kept size.
        Sprite::setContentSize(_innerImage->getOriginalSize());
    } else {
        // Set directly: the setter ignores requests while a size is kept, and the placeholder of an
        // unloaded view may have changed the size meanwhile.
        Sprite::setContentSize(_keptContentSize);
        refreshScale9Sprite();
    }
    // The view's tint and opacity arrive through the cascade. The inner image's own values stay
    // neutral, or they would be multiplied in as well.
    _innerImage->setColor(engine::Color3B::WHITE);
    _innerImage->setOpacity(255);
    return true;
}

void RKSpriteImageView::loadRecordedImage(bool /*async*/, bool premultiplied) {
    if (isSpriteLoaded()) {
        return;
    }
    // A file that cannot be loaded leaves the picture as it was, as it does for a sprite.
    Texture2D* texture = textureForFile(getSpriteFileName(), premultiplied);
    if (!texture) {
        // Marked loaded all the same, so later requests return early and do not try the file again
        // until the flag is cleared.
        setSpriteLoaded(true);
        return;
    }
    // Rebuilt only once the texture is at hand, because this step discards the old picture.
    initScale9Sprite();
    showInInnerImage(texture, Rect::ZERO);
    loadTextureAfter(getSpriteFileName());
}

void RKSpriteImageView::asyncLoadCallback(Texture2D* /*texture*/, bool /*release*/) {}

void RKSpriteImageView::loadLazySpriteTexture() {
    if (Texture2D* placeholder = engine::TextureCache::getInstance()->addImage(PLACEHOLDER_FILE)) {
        showInInnerImage(placeholder, Rect::ZERO);
    }
    // Bypasses the view's own setter, so the kept size survives the placeholder and
    // loadTextureAfter can restore it.
    Sprite::setContentSize(_innerImage->getOriginalSize());
    setSpriteLoaded(false);
}

void RKSpriteImageView::setContentSize(const Size& size) {
    // With keeping on, a first request for 200 by 100 is stored and applied, and a later one for
    // 50 by 50 changes nothing. With keeping off each request is stored, so switching it on
    // afterwards holds the last size asked for.
    if (!_keepContentSize || _keptContentSize == Size::ZERO) {
        _keptContentSize = size;
        Sprite::setContentSize(size);
    }
    refreshScale9Sprite();
}

void RKSpriteImageView::refreshScale9Sprite() {
    if (!_innerImage) {
        return;
    }
    const Size& size = getContentSize();
    if (_scale9Enabled) {
        // Undoes the scale that an earlier fit without scale-9 may have left; the slices are
        // stretched through the content size instead.
        _innerImage->setScale(1);
        _innerImage->setContentSize(size);
        return;
    }
    const Size image = _innerImage->getOriginalSize();
    _innerImage->setContentSize(image);
    // An empty inner image has no size to divide by.
    if (image.width == 0 || image.height == 0) {
        return;
    }
    // An image of 50 by 20 in a view of 100 by 60 gets the scales 2 and 3, so its proportions are
    // not preserved.
    _innerImage->setScale(size.width / image.width, size.height / image.height);
}

void RKSpriteImageView::setScale9Enabled(bool on) {
    _scale9Enabled = on;
    _innerImage->setScale9Enabled(on);
    // The two modes fit the picture differently, one by size and one by scale, so a switch needs a
    // new fit.
    refreshScale9Sprite();
}

void RKSpriteImageView::setCapInsets(const Rect& capInsets) {
    _capInsets = capInsets;
    _innerImage->setCapInsets(capInsets);
}

void RKSpriteImageView::setGrayEnabled(bool gray, bool recursive) {
    _innerImage->setState(gray ? engine::Scale9Sprite::State::GRAY : engine::Scale9Sprite::State::NORMAL);
    RKBase::setGrayEnabled(gray, recursive);
}

void RKSpriteImageView::setBlendFunc(const engine::BlendFunc& blend) {
    if (_innerImage) {
        _innerImage->setBlendFunc(blend);
    }
}

RKBase* RKSpriteImageView::clone(bool withTouch, bool deep) {
    // init comes first because the setters used on the copy below need its inner image.
    RKSpriteImageView* copy = rkFinishCreate(new RKSpriteImageView(), [](RKSpriteImageView* v) { return v->init(); });
    if (!copy) {
        return nullptr;
    }
    const std::string& file = getSpriteFileName();
    if (!file.empty() && isSpriteLoaded()) {
        if (!copy->initWithFile(file, true)) {
            return nullptr;
        }
        if (_keptContentSize != Size::ZERO) {
            // Goes through the setter, which both resizes the copy and stores the size as its kept
            // one.
            copy->setContentSize(_keptContentSize);
        }
    } else {
        // An unloaded view gives an unloaded copy: only the name is handed over, and the image is
        // read when the copy is asked to load.
        if (!file.empty()) {
            copy->setSpriteFileName(file);
            copy->setSpriteLoaded(false);
        }
        copy->_keptContentSize = _keptContentSize;
    }
    copyProperties(this, copy, withTouch);
    copy->setOpacity(getOpacity());
    copy->setColor(getColor());
    copy->_innerImage->setBlendFunc(_innerImage->getBlendFunc());
    copy->_keepContentSize = _keepContentSize;
    copy->setCapInsets(_capInsets);
    // Follows the size and the cap insets because it also refits the inner image to them.
    copy->setScale9Enabled(_scale9Enabled);
    cloneSubNodes(this, copy, withTouch, deep);
    return copy;
}
