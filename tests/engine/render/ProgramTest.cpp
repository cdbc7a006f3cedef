/*
 * Compiles shader programs, draws quads with them and reads pixels back to see what the shaders
 * did. Programs come from a cache by name or from a fragment source joined to the standard vertex
 * shader. A program state holds the uniform values for a draw. Quads are queued with a state and
 * drawn by the render call, so a pixel may be read only after that.
 */
#include "RenderTestSupport.h"

namespace engine::test {

using ProgramTest = RenderTest;

TEST_F(ProgramTest, EngineProgramsAreCachedByName) {
    GLProgramCache* cache = GLProgramCache::getInstance();
    for (const char* name : {GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR,
                             GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP, GLProgram::SHADER_NAME_POSITION_COLOR,
                             GLProgram::SHADER_NAME_POSITION_GRAYSCALE}) {
        GLProgram* program = cache->getGLProgram(name);
        ASSERT_NE(program, nullptr) << name;
        // The second request must give the same pointer, so the program is not compiled again.
        EXPECT_EQ(cache->getGLProgram(name), program) << name;
        // With equal attribute locations in all four programs, one vertex layout can serve them
        // without being set up anew for each.
        EXPECT_EQ(program->getAttribLocation(GLProgram::ATTRIBUTE_NAME_POSITION), 0) << name;
        EXPECT_EQ(program->getAttribLocation(GLProgram::ATTRIBUTE_NAME_COLOR), 1) << name;
    }
    EXPECT_EQ(cache->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR)
                  ->getAttribLocation(GLProgram::ATTRIBUTE_NAME_TEX_COORD),
              2);
    EXPECT_EQ(cache->getGLProgram("no such program"), nullptr);
}

TEST_F(ProgramTest, CustomFragmentWithPerNodeUniformsOnTheStandardVertexShader) {
    // Mixes the drawn texture with a second one and a tint, as the game's shader sprites do.
    const char* fragment = "varying vec4 v_fragmentColor;\n"
                           "varying vec2 v_texCoord;\n"
                           "uniform sampler2D u_mask;\n"
                           "uniform vec4 u_tint;\n"
                           "uniform vec3 u_add;\n"
                           "uniform vec2 u_pair;\n"
                           "uniform float u_scale;\n"
                           "void main() {\n"
                           "    vec4 base = texture2D(u_texture, v_texCoord) + texture2D(u_mask, v_texCoord);\n"
                           "    gl_FragColor = vec4(base.rgb * u_tint.rgb * u_scale + u_add + vec3(u_pair, 0.0), 1.0);\n"
                           "}\n";
    GLProgram* program = GLProgram::createWithFragmentSource(fragment);
    ASSERT_NE(program, nullptr);
    GLProgramState* state = GLProgramState::create(program);
    state->setUniformTexture("u_mask", solidTexture(kGreen));
    state->setUniformVec4("u_tint", 1, 1, 0, 1);
    state->setUniformFloat("u_scale", 1);
    state->setUniformVec3("u_add", Vec3(0, 0, 0));
    state->setUniformVec2("u_pair", Vec2(0, 0));
    // The program has no such uniform. Setting it must neither fail nor disturb the other values.
    state->setUniformFloat("u_unknown", 3); // ignored
    queueQuad(solidTexture(kRed), Rect(0, 0, 16, 16), 0, state);
    renderer()->render();
    // Red plus green gives (1, 1, 0), and the tint (1, 1, 0) leaves that unchanged.
    EXPECT_EQ(pixelAt(8, 8), (Color4B{255, 255, 0, 255})) << "red + green mask, tinted without blue";

    // A black tint removes both textures, so only the added blue remains. The first quad had to be
    // rendered before these changes, because it uses the same state object.
    state->setUniformVec3("u_add", Vec3(0, 0, 1));
    state->setUniformVec4("u_tint", 0, 0, 0, 1);
    queueQuad(solidTexture(kRed), Rect(0, 0, 16, 16), 0, state);
    renderer()->render();
    EXPECT_EQ(pixelAt(8, 8), kBlue) << "values are read when the state is applied";
}

TEST_F(ProgramTest, ABrokenSourceGivesNullAndTheCompilerLog) {
    // The undeclared name makes the compiler reject the source. The caller gets null and finds the
    // reason in the log.
    EXPECT_EQ(GLProgram::createWithFragmentSource("void main() { gl_FragColor = nonsense; }"), nullptr);
    EXPECT_TRUE(logged("does not compile"));
}

TEST_F(ProgramTest, TheGrayStateByNameGraysAndTheStandardOneRestores) {
    GLProgramState* gray = GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_GRAYSCALE);
    ASSERT_NE(gray, nullptr);
    // The state is shared by name, so a uniform set on it would affect everyone who uses it.
    EXPECT_EQ(GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_GRAYSCALE), gray);
    queueQuad(solidTexture(kRed), Rect(0, 0, 16, 16), 0, gray);
    // Drawn in the same render call right after the gray quad, this one must stay red, which shows
    // that the gray program does not carry over to the next quad.
    queueQuad(solidTexture(kRed), Rect(16, 0, 16, 16), 0, spriteState());
    renderer()->render();
    Color4B grayed = pixelAt(8, 8);
    EXPECT_NEAR(grayed.r, 76, 1); // 0.299 x 255
    EXPECT_EQ(grayed.r, grayed.g);
    EXPECT_EQ(grayed.g, grayed.b);
    EXPECT_EQ(pixelAt(24, 8), kRed);
}

} // namespace engine::test
