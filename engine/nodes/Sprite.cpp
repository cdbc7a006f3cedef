/*
 * Keeps one textured quad in step with a texture, a rectangle of it, flips and tint, and submits
 * it to the renderer. The create functions end in the initWith methods, which converge on the
 * three-argument initWithTexture. From there setTexture and setTextureRect store the new state and
 * then recompute the parts of _quad that depend on it. State must be stored first, because the
 * update methods read members and take no arguments.
 */
#include "engine/nodes/Sprite.h"

#include "engine/core/Log.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLProgramState.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"

#include <utility>

namespace engine {

namespace {

constexpr const char* kTag = "Sprite";

// Runs one init step on a fresh sprite. Failure deletes it and yields null; success hands it to
// autorelease, so a caller who wants to keep it must take a reference of its own.
template <typename Init>
Sprite* created(Sprite* sprite, Init init) {
    if (!init(sprite)) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

Rect wholeTexture(const Texture2D* texture) {
    return texture ? Rect(Vec2::ZERO, texture->getContentSize()) : Rect::ZERO;
}

} // namespace

Sprite* Sprite::create() {
    return created(new Sprite(), [](Sprite* s) { return s->init(); });
}

Sprite* Sprite::create(const std::string& file) {
    return created(new Sprite(), [&](Sprite* s) { return s->initWithFile(file); });
}

Sprite* Sprite::create(const std::string& file, const Rect& rect) {
    return created(new Sprite(), [&](Sprite* s) { return s->initWithFile(file, rect); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    return created(new Sprite(), [&](Sprite* s) { return s->initWithTexture(texture); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    return created(new Sprite(), [&](Sprite* s) { return s->initWithTexture(texture, rect, rotated); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return created(new Sprite(), [&](Sprite* s) { return s->initWithSpriteFrame(frame); });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    return created(new Sprite(), [&](Sprite* s) { return s->initWithSpriteFrameName(name); });
}

bool Sprite::init() { return initWithTexture(nullptr, Rect::ZERO, false); }

bool Sprite::initWithFile(const std::string& file) {
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    return texture && initWithTexture(texture);
}

bool Sprite::initWithFile(const std::string& file, const Rect& rect) {
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    return texture && initWithTexture(texture, rect);
}

bool Sprite::initWithTexture(Texture2D* texture) { return initWithTexture(texture, wholeTexture(texture)); }

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect) { return initWithTexture(texture, rect, false); }

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    if (!Node::init()) {
        return false;
    }
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    // The flips and _frameOffset are reset before setTextureRect, since updateVertices reads them.
    // setTexture still works with the previous rectangle; setTextureRect then recomputes the
    // coordinates with the new one.
    _flippedX = _flippedY = false;
    _frameOffset = Vec2::ZERO;
    setGLProgramState(
        GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP));
    setTexture(texture);
    setTextureRect(rect, rotated, rect.size);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame || !frame->getTexture()) {
        Log::debug(kTag, "no sprite frame (or its texture) to show");
        return false;
    }
    if (!initWithTexture(frame->getTexture(), frame->getRect(), frame->isRotated())) {
        return false;
    }
    // The init above used the trimmed rectangle's own size as content; this second pass adds the
    // frame's offset and untrimmed size. The texture already matches, so only the rectangle is
    // redone.
    setSpriteFrame(frame);
    return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!frame) {
        Log::debugf(kTag, "no sprite frame named \"%s\"", name.c_str());
        return false;
    }
    return initWithSpriteFrame(frame);
}

void Sprite::setTexture(Texture2D* texture) {
    // Assigned first because all three updates read it: its premultiplied flag picks the blend
    // function and the tint, and its pixel size scales the coordinates. A blend function set
    // earlier is replaced, so setBlendFunc belongs after this call.
    _texture = texture;
    updateBlendFunc();
    updateColor();
    updateTextureCoords();
}

void Sprite::setTexture(const std::string& file) {
    if (Texture2D* texture = TextureCache::getInstance()->addImage(file)) {
        setTexture(texture);
        setTextureRect(wholeTexture(texture));
    }
}

void Sprite::updateBlendFunc() {
    bool premultiplied = !_texture || _texture->hasPremultipliedAlpha();
    _blendFunc = premultiplied ? BlendFunc::ALPHA_PREMULTIPLIED : BlendFunc::ALPHA_NON_PREMULTIPLIED;
}

void Sprite::setTextureRect(const Rect& rect) { setTextureRect(rect, false, rect.size); }

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    _rect = rect;
    _rectRotated = rotated;
    // The content size must be in place before updateVertices, which centres the rectangle within
    // it.
    setContentSize(untrimmedSize);
    updateVertices();
    updateTextureCoords();
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame || !frame->getTexture()) {
        return;
    }
    // Frames of one atlas share a texture; skipping setTexture then keeps a blend function set by
    // hand.
    if (frame->getTexture() != _texture.get()) {
        setTexture(frame->getTexture());
    }
    _frameOffset = frame->getOffset();
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
}

void Sprite::setSpriteFrame(const std::string& name) {
    setSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(name));
}

