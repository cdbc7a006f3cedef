// Update and draw of 50 skeletons of 30 bones and 40 slots; the time is per frame.
#include "engine/core/AutoreleasePool.h"
#include "engine/render/HeadlessGLContext.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/skeleton/EnginePageTextures.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonJson.h"
#include "engine/skeleton/SlotTextureRegistry.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace engine;

namespace {

// The sizes multiply: 50 skeletons make 50 * 30 = 1500 bones to pose and 50 * 40 = 2000 slots to
// draw in each timed frame.
constexpr int BONES = 30;
constexpr int SLOTS = 40;
constexpr int SKELETONS = 50;

// One 64 by 64 page with four regions in a row, part0 to part3, at x = 0, 16, 32 and 48. The count
// of 4 is repeated as i % 4 in skeletonText, so the two must change together.
std::string atlasText() {
    std::string text = "\nbench.png\nsize: 64, 64\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n";
    for (int i = 0; i < 4; ++i) {
        text += "part" + std::to_string(i) + "\n  rotate: false\n  xy: " + std::to_string(i * 16) +
                ", 0\n  size: 16, 16\n  orig: 16, 16\n  offset: 0, 0\n  index: -1\n";
    }
    return text;
}

// A binary tree of bones, slots spread over them, one looping animation turning every bone.
std::string skeletonText() {
    // The root is written outside the loop because it has no parent; each later bone can then lead
    // with a comma.
    std::string bones = "{\"name\":\"bone0\"}";
    std::string rotate;
    // Parents follow the layout of a binary heap: bones 1 and 2 hang from bone 0, and bone 29 from
    // bone 14. A parent thus stands before its children in the list.
    for (int i = 1; i < BONES; ++i) {
        bones += ",{\"name\":\"bone" + std::to_string(i) + "\",\"parent\":\"bone" + std::to_string((i - 1) / 2) +
                 "\",\"x\":8,\"rotation\":" + std::to_string(i * 11) + "}";
    }
    // The angle goes 0, 30, 0 over two seconds, so the loop closes without a jump. Only the first
    // key carries a curve.
    for (int i = 0; i < BONES; ++i) {
        rotate += std::string(i ? "," : "") + "\"bone" + std::to_string(i) +
                  "\":{\"rotate\":[{\"time\":0,\"angle\":0,\"curve\":[0.25,0,0.75,1]},{\"time\":1,\"angle\":30},"
                  "{\"time\":2,\"angle\":0}]}";
    }
    std::string slots, skin;
    // Slots 30 to 39 wrap round to bones 0 to 9, which therefore carry two slots each.
    for (int i = 0; i < SLOTS; ++i) {
        std::string name = "slot" + std::to_string(i);
        slots += std::string(i ? "," : "") + "{\"name\":\"" + name + "\",\"bone\":\"bone" + std::to_string(i % BONES) +
                 "\",\"attachment\":\"part" + std::to_string(i % 4) + "\"}";
        // The skin entry must use the same slot and attachment names as the slot above.
        skin += std::string(i ? "," : "") + "\"" + name + "\":{\"part" + std::to_string(i % 4) +
                "\":{\"width\":16,\"height\":16}}";
    }
    return "{\"bones\":[" + bones + "],\"slots\":[" + slots + "],\"skins\":{\"default\":{" + skin +
           "}},\"animations\":{\"idle\":{\"bones\":{" + rotate + "}}}}";
}

// The setup and teardown stand outside the state loop, so they are not part of the measured time.
void SkeletonFrame(benchmark::State& state) {
    // The last argument of 0 keeps a value the environment already has.
    setenv("EGL_PLATFORM", "surfaceless", 0);
    // Declared first, so the context is destroyed last, after the locals that use it.
    std::unique_ptr<HeadlessGLContext> context = HeadlessGLContext::create(256, 256);
    if (!context) {
        state.SkipWithError("no GL context");
        return;
    }
    std::vector<unsigned char> white(64 * 64 * 4, 255);
    RefPtr<Image> image = RefPtr<Image>::adopt(new Image());
    image->initWithRawData(white.data(), 64, 64, true);
    // The key has to equal the page name in atlasText, and it is registered before the atlas is
    // created.
    SlotTextureRegistry::getInstance()->addTexture("bench.png", TextureCache::getInstance()->addImage(image.get(), "bench"));
    RefPtr<Atlas> atlas = Atlas::createFromText(atlasText(), "", EnginePageTextures::getInstance());
    RefPtr<SkeletonData> data = SkeletonJson::readText(skeletonText(), atlas);
    if (!data) {
        state.SkipWithError("skeleton not read");
        return;
    }
    Renderer* renderer = Renderer::getInstance();
    renderer->setDefaultViewport({0, 0, 256, 256});
    renderer->loadMatrix(MatrixStackType::PROJECTION, Mat4::orthographic(0, 256, 0, 256, -1024, 1024));
    std::vector<RefPtr<SkeletonAnimation>> nodes;
    for (int i = 0; i < SKELETONS; ++i) {
        RefPtr<SkeletonAnimation> node = SkeletonAnimation::createWithData(data.get());
        // Ten to a row by integer division: skeleton 37 stands at x = 7 * 25 = 175, y = 3 * 50 =
        // 150.
        node->setPosition(static_cast<float>(i % 10) * 25, static_cast<float>(i / 10) * 50);
        // Staggered starts give the skeletons different poses; the last begins at 49 * 0.03 = 1.47
        // seconds, inside the two-second loop.
        node->setAnimation(0, "idle", true)->setTime(static_cast<float>(i) * 0.03f);
        nodes.push_back(node);
    }
    for (auto _ : state) {
        for (const RefPtr<SkeletonAnimation>& node : nodes) {
            node->update(1.0f / 60);
            node->visit(renderer, Mat4{}, FLAGS_TRANSFORM_DIRTY);
        }
        renderer->render();
        // Waits until GL has finished the drawing, so the time covers more than queueing the
        // commands.
        glFinish();
    }
    // Teardown runs from users to owners: nodes and autoreleased objects go first, then the atlas
    // and data, then the texture cache and renderer, all while the context still exists.
    nodes.clear();
    AutoreleasePool::current().drain();
    SlotTextureRegistry::getInstance()->clear();
    atlas.reset();
    data.reset();
    TextureCache::destroyInstance();
    Renderer::destroyInstance();
}

BENCHMARK(SkeletonFrame)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
