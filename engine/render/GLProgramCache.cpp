/*
 * Keeps programs by name and builds the engine's own ones when they are first asked for.
 * getGLProgram() looks in the map, falls back to buildEngineProgram(), and stores what that
 * returns. Callers get plain pointers, while the map holds the references that keep the programs
 * alive.
 */
#include "engine/render/GLProgramCache.h"

#include "engine/core/Log.h"

#include <memory>

namespace engine {

namespace {

// Returns the holder by reference, so destroyInstance() can empty it and a later getInstance() can
// fill it again.
std::unique_ptr<GLProgramCache>& instance() {
    static std::unique_ptr<GLProgramCache> cache;
    return cache;
}

constexpr const char* kTextureColorFragment = "varying vec4 v_fragmentColor;\n"
                                              "varying vec2 v_texCoord;\n"
                                              "void main() {\n"
                                              "    gl_FragColor = v_fragmentColor * texture2D(u_texture, v_texCoord);\n"
                                              "}\n";

// The weights add up to 1, so white stays white, while pure red becomes a gray of 0.299. The
// vertex color is applied before the conversion, and alpha is kept.
constexpr const char* kGrayFragment = "varying vec4 v_fragmentColor;\n"
                                      "varying vec2 v_texCoord;\n"
                                      "void main() {\n"
                                      "    vec4 c = v_fragmentColor * texture2D(u_texture, v_texCoord);\n"
                                      "    float g = dot(c.rgb, vec3(0.299, 0.587, 0.114));\n"
                                      "    gl_FragColor = vec4(g, g, g, c.a);\n"
                                      "}\n";

// Takes no texture coordinates, and expects vertices in node space because it applies the full
// model-view-projection matrix.
constexpr const char* kColorVertex = "attribute vec4 a_position;\n"
                                     "attribute vec4 a_color;\n"
                                     "varying lowp vec4 v_fragmentColor;\n"
                                     "void main() {\n"
                                     "    gl_Position = u_MVPMatrix * a_position;\n"
                                     "    v_fragmentColor = a_color;\n"
                                     "}\n";

constexpr const char* kColorFragment = "varying vec4 v_fragmentColor;\n"
                                       "void main() {\n"
                                       "    gl_FragColor = v_fragmentColor;\n"
                                       "}\n";

} // namespace

GLProgramCache* GLProgramCache::getInstance() {
    if (!instance()) {
        instance().reset(new GLProgramCache());
    }
    return instance().get();
}

void GLProgramCache::destroyInstance() { instance().reset(); }

GLProgram* GLProgramCache::getGLProgram(const std::string& name) {
    auto found = _programs.find(name);
    if (found != _programs.end()) {
        return found->second.get();
    }
    GLProgram* program = buildEngineProgram(name);
    // A new program is autoreleased, so storing it is what keeps it alive. A failed build is not
    // stored, and the next request for that name tries again.
    if (program) {
        _programs[name] = program;
    }
    return program;
}

void GLProgramCache::addGLProgram(GLProgram* program, const std::string& name) {
    if (program) {
        // Replaces a program already held under the name. An engine name can be taken over this
        // way too, because the map is searched before anything is built.
        _programs[name] = program;
    }
}

// The vertex shader chosen here decides what the caller must supply: the SPRITE_VERTEX_SHADER
// variants need world-space vertices, the other two node-space ones.
GLProgram* GLProgramCache::buildEngineProgram(const std::string& name) {
    if (name == GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR) {
        return GLProgram::createWithByteArrays(GLProgram::SPRITE_MVP_VERTEX_SHADER, kTextureColorFragment);
    }
    if (name == GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP) {
        return GLProgram::createWithByteArrays(GLProgram::SPRITE_VERTEX_SHADER, kTextureColorFragment);
    }
    if (name == GLProgram::SHADER_NAME_POSITION_GRAYSCALE) {
        return GLProgram::createWithByteArrays(GLProgram::SPRITE_VERTEX_SHADER, kGrayFragment);
    }
    if (name == GLProgram::SHADER_NAME_POSITION_COLOR) {
        return GLProgram::createWithByteArrays(kColorVertex, kColorFragment);
    }
    return nullptr;
}

} // namespace engine
