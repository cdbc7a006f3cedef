/*
 * Runs an image node that remembers the name of its picture and whether it has been asked for, so
 * the picture can give way to a placeholder, be loaded later or be swapped for a suffixed variant.
 * In frame mode the name is that of a sprite frame, otherwise of an image file, read at once or in
 * the background. Loads go through reinitialise, which puts back what the base initialisation may
 * reset. A change number tells a late background answer whether the sprite has moved on to another
 * image. Engine steps and display settings are also passed to the protected node, a subtree kept
 * apart from the ordinary children.
 */
#include "framework/nodes/RKSprite.h"

#include "engine/render/GLProgramState.h"
#include "engine/render/Image.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/storage/FileUtils.h"
#include "framework/nodes/RKCreate.h"
#include "framework/platform/RKLog.h"
#include "framework/platform/RKUtils.h"

#include <memory>

using engine::Rect;
using engine::RefPtr;
using engine::Texture2D;

namespace {

// The reference a background load holds on its sprite. The answer takes it over; a request the
// texture cache drops unanswered (the cache going away) gives it back here.
class PendingAnswer {
public:
    // The other owners may let go of the sprite while its image loads; this reference keeps it
    // alive until the answer.
    explicit PendingAnswer(RKSprite* sprite) : _sprite(sprite) { _sprite->retain(); }
    // A copy would give the same reference back twice, so the two callbacks share one object
    // through a shared_ptr.
    PendingAnswer(const PendingAnswer&) = delete;
    PendingAnswer& operator=(const PendingAnswer&) = delete;
    ~PendingAnswer() {
        if (!_answered) {
            _sprite->release();
        }
    }
    // Call it once per request: the caller now owns the reference and must release it, and the
    // destructor leaves it alone.
    RKSprite* take() {
        _answered = true;
        return _sprite;
    }

private:
    RKSprite* _sprite;
    bool _answered = false;
};

} // namespace

RKSprite::RKSprite() : _protectedNode(this) {
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
}

RKSprite::~RKSprite() = default;

// ---- creation

RKSprite* RKSprite::create() {
    return rkFinishCreate(new RKSprite(), [](RKSprite* s) { return s->init(); });
}

RKSprite* RKSprite::create(const std::string& file, bool premultiplied) {
    return rkFinishCreate(new RKSprite(), [&](RKSprite* s) { return s->initWithFile(file, premultiplied); });
}

RKSprite* RKSprite::spriteWithFile(const std::string& file) { return create(file, true); }

RKSprite* RKSprite::createWithSpriteFrame(engine::SpriteFrame* frame) {
    // A null frame fails the init step here and does not reach initWithSpriteFrame.
    return rkFinishCreate(new RKSprite(), [&](RKSprite* s) { return frame && s->initWithSpriteFrame(frame); });
}

RKSprite* RKSprite::createWithSpriteFrameName(const std::string& name) {
    engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    RKSprite* sprite = frame ? createWithSpriteFrame(frame) : nullptr;
    if (sprite) {
        // The frame itself does not bring its name along; recorded here, it lets loadRecordedImage
        // look the frame up again after an unload.
        sprite->_spriteFileName = name;
    }
    return sprite;
}

RKSprite* RKSprite::createWithSpriteFrame() {
    RKSprite* sprite = create();
    if (sprite) {
        // No frame is shown yet. The mode makes a later loadSpriteTexture treat the name it gets
        // as a frame name, not a file.
        sprite->_frameMode = true;
    }
    return sprite;
}

RKSprite* RKSprite::createWithTexture(Texture2D* texture, const char* fileName) {
    RKSprite* sprite = rkFinishCreate(new RKSprite(), [&](RKSprite* s) { return texture && s->initWithTexture(texture); });
    if (sprite && fileName) {
        sprite->_spriteFileName = fileName;
    }
    return sprite;
}

RKSprite* RKSprite::spriteWithoutLoad(const char* file) {
    RKSprite* sprite = create();
    if (sprite) {
        if (file) {
            sprite->_spriteFileName = file;
        }
        // Leaves the sprite on the placeholder and marked as not loaded, so the next
        // loadSpriteTexture fetches the recorded file.
        sprite->loadLazySpriteTexture();
    }
    return sprite;
}

// ---- initialisation

