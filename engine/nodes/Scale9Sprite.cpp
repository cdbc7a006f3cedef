/*
 * Draws a picture stretched to the content size while its borders keep their size, by cutting it
 * into a three by three grid of quads. The factories that are given a picture lead to
 * updateWithTexture, which stores the texture, its rectangle and the insets and then sets the
 * content size, and that rebuilds the quads. Later changes of size, insets or scale-9 mode rebuild
 * them as well, while a colour change only rewrites the vertex colours.
 */
#include "engine/nodes/Scale9Sprite.h"

#include "engine/core/Log.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLProgramState.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"

#include <algorithm>
#include <array>

namespace engine {

namespace {

// Three spans along one axis: the two borders keep their length unless the whole is shorter than
// both together, when they shrink in proportion.
std::array<float, 4> destinationCuts(float length, float first, float last) {
    float borders = first + last;
    // Borders 20 and 40 in a length of 100 give cuts at 0, 20, 60 and 100. In a length of 30 they
    // shrink to 10 and 20, so the cuts are 0, 10, 10 and 30 and the middle span is empty.
    if (borders > length && borders > 0) {
        first = length * first / borders;
        last = length - first;
    }
    return {0, first, length - last, length};
}

} // namespace

// Takes over a newly made sprite together with the outcome of its init: a failed one is deleted,
// so callers get either null or an autoreleased object.
Scale9Sprite* Scale9Sprite::finishCreate(Scale9Sprite* sprite, bool ok) {
    if (!ok) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

Scale9Sprite* Scale9Sprite::create() {
    auto* sprite = new Scale9Sprite();
    return finishCreate(sprite, sprite->init());
}

Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& rect, const Rect& capInsets) {
    auto* sprite = new Scale9Sprite();
    return finishCreate(sprite, sprite->initWithFile(file, rect, capInsets));
}

Scale9Sprite* Scale9Sprite::create(Sprite* sprite, const Rect& rect, const Rect& capInsets) {
    auto* scale9 = new Scale9Sprite();
    return finishCreate(scale9, scale9->init(sprite, rect, capInsets));
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    auto* sprite = new Scale9Sprite();
    return finishCreate(sprite, sprite->initWithSpriteFrame(frame, capInsets));
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& name, const Rect& capInsets) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!frame) {
        Log::debugf("Scale9Sprite", "no sprite frame named %s", name.c_str());
        return nullptr;
    }
    return createWithSpriteFrame(frame, capInsets);
}

bool Scale9Sprite::init() {
    if (!Node::init()) {
        return false;
    }
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    return true;
}

bool Scale9Sprite::initWithFile(const std::string& file, const Rect& rect, const Rect& capInsets) {
    if (!init()) {
        return false;
    }
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    if (!texture) {
        Log::debugf("Scale9Sprite", "picture not loaded: %s", file.c_str());
        return false;
    }
    return updateWithTexture(texture, rect, capInsets);
}

bool Scale9Sprite::initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    if (!init() || !frame) {
        return false;
    }
    // Stored first because setSpriteFrame takes the insets from this field.
    _capInsets = capInsets;
    return setSpriteFrame(frame);
}

bool Scale9Sprite::init(Sprite* sprite, const Rect& rect, const Rect& capInsets) {
    return init() && updateWithSprite(sprite, rect, capInsets);
}

bool Scale9Sprite::updateWithSprite(Sprite* sprite, const Rect& rect, const Rect& capInsets) {
    if (!sprite || !sprite->getTexture()) {
        return false;
    }
    // An empty rect means the part of the texture that the given sprite shows, not the whole
    // texture. Only the sprite's texture and rectangle are read.
    bool whole = rect.size.width <= 0 || rect.size.height <= 0;
    return updateWithTexture(sprite->getTexture(), whole ? sprite->getTextureRect() : rect, capInsets);
}

bool Scale9Sprite::setSpriteFrame(SpriteFrame* frame) {
    Texture2D* texture = frame ? frame->getTexture() : nullptr;
    if (!texture) {
        Log::debug("Scale9Sprite", "sprite frame without a texture");
        return false;
    }
    if (frame->isRotated()) {
        Log::debug("Scale9Sprite", "rotated sprite frames are drawn unrotated");
    }
    return updateWithTexture(texture, frame->getRect(), _capInsets);
}

bool Scale9Sprite::updateWithTexture(Texture2D* texture, const Rect& rect, const Rect& capInsets) {
    if (!texture) {
        return false;
    }
    _batch.setTexture(texture);
    _rect = rect.size.width > 0 && rect.size.height > 0 ? rect : Rect(Vec2::ZERO, texture->getContentSize());
    _sprite = Sprite::createWithTexture(texture, _rect);
    _originalSize = _rect.size;
    _capInsets = capInsets;
    // A blend chosen through setBlendFunc survives a change of texture; otherwise the blend
    // follows the texture's kind of alpha.
    if (!_blendSet) {
        _batch.setBlendFunc(QuadBatch::defaultBlendFor(texture));
    }
    // Comes last because it rebuilds the quads from the fields set above. It also replaces a size
    // set earlier with the picture's own.
    setContentSize(_originalSize);
    return true;
}

