/*
 * Draws skeleton nodes through a headless GL context and reads pixels back to check them. The
 * fixture writes an atlas, a skeleton and a page picture into a folder of the running test; the
 * drawing tests build a node from those files, pose it with update(), draw it into a render
 * texture and compare colours at known points. The page texture comes from the file, a
 * placeholder, a registered texture, or a load put off until the main thread can do it. The last
 * two tests follow time and listener calls instead.
 */
#include "engine/core/AutoreleasePool.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scheduler/Scheduler.h"
#include "engine/skeleton/EnginePageTextures.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SlotTextureRegistry.h"
#include "tests/engine/skeleton/SkeletonTestSupport.h"
#include "tests/support/HeadlessGL.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

using namespace engine;

namespace {

// One bone at (20, 30) carrying a 16 x 16 region whose picture is red on a green page.
const char* const DRAW_ATLAS = "\nhero.png\nsize: 32, 32\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n"
                               "body\n  rotate: false\n  xy: 0, 0\n  size: 16, 16\n  orig: 16, 16\n  offset: 0, 0\n"
                               "  index: -1\n";
// The slot, the skin entry and the atlas region share the name body, which ties the picture to the
// slot. The wave animation slides the hand 10 units on x in one second.
const char* const DRAW_SKELETON = R"({
"bones": [ { "name": "root" }, { "name": "hand", "parent": "root", "x": 20, "y": 30 } ],
"slots": [ { "name": "body", "bone": "hand", "attachment": "body" } ],
"skins": { "default": { "body": { "body": { "width": 16, "height": 16 } } } },
"animations": { "wave": { "bones": { "hand": { "translate": [ { "time": 0 }, { "time": 1, "x": 10 } ] } } } }
})";

// The GL context is made once for the suite, while files, nodes and textures are made anew for
// each test, so TearDown() has to empty the shared singletons.
class SkeletonNodeTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { context = test::HeadlessGL::create(64, 64); }
    static void TearDownTestSuite() { test::HeadlessGL::destroy(context); }
    void SetUp() override {
        ASSERT_NE(context, nullptr);
        folder = std::filesystem::temp_directory_path() /
                 ("skeleton-node-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
        std::ofstream(file("hero.atlas")) << DRAW_ATLAS;
        std::ofstream(file("hero.json")) << DRAW_SKELETON;
        writePage();
    }
    void TearDown() override {
        // The order runs from users to what they use: queued drawing and scheduled work go first,
        // then autoreleased nodes, then cached textures, and the files last. Textures are dropped
        // here while the context still exists.
        Renderer::getInstance()->render();
        Scheduler::getInstance()->reset();
        AutoreleasePool::current().drain();
        TextureCache::getInstance()->removeAllTextures();
        std::filesystem::remove_all(folder);
    }
    std::string file(const std::string& name) const { return (folder / name).string(); }
    void writePage() const {
        std::vector<unsigned char> pixels(32 * 32 * 4);
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                // Row 0 is the top of the page, so the red quarter matches the region at xy 0, 0.
                // For x 20, y 5 the offset is (5 * 32 + 20) * 4 = 720, and that pixel is green.
                bool inRegion = x < 16 && y < 16;
                unsigned char* p = &pixels[static_cast<std::size_t>((y * 32 + x) * 4)];
                p[0] = inRegion ? 255 : 0;
                p[1] = inRegion ? 0 : 255;
                p[2] = 0;
                p[3] = 255;
            }
        }
        RefPtr<Image> image = RefPtr<Image>::adopt(new Image());
        image->initWithRawData(pixels.data(), 32, 32, false);
        image->saveToFile(file("hero.png"), false);
    }
    // Draws the node into a 64 x 64 render texture; answers the pixels, top row first.
    static RefPtr<Image> drawIntoTexture(Node* node) {
        RenderTexture* target = RenderTexture::create(64, 64);
        target->beginWithClear(0, 0, 0, 0);
        node->visit(Renderer::getInstance(), Mat4{}, 0);
        target->end();
        // visit() and end() queue commands and render() carries them out, so reading the image any
        // earlier would miss the drawing.
        Renderer::getInstance()->render();
        return RefPtr<Image>(target->newImage(true));
    }
    // x from the left, y from the bottom.
    static Color4B pixel(const Image& image, int x, int y) { return image.getPixel(x, image.getHeight() - 1 - y); }

    static inline std::unique_ptr<HeadlessGLContext> context;
    std::filesystem::path folder;
};