template <typename Init>
bool RKSprite::reinitialise(bool keepLook, Init init) {
    // The init step may replace the program state, and this reference keeps the old one alive
    // until it is set again. That happens even when init fails and whatever keepLook says.
    const RefPtr<engine::GLProgramState> state(getGLProgramState());
    const engine::Vec2 anchor = getAnchorPoint();
    const std::uint8_t opacity = getOpacity();
    const engine::Color3B color = getColor();
    const bool flippedX = isFlippedX();
    const bool flippedY = isFlippedY();
    const bool ok = init();
    if (state) {
        setGLProgramState(state.get());
    }
    // Wanted when an image arrives on a sprite already in use: an anchor of (0, 0) set while the
    // placeholder was showing is still (0, 0) afterwards.
    if (keepLook) {
        setAnchorPoint(anchor);
        setOpacity(opacity);
        setColor(color);
        setFlippedX(flippedX);
        setFlippedY(flippedY);
    }
    return ok;
}

Texture2D* RKSprite::textureForFile(const std::string& file, bool premultiplied) {
    engine::TextureCache* cache = engine::TextureCache::getInstance();
    if (premultiplied) {
        return cache->addImage(file);
    }
    // A texture already cached under this name is returned as it is, so the premultiplied choice
    // only affects an image that still has to be read.
    if (Texture2D* cached = cache->getTextureForKey(file)) {
        return cached;
    }
    const std::string fullPath = engine::FileUtils::getInstance()->fullPathForFilename(file);
    if (fullPath.empty()) {
        RKLog::line("textureForFile", "image not found: " + file);
        return nullptr;
    }
    // adopt takes over the reference from new, so the decoded image is released on return, once
    // the cache has made its texture.
    const auto image = RefPtr<engine::Image>::adopt(new engine::Image());
    if (!image->initWithImageFile(fullPath, false)) {
        return nullptr;
    }
    return cache->addImage(image.get(), fullPath);
}

bool RKSprite::initWithFile(const std::string& file, bool premultiplied) {
    // Comes before the texture is fetched, so a background load still under way no longer counts
    // as current, even if this file turns out to be missing.
    beginImageChange();
    _spriteLoaded = true;
    _spriteFileName = file;
    Texture2D* texture = textureForFile(file, premultiplied);
    return texture && reinitialise(false, [&] { return Sprite::initWithTexture(texture); });
}

bool RKSprite::initWithFile(const std::string& file, const Rect& rect, bool premultiplied) {
    beginImageChange();
    _spriteLoaded = true;
    _spriteFileName = file;
    Texture2D* texture = textureForFile(file, premultiplied);
    return texture && reinitialise(false, [&] { return Sprite::initWithTexture(texture, rect); });
}

bool RKSprite::initWithSpriteFrameName(const std::string& name) {
    // A copy: the name may be the sprite file name itself.
    const std::string frameName = name;
    _spriteFileName = frameName;
    return Sprite::initWithSpriteFrameName(frameName);
}

bool RKSprite::initWithSpriteFrame(engine::SpriteFrame* frame) {
    beginImageChange();
    _spriteLoaded = true;
    _frameMode = true;
    return reinitialise(false, [&] { return Sprite::initWithSpriteFrame(frame); });
}

// ---- loading

void RKSprite::loadSpriteTexture(bool async) { loadRecordedImage(async, true); }

void RKSprite::loadRecordedImage(bool async, bool premultiplied) {
    if (_spriteLoaded) {
        return;
    }
    // Frames are looked up at once, so async has no effect in this mode.
    if (_frameMode) {
        reinitialise(true, [this] { return initWithSpriteFrameName(_spriteFileName); });
    } else if (async) {
        startBackgroundLoad();
    } else {
        beginImageChange();
        asyncLoadCallback(textureForFile(_spriteFileName, premultiplied), false);
    }
    // Means that the image was asked for, not that it arrived: it is set while a background load
    // is pending and after a failed one. Further calls then do nothing until an unload or a load
    // by name clears it.
    _spriteLoaded = true;
}

void RKSprite::startBackgroundLoad() {
    beginImageChange();
    // Read after beginImageChange, so it identifies this request. If A is requested and then B
    // before A answers, A's number no longer matches and its texture is ignored.
    const std::uint64_t request = _imageChange;
    auto pending = std::make_shared<PendingAnswer>(this);
    engine::TextureCache::getInstance()->addImageAsync(
        _spriteFileName,
        [pending, request](Texture2D* texture) {
            RKSprite* sprite = pending->take();
            if (sprite->_imageChange == request) {
                sprite->asyncLoadCallback(texture, true);
            } else {
                // An outdated answer still has to give back the reference it took.
                sprite->release();
            }
        },
        [pending](const std::string&) { pending->take()->asyncLoadFailCallback(); });
}

