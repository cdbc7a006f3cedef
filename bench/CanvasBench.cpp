// The painting canvas's costs beside one plain full-screen sprite draw in the same run: a 1,000-point
// finger-like stroke on a 768 x 1363 canvas (per segment), and the forced clean check of an untouched
// scratch-off canvas with cells of 64 x 64 and of 16 x 16. GL is finished inside every timed step. The
// figures to keep low are the ratios printed at the end: a segment should cost no more than the
// sprite draw, and the check reads the texture once per call, so it barely moves with the cells.
#include "engine/app/Director.h"
#include "engine/app/GLView.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/HeadlessGLContext.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/storage/FileUtils.h"
#include "framework/nodes/RKCanvas.h"
#include "framework/nodes/RKPen.h"
#include "game/shell/PBase.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace engine;

constexpr int kWidth = 768;
constexpr int kHeight = 1363;
constexpr int kStrokePoints = 1000;

std::map<std::string, double>& stepMillis() {
    static std::map<std::string, double> millis;
    return millis;
}

// Times the steps of a benchmark loop (each ending with glFinish) and records the mean per unit.
template <typename Step>
void timeSteps(benchmark::State& state, const char* name, double unitsPerStep, Step step) {
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        step();
        glFinish();
    }
    const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
    if (state.iterations() > 0) {
        stepMillis()[name] = spent.count() / static_cast<double>(state.iterations()) / unitsPerStep;
    }
    AutoreleasePool::current().drain();
}

// The scene base with nothing of a scene set up.
class CanvasHost : public PBase {
public:
    CanvasHost() { init(); }
    GameNumber getGameNumber() override { return 1; }
};

void BM_PlainFullScreenSprite(benchmark::State& state) {
    std::vector<unsigned char> pixels(static_cast<std::size_t>(kWidth * kHeight) * 4, 200);
    RefPtr<Image> image = RefPtr<Image>::adopt(new Image());
    image->initWithRawData(pixels.data(), kWidth, kHeight, false);
    RefPtr<Texture2D> texture = RefPtr<Texture2D>::adopt(new Texture2D());
    texture->initWithImage(image.get());
    RefPtr<Sprite> sprite = Sprite::createWithTexture(texture.get());
    sprite->setPosition(kWidth / 2.0f, kHeight / 2.0f);
    Renderer* renderer = Renderer::getInstance();
    timeSteps(state, "sprite", 1, [&] {
        sprite->visit(renderer, Mat4::identity(), FLAGS_TRANSFORM_DIRTY);
        renderer->render();
    });
}
BENCHMARK(BM_PlainFullScreenSprite)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StrokeOfThousandPoints(benchmark::State& state) {
    RefPtr<RKCanvas> canvas = RKCanvas::create(kWidth, kHeight);
    canvas->setPen(RKPen::create("brush.png"));
    canvas->getPen()->setDrawStep(2);
    std::vector<Vec2> points;
    for (int i = 0; i < kStrokePoints; ++i) {
        const float t = static_cast<float>(i) / kStrokePoints;
        points.emplace_back(kWidth * (0.1f + 0.8f * t), kHeight * (0.5f + 0.3f * std::sin(t * 12)));
    }
    timeSteps(state, "segment", kStrokePoints - 1, [&] {
        canvas->beginContinuousLine(true);
        for (std::size_t i = 1; i < points.size(); ++i) {
            canvas->beginDraw();
            canvas->drawLine(points[i - 1], points[i]);
            canvas->endDraw();
        }
        canvas->endContinuousLine(true);
    });
}
BENCHMARK(BM_StrokeOfThousandPoints)->Unit(benchmark::kMillisecond)->UseRealTime();

void measureCleanCheck(benchmark::State& state, const char* name, float cell) {
    RefPtr<CanvasHost> host = RefPtr<CanvasHost>::adopt(new CanvasHost());
    RefPtr<Sprite> picture = Sprite::create("brush.png");
    picture->setScale(kWidth / 8.0f, kHeight / 8.0f);
    picture->setPosition(kWidth / 2.0f, kHeight / 2.0f);
    host->addChild(picture.get());
    RKCanvas* canvas = host->createCanvas(picture.get(), Vec2(), 1, true);
    if (!canvas) {
        state.SkipWithError("no canvas");
        return;
    }
    host->divedeRect(canvas, picture->getBoundingBox(), cell, cell);
    state.counters["cells"] = static_cast<double>(host->getCanvasInfo(canvas)->getCells().size());
    timeSteps(state, name, 1, [&] { benchmark::DoNotOptimize(host->checkCanvasCleanFinished(canvas, 0, true)); });
}

void BM_CleanCheckCells64(benchmark::State& state) { measureCleanCheck(state, "check64", 64); }
BENCHMARK(BM_CleanCheckCells64)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CleanCheckCells16(benchmark::State& state) { measureCleanCheck(state, "check16", 16); }
BENCHMARK(BM_CleanCheckCells16)->Unit(benchmark::kMillisecond)->UseRealTime();

void printRatio(const char* name) {
    const auto& millis = stepMillis();
    if (millis.count(name) && millis.count("sprite") && millis.at("sprite") > 0) {
        std::printf("ratio %s / sprite draw: %.2f (%.4f ms / %.4f ms)\n", name, millis.at(name) / millis.at("sprite"),
                    millis.at(name), millis.at("sprite"));
    }
}

// Opaque 8 x 8 brushes (the stroke's and the eraser's) in a folder of their own, the only search path.
std::filesystem::path writeBrushes() {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "canvas-bench";
    std::filesystem::create_directories(folder / "pen");
    std::vector<unsigned char> rgba(8 * 8 * 4, 255);
    Image image;
    image.initWithRawData(rgba.data(), 8, 8, false);
    for (const char* file : {"brush.png", "pen/solid_brush.png"}) {
        image.saveToFile((folder / file).string(), false);
    }
    FileUtils::getInstance()->setSearchPaths({folder.string() + "/"});
    return folder;
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    setenv("EGL_PLATFORM", "surfaceless", 0);
    std::shared_ptr<GLContext> context = HeadlessGLContext::create(kWidth, kHeight);
    if (!context) {
        std::fprintf(stderr, "no headless GL context\n");
        return 1;
    }
    Director* director = Director::getInstance();
    director->setOpenGLView(GLView::create(context, Size(kWidth, kHeight)));
    const std::filesystem::path folder = writeBrushes();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const char* name : {"segment", "check64", "check16"}) {
        printRatio(name);
    }
    director->reset();
    std::filesystem::remove_all(folder);
    return 0;
}
