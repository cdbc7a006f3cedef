#include "framework/nodes/RKSpriteShader.h"

#include "engine/render/CustomCommand.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLProgramCache.h"
#include "engine/render/GLProgramState.h"
#include "engine/render/Renderer.h"

// ---- the program cache

engine::GLProgram* RKSpriteShader::addShader(const std::string& name, const char* fragmentSource) {
    engine::GLProgramCache* cache = engine::GLProgramCache::getInstance();
    if (engine::GLProgram* cached = cache->getGLProgram(name)) {
        return cached;
    }
    // The engine logs why a source does not build.
    engine::GLProgram* program = engine::GLProgram::createWithFragmentSource(fragmentSource);
    cache->addGLProgram(program, name);
    return program;
}

engine::GLProgram* RKSpriteShader::getShader(const std::string& name) {
    return engine::GLProgramCache::getInstance()->getGLProgram(name);
}

// ---- initialisation

bool RKSpriteShader::initFromFile(const std::string& file) {
    if (!initWithFile(file, true)) {
        return false;
    }
    onInit();
    return true;
}

bool RKSpriteShader::initWithTexture(engine::Texture2D* texture, const engine::Rect& rect, bool rotated) {
    if (!RKSpriteBlendEquation::initWithTexture(texture, rect, rotated)) {
        return false;
    }
    engine::GLProgram* program = addShader(getShaderName(), getShaderFrag());
    if (!program) {
        return false;
    }
    _maskLocation = program->getUniformLocation(MASK_UNIFORM);
    // A later picture keeps the state and its values (the framework sprite restores it anyway).
    if (!_shaderState || _shaderState->getGLProgram() != program) {
        _shaderState = engine::GLProgramState::create(program);
    }
    setGLProgramState(_shaderState.get());
    onInitShaderEnded();
    return true;
}

engine::Vec2 RKSpriteShader::texturePixelSize() const {
    const engine::Texture2D* texture = getTexture();
    if (!texture) {
        return engine::Vec2::ZERO;
    }
    return {static_cast<float>(texture->getPixelsWide()), static_cast<float>(texture->getPixelsHigh())};
}

engine::Vec2 RKSpriteShader::texelSize() const {
    const engine::Vec2 size = texturePixelSize();
    if (size.x <= 0.0f || size.y <= 0.0f) {
        return engine::Vec2::ZERO;
    }
    return {1.0f / size.x, 1.0f / size.y};
}

// ---- drawing

void RKSpriteShader::draw(engine::Renderer* renderer, const engine::Mat4& transform, std::uint32_t flags) {
    const engine::RefPtr<RKSpriteShader> self(this);
    engine::CustomCommand command;
    command.init(getGlobalZOrder(), [self, transform, flags] { self->onDraw(transform, flags); });
    renderer->addCommand(&command);
    RKSpriteBlendEquation::draw(renderer, transform, flags);
}

void RKSpriteShader::onDraw(const engine::Mat4& /*transform*/, std::uint32_t /*flags*/) {
    // Set on the sprite's own state even while another (gray) draws it, for when it is back.
    if (!_shaderState) {
        return;
    }
    if (_maskTexture && _maskLocation != -1) {
        _shaderState->setUniformTexture(_maskLocation, _maskTexture.get());
    }
    onDrawBindParameters(_shaderState.get());
    // The renderer applies the state (program, matrices, these values) when it draws the sprite's quad.
}