void RKSprite::asyncLoadCallback(Texture2D* texture, bool release) {
    if (texture) {
        // Without a texture the sprite keeps the image it has.
        reinitialise(true, [&] { return Sprite::initWithTexture(texture); });
    }
    if (release) {
        this->release(); // last: it may destroy the sprite
    }
}

// Keeps the current image and only returns the reference taken from the pending answer, which may
// destroy the sprite.
void RKSprite::asyncLoadFailCallback() { release(); }

void RKSprite::loadSpriteTexture(const std::string& file, bool async, bool premultiplied) {
    _spriteFileName = file;
    // Without this, loadRecordedImage would return early for a sprite that already shows an image.
    _spriteLoaded = false;
    // A background request carries no premultiplied choice, so the parameter counts only for a
    // load done at once: (async false, premultiplied false) is the one combination that passes
    // false.
    loadRecordedImage(async, async || premultiplied);
}

void RKSprite::loadLazySpriteTexture() {
    // Also outdates a pending background load, whose late answer would otherwise cover the
    // placeholder.
    beginImageChange();
    if (Texture2D* placeholder = engine::TextureCache::getInstance()->addImage(PLACEHOLDER_FILE)) {
        reinitialise(false, [&] { return Sprite::initWithTexture(placeholder); });
    }
    _spriteLoaded = false;
}

void RKSprite::unloadSpriteTexture() {
    if (!_spriteLoaded) {
        return;
    }
    // Saved here because loadLazySpriteTexture reinitialises without keeping the look.
    const engine::Vec2 anchor = getAnchorPoint();
    loadLazySpriteTexture();
    setAnchorPoint(anchor);
}

// ---- suffix swaps

void RKSprite::loadSuffixedName(const std::string& name, bool async) {
    // When the swap yields the name already recorded, the image is left alone and not loaded
    // again.
    if (name != _spriteFileName) {
        loadSpriteTexture(name, async, true);
    }
}

void RKSprite::loadSpriteTextureAddSuffix(const std::string& suffix, const std::string& secondString, bool async) {
    // A suffix starting with '|' means replacement, not appending: secondString is the whole name
    // to load. With "|" and "b.png", a sprite showing "a.png" loads "b.png".
    if (!suffix.empty() && suffix[0] == '|') {
        loadSpriteTexture(secondString, async, true);
        return;
    }
    if (!_spriteFileName.empty()) {
        loadSuffixedName(RKUtils::addFileSuffix(_spriteFileName.c_str(), suffix.c_str(), secondString.c_str()), async);
    }
}

void RKSprite::loadSpriteTextureRemoveSuffix(const std::string& suffix, bool async) {
    if (!suffix.empty() && suffix[0] == '|') {
        // Without a normal file name there is nothing to go back to: the swapped-in image stays
        // rather than the sprite losing its name.
        if (!getNormalFileName().empty()) {
            loadSpriteTexture(getNormalFileName(), async, true);
        }
        return;
    }
    if (!_spriteFileName.empty()) {
        loadSuffixedName(RKUtils::removeFileSuffix(_spriteFileName.c_str(), suffix.c_str()), async);
    }
}

void RKSprite::setEnabled(bool on, bool recursive) {
    RKBase::setEnabled(on, recursive);
    const char* disabledSuffix = getDisabledSpriteSuffix();
    // Without a disabled suffix only the state changes and the image stays.
    if (!disabledSuffix) {
        return;
    }
    const std::string suffix = disabledSuffix;
    // Both swaps load at once, so the matching image is in place when the call returns.
    if (on) {
        loadSpriteTextureRemoveSuffix(suffix, false);
    } else {
        loadSpriteTextureAddSuffix(suffix, getDisabledSecondString(), false);
    }
}

// ---- geometry

engine::Size RKSprite::getContentScaleSize() {
    // Counts only the sprite's own scale, not that of its parents: 100 x 40 at scale 0.5 gives 50
    // x 20.
    const engine::Size& size = getContentSize();
    return {size.width * getScale(), size.height * getScale()};
}

