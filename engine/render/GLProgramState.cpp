/*
 * Stores uniform values for a program and sends them to GL when the state is applied. The setters
 * by name resolve a location and pass it to the setters by location, which end in store(). Nothing
 * reaches GL until apply() or applyUniforms() walks the stored values and calls send() for each.
 */
#include "engine/render/GLProgramState.h"

#include "engine/render/GLProgramCache.h"
#include "engine/render/GLProgramStateCache.h"
#include "engine/render/GLState.h"

namespace engine {

GLProgramState* GLProgramState::create(GLProgram* program) {
    if (!program) {
        return nullptr;
    }
    GLProgramState* state = new GLProgramState();
    state->_program = program;
    state->autorelease();
    return state;
}

GLProgramState* GLProgramState::getOrCreateWithGLProgram(GLProgram* program) {
    return GLProgramStateCache::getInstance()->getGLProgramState(program);
}

GLProgramState* GLProgramState::getOrCreateWithGLProgramName(const std::string& name) {
    return getOrCreateWithGLProgram(GLProgramCache::getInstance()->getGLProgram(name));
}

GLint GLProgramState::locationOf(const std::string& name) const { return _program->getUniformLocation(name); }

void GLProgramState::setUniformFloat(const std::string& name, float value) { setUniformFloat(locationOf(name), value); }
void GLProgramState::setUniformVec2(const std::string& name, const Vec2& value) { setUniformVec2(locationOf(name), value); }
void GLProgramState::setUniformVec3(const std::string& name, const Vec3& value) { setUniformVec3(locationOf(name), value); }
void GLProgramState::setUniformVec4(const std::string& name, float x, float y, float z, float w) {
    setUniformVec4(locationOf(name), x, y, z, w);
}
void GLProgramState::setUniformTexture(const std::string& name, Texture2D* texture) {
    setUniformTexture(locationOf(name), texture);
}

void GLProgramState::setUniformFloat(GLint location, float value) { store(location, value); }
void GLProgramState::setUniformVec2(GLint location, const Vec2& value) { store(location, value); }
void GLProgramState::setUniformVec3(GLint location, const Vec3& value) { store(location, value); }
void GLProgramState::setUniformVec4(GLint location, float x, float y, float z, float w) {
    store(location, Vec4{x, y, z, w});
}

void GLProgramState::setUniformTexture(GLint location, Texture2D* texture) {
    // Checked before a unit is handed out, so an unknown name does not use one up.
    if (location < 0) {
        return;
    }
    auto found = _uniforms.find(location);
    // A location that already holds a texture keeps its unit and only swaps the texture, so
    // repeated calls do not run through the units.
    if (found != _uniforms.end() && std::holds_alternative<TextureSlot>(found->second)) {
        std::get<TextureSlot>(found->second).texture = texture;
        return;
    }
    // Units start at 1, so a limit of 4 would leave room for three textures. Once they are used
    // up, a texture for a new location is dropped.
    if (_nextTextureUnit >= GLState::kTextureUnits) {
        return;
    }
    store(location, TextureSlot{texture, _nextTextureUnit++});
}

void GLProgramState::store(GLint location, UniformValue value) {
    if (location >= 0) {
        // Overwrites the earlier value even if it had another type.
        _uniforms[location] = std::move(value);
    }
}

void GLProgramState::apply(const Mat4& modelView) {
    // The built-in matrices go first, so a value stored for the same location overrides them.
    _program->setUniformsForBuiltins(modelView);
    applyUniforms();
}

void GLProgramState::applyUniforms() {
    // Needed for callers that come here without apply(), because send() writes to whichever
    // program is in use.
    _program->use();
    for (const auto& [location, value] : _uniforms) {
        send(location, value);
    }
}

void GLProgramState::send(GLint location, const UniformValue& value) {
    if (const float* f = std::get_if<float>(&value)) {
        glUniform1f(location, *f);
    } else if (const Vec2* v2 = std::get_if<Vec2>(&value)) {
        glUniform2f(location, v2->x, v2->y);
    } else if (const Vec3* v3 = std::get_if<Vec3>(&value)) {
        glUniform3f(location, v3->x, v3->y, v3->z);
    } else if (const Vec4* v4 = std::get_if<Vec4>(&value)) {
        glUniform4f(location, (*v4)[0], (*v4)[1], (*v4)[2], (*v4)[3]);
    } else if (const TextureSlot* slot = std::get_if<TextureSlot>(&value)) {
        // A null texture binds name 0, which clears the unit instead of leaving an earlier texture
        // there. The sampler is then given the unit number, not the texture name.
        GLState::bindTexture2DN(slot->unit, slot->texture ? slot->texture->getName() : 0);
        glUniform1i(location, static_cast<GLint>(slot->unit));
    }
}

} // namespace engine
