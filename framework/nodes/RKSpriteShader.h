#pragma once

#include "engine/core/RefPtr.h"
#include "engine/render/GLProgramState.h"
#include "engine/render/Texture2D.h"
#include "framework/nodes/RKCreate.h"
#include "framework/nodes/RKSpriteBlendEquation.h"

#include <GLES2/gl2.h>

#include <cstdint>
#include <string>

// A blend-equation sprite drawn with a fragment program of its own, taken by name from the engine's
// program cache (built from the engine's sprite vertex shader for world-space vertices and the
// subclass's source the first time the name is asked for). Each sprite has a program state of its own
// that carries its mask texture (sampler "u_mask") and the subclass's uniforms: the renderer applies
// a quad's state when its batch is drawn, after the custom command that sets the values has run.
// Holds one reference to its mask texture. Main thread only.
//
// Order of initialisation: every texture initialisation ends in the one with rectangle and rotated
// flag, which sets the program and then runs onInitShaderEnded (the subclass's defaults); a
// subclass's create runs onInit once the sprite is initialised.
class RKSpriteShader : public RKSpriteBlendEquation {
public:
    static constexpr const char* MASK_UNIFORM = "u_mask";

    // ---- the program cache (the engine's, under the programs' own names)
    // The cached program of the name; when absent, one built from the source, cached and answered.
    // A known name ignores the source. Null when the source does not build.
    static engine::GLProgram* addShader(const std::string& name, const char* fragmentSource);
    // The cached program, or null.
    static engine::GLProgram* getShader(const std::string& name);

    // ---- what a subclass draws with
    virtual const char* getShaderFrag() = 0;
    virtual const char* getShaderName() = 0;

    void setMaskTexture(engine::Texture2D* texture) { _maskTexture = texture; }
    engine::Texture2D* getMaskTexture() const { return _maskTexture.get(); }

    using engine::Sprite::initWithTexture;
    // Fails when the engine sprite cannot be initialised or the program not built (no shader is set).
    bool initWithTexture(engine::Texture2D* texture, const engine::Rect& rect, bool rotated) override;

    // ---- hooks
    // After creation (empty).
    virtual void onInit() {}
    // Sets the subclass's uniforms on the sprite's program state at each draw (none by default).
    virtual void onDrawBindParameters(engine::GLProgramState* /*state*/) {}
    // After the program is set: the subclass's defaults and uniform locations (none by default).
    virtual void onInitShaderEnded() {}
    // Run by the command queued before the sprite's own draw: the mask and the uniforms.
    virtual void onDraw(const engine::Mat4& transform, std::uint32_t flags);

    void draw(engine::Renderer* renderer, const engine::Mat4& transform, std::uint32_t flags) override;

protected:
    RKSpriteShader() = default;

    // The create of a subclass: the image loaded with premultiplied alpha, then onInit.
    template <typename T>
    static T* createFromFile(T* sprite, const std::string& file) {
        return rkFinishCreate(sprite, [&](T* s) { return s->initFromFile(file); });
    }
    // The texture's size in pixels, and one texel in texture coordinates (zero without a texture).
    engine::Vec2 texturePixelSize() const;
    engine::Vec2 texelSize() const;

private:
    bool initFromFile(const std::string& file);

    engine::RefPtr<engine::GLProgramState> _shaderState;
    engine::RefPtr<engine::Texture2D> _maskTexture;
    GLint _maskLocation = -1;
};
