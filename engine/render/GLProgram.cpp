/*
 * Builds GL programs from source text and sets their uniforms. initWithByteArrays() compiles both
 * shaders with a header in front, fixes the attribute slots, links, and then has readUniforms()
 * record the location of each active uniform. Later lookups by name are answered from that record.
 * The uniform setters make the program current first, since GL writes uniforms to the program in
 * use. Building has to happen on the GL thread.
 */
#include "engine/render/GLProgram.h"

#include "engine/core/Log.h"
#include "engine/render/GLState.h"
#include "engine/render/Renderer.h"

#include <string>
#include <vector>

namespace engine {

namespace {

constexpr const char* kTag = "GLProgram";

// Put in front of every vertex source.
constexpr const char* kVertexHeader = "uniform mat4 u_PMatrix;\n"
                                      "uniform mat4 u_MVMatrix;\n"
                                      "uniform mat4 u_MVPMatrix;\n"
                                      "#line 0\n";

// Put in front of every fragment source. A source may declare its own precision after it.
constexpr const char* kFragmentHeader = "#ifdef GL_ES\n"
                                        "precision mediump float;\n"
                                        "#endif\n"
                                        "uniform sampler2D u_texture;\n"
                                        "#line 0\n";

std::string infoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    if (isProgram) {
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    } else {
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    }
    // At least one zeroed byte is kept, so an empty log still gives a valid empty string.
    std::vector<char> text(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
    if (isProgram) {
        glGetProgramInfoLog(object, length, nullptr, text.data());
    } else {
        glGetShaderInfoLog(object, length, nullptr, text.data());
    }
    return text.data();
}

} // namespace

const char* const GLProgram::SPRITE_VERTEX_SHADER = "attribute vec4 a_position;\n"
                                                    "attribute vec4 a_color;\n"
                                                    "attribute vec2 a_texCoord;\n"
                                                    "varying lowp vec4 v_fragmentColor;\n"
                                                    "varying mediump vec2 v_texCoord;\n"
                                                    "void main() {\n"
                                                    "    gl_Position = u_PMatrix * a_position;\n"
                                                    "    v_fragmentColor = a_color;\n"
                                                    "    v_texCoord = a_texCoord;\n"
                                                    "}\n";

const char* const GLProgram::SPRITE_MVP_VERTEX_SHADER = "attribute vec4 a_position;\n"
                                                        "attribute vec4 a_color;\n"
                                                        "attribute vec2 a_texCoord;\n"
                                                        "varying lowp vec4 v_fragmentColor;\n"
                                                        "varying mediump vec2 v_texCoord;\n"
                                                        "void main() {\n"
                                                        "    gl_Position = u_MVPMatrix * a_position;\n"
                                                        "    v_fragmentColor = a_color;\n"
                                                        "    v_texCoord = a_texCoord;\n"
                                                        "}\n";

GLProgram::GLProgram() = default;

GLProgram::~GLProgram() {
    // GL objects can be deleted only where the context is current, so a release on another thread
    // makes no GL call.
    if (_program != 0 && GLState::isMainThread()) {
        GLState::deleteProgram(_program);
    }
}

GLProgram* GLProgram::createWithByteArrays(const char* vertexSource, const char* fragmentSource) {
    GLProgram* program = new GLProgram();
    // On failure the object has not been autoreleased yet, so it is deleted directly.
    if (!program->initWithByteArrays(vertexSource, fragmentSource)) {
        delete program;
        return nullptr;
    }
    program->autorelease();
    return program;
}

GLProgram* GLProgram::createWithFragmentSource(const char* fragmentSource) {
    return createWithByteArrays(SPRITE_VERTEX_SHADER, fragmentSource);
}

GLuint GLProgram::compile(GLenum type, const char* source) const {
    // The header comes first because the source uses uniforms declared there. Its closing #line
    // directive restarts the numbering, so line numbers in compiler messages refer to the source
    // and not to the joined text.
    const char* parts[] = {type == GL_VERTEX_SHADER ? kVertexHeader : kFragmentHeader, source};
    GLuint shader = glCreateShader(type);
    // Null lengths tell GL that both parts end with a zero byte.
    glShaderSource(shader, 2, parts, nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (!compiled) {
        Log::debugf(kTag, "%s shader does not compile: %s", type == GL_VERTEX_SHADER ? "vertex" : "fragment",
                    infoLog(shader, false).c_str());
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

bool GLProgram::initWithByteArrays(const char* vertexSource, const char* fragmentSource) {
    if (!vertexSource || !fragmentSource || !GLState::isMainThread()) {
        Log::debug(kTag, "a program needs both sources and the GL thread");
        return false;
    }
    GLuint vertex = compile(GL_VERTEX_SHADER, vertexSource);
    // A failed vertex shader skips the fragment compile and leaves fragment at 0, so the single
    // test below covers both failures.
    GLuint fragment = vertex ? compile(GL_FRAGMENT_SHADER, fragmentSource) : 0;
    if (!fragment) {
        // GL ignores a shader name of 0, so this is also fine when the vertex shader was the one
        // that failed.
        glDeleteShader(vertex);
        return false;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    // Attribute bindings take effect only at link time, so they have to come before
    // glLinkProgram(). With the same slots in every program, vertex arrays can be set up without
    // asking each program for its locations.
    glBindAttribLocation(program, VERTEX_ATTRIB_POSITION, ATTRIBUTE_NAME_POSITION);
    glBindAttribLocation(program, VERTEX_ATTRIB_COLOR, ATTRIBUTE_NAME_COLOR);
    glBindAttribLocation(program, VERTEX_ATTRIB_TEX_COORD, ATTRIBUTE_NAME_TEX_COORD);
    glLinkProgram(program);
    // The program still has both shaders attached, so GL only marks them here and frees them once
    // the program goes.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
        Log::debugf(kTag, "program does not link: %s", infoLog(program, true).c_str());
        glDeleteProgram(program);
        return false;
    }
    // The old program is given up only after the new one has linked. A failed second init
    // therefore leaves the previous program and its uniform locations usable.
    if (_program != 0) {
        GLState::deleteProgram(_program);
    }
    _program = program;
    readUniforms();
    return true;
}

void GLProgram::readUniforms() {
    _uniforms.clear();
    GLint count = 0;
    GLint longest = 0;
    glGetProgramiv(_program, GL_ACTIVE_UNIFORMS, &count);
    glGetProgramiv(_program, GL_ACTIVE_UNIFORM_MAX_LENGTH, &longest);
    // Sized from the longest active name, with a minimum that holds even when the program has no
    // active uniforms.
    std::vector<char> name(static_cast<std::size_t>(longest > 0 ? longest : 1) + 1, '\0');
    for (GLint i = 0; i < count; ++i) {
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(_program, static_cast<GLuint>(i), static_cast<GLsizei>(name.size()), nullptr, &size,
                           &type, name.data());
        std::string uniform = name.data();
        // Arrays are reported as "name[0]"; look them up by their plain name too.
        if (uniform.size() > 3 && uniform.compare(uniform.size() - 3, 3, "[0]") == 0) {
            // For example, "u_offsets[0]" is stored as "u_offsets". The location below is still
            // queried with the full reported name.
            uniform.resize(uniform.size() - 3);
        }
        _uniforms[uniform] = glGetUniformLocation(_program, name.data());
    }
    // The headers declare the built-in uniforms for every program, but the linker keeps only those
    // the shaders use. The others are absent from the map and get -1 here, which
    // setUniformsForBuiltins() takes as a reason to skip them.
    _pMatrix = getUniformLocation(UNIFORM_NAME_P_MATRIX);
    _mvMatrix = getUniformLocation(UNIFORM_NAME_MV_MATRIX);
    _mvpMatrix = getUniformLocation(UNIFORM_NAME_MVP_MATRIX);
    _sampler = getUniformLocation(UNIFORM_NAME_SAMPLER);
    // The default sampler reads unit 0, once and for all.
    if (_sampler >= 0) {
        // glUniform1i() writes to the program in use, so this one must be made current first. The
        // value stays with the program until it is linked again, so it need not be set for each
        // draw.
        GLState::useProgram(_program);
        glUniform1i(_sampler, 0);
    }
}

void GLProgram::use() const { GLState::useProgram(_program); }

GLint GLProgram::getUniformLocation(const std::string& name) const {
    // Answered from the map filled at link time, without a call to GL.
    auto found = _uniforms.find(name);
    return found == _uniforms.end() ? -1 : found->second;
}

GLint GLProgram::getAttribLocation(const std::string& name) const {
    // Unlike uniforms, attributes are not recorded, so each call asks GL.
    return glGetAttribLocation(_program, name.c_str());
}

void GLProgram::setUniformsForBuiltins(const Mat4& modelView) const {
    use();
    const Mat4& projection = Renderer::getInstance()->getMatrix(MatrixStackType::PROJECTION);
    if (_pMatrix >= 0) {
        glUniformMatrix4fv(_pMatrix, 1, GL_FALSE, projection.m);
    }
    if (_mvMatrix >= 0) {
        glUniformMatrix4fv(_mvMatrix, 1, GL_FALSE, modelView.m);
    }
    if (_mvpMatrix >= 0) {
        // The model-view stands on the right because it applies to the vertex first and the
        // projection second. The product is computed only for programs that use it.
        Mat4 mvp = projection * modelView;
        glUniformMatrix4fv(_mvpMatrix, 1, GL_FALSE, mvp.m);
    }
}

// Like the setters below, this changes the program in use and leaves this one current. GL silently
// ignores location -1, so the result of a failed getUniformLocation() can be passed straight in.
void GLProgram::setUniformLocationWith1i(GLint location, GLint value) const {
    use();
    glUniform1i(location, value);
}

void GLProgram::setUniformLocationWith1f(GLint location, GLfloat value) const {
    use();
    glUniform1f(location, value);
}

void GLProgram::setUniformLocationWith2f(GLint location, GLfloat a, GLfloat b) const {
    use();
    glUniform2f(location, a, b);
}

void GLProgram::setUniformLocationWith3f(GLint location, GLfloat a, GLfloat b, GLfloat c) const {
    use();
    glUniform3f(location, a, b, c);
}

void GLProgram::setUniformLocationWith4f(GLint location, GLfloat a, GLfloat b, GLfloat c, GLfloat d) const {
    use();
    glUniform4f(location, a, b, c, d);
}

// The matrix must point to 16 floats in column order, since GL ES 2 does not accept a transpose
// flag other than GL_FALSE.
void GLProgram::setUniformLocationWithMatrix4fv(GLint location, const GLfloat* matrix) const {
    use();
    glUniformMatrix4fv(location, 1, GL_FALSE, matrix);
}

} // namespace engine
