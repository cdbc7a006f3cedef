#pragma once

#include "engine/core/RefPtr.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/QuadBatch.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/SpriteFrame.h"

#include <string>

namespace engine {

// A picture cut into a 3 x 3 grid by cap insets: the corners keep their size, the edges stretch along
// one axis and the centre along both, so the picture fills any content size. With slicing off the
// whole picture is stretched instead. Cap insets are the centre cell in the picture's pixels (origin
// top left); a zero rectangle means the middle third on each axis. A picture that cannot be loaded
// leaves the sprite as it was, with a log line.
class Scale9Sprite : public Node {
public:
    enum class State { NORMAL, GRAY };

    // Empty: no picture, zero size.
    static Scale9Sprite* create();
    // The whole file, or a rectangle of it (pixels from its top left; zero: the whole file).
    static Scale9Sprite* create(const std::string& file, const Rect& rect = Rect::ZERO,
                                const Rect& capInsets = Rect::ZERO);
    // A rectangle of the sprite's texture (zero: the sprite's own rectangle).
    static Scale9Sprite* create(Sprite* sprite, const Rect& rect, const Rect& capInsets);
    static Scale9Sprite* createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets = Rect::ZERO);
    static Scale9Sprite* createWithSpriteFrameName(const std::string& name, const Rect& capInsets = Rect::ZERO);

    bool init() override;
    bool initWithFile(const std::string& file, const Rect& rect = Rect::ZERO, const Rect& capInsets = Rect::ZERO);
    bool initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets = Rect::ZERO);
    bool init(Sprite* sprite, const Rect& rect, const Rect& capInsets);
    bool updateWithSprite(Sprite* sprite, const Rect& rect, const Rect& capInsets);
    // Replaces the picture with a rectangle of a texture (zero: the whole texture); the content size
    // becomes the picture's size. False, with nothing changed, for a null texture.
    bool updateWithTexture(Texture2D* texture, const Rect& rect, const Rect& capInsets);
    bool setSpriteFrame(SpriteFrame* frame);

    void setCapInsets(const Rect& capInsets);
    const Rect& getCapInsets() const { return _capInsets; }
    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return _scale9Enabled; }
    void setPreferredSize(const Size& size) { setContentSize(size); }
    Size getPreferredSize() const { return _contentSize; }
    // The size of the picture itself; zero without one.
    const Size& getOriginalSize() const { return _originalSize; }
    // Gray drawing swaps the program state to the gray program; normal restores the default.
    void setState(State state);
    State getState() const { return _state; }

    // A sprite of the picture (its texture and rectangle); null without a picture.
    Sprite* getSprite() const { return _sprite.get(); }
    Texture2D* getTexture() const { return _batch.getTexture(); }
    const Rect& getTextureRect() const { return _rect; }
    void setBlendFunc(const BlendFunc& blend);
    const BlendFunc& getBlendFunc() const { return _batch.getBlendFunc(); }

    void setContentSize(const Size& size) override;
    void draw(Renderer* renderer, const Mat4& transform, std::uint32_t flags) override;

protected:
    Scale9Sprite() = default;
    void updateColor() override;

private:
    static Scale9Sprite* finishCreate(Scale9Sprite* sprite, bool ok);
    // The centre cell actually used: the insets, or the middle third when they are zero.
    Rect effectiveInsets() const;
    void rebuildQuads();

    RefPtr<Sprite> _sprite;
    Rect _rect; // of the texture, pixels from its top left
    Size _originalSize;
    Rect _capInsets;
    bool _scale9Enabled = true;
    bool _blendSet = false;
    State _state = State::NORMAL;
    QuadBatch _batch;
};

} // namespace engine
