// Frames per second drawing 1,000 sprites from one atlas at 768 x 1363, and draw calls per frame.
#include "engine/core/AutoreleasePool.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/GLProgramCache.h"
#include "engine/render/GLProgramStateCache.h"
#include "engine/render/HeadlessGLContext.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

namespace {

using namespace engine;

constexpr int kWidth = 768;
constexpr int kHeight = 1363;
constexpr int kSprites = 1000;
constexpr int kAtlasSide = 256; // 8 x 8 cells of 32 x 32

Texture2D* makeAtlas() {
    std::vector<unsigned char> pixels(static_cast<std::size_t>(kAtlasSide * kAtlasSide) * 4);
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        std::size_t texel = i / 4;
        pixels[i] = static_cast<unsigned char>(texel % kAtlasSide);
        pixels[i + 1] = static_cast<unsigned char>(texel / kAtlasSide);
        pixels[i + 2] = 128;
        pixels[i + 3] = 255;
    }
    Image* image = Image::create();
    image->initWithRawData(pixels.data(), kAtlasSide, kAtlasSide, true);
    return Texture2D::createWithImage(image);
}

void BM_ThousandAtlasSprites(benchmark::State& state) {
    setenv("EGL_PLATFORM", "surfaceless", 0);
    auto context = HeadlessGLContext::create(kWidth, kHeight);
    if (!context) {
        state.SkipWithError("no headless GL context");
        return;
    }
    Renderer* renderer = Renderer::getInstance();
    renderer->setDefaultViewport({0, 0, kWidth, kHeight});
    renderer->loadMatrix(MatrixStackType::PROJECTION, Mat4::orthographic(0, kWidth, 0, kHeight, -1024, 1024));
    {
        RefPtr<Node> root = Node::create();
        Texture2D* atlas = makeAtlas();
        for (int i = 0; i < kSprites; ++i) {
            int cell = i % 64;
            Sprite* sprite = Sprite::createWithTexture(atlas, Rect(float(cell % 8 * 32), float(cell / 8 * 32), 32, 32));
            sprite->setPosition(float((i * 37) % kWidth), float((i * 91) % kHeight));
            sprite->setRotation(float(i % 360));
            root->addChild(sprite);
        }
        std::size_t drawCalls = 0;
        for (auto _ : state) {
            glClear(GL_COLOR_BUFFER_BIT);
            // Every sprite moves a little each frame, as a busy scene would.
            root->setPositionX(root->getPositionX() == 0 ? 1.0f : 0.0f);
            root->visit(renderer, Mat4{}, 0);
            renderer->render();
            context->swapBuffers();
            drawCalls = renderer->getDrawCallCount();
        }
        state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
        state.counters["draw_calls_per_frame"] = static_cast<double>(drawCalls);
        AutoreleasePool::current().drain();
    }
    GLProgramStateCache::destroyInstance();
    GLProgramCache::destroyInstance();
    Renderer::destroyInstance();
}

BENCHMARK(BM_ThousandAtlasSprites)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
