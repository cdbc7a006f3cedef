#pragma once

#include "engine/core/Mat4.h"
#include "engine/core/Ref.h"

#include <GLES2/gl2.h>

#include <string>
#include <unordered_map>

namespace engine {

// A linked GL ES 2 program. Every source gets the engine's header in front of it (see README.md:
// the built-in uniforms, the default sampler, the fragment precision); attribute locations are fixed.
class GLProgram : public Ref {
public:
    enum VertexAttrib : GLuint {
        VERTEX_ATTRIB_POSITION = 0,
        VERTEX_ATTRIB_COLOR = 1,
        VERTEX_ATTRIB_TEX_COORD = 2,
    };

    // Names in the program cache.
    static constexpr const char* SHADER_NAME_POSITION_TEXTURE_COLOR = "ShaderPositionTextureColor";
    static constexpr const char* SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP = "ShaderPositionTextureColor_noMVP";
    static constexpr const char* SHADER_NAME_POSITION_COLOR = "ShaderPositionColor";
    static constexpr const char* SHADER_NAME_POSITION_GRAYSCALE = "ShaderPositionTextureGray_noMVP";

    static constexpr const char* ATTRIBUTE_NAME_POSITION = "a_position";
    static constexpr const char* ATTRIBUTE_NAME_COLOR = "a_color";
    static constexpr const char* ATTRIBUTE_NAME_TEX_COORD = "a_texCoord";
    static constexpr const char* UNIFORM_NAME_P_MATRIX = "u_PMatrix";
    static constexpr const char* UNIFORM_NAME_MV_MATRIX = "u_MVMatrix";
    static constexpr const char* UNIFORM_NAME_MVP_MATRIX = "u_MVPMatrix";
    static constexpr const char* UNIFORM_NAME_SAMPLER = "u_texture";

    // The standard sprite vertex shaders: for vertices already in world space (the projection only)
    // and for vertices in node space (model-view and projection). Both pass v_fragmentColor and
    // v_texCoord on.
    static const char* const SPRITE_VERTEX_SHADER;
    static const char* const SPRITE_MVP_VERTEX_SHADER;

    GLProgram();
    ~GLProgram() override;

    // Compiled and linked; autoreleased, or null with the compiler's log in the log.
    static GLProgram* createWithByteArrays(const char* vertexSource, const char* fragmentSource);
    // The standard sprite vertex shader for world-space vertices with the given fragment source.
    static GLProgram* createWithFragmentSource(const char* fragmentSource);
    bool initWithByteArrays(const char* vertexSource, const char* fragmentSource);

    GLuint getProgram() const { return _program; }
    void use() const;
    // -1 when the program has no such active uniform.
    GLint getUniformLocation(const std::string& name) const;
    GLint getAttribLocation(const std::string& name) const;

    // Sets u_PMatrix to the renderer's projection, u_MVMatrix to modelView and u_MVPMatrix to both;
    // uses the program.
    void setUniformsForBuiltins(const Mat4& modelView) const;

    void setUniformLocationWith1i(GLint location, GLint value) const;
    void setUniformLocationWith1f(GLint location, GLfloat value) const;
    void setUniformLocationWith2f(GLint location, GLfloat a, GLfloat b) const;
    void setUniformLocationWith3f(GLint location, GLfloat a, GLfloat b, GLfloat c) const;
    void setUniformLocationWith4f(GLint location, GLfloat a, GLfloat b, GLfloat c, GLfloat d) const;
    void setUniformLocationWithMatrix4fv(GLint location, const GLfloat* matrix) const;

private:
    GLuint compile(GLenum type, const char* source) const;
    void readUniforms();

    GLuint _program = 0;
    GLint _pMatrix = -1;
    GLint _mvMatrix = -1;
    GLint _mvpMatrix = -1;
    GLint _sampler = -1;
    std::unordered_map<std::string, GLint> _uniforms;
};

} // namespace engine