void Scale9Sprite::setCapInsets(const Rect& capInsets) {
    _capInsets = capInsets;
    rebuildQuads();
}

void Scale9Sprite::setScale9Enabled(bool enabled) {
    _scale9Enabled = enabled;
    rebuildQuads();
}

void Scale9Sprite::setState(State state) {
    _state = state;
    // For the other states null is passed on; given a null program state, QuadBatch::draw falls
    // back to its default program.
    setGLProgramState(state == State::GRAY
                          ? GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_GRAYSCALE)
                          : nullptr);
}

void Scale9Sprite::setBlendFunc(const BlendFunc& blend) {
    _batch.setBlendFunc(blend);
    _blendSet = true;
}

void Scale9Sprite::setContentSize(const Size& size) {
    // The base class goes first, since rebuildQuads works from the stored size.
    Node::setContentSize(size);
    rebuildQuads();
}

void Scale9Sprite::draw(Renderer* renderer, const Mat4& transform, std::uint32_t /*flags*/) {
    _batch.draw(renderer, transform, _globalZOrder, _glProgramState.get());
}

void Scale9Sprite::updateColor() {
    _batch.setColor(_batch.vertexColor(_displayedColor, _displayedOpacity));
}

Rect Scale9Sprite::effectiveInsets() const {
    const Size& size = _originalSize;
    Rect insets = _capInsets;
    // Empty insets at the origin stand for thirds: a 90 by 60 picture gets a centre of 30 by 20 at
    // (30, 20).
    if (insets.size.width <= 0 && insets.size.height <= 0 && insets.origin == Vec2::ZERO) {
        insets = Rect(size.width / 3, size.height / 3, size.width / 3, size.height / 3);
    }
    // Keep the centre cell inside the picture whatever the insets say.
    float x = std::clamp(insets.origin.x, 0.0f, size.width);
    float y = std::clamp(insets.origin.y, 0.0f, size.height);
    // The size is limited to what the origin leaves over: in a width of 90, an x of 80 with a
    // width of 30 keeps only 10.
    return Rect(x, y, std::clamp(insets.size.width, 0.0f, size.width - x),
                std::clamp(insets.size.height, 0.0f, size.height - y));
}

void Scale9Sprite::rebuildQuads() {
    _batch.clear();
    if (!_batch.getTexture() || _contentSize.width <= 0 || _contentSize.height <= 0) {
        return;
    }
    Color4B color = _batch.vertexColor(_displayedColor, _displayedOpacity);
    if (!_scale9Enabled) {
        _batch.addQuad(Rect(Vec2::ZERO, _contentSize), _rect, color);
        return;
    }
    Rect centre = effectiveInsets();
    float left = centre.getMinX(), right = _originalSize.width - centre.getMaxX();
    float top = centre.getMinY(), bottom = _originalSize.height - centre.getMaxY();
    // A 90 wide picture cut in thirds and shown 200 wide has source cuts at 0, 30, 60 and 90 and
    // destination cuts at 0, 30, 170 and 200, so only the middle column stretches.
    std::array<float, 4> sourceX{0, left, centre.getMaxX(), _originalSize.width};
    std::array<float, 4> sourceY{0, top, centre.getMaxY(), _originalSize.height}; // from the top
    std::array<float, 4> destX = destinationCuts(_contentSize.width, left, right);
    std::array<float, 4> destY = destinationCuts(_contentSize.height, top, bottom); // from the top
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            float destHeight = destY[row + 1] - destY[row];
            float destWidth = destX[col + 1] - destX[col];
            float sourceWidth = sourceX[col + 1] - sourceX[col];
            float sourceHeight = sourceY[row + 1] - sourceY[row];
            // Cells come out empty when the insets touch an edge of the picture or the borders use
            // up the whole length.
            if (destWidth <= 0 || destHeight <= 0 || sourceWidth <= 0 || sourceHeight <= 0) {
                continue;
            }
            // Rows count from the top while node space has y up: at height 100 with a top border
            // of 20, row 0 starts at y 80. The source is shifted by _rect because the picture may
            // be just a part of its texture.
            Rect dest(destX[col], _contentSize.height - destY[row + 1], destWidth, destHeight);
            Rect source(_rect.getMinX() + sourceX[col], _rect.getMinY() + sourceY[row], sourceWidth, sourceHeight);
            _batch.addQuad(dest, source, color);
        }
    }
}

} // namespace engine
