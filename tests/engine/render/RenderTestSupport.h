/*
 * Gives the render tests a shared headless GL context, a fixture that resets the engine's global
 * state around each test, and helpers to queue quads, read pixels and search the log.
 * GLEnvironment makes the context and RenderTest checks for it before touching the renderer. A
 * test queues work, calls renderer()->render(), and only then reads the result with pixelAt(). Log
 * lines can arrive from two threads, so they are kept under a mutex.
 */
#pragma once

#include "engine/core/AutoreleasePool.h"
#include "engine/core/Log.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLProgramCache.h"
#include "engine/render/GLProgramState.h"
#include "engine/render/GLProgramStateCache.h"
#include "engine/render/Image.h"
#include "engine/render/QuadCommand.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scheduler/Scheduler.h"
#include "engine/storage/FileUtils.h"
#include "tests/support/HeadlessGL.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine::test {

constexpr int kCanvas = 64;

// One headless context for the whole binary.
class GLEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        context = HeadlessGL::create(kCanvas, kCanvas);
        ASSERT_NE(context, nullptr);
    }
    void TearDown() override { HeadlessGL::destroy(context); }
    // Inline, so that all test files including this header see the one pointer that SetUp fills.
    static inline std::unique_ptr<HeadlessGLContext> context;
};

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running without a context.
        ASSERT_NE(GLEnvironment::context, nullptr);
        Renderer* r = renderer();
        r->setDefaultViewport({0, 0, kCanvas, kCanvas});
        // Matches the viewport, so one world unit is one pixel with the origin at the bottom left,
        // and the same numbers serve for a Rect and for pixelAt().
        r->loadMatrix(MatrixStackType::PROJECTION,
                      Mat4::orthographic(0, kCanvas, 0, kCanvas, -1024, 1024));
        // glClear obeys the scissor test, so a scissor left on would leave part of the canvas
        // uncleared.
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        // A process-wide switch that a test may turn off, hence set again for each test.
        Image::setPNGPremultipliedAlphaEnabled(true);
        // The loader thread logs too.
        _previousSink = Log::setSink([this](const std::string& tag, const std::string& text) {
            std::lock_guard<std::mutex> lock(_logMutex);
            _logLines.push_back(tag + ": " + text);
        });
        // Process id and test name keep test processes running side by side out of each other's
        // files.
        folder = std::filesystem::temp_directory_path() /
                 ("render-test-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
    }
    void TearDown() override {
        // Runs whatever the test left queued before the textures are removed, so that nothing
        // spills into the next test.
        renderer()->render();
        renderer()->setScissorState({});
        TextureCache::getInstance()->removeAllTextures();
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        Scheduler::getInstance()->reset();
        // Drained before the sink is restored, so that anything logged while objects die still
        // goes to this fixture.
        AutoreleasePool::current().drain();
        Log::setSink(_previousSink);
        std::filesystem::remove_all(folder);
    }

    static Renderer* renderer() { return Renderer::getInstance(); }

    // A w x h image of one colour (straight alpha).
    static Image* solidImage(Color4B color, int width = 4, int height = 4) {
        // Four bytes per pixel: the default 4 x 4 image takes 64.
        std::vector<unsigned char> pixels(static_cast<std::size_t>(width * height) * 4);
        for (std::size_t i = 0; i < pixels.size(); i += 4) {
            pixels[i] = color.r;
            pixels[i + 1] = color.g;
            pixels[i + 2] = color.b;
            pixels[i + 3] = color.a;
        }
        Image* image = Image::create();
        image->initWithRawData(pixels.data(), width, height, false);
        return image;
    }
    static Texture2D* solidTexture(Color4B color) { return Texture2D::createWithImage(solidImage(color)); }

    static GLProgramState* spriteState() {
        return GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
    }

    // A quad covering the rectangle (world space) with the whole texture.
    static void queueQuad(Texture2D* texture, const Rect& rect, float globalZ = 0,
                          GLProgramState* state = nullptr, BlendFunc blend = BlendFunc::ALPHA_NON_PREMULTIPLIED) {
        V3F_C4B_T2F_Quad quad;
        float x1 = rect.getMinX(), y1 = rect.getMinY(), x2 = rect.getMaxX(), y2 = rect.getMaxY();
        // The v coordinate is 1 at the bottom edge and 0 at the top, which puts the texture's
        // first row on top.
        quad.bl = {{x1, y1, 0}, Color4B::WHITE, {0, 1}};
        quad.br = {{x2, y1, 0}, Color4B::WHITE, {1, 1}};
        quad.tl = {{x1, y2, 0}, Color4B::WHITE, {0, 0}};
        quad.tr = {{x2, y2, 0}, Color4B::WHITE, {1, 0}};
        QuadCommand command;
        // The quad and the command are locals that die on return, while drawing waits for
        // render(), so this relies on the renderer keeping no pointer to either.
        command.init(globalZ, texture, state ? state : spriteState(), blend, &quad, 1, Mat4{});
        renderer()->addCommand(&command);
    }

    // The default framebuffer's pixel, x from the left, y from the bottom.
    static Color4B pixelAt(int x, int y) {
        unsigned char p[4] = {};
        // Reads whichever framebuffer is bound, and at once: quads still queued do not show.
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return {p[0], p[1], p[2], p[3]};
    }

    std::string path(const std::string& name) const { return (folder / name).string(); }

    bool logged(const std::string& part) const {
        std::lock_guard<std::mutex> lock(_logMutex);
        for (const std::string& line : _logLines) {
            if (line.find(part) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    std::filesystem::path folder;

private:
    // Mutable so that the const logged() can lock it.
    mutable std::mutex _logMutex;
    std::vector<std::string> _logLines;
    Log::Sink _previousSink;
};

inline const Color4B kRed{255, 0, 0, 255};
inline const Color4B kGreen{0, 255, 0, 255};
inline const Color4B kBlue{0, 0, 255, 255};
inline const Color4B kBlack{0, 0, 0, 255};

} // namespace engine::test

namespace engine {
// GoogleTest finds this by argument-dependent lookup, so it must stand in Color4B's own namespace.
// The int casts print numbers where unsigned char would print characters.
inline void PrintTo(const Color4B& c, std::ostream* os) {
    *os << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}
} // namespace engine