Rect RKSprite::getContentRectInWorld() { return RKUtils::calculateAABBInWorld(this); }

Rect RKSprite::getContentRectInNode() { return {0, 0, getContentSize().width, getContentSize().height}; }

// ---- cloning

RKBase* RKSprite::clone(bool withTouch, bool deep) {
    RKSprite* copy = create();
    if (!copy) {
        return nullptr;
    }
    if (getTexture()) {
        // The part of the texture this sprite shows (a frame's rectangle, rotation and trim), not the
        // whole texture.
        copy->Sprite::initWithSpriteFrame(getSpriteFrame());
    }
    // Set after the frame initialisation above, which is called on the base class to bypass this
    // class's override; that one would mark the copy as loaded and in frame mode whatever the
    // source's state.
    copy->_spriteFileName = _spriteFileName;
    copy->_spriteLoaded = _spriteLoaded;
    copy->_frameMode = _frameMode;
    copyProperties(this, copy, withTouch);
    copy->setOpacity(getOpacity());
    copy->setColor(getColor());
    copy->setBlendFunc(getBlendFunc());
    copy->setFlippedX(isFlippedX());
    copy->setFlippedY(isFlippedY());
    // Tested first so that a source without a protected node does not ask the copy for one. Its
    // subtree is cloned separately from the ordinary children.
    if (_protectedNode.has()) {
        cloneSubNodes(_protectedNode.get(), copy->getProtectedNode(), withTouch, deep);
    }
    cloneSubNodes(this, copy, withTouch, deep);
    return copy;
}

// ---- engine steps

void RKSprite::onEnter() {
    doOnEnter();
    Sprite::onEnter();
    _protectedNode.onEnter();
}

void RKSprite::onEnterTransitionDidFinish() {
    Sprite::onEnterTransitionDidFinish();
    _protectedNode.onEnterTransitionDidFinish();
}

void RKSprite::onExitTransitionDidStart() {
    Sprite::onExitTransitionDidStart();
    _protectedNode.onExitTransitionDidStart();
}

void RKSprite::onExit() {
    doOnExit();
    Sprite::onExit();
    _protectedNode.onExit();
}

void RKSprite::cleanup() {
    Sprite::cleanup();
    _protectedNode.cleanup();
}

void RKSprite::visit(engine::Renderer* renderer, const engine::Mat4& parentTransform, std::uint32_t parentFlags) {
    // With a protected node, visitWithOwner takes the place of Sprite::visit; calling both would
    // visit the sprite twice.
    if (_protectedNode.has()) {
        visitProtectedNode(renderer, parentTransform, parentFlags);
    } else {
        Sprite::visit(renderer, parentTransform, parentFlags);
    }
}

void RKSprite::visitProtectedNode(engine::Renderer* renderer, const engine::Mat4& parentTransform,
                                  std::uint32_t parentFlags) {
    _protectedNode.visitWithOwner(renderer, parentTransform, parentFlags);
}

void RKSprite::updateDisplayedOpacity(std::uint8_t parentOpacity) {
    Sprite::updateDisplayedOpacity(parentOpacity);
    // Must follow the base call: the protected node gets the sprite's own updated displayed
    // opacity as its parent value, not the opacity passed in. Color works the same way below.
    _protectedNode.updateDisplayedOpacity(getDisplayedOpacity());
}

void RKSprite::updateDisplayedColor(const engine::Color3B& parentColor) {
    Sprite::updateDisplayedColor(parentColor);
    _protectedNode.updateDisplayedColor(getDisplayedColor());
}

void RKSprite::setCascadeOpacityEnabled(bool enabled) {
    Sprite::setCascadeOpacityEnabled(enabled);
    // Only switching off needs a step of its own; while cascading is on, values reach the
    // protected node through updateDisplayedOpacity.
    if (!enabled) {
        _protectedNode.cascadeOpacityDisabled();
    }
}

void RKSprite::setCascadeColorEnabled(bool enabled) {
    Sprite::setCascadeColorEnabled(enabled);
    if (!enabled) {
        _protectedNode.cascadeColorDisabled();
    }
}

void RKSprite::setCameraMask(unsigned short mask, bool applyChildren) {
    Sprite::setCameraMask(mask, applyChildren);
    _protectedNode.setCameraMask(mask, applyChildren);
}
