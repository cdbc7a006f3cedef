// `game --headless` showing a few generated pictures: the screenshot holds each picture, name and all,
// pixel for pixel where it was placed, so the names stay readable on screen.

#include "host/Host.h"
#include "host/HostOptions.h"

#include "engine/app/Application.h"
#include "engine/app/Director.h"
#include "engine/app/GLView.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Image.h"
#include "engine/storage/FileUtils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

struct Placed {
    const char* path;
    int x, y; // centre, design units (origin bottom left); the window is the design size, so 1:1
};

// Paths are relative to the pack. The same table places the sprites and later tells the test where
// to look, so the two cannot drift apart.
const Placed kPictures[] = {
    {"button/next.png", 200, 1100},
    {"game/P010/scene_level3_1.png", 500, 800},
    {"button/snapshot/facebook_selected.png", 300, 400},
};

// The smallest application the host can run: it sets the resolution, places a sprite for each
// entry of kPictures and starts the scene.
class PictureApplication : public engine::Application {
public:
    bool onLaunch() override {
        engine::Director* director = engine::Director::getInstance();
        // The same size as the window set in the test's options, so the scale is 1 and pixels can
        // be compared one to one.
        director->getOpenGLView()->setDesignResolutionSize(768, 1363, engine::ResolutionPolicy::NO_BORDER);
        director->onDesignResolutionChanged();
        engine::Scene* scene = engine::Scene::create();
        for (const auto& picture : kPictures) {
            engine::Sprite* sprite = engine::Sprite::create(picture.path);
            if (!sprite) {
                // Fails the launch when a picture cannot be loaded, instead of showing a scene
                // that lacks it.
                return false;
            }
            sprite->setPosition({static_cast<float>(picture.x), static_cast<float>(picture.y)});
            scene->addChild(sprite);
        }
        director->runWithScene(scene);
        return true;
    }
    void onBackground() override { engine::Director::getInstance()->stopAnimation(); }
    void onForeground() override { engine::Director::getInstance()->startAnimation(); }
};

TEST(HeadlessScreenshot, ShowsEachGeneratedPictureWithItsNameAsDrawn) {
    // mkdtemp replaces the six X in place, so the same string then holds the path of the new
    // folder.
    std::string pattern = (fs::temp_directory_path() / "assetgen-shot-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    fs::path dir = pattern;
    host::HostOptions options;
    options.headless = true;
    options.withJava = false;
    options.width = 768;
    options.height = 1363;
    options.assetsDir = ASSET_PACK_DIR;
    options.dataDir = (dir / "data").string();
    options.screenshotsDir = dir.string();
    options.scriptPath = (dir / "shot.script").string();
    // The short wait lets the scene be drawn before the picture is taken.
    std::ofstream(options.scriptPath) << "wait 0.1\nscreenshot shot.png\n";
    PictureApplication application;
    ASSERT_EQ(host::Host(options).run(application, nullptr), host::Host::kExitOk);

    engine::Image shot;
    ASSERT_TRUE(shot.initWithImageFile((dir / "shot.png").string(), false));
    ASSERT_EQ(shot.getWidth(), 768);
    ASSERT_EQ(shot.getHeight(), 1363);
    for (const auto& picture : kPictures) {
        engine::Image source;
        ASSERT_TRUE(source.initWithImageFile(std::string(ASSET_PACK_DIR) + "/" + picture.path, false));
        const int left = picture.x - source.getWidth() / 2;
        // Design y grows upwards from the bottom while image rows grow downwards from the top. A
        // picture 40 high centred at y 1100 starts at row 1363 - (1100 + 20) = 243.
        const int top = shot.getHeight() - (picture.y + source.getHeight() / 2);
        long compared = 0, differing = 0, ink = 0;
        // Taken in the middle column, an eighth of the way down, as the colour that the written
        // name must stand out from.
        const engine::Color4B body = source.getPixel(source.getWidth() / 2, source.getHeight() / 8);
        for (int y = 0; y < source.getHeight(); ++y) {
            for (int x = 0; x < source.getWidth(); ++x) {
                engine::Color4B want = source.getPixel(x, y);
                if (want.a != 255) {
                    continue; // the anti-aliased rim blends with the background
                }
                engine::Color4B got = shot.getPixel(left + x, top + y);
                ++compared;
                // A channel may be off by up to 6, so small rounding while drawing does not count
                // as a difference.
                differing +=
                    std::abs(got.r - want.r) > 6 || std::abs(got.g - want.g) > 6 || std::abs(got.b - want.b) > 6;
                // Counts pixels whose three channel differences from body add up to more than 200,
                // which shows the name is there at all.
                ink += std::abs(want.r - body.r) + std::abs(want.g - body.g) + std::abs(want.b - body.b) > 200;
            }
        }
        EXPECT_GT(ink, 50) << picture.path << " has no name written on it";
        // Fewer than one pixel in a hundred may differ. The division is in whole numbers, so a
        // picture with under 100 opaque pixels gives a limit of 0 and fails.
        EXPECT_LT(differing, compared / 100) << picture.path << ": " << differing << " of " << compared
                                            << " pixels differ from the picture";
    }
    engine::FileUtils::getInstance()->reset();
    fs::remove_all(dir);
}

} // namespace
