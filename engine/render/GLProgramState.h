#pragma once

#include "engine/core/Mat4.h"
#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"
#include "engine/core/Vec2.h"
#include "engine/core/Vec3.h"
#include "engine/render/GLProgram.h"
#include "engine/render/Texture2D.h"

#include <array>
#include <map>
#include <string>
#include <variant>

namespace engine {

// A program with the uniform values of the node (or nodes) that draw with it. Values are sent to GL
// each time the state is applied; textures go to units 1, 2, ... in the order they were first set
// (unit 0 is the drawn texture). Unknown names and location -1 are ignored.
class GLProgramState : public Ref {
public:
    // A state of its own.
    static GLProgramState* create(GLProgram* program);
    // The state shared by every node that draws with the program and no values of its own.
    static GLProgramState* getOrCreateWithGLProgram(GLProgram* program);
    // The shared state of a program in the program cache; null for an unknown name.
    static GLProgramState* getOrCreateWithGLProgramName(const std::string& name);

    GLProgram* getGLProgram() const { return _program.get(); }

    void setUniformFloat(const std::string& name, float value);
    void setUniformVec2(const std::string& name, const Vec2& value);
    void setUniformVec3(const std::string& name, const Vec3& value);
    void setUniformVec4(const std::string& name, float x, float y, float z, float w);
    void setUniformTexture(const std::string& name, Texture2D* texture);
    void setUniformFloat(GLint location, float value);
    void setUniformVec2(GLint location, const Vec2& value);
    void setUniformVec3(GLint location, const Vec3& value);
    void setUniformVec4(GLint location, float x, float y, float z, float w);
    void setUniformTexture(GLint location, Texture2D* texture);

    // Uses the program, sets the built-in matrices for the model-view transform and every value.
    void apply(const Mat4& modelView);
    void applyUniforms();

private:
    using Vec4 = std::array<float, 4>;
    struct TextureSlot {
        RefPtr<Texture2D> texture;
        GLuint unit = 1;
    };
    using UniformValue = std::variant<float, Vec2, Vec3, Vec4, TextureSlot>;

    GLProgramState() = default;
    void store(GLint location, UniformValue value);
    GLint locationOf(const std::string& name) const;
    static void send(GLint location, const UniformValue& value);

    RefPtr<GLProgram> _program;
    std::map<GLint, UniformValue> _uniforms;
    GLuint _nextTextureUnit = 1;
};

} // namespace engine