TEST_F(SkeletonNodeTest, DrawsItsRegionWhereTheBoneIs) {
    SkeletonAnimation* node = SkeletonAnimation::createWithFile(file("hero.json"), file("hero.atlas"));
    ASSERT_NE(node, nullptr);
    node->setPosition(10, 5);
    node->update(0);
    RefPtr<Image> image = drawIntoTexture(node);
    // The bone sits at (30, 35) in the texture; the region covers 22..38 by 27..43.
    EXPECT_EQ(pixel(*image, 30, 35), Color4B(255, 0, 0, 255));
    EXPECT_EQ(pixel(*image, 23, 42), Color4B(255, 0, 0, 255));
    EXPECT_EQ(pixel(*image, 20, 35).a, 0);
    EXPECT_EQ(pixel(*image, 40, 35).a, 0);
    // The box is in the parent's space: its left edge is 10 + 20 - 8 = 22 and its bottom 5 + 30 -
    // 8 = 27.
    Rect box = node->getBoundingBox();
    EXPECT_NEAR(box.origin.x, 22, 1e-3);
    EXPECT_NEAR(box.origin.y, 27, 1e-3);
    EXPECT_NEAR(box.size.width, 16, 1e-3);

    // Half opacity and a blue tint reach the vertices.
    node->setOpacity(128);
    node->setColor(Color3B(0, 0, 255));
    image = drawIntoTexture(node);
    Color4B tinted = pixel(*image, 30, 35);
    // Red multiplied by a blue tint leaves no red. The alpha may be off by 2 to allow for
    // rounding.
    EXPECT_EQ(tinted.r, 0);
    EXPECT_NEAR(tinted.a, 128, 2);
}

TEST_F(SkeletonNodeTest, MissingPageImageDrawsAPlaceholderAndLogs) {
    std::filesystem::remove(file("hero.png"));
    CapturedLog log;
    SkeletonAnimation* node = SkeletonAnimation::createWithFile(file("hero.json"), file("hero.atlas"));
    ASSERT_NE(node, nullptr);
    bool logged = false;
    for (const std::string& line : log.lines) {
        logged = logged || line.find("hero.png") != std::string::npos;
    }
    EXPECT_TRUE(logged);
    node->update(0);
    RefPtr<Image> image = drawIntoTexture(node);
    // Magenta is the placeholder's colour. With the node at the origin the region covers 12..28 by
    // 22..38, so (20, 30) is its middle.
    EXPECT_EQ(pixel(*image, 20, 30), Color4B(255, 0, 255, 255));
}

TEST_F(SkeletonNodeTest, MissingFilesGiveNull) {
    CapturedLog log;
    EXPECT_EQ(SkeletonAnimation::createWithFile(file("none.json"), file("hero.atlas")), nullptr);
    EXPECT_EQ(SkeletonAnimation::createWithFile(file("hero.json"), file("none.atlas")), nullptr);
    EXPECT_EQ(log.lines.size(), 2u);
}

TEST_F(SkeletonNodeTest, RegisteredTextureWinsOverThePageFile) {
    // A single pixel gives blue wherever the region's texture coordinates fall.
    const unsigned char blue[4] = {0, 0, 255, 255};
    RefPtr<Image> image = RefPtr<Image>::adopt(new Image());
    image->initWithRawData(blue, 1, 1, false);
    Texture2D* texture = TextureCache::getInstance()->addImage(image.get(), "blue-key");
    SlotTextureRegistry::getInstance()->addTexture(file("hero.png"), texture);
    // Adding null under the same name must leave the blue texture registered; the pixel check at
    // the end depends on it.
    SlotTextureRegistry::getInstance()->addTexture(file("hero.png"), nullptr);
    SkeletonAnimation* node = SkeletonAnimation::createWithFile(file("hero.json"), file("hero.atlas"));
    // The node keeps its texture after the entry is gone. The removal comes before the assertion,
    // which returns early on failure and would leave the entry in the shared registry for later
    // tests.
    SlotTextureRegistry::getInstance()->removeTexture(file("hero.png"));
    ASSERT_NE(node, nullptr);
    node->update(0);
    EXPECT_EQ(pixel(*drawIntoTexture(node), 20, 30), Color4B(0, 0, 255, 255));
}

