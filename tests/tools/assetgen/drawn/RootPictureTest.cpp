// A generated layout whose root has its own picture, read by the game's layout reader and drawn on the
// headless GL view: the root's picture fills the screen under the root's children.

#include "tools/assetgen/DescriptionReader.h"
#include "tools/assetgen/PackGenerator.h"

#include "engine/nodes/Scene.h"
#include "engine/render/GLContext.h"
#include "engine/render/Image.h"
#include "framework/layout/RKLayerJson.h"
#include "tests/support/DirectorFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

const char* const kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The child's picture is 200x200 with its centre at (200, 300): its top left is screen column 100, row
// 1363 - 400 = 963 (rows counted from the top).
const char* const kDescription = R"(
layout game/json/rooted.json 768x1363 img=game/rooted/room.png
  sprite cover 200,300 200x200 img=game/rooted/cover.png
)";
constexpr int kCoverLeft = 100, kCoverTop = 963;

class RootPictureTest : public engine::test::DirectorFixture {
protected:
    // Writes the pack into the resource folder, the fixture's only search root.
    void generate() {
        writeResource("desc/rooted.desc", kDescription);
        assetgen::DescriptionReader reader;
        std::string error;
        ASSERT_TRUE(reader.readFolder((resourceDir() / "desc").string(), &error) && reader.finish(&error)) << error;
        assetgen::PackGenerator generator(resourceDir().string());
        ASSERT_TRUE(generator.initWithFont(kFont, &error) && generator.generate(reader.pack(), &error)) << error;
    }
    engine::RefPtr<engine::Image> picture(const std::string& path) const {
        auto image = engine::RefPtr<engine::Image>::adopt(new engine::Image());
        EXPECT_TRUE(image->initWithImageFile((resourceDir() / path).string(), false)) << path;
        return image;
    }
};

bool near(const engine::Color4B& a, const engine::Color4B& b) {
    return std::abs(a.r - b.r) <= 6 && std::abs(a.g - b.g) <= 6 && std::abs(a.b - b.b) <= 6;
}

TEST_F(RootPictureTest, TheRootsPictureIsDrawnUnderTheRootsChildren) {
    if (!view()->getContext()) {
        GTEST_SKIP() << "no GL context";
    }
    generate();
    engine::Scene* scene = runScene(); // running a scene drains the autorelease pool: make the layout after
    RKLayerJson* layout = RKLayerJson::create("game/json/rooted.json");
    ASSERT_NE(layout, nullptr);
    scene->addChild(layout);
    step(1);
    engine::RefPtr<engine::Image> shot = view()->getContext()->readPixels();
    ASSERT_TRUE(shot);
    auto room = picture("game/rooted/room.png");
    auto cover = picture("game/rooted/cover.png");
    ASSERT_EQ(room->getWidth(), 768);
    ASSERT_EQ(room->getHeight(), 1363);

    // Away from the child, the room as painted, pixel for pixel (the window is the design size).
    for (auto [x, y] : {std::pair{600, 300}, {384, 1200}, {650, 900}}) {
        EXPECT_TRUE(near(shot->getPixel(x, y), room->getPixel(x, y))) << x << "," << y;
    }
    // Over it, the child covers the room.
    for (auto [x, y] : {std::pair{100, 20}, {100, 180}, {30, 100}}) {
        ASSERT_EQ(cover->getPixel(x, y).a, 255);
        const engine::Color4B drawn = shot->getPixel(kCoverLeft + x, kCoverTop + y);
        EXPECT_TRUE(near(drawn, cover->getPixel(x, y))) << x << "," << y;
        EXPECT_FALSE(near(drawn, room->getPixel(kCoverLeft + x, kCoverTop + y))) << x << "," << y;
    }
}

} // namespace
