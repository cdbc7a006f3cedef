#pragma once

#include "engine/nodes/Node.h"
#include "engine/render/QuadCommand.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture2D.h"
#include "engine/render/Vertex.h"

#include <string>

namespace engine {

// A textured quad: the whole texture or a rectangle of it (pixels from its top-left corner), possibly
// rotated and trimmed as sprite frames are. The content size is the untrimmed size; colour and opacity
// tint the quad; the blend function follows the texture's premultiplied flag until set otherwise.
class Sprite : public Node {
public:
    static Sprite* create();
    // Null (and a log line) when the file cannot be loaded.
    static Sprite* create(const std::string& file);
    static Sprite* create(const std::string& file, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithSpriteFrameName(const std::string& name);

    bool init() override;
    virtual bool initWithFile(const std::string& file);
    virtual bool initWithFile(const std::string& file, const Rect& rect);
    virtual bool initWithTexture(Texture2D* texture);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);
    virtual bool initWithSpriteFrame(SpriteFrame* frame);
    virtual bool initWithSpriteFrameName(const std::string& name);

    // Keeps the rectangle; a sprite without a texture draws nothing.
    virtual void setTexture(Texture2D* texture);
    // Through the texture cache; keeps the old texture when the file cannot be loaded.
    void setTexture(const std::string& file);
    Texture2D* getTexture() const { return _texture.get(); }
    virtual void setTextureRect(const Rect& rect);
    virtual void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return _rect; }
    bool isTextureRectRotated() const { return _rectRotated; }
    virtual void setSpriteFrame(SpriteFrame* frame);
    // Keeps the current picture when no frame has the name.
    void setSpriteFrame(const std::string& name);
    // A new frame of what the sprite shows now.
    SpriteFrame* getSpriteFrame() const;

    void setFlippedX(bool flipped);
    void setFlippedY(bool flipped);
    bool isFlippedX() const { return _flippedX; }
    bool isFlippedY() const { return _flippedY; }
    virtual void setBlendFunc(const BlendFunc& blend) { _blendFunc = blend; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }
    const V3F_C4B_T2F_Quad& getQuad() const { return _quad; }

    void draw(Renderer* renderer, const Mat4& transform, std::uint32_t flags) override;

protected:
    Sprite() = default;
    void updateColor() override;

private:
    void updateBlendFunc();
    void updateVertices();
    void updateTextureCoords();

    RefPtr<Texture2D> _texture;
    Rect _rect;
    bool _rectRotated = false;
    Vec2 _frameOffset;
    bool _flippedX = false;
    bool _flippedY = false;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    V3F_C4B_T2F_Quad _quad;
    QuadCommand _quadCommand;
};

} // namespace engine
