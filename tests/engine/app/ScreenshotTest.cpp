/*
 * Renders a gradient with a green square on it, saves the frame as a PNG, loads the file again and
 * compares size and chosen pixels. The square is off centre, so a flipped or shifted picture would
 * be noticed.
 */
#include "engine/nodes/LayerColor.h"
#include "engine/nodes/LayerGradient.h"
#include "engine/nodes/Scene.h"
#include "engine/render/GLContext.h"
#include "engine/render/Image.h"
#include "tests/support/DirectorFixture.h"

#include <filesystem>

namespace engine {
namespace {

using ScreenshotTest = test::DirectorFixture;

TEST_F(ScreenshotTest, AFrameOfTheSceneIsWrittenToAPngThatReadsBackTheSame) {
    if (!view()->getContext()) {
        GTEST_SKIP() << "no GL context";
    }
    Scene* scene = runScene();
    scene->addChild(LayerGradient::create(Color4B(255, 0, 0, 255), Color4B(0, 0, 255, 255)));
    LayerColor* square = LayerColor::create(Color4B(0, 255, 0, 255), 100, 100);
    square->setPosition(20, 30);
    scene->addChild(square);
    step(1);

    RefPtr<Image> shot = view()->getContext()->readPixels();
    ASSERT_TRUE(shot);
    // The upper-case extension checks that the choice of the file format does not depend on case.
    const std::string file = (dataDir() / "shots" / "frame.PNG").string();
    std::filesystem::create_directories(dataDir() / "shots");
    ASSERT_TRUE(shot->saveToFile(file));

    RefPtr<Image> read = Image::create();
    ASSERT_TRUE(read->initWithImageFile(file, false));
    EXPECT_EQ(read->getFileType(), Image::Format::PNG);
    ASSERT_EQ(read->getWidth(), 768);
    ASSERT_EQ(read->getHeight(), 1363);
    // Top row first: design y = 1363 - 1 - row.
    EXPECT_EQ(read->getPixel(70, 1363 - 1 - 80), Color4B(0, 255, 0, 255)) << "the square";
    // The square covers x from 20 to 119, so 125 lies just outside it.
    EXPECT_EQ(read->getPixel(125, 1363 - 1 - 80).g, 0) << "beside it, the gradient";
    Color4B top = read->getPixel(400, 0), bottom = read->getPixel(400, 1362);
    // The limits leave some room because the outermost rows are sampled slightly inside the
    // gradient.
    EXPECT_GT(top.r, 250);
    EXPECT_LT(top.b, 5);
    EXPECT_LT(bottom.r, 5);
    EXPECT_GT(bottom.b, 250);
    EXPECT_EQ(read->getPixel(400, 681).a, 255) << "an opaque shot";
}

} // namespace
} // namespace engine
