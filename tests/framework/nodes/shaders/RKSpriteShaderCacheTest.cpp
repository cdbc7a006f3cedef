/*
 * Checks the cache that keeps shader programs by name, and the sprites that draw with them. The
 * fixture empties the program cache before each test, so a lookup that expects null really sees a
 * name not yet added. Programs come either from a direct add or as a side effect of creating a
 * shader sprite or graying a plain one, and pointer comparisons then show who shares what. The
 * last test leaves programs aside and gives the blur and mosaic setters values on both sides of
 * their limits.
 */
#include "ShaderFixture.h"

#include "engine/render/GLProgram.h"
#include "engine/render/GLProgramState.h"
#include "framework/nodes/RKSprite.h"
#include "framework/nodes/RKSpriteShaderBlur.h"
#include "framework/nodes/RKSpriteShaderGray.h"
#include "framework/nodes/RKSpriteShaderHue.h"
#include "framework/nodes/RKSpriteShaderMosaic.h"

namespace shaders_test {
namespace {

constexpr const char* kRed = "varying vec4 v_fragmentColor;\n"
                             "varying vec2 v_texCoord;\n"
                             "void main() { gl_FragColor = vec4(1.0, 0.0, 0.0, 1.0); }\n";
// Differs from kRed only in the colour written, so both can build, and keeping the first program
// cannot be put down to a bad source.
constexpr const char* kGreen = "varying vec4 v_fragmentColor;\n"
                               "varying vec2 v_texCoord;\n"
                               "void main() { gl_FragColor = vec4(0.0, 1.0, 0.0, 1.0); }\n";

class RKSpriteShaderCacheTest : public ShaderFixture {};

TEST_F(RKSpriteShaderCacheTest, AKnownNameAnswersTheFirstProgramAndIgnoresANewSource) {
    EXPECT_EQ(RKSpriteShader::getShader("tint"), nullptr) << "nothing added yet";
    engine::GLProgram* first = RKSpriteShader::addShader("tint", kRed);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(RKSpriteShader::addShader("tint", kGreen), first);
    EXPECT_EQ(RKSpriteShader::getShader("tint"), first);
    EXPECT_EQ(RKSpriteShader::getShader("no such program"), nullptr);
}

TEST_F(RKSpriteShaderCacheTest, ASourceThatDoesNotBuildIsNotCached) {
    // The undeclared identifier makes the compile step fail; the lookup that follows shows that
    // the failure left no entry under the name.
    EXPECT_EQ(RKSpriteShader::addShader("broken", "void main() { gl_FragColor = nonsense; }\n"), nullptr);
    EXPECT_EQ(RKSpriteShader::getShader("broken"), nullptr);
    EXPECT_TRUE(logContains("does not compile"));
}

TEST_F(RKSpriteShaderCacheTest, ShaderSpritesOfOneKindShareTheProgramButNotTheState) {
    const std::string file = solid({10, 20, 30, 255});
    RKSpriteShaderHue* first = RKSpriteShaderHue::create(file);
    RKSpriteShaderHue* second = RKSpriteShaderHue::create(file);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    engine::GLProgram* program = RKSpriteShader::getShader(RKSpriteShaderHue::PROGRAM_NAME);
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(first->getGLProgramState()->getGLProgram(), program);
    EXPECT_EQ(second->getGLProgramState()->getGLProgram(), program);
    // Uniform values live in the state, so a shared one would let the second sprite's settings
    // overwrite the first's.
    EXPECT_NE(first->getGLProgramState(), second->getGLProgramState());
    EXPECT_EQ(RKSpriteShaderHue::create("missing.png"), nullptr);
}

TEST_F(RKSpriteShaderCacheTest, GrayingTwiceBuildsTheGrayProgramOnce) {
    const std::string file = solid({10, 20, 30, 255});
    RKSprite* first = RKSprite::create(file);
    RKSprite* second = RKSprite::create(file);
    // Plain sprites do not bring in the gray program; the first setGrayEnabled(true) does.
    EXPECT_EQ(RKSpriteShader::getShader(RKSpriteShaderGray::PROGRAM_NAME), nullptr);
    first->setGrayEnabled(true);
    engine::GLProgram* gray = RKSpriteShader::getShader(RKSpriteShaderGray::PROGRAM_NAME);
    ASSERT_NE(gray, nullptr);
    second->setGrayEnabled(true);
    EXPECT_EQ(RKSpriteShader::getShader(RKSpriteShaderGray::PROGRAM_NAME), gray);
    EXPECT_EQ(RKSpriteShaderGray::getShader(), gray);
    EXPECT_EQ(first->getGLProgramState()->getGLProgram(), gray);
    EXPECT_EQ(second->getGLProgramState()->getGLProgram(), gray);
}

TEST_F(RKSpriteShaderCacheTest, SettersIgnoreValuesOutsideTheirRange) {
    const std::string file = solid({10, 20, 30, 255});
    RKSpriteShaderBlur* blur = RKSpriteShaderBlur::create(file);
    RKSpriteShaderMosaic* mosaic = RKSpriteShaderMosaic::create(file);
    ASSERT_NE(blur, nullptr);
    ASSERT_NE(mosaic, nullptr);
    EXPECT_EQ(blur->getBlurRadius(), RKSpriteShaderBlur::DEFAULT_BLUR_RADIUS);
    EXPECT_EQ(blur->getBlurSampleNum(), RKSpriteShaderBlur::DEFAULT_SAMPLE_NUM);
    EXPECT_EQ(mosaic->getMosaic(), RKSpriteShaderMosaic::DEFAULT_MOSAIC);

    struct Case {
        const char* name;
        std::function<void(float)> set;
        std::function<float()> get;
        // Values the setter must drop without a change, tried before highestAccepted because that
        // one does change the property.
        std::vector<float> ignored;
        float highestAccepted;
    };
    // The sample number must be above 1, so 1 itself is in the ignored list, and half over the
    // maximum shows that the limit is not rounded. 500 for the radius is just a large value, not a
    // named limit.
    const Case cases[] = {
        {"blur radius", [&](float v) { blur->setBlurRadius(v); }, [&] { return blur->getBlurRadius(); }, {0, -2}, 500},
        {"blur sample number", [&](float v) { blur->setBlurSampleNum(v); }, [&] { return blur->getBlurSampleNum(); },
         {1, 0.5f, RKSpriteShaderBlur::MAX_SAMPLE_NUM + 0.5f}, RKSpriteShaderBlur::MAX_SAMPLE_NUM},
        {"mosaic", [&](float v) { mosaic->setMosaic(v); }, [&] { return mosaic->getMosaic(); },
         {0, -1, RKSpriteShaderMosaic::MAX_MOSAIC + 1}, RKSpriteShaderMosaic::MAX_MOSAIC},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each ignored value is checked against this reading, here still the default.
        const float before = c.get();
        for (float value : c.ignored) {
            c.set(value);
            EXPECT_EQ(c.get(), before) << value;
        }
        c.set(c.highestAccepted);
        EXPECT_EQ(c.get(), c.highestAccepted);
    }
}

} // namespace
} // namespace shaders_test
