#pragma once

#include "engine/nodes/Sprite.h"
#include "framework/nodes/RKBase.h"
#include "framework/nodes/RKProtectedNode.h"

#include <cstdint>
#include <string>

namespace engine {
class GLProgramState;
}

// The framework's sprite: an engine sprite with the touch protocol of RKBase. It remembers the name
// of the image it shows (a file, or a sprite-frame name in frame mode) so that the image can be loaded
// later, unloaded, loaded again in the background and swapped by a file-name suffix; until then it
// shows the small placeholder PLACEHOLDER_FILE. It can own a protected node drawn between its own
// image and its children. Main thread only.
class RKSprite : public engine::Sprite, public RKBase {
public:
    static constexpr const char* PLACEHOLDER_FILE = "base/none.png";

    // Every creation function answers an autoreleased sprite, or null when it cannot be initialised.
    // Empty: no texture, loaded.
    static RKSprite* create();
    static RKSprite* create(const std::string& file, bool premultiplied = true);
    static RKSprite* spriteWithFile(const std::string& file);
    static RKSprite* createWithSpriteFrame(engine::SpriteFrame* frame);
    // The name is recorded: later loads look the frame up again.
    static RKSprite* createWithSpriteFrameName(const std::string& name);
    // Empty, in frame mode: later loads go by sprite-frame name.
    static RKSprite* createWithSpriteFrame();
    // The whole texture; a non-null name is recorded as the sprite file name.
    static RKSprite* createWithTexture(engine::Texture2D* texture, const char* fileName);
    // Shows the placeholder and records the name (when not null); the first loadSpriteTexture loads it.
    static RKSprite* spriteWithoutLoad(const char* file);

    ~RKSprite() override;

    // ---- the two answers of a background load; public for the texture cache's callbacks. The release
    // flag drops the reference the request holds.
    virtual void asyncLoadCallback(engine::Texture2D* texture, bool release);
    virtual void asyncLoadFailCallback();

    // Shows the placeholder and marks the image not loaded; the file name is kept.
    virtual void loadLazySpriteTexture();
    // Straight alpha when premultiplied is false (for this load only).
    virtual bool initWithFile(const std::string& file, bool premultiplied);
    virtual bool initWithFile(const std::string& file, const engine::Rect& rect, bool premultiplied);
    bool initWithFile(const std::string& file) override { return initWithFile(file, true); }
    bool initWithFile(const std::string& file, const engine::Rect& rect) override {
        return initWithFile(file, rect, true);
    }
    bool initWithSpriteFrameName(const std::string& name) override;
    // Sets loaded and frame mode, whoever initialises from a frame.
    bool initWithSpriteFrame(engine::SpriteFrame* frame) override;

    // Loads the recorded image unless it is loaded. A background load marks the sprite loaded at once
    // and keeps it alive until the answer; an answer overtaken by a newer image is dropped.
    void loadSpriteTexture(bool async) override;
    // Records the file and loads it, loaded or not. Straight alpha applies to a synchronous load only.
    virtual void loadSpriteTexture(const std::string& file, bool async, bool premultiplied);
    void loadSpriteTextureAddSuffix(const std::string& suffix, const std::string& secondString, bool async) override;
    void loadSpriteTextureRemoveSuffix(const std::string& suffix, bool async) override;
    // Back to the placeholder, keeping the anchor point.
    void unloadSpriteTexture() override;

    engine::Size getContentScaleSize() override;
    engine::Rect getContentRectInWorld() override;
    engine::Rect getContentRectInNode() override;

    // Also shows the disabled image when one is set (always loaded at once).
    void setEnabled(bool on, bool recursive = false) override;
    RKBase* clone(bool withTouch, bool deep) override;

    const std::string& getSpriteFileName() const { return _spriteFileName; }
    // Records a name only.
    void setSpriteFileName(const std::string& name) { _spriteFileName = name; }
    bool isSpriteLoaded() const { return _spriteLoaded; }
    bool isFrameMode() const { return _frameMode; }

    bool hasProtectedNode() const { return _protectedNode.has(); }
    engine::Node* getProtectedNode() { return _protectedNode.get(); }
    void visitProtectedNode(engine::Renderer* renderer, const engine::Mat4& parentTransform, std::uint32_t parentFlags);

    // ---- engine steps, forwarded to the protected node
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void cleanup() override;
    using engine::Node::visit;
    void visit(engine::Renderer* renderer, const engine::Mat4& parentTransform, std::uint32_t parentFlags) override;
    void updateDisplayedOpacity(std::uint8_t parentOpacity) override;
    void updateDisplayedColor(const engine::Color3B& parentColor) override;
    void setCascadeOpacityEnabled(bool enabled) override;
    void setCascadeColorEnabled(bool enabled) override;
    void setCameraMask(unsigned short mask, bool applyChildren = true) override;

protected:
    RKSprite();

    int instanceType() const override { return INSTANCE_SPRITE; }

    // Loads the recorded image (the work of loadSpriteTexture); subclasses that draw their picture
    // another way replace it.
    virtual void loadRecordedImage(bool async, bool premultiplied);
    // A new image is being set: a background answer still on its way is now stale.
    void beginImageChange() { ++_imageChange; }
    void setSpriteLoaded(bool loaded) { _spriteLoaded = loaded; }

    // The texture of a file through the texture cache; the straight-alpha choice is this load's own
    // (a texture already cached is answered as it is). Null when the file cannot be loaded.
    static engine::Texture2D* textureForFile(const std::string& file, bool premultiplied);

private:
    // Re-initialises the engine sprite with a new picture. Its program state (gray, a custom shader)
    // always survives; keepLook also keeps the anchor point, opacity, colour and flips.
    template <typename Init>
    bool reinitialise(bool keepLook, Init init);
    void startBackgroundLoad();
    void loadSuffixedName(const std::string& name, bool async);

    std::string _spriteFileName;
    bool _spriteLoaded = true;
    bool _frameMode = false;
    RKProtectedNode _protectedNode;
    // Counts image changes, so that a background answer can tell whether it is still wanted.
    std::uint64_t _imageChange = 0;
};
