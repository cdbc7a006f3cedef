/*
 * Checks that texture key frames change a sprite's picture, either through the name of a cached
 * sprite frame or through the path of an image file. The suite shares one headless GL context,
 * while each test gets fresh nodes from the timeline fixture and a folder on disk for its PNG
 * files. The test jumps a paused timeline from key to key and reads the sprite's texture and
 * rectangle back after each jump.
 */
#include "TimelineFixture.h"

#include "engine/nodes/Sprite.h"
#include "engine/render/Image.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/timeline/TextureFrame.h"
#include "tests/support/HeadlessGL.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace engine::testing {
namespace {

// Sprites need a GL context; only this suite makes one.
class TextureFrameTest : public TimelineFixture {
protected:
    static void SetUpTestSuite() { context = engine::test::HeadlessGL::create(16, 16); }
    static void TearDownTestSuite() { engine::test::HeadlessGL::destroy(context); }

    void SetUp() override {
        // A fatal failure here skips the test body, so no sprite is made without a context.
        ASSERT_NE(context, nullptr);
        TimelineFixture::SetUp();
        // The process id keeps test processes that run side by side out of each other's files.
        folder = std::filesystem::temp_directory_path() / ("timeline-texture-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
    }

    void TearDown() override {
        // The base class drops the nodes and drains the pool while the suite's context still
        // exists.
        TimelineFixture::TearDown();
        std::filesystem::remove_all(folder);
    }

    std::string writePng(const std::string& name, int width, int height) const {
        // Four bytes per pixel, each 200: a 4 by 2 image takes 32 bytes.
        std::vector<unsigned char> rgba(static_cast<std::size_t>(width * height * 4), 200);
        Image* image = Image::create();
        std::string path = (folder / name).string();
        EXPECT_TRUE(image->initWithRawData(rgba.data(), width, height, false));
        EXPECT_TRUE(image->saveToFile(path, false));
        return path;
    }

    static TextureFrame* textureFrame(int index, const std::string& name) {
        TextureFrame* frame = TextureFrame::create();
        frame->setFrameIndex(index);
        frame->setTextureName(name);
        return frame;
    }

    static inline std::unique_ptr<HeadlessGLContext> context;
    std::filesystem::path folder;
};

TEST_F(TextureFrameTest, ShowsASpriteFrameByNameOrAnImageFileByPath) {
    auto* atlas = new Texture2D();
    ASSERT_TRUE(atlas->initWithData(nullptr, Texture2D::PixelFormat::RGBA8888, 8, 8));
    atlas->autorelease();
    // The frame covers 4 by 6 of an 8 by 8 texture, so the size check below tells the frame's
    // rectangle from the whole atlas.
    SpriteFrameCache::getInstance()->addSpriteFrame(SpriteFrame::createWithTexture(atlas, Rect{0, 0, 4, 6}), "hat");
    std::string file = writePng("coat.png", 4, 2);

    Sprite* sprite = Sprite::create();
    sprite->setTag(3);
    root->addChild(sprite);
    Timeline* track = Timeline::create();
    track->setActionTag(3);
    track->addFrame(textureFrame(0, "hat"));
    track->addFrame(textureFrame(5, file));
    track->addFrame(textureFrame(8, (folder / "missing.png").string()));
    ActionTimeline* timeline = timelineOf(10, {track});
    run(timeline);

    timeline->gotoFrameAndPause(0);
    EXPECT_EQ(sprite->getTexture(), atlas);
    EXPECT_EQ(sprite->getTextureRect().size, (Size{4, 6}));
    timeline->gotoFrameAndPause(5);
    ASSERT_NE(sprite->getTexture(), nullptr);
    EXPECT_NE(sprite->getTexture(), atlas);
    EXPECT_EQ(sprite->getTextureRect().size, (Size{4, 2}));
    Texture2D* coat = sprite->getTexture();
    timeline->gotoFrameAndPause(8); // a file that cannot be loaded keeps the picture
    EXPECT_EQ(sprite->getTexture(), coat);

    // No expectation follows: the test passes if applying the "hat" key to a plain Node goes
    // through without a crash.
    track->setNode(child.get()); // not a sprite: left alone
    timeline->gotoFrameAndPause(0);
}

} // namespace
} // namespace engine::testing