TEST_F(SkeletonNodeTest, DataBuiltOnAWorkerGetsItsPageTextureOnTheMainThread) {
    RefPtr<SkeletonData> data;
    std::thread worker([&] {
        // The GL context is current on the main thread, so the worker may look a texture up but
        // not create one; FindOnly asks for just that.
        RefPtr<Atlas> atlas =
            Atlas::createFromFile(file("hero.atlas"), EnginePageTextures::getInstance(), Atlas::TextureLookup::FindOnly);
        data = SkeletonJson::readFile(file("hero.json"), atlas);
    });
    worker.join();
    ASSERT_TRUE(data);
    EXPECT_TRUE(data->getAtlas()->hasMissingTextures());
    EXPECT_EQ(TextureCache::getInstance()->getTextureCount(), 0u);

    SkeletonAnimation* node = SkeletonAnimation::createWithData(data.get());
    ASSERT_NE(node, nullptr);
    EXPECT_FALSE(data->getAtlas()->hasMissingTextures());
    node->update(0);
    EXPECT_EQ(pixel(*drawIntoTexture(node), 20, 30), Color4B(255, 0, 0, 255));

    // Now loaded, a worker finds it; the copy it drops there hands its texture back to the main thread.
    std::thread second([&] {
        RefPtr<Atlas> atlas =
            Atlas::createFromFile(file("hero.atlas"), EnginePageTextures::getInstance(), Atlas::TextureLookup::FindOnly);
        EXPECT_FALSE(atlas->hasMissingTextures());
    });
    second.join();
    // The tick gives the main thread its turn to take the texture reference handed over by the
    // worker, before the cache is cleared.
    Scheduler::getInstance()->tick(16667);
}

TEST_F(SkeletonNodeTest, UpdateUsesTheNodeTimeScaleAndListenersSeeEveryEvent) {
    struct Hooked : SkeletonAnimation {
        std::vector<std::string>* log = nullptr;
        void onAnimationStateEvent(TrackEntry& entry, AnimationEventType type, const SkeletonEvent*, int) override {
            if (type == AnimationEventType::Complete) {
                log->push_back("hook " + entry.getAnimation().getName());
            }
        }
    };
    RefPtr<SkeletonData> data = loadFixtureSkeleton();
    auto* node = new Hooked();
    ASSERT_TRUE(node->initWithData(data.get()));
    RefPtr<SkeletonAnimation> held = RefPtr<SkeletonAnimation>::adopt(node);
    std::vector<std::string> log;
    // The hook uses this pointer without a check, so it has to be set before an animation can
    // complete.
    node->log = &log;
    node->setStartListener([&](int track) { log.push_back("start " + std::to_string(track)); });
    node->setCompleteListener([&](int track, int loops) {
        log.push_back("complete " + std::to_string(track) + " " + std::to_string(loops));
    });
    node->setEventListener([&](int, const SkeletonEvent* event) { log.push_back("event " + event->stringValue); });
    TrackEntry* entry = node->setAnimation(1, "spin", true);
    node->setTimeScale(2);
    node->update(0.6f);
    EXPECT_NEAR(entry->getTime(), 1.2f, 1e-5);
    // 0.6 seconds at scale 2 is 1.2, which passes the event at 0.5 and the loop end at 1 but not
    // the second loop's event at 1.5. Completion is reported before the event, and the subclass
    // hook before the listener.
    EXPECT_EQ(log, (std::vector<std::string>{"start 1", "hook spin", "complete 1 1", "event left"}));
    node->setTimeScale(0);
    node->update(5);
    EXPECT_NEAR(entry->getTime(), 1.2f, 1e-5);
}

TEST_F(SkeletonNodeTest, ACompletionListenerMayRemoveTheLastReferenceToTheNode) {
    RefPtr<Node> parent = Node::create();
    SkeletonAnimation* node = SkeletonAnimation::createWithFile(file("hero.json"), file("hero.atlas"));
    ASSERT_NE(node, nullptr);
    parent->addChild(node);
    AutoreleasePool::current().drain(); // the parent holds the only reference now
    bool removed = false;
    node->setCompleteListener([&](int, int) {
        // This drops the last reference while update() is still running on the node, so update()
        // has to keep the node alive until it returns; the clearTracks() call below already needs
        // that.
        node->removeFromParent();
        node->clearTracks();
        removed = true;
    });
    node->setAnimation(0, "wave", false);
    node->update(2);
    EXPECT_TRUE(removed);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
}

} // namespace