SpriteFrame* Sprite::getSpriteFrame() const {
    return SpriteFrame::createWithTexture(_texture.get(), _rect, _rectRotated, _frameOffset, getContentSize());
}

// A flip mirrors the picture through the texture coordinates and also moves the vertices, because
// a trimmed rectangle need not sit in the middle of the content.
void Sprite::setFlippedX(bool flipped) {
    if (_flippedX != flipped) {
        _flippedX = flipped;
        updateVertices();
        updateTextureCoords();
    }
}

void Sprite::setFlippedY(bool flipped) {
    if (_flippedY != flipped) {
        _flippedY = flipped;
        updateVertices();
        updateTextureCoords();
    }
}

void Sprite::updateVertices() {
    // The trimmed rectangle sits at its offset from the centre of the untrimmed content.
    const Size& content = getContentSize();
    // With content 100 wide, a rectangle 60 wide and offset 5, x1 is 5 + 20 = 25 and x2 is 85.
    // Flipped, x1 becomes 100 - 25 - 60 = 15, so the margins of 25 and 15 change sides.
    float x1 = _frameOffset.x + (content.width - _rect.size.width) / 2;
    float y1 = _frameOffset.y + (content.height - _rect.size.height) / 2;
    if (_flippedX) {
        x1 = content.width - x1 - _rect.size.width;
    }
    if (_flippedY) {
        y1 = content.height - y1 - _rect.size.height;
    }
    float x2 = x1 + _rect.size.width;
    float y2 = y1 + _rect.size.height;
    _quad.bl.vertices = {x1, y1, 0};
    _quad.br.vertices = {x2, y1, 0};
    _quad.tl.vertices = {x1, y2, 0};
    _quad.tr.vertices = {x2, y2, 0};
}

void Sprite::updateTextureCoords() {
    if (!_texture) {
        return;
    }
    float width = static_cast<float>(_texture->getPixelsWide());
    float height = static_cast<float>(_texture->getPixelsHigh());
    // A rotated rectangle lies turned clockwise: its upright width runs down the texture.
    float spanX = _rectRotated ? _rect.size.height : _rect.size.width;
    float spanY = _rectRotated ? _rect.size.width : _rect.size.height;
    float left = _rect.origin.x / width;
    float right = (_rect.origin.x + spanX) / width;
    float top = _rect.origin.y / height;
    float bottom = (_rect.origin.y + spanY) / height;
    // A rectangle at (10, 20), 30 wide and 50 high, rotated in a 100 x 100 texture covers 0.1 to
    // 0.6 across and 0.2 to 0.5 down. The upright top edge is the right side of that area, so tl
    // is (0.6, 0.2) and tr is (0.6, 0.5).
    if (_rectRotated) {
        _quad.tl.texCoords = {right, top};
        _quad.tr.texCoords = {right, bottom};
        _quad.bl.texCoords = {left, top};
        _quad.br.texCoords = {left, bottom};
    } else {
        _quad.tl.texCoords = {left, top};
        _quad.tr.texCoords = {right, top};
        _quad.bl.texCoords = {left, bottom};
        _quad.br.texCoords = {right, bottom};
    }
    // Swapping corners after the mapping lets the same code flip rotated and unrotated rectangles
    // along the upright axes.
    if (_flippedX) {
        std::swap(_quad.tl.texCoords, _quad.tr.texCoords);
        std::swap(_quad.bl.texCoords, _quad.br.texCoords);
    }
    if (_flippedY) {
        std::swap(_quad.tl.texCoords, _quad.bl.texCoords);
        std::swap(_quad.tr.texCoords, _quad.br.texCoords);
    }
}

void Sprite::updateColor() {
    Color4B color(getDisplayedColor(), getDisplayedOpacity());
    // A premultiplied texture needs a premultiplied tint, or a faded sprite would brighten.
    if (_texture && _texture->hasPremultipliedAlpha()) {
        // Integer division rounds down: red 200 at opacity 128 becomes 25600 / 255 = 100. Alpha
        // itself stays as it is.
        color.r = static_cast<std::uint8_t>(color.r * color.a / 255);
        color.g = static_cast<std::uint8_t>(color.g * color.a / 255);
        color.b = static_cast<std::uint8_t>(color.b * color.a / 255);
    }
    _quad.bl.colors = _quad.br.colors = _quad.tl.colors = _quad.tr.colors = color;
}

void Sprite::draw(Renderer* renderer, const Mat4& transform, std::uint32_t /*flags*/) {
    if (!_texture || !getGLProgramState()) {
        return;
    }
    // The renderer receives the address of a member, so the command outlives this call.
    _quadCommand.init(getGlobalZOrder(), _texture.get(), getGLProgramState(), _blendFunc, &_quad, 1, transform);
    renderer->addCommand(&_quadCommand);
}

} // namespace engine
