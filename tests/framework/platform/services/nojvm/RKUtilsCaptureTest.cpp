/*
 * Exercises RKUtils' screenshot functions against a real director. Each test gets a coloured layer
 * that belongs to no scene, turns it or another source into the last screenshot, then checks the
 * kept image, its cached texture and the files written from it. RKUtils holds that state in
 * statics shared by the whole process, so the fixture clears it before and after each test.
 * Captures count units from the bottom up while image rows count from the top down, and the pixel
 * checks convert between the two.
 */
#include "framework/platform/RKUtils.h"

#include "tests/support/DirectorFixture.h"

#include "engine/core/AutoreleasePool.h"
#include "engine/core/RefPtr.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/LayerColor.h"
#include "engine/nodes/ParallaxNode.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using engine::Color4B;
using engine::Image;
using engine::LayerColor;
using engine::Node;
using engine::Rect;
using engine::RefPtr;
using engine::Vec2;

// Captures and images set by hand have their texture cached under this key; a screenshot taken
// from a file is cached under its full path instead.
constexpr const char* kScreenshotKey = "_K_RK_SC";

const Color4B kRed{255, 0, 0, 255};
const Color4B kGreen{0, 255, 0, 255};
const Color4B kBlue{0, 0, 255, 255};
// Transparent black, the value read back wherever the layer draws nothing.
const Color4B kNone{0, 0, 0, 0};

// The box origin is in the parent's coordinates with y pointing up, so a box at y = 100 in a layer
// 200 high fills its upper half. Later boxes are drawn over earlier ones.
LayerColor* addBox(Node* parent, const Color4B& color, const Rect& box) {
    LayerColor* layer = LayerColor::create(color, box.size.width, box.size.height);
    layer->setPosition(box.origin);
    parent->addChild(layer);
    return layer;
}

// A file that cannot be opened yields an empty vector, so callers assert that the write succeeded
// before they compare bytes.
std::vector<unsigned char> fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The premultiplied flag only describes the bytes and changes none of them: a caller passing true
// must give channels already multiplied by alpha.
RefPtr<Image> imageOf(int width, int height, const Color4B& color, bool premultiplied = false) {
    std::vector<unsigned char> pixels;
    for (int i = 0; i < width * height; ++i) {
        pixels.insert(pixels.end(), {color.r, color.g, color.b, color.a});
    }
    RefPtr<Image> image = Image::create();
    EXPECT_TRUE(image->initWithRawData(pixels.data(), width, height, premultiplied));
    return image;
}

// A failed load is reported with its path but does not stop the test; the caller still gets a
// non-null image.
RefPtr<Image> loadImage(const std::filesystem::path& path) {
    RefPtr<Image> image = Image::create();
    EXPECT_TRUE(image->initWithImageFile(path.string(), false)) << path;
    return image;
}

// A design of 100 x 200 on a frame of 200 x 400 pixels: the view scale is 2. The layer shows green in its
// top half, red and blue side by side at the bottom.
class RKUtilsCaptureTest : public engine::test::DirectorFixture {
protected:
    // Configuring in the constructor puts the values in place before SetUp runs, and lets a
    // derived fixture replace them from its own constructor.
    RKUtilsCaptureTest() { configure({{200, 400}, {100, 200}, engine::ResolutionPolicy::NO_BORDER, true}); }

    void SetUp() override {
        DirectorFixture::SetUp();
        // These statics outlive a test, so they are cleared here too and do not depend on the
        // previous test having cleaned up.
        RKUtils::reset();
        RKUtils::resetCapture();
        layer = engine::Layer::create();
        layer->setContentSize({100, 200});
        // The three boxes leave the band from y = 50 to y = 100 empty. Tests rely on that gap to
        // see the transparent clear colour.
        addBox(layer.get(), kGreen, {0, 100, 100, 100});
        addBox(layer.get(), kRed, {0, 0, 50, 50});
        addBox(layer.get(), kBlue, {50, 0, 50, 50});
    }

    void TearDown() override {
        // The screenshot and the layer are let go while the director still exists, hence before
        // the base class tears down.
        RKUtils::resetCapture();
        layer.reset();
        DirectorFixture::TearDown();
    }

    std::filesystem::path dataFile(const std::string& name) const { return dataDir() / name; }

    // The layer is never added to a scene, so this reference is what keeps it alive between
    // captures.
    RefPtr<Node> layer;
};

TEST_F(RKUtilsCaptureTest, ACaptureReadsBackTheDrawnPixelsUprightAtDesignOrScreenSize) {
    struct Case {
        bool frameSize;
        int scale;
    };
    // The same rectangle gives 100 x 200 pixels in design units and 200 x 400 at screen size, so
    // one set of sample points multiplied by the scale serves both.
    for (Case c : {Case{false, 1}, Case{true, 2}}) {
        SCOPED_TRACE(c.frameSize ? "screen pixels" : "design units");
        engine::Texture2D* texture = RKUtils::captureScreen(layer.get(), Rect(0, 0, 100, 200), c.frameSize);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture, engine::TextureCache::getInstance()->getTextureForKey(kScreenshotKey));
        Image* image = RKUtils::getLastScreenShotImage();
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image, last_screenshot_image.get());
        EXPECT_EQ(image->getWidth(), 100 * c.scale);
        EXPECT_EQ(image->getHeight(), 200 * c.scale);
        EXPECT_EQ(texture->getPixelsWide(), 100 * c.scale);
        int s = c.scale;
        // At scale 1, image row 10 is layer y 189..190 in the green half, row 190 is y 9..10 in
        // the lower boxes, and row 120 is y 79..80 in the empty band. An upside-down read back
        // would swap green with red and blue.
        EXPECT_EQ(image->getPixel(10 * s, 10 * s), kGreen) << "the top row comes first";
        EXPECT_EQ(image->getPixel(10 * s, 190 * s), kRed);
        EXPECT_EQ(image->getPixel(90 * s, 190 * s), kBlue);
        EXPECT_EQ(image->getPixel(10 * s, 120 * s), kNone) << "cleared to transparent";
    }
}

TEST_F(RKUtilsCaptureTest, ARectangleCapturesOnlyItsPartAndTheNodeIsPutBackExactly) {
    // None of these values is a default, so a capture that resets the node instead of restoring it
    // is caught.
    layer->setPosition({3, 4});
    layer->setAnchorPoint({0.25f, 0.75f});
    layer->setScaleX(1.5f);
    layer->setScaleY(0.5f);
    for (bool frameSize : {false, true}) {
        SCOPED_TRACE(frameSize);
        ASSERT_NE(RKUtils::captureScreen(layer.get(), Rect(40, 20, 20, 20), frameSize), nullptr);
        EXPECT_EQ(layer->getPosition(), Vec2(3, 4));
        EXPECT_EQ(layer->getAnchorPoint(), Vec2(0.25f, 0.75f));
        EXPECT_EQ(layer->getScaleX(), 1.5f);
        EXPECT_EQ(layer->getScaleY(), 0.5f);
    }
    // The scale returns to 1 so that the pixel positions below are easy to derive. The position
    // (3, 4) stays, and must not affect the result because the rectangle is in the layer's own
    // coordinates.
    layer->setScaleX(1);
    layer->setScaleY(1);
    ASSERT_NE(RKUtils::captureScreen(layer.get(), Rect(40, 20, 20, 20), false), nullptr);
    Image* image = RKUtils::getLastScreenShotImage();
    ASSERT_EQ(image->getWidth(), 20);
    // The image starts at x = 40, so column 5 is x = 45 in the red box and column 15 is x = 55 in
    // the blue one. Row 10 is about y = 30, below the empty band.
    EXPECT_EQ(image->getPixel(5, 10), kRed) << "left of x = 50";
    EXPECT_EQ(image->getPixel(15, 10), kBlue) << "right of x = 50";
}

TEST_F(RKUtilsCaptureTest, ANewCaptureReplacesTheKeptImageAndItsTexture) {
    ASSERT_NE(RKUtils::captureScreen(layer.get(), Rect(0, 0, 100, 200), false), nullptr);
    // Holding references keeps the first image and texture alive past the replacement. Otherwise
    // the count could not be read, and a new texture might reuse the old address and defeat the
    // comparison.
    RefPtr<Image> first = RKUtils::getLastScreenShotImage();
    RefPtr<engine::Texture2D> firstTexture = RKUtils::getLastScreenShotTexture();
    // This count includes both the local reference and the one RKUtils holds; a replacement must
    // give up exactly the latter.
    std::uint32_t held = first->getReferenceCount();

    engine::Texture2D* second = RKUtils::captureScreen(layer.get(), Rect(0, 0, 50, 50), false);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, firstTexture.get());
    EXPECT_EQ(engine::TextureCache::getInstance()->getTextureForKey(kScreenshotKey), second);
    EXPECT_EQ(first->getReferenceCount(), held - 1) << "the earlier image was released";
    EXPECT_EQ(RKUtils::getLastScreenShotImage()->getWidth(), 50);
}

TEST_F(RKUtilsCaptureTest, AnEmptyOrRefusedRenderKeepsThePreviousScreenshotAndRestoresTheNode) {
    ASSERT_NE(RKUtils::captureScreen(layer.get(), Rect(0, 0, 100, 200), false), nullptr);
    // Plain pointers are enough here, as they are only compared and never dereferenced.
    Image* kept = RKUtils::getLastScreenShotImage();
    engine::Texture2D* keptTexture = RKUtils::getLastScreenShotTexture();
    layer->setPosition({7, 8});
    Vec2 anchor = layer->getAnchorPoint();
    // A width below one pixel, a negative height and a width of a million pixels: each must be
    // turned down without touching the earlier screenshot.
    for (Rect rect : {Rect(0, 0, 0.5f, 10), Rect(0, 0, 10, -5), Rect(0, 0, 1.0e6f, 10)}) {
        SCOPED_TRACE(rect.size.width);
        EXPECT_EQ(RKUtils::captureScreen(layer.get(), rect, false), nullptr);
        EXPECT_EQ(RKUtils::getLastScreenShotImage(), kept);
        EXPECT_EQ(engine::TextureCache::getInstance()->getTextureForKey(kScreenshotKey), keptTexture);
        EXPECT_EQ(layer->getPosition(), Vec2(7, 8));
        EXPECT_EQ(layer->getAnchorPoint(), anchor);
        // The capture flag and the parallax offset are global drawing state. Left set after a
        // refusal, they would affect later frames.
        EXPECT_FALSE(RKUtils::s_isCaptureScreen);
        EXPECT_EQ(engine::ParallaxNode::getVisitOffset(), Vec2::ZERO);
    }
    EXPECT_EQ(RKUtils::captureScreen(nullptr, false), nullptr);
}

// Records what a clipped layer would read while it draws.
class CaptureProbe : public Node {
public:
    // The pool owns the new node's first reference, so the caller has to add the probe to a parent
    // for it to outlive the next drain.
    static CaptureProbe* create() {
        auto* probe = new CaptureProbe();
        probe->init();
        probe->autorelease();
        return probe;
    }
    // The state is copied during the draw because s_isCaptureScreen is already false again once
    // captureScreen returns. The probe itself paints nothing.
    void draw(engine::Renderer*, const engine::Mat4&, std::uint32_t) override {
        sawCapture = RKUtils::s_isCaptureScreen;
        sawFrameSize = RKUtils::s_isCaptureScreenFrameSize;
        sawOffset = RKUtils::s_isCaptureScreenOffset;
    }
    // Starting from false means that a probe that was never drawn fails the test.
    bool sawCapture = false;
    bool sawFrameSize = false;
    Vec2 sawOffset;
};

TEST_F(RKUtilsCaptureTest, DrawnNodesSeeTheCaptureStateAndParallaxChildrenStayWhereTheyWere) {
    CaptureProbe* probe = CaptureProbe::create();
    layer->addChild(probe);
    // A marker at ratio 0.5 inside a parallax node: moving the layer by (-30, 0) would shift it by 15.
    engine::ParallaxNode* parallax = engine::ParallaxNode::create();
    LayerColor* marker = LayerColor::create(kRed, 10, 10);
    // The marker sits at y 60..70, inside the layer's empty band, so the pixels around it are
    // transparent and a shift would show.
    parallax->addChild(marker, 0, Vec2(0.5f, 1), Vec2(40, 60));
    layer->addChild(parallax);

    ASSERT_NE(RKUtils::captureScreen(layer.get(), Rect(30, 0, 70, 100), true), nullptr);
    EXPECT_TRUE(probe->sawCapture);
    EXPECT_TRUE(probe->sawFrameSize);
    // The rectangle starts at x = 30, so the layer moves by -30 units, which the view scale of 2
    // turns into -60 pixels.
    EXPECT_EQ(probe->sawOffset, Vec2(-60, 0)) << "the moved position, at screen pixels";
    EXPECT_FALSE(RKUtils::s_isCaptureScreen);
    // Frame size and offset keep their last values, so code reading them must check
    // s_isCaptureScreen first to know whether they are current.
    EXPECT_TRUE(RKUtils::s_isCaptureScreenFrameSize) << "kept after the capture";
    EXPECT_EQ(RKUtils::s_isCaptureScreenOffset, Vec2(-60, 0));
    EXPECT_EQ(engine::ParallaxNode::getVisitOffset(), Vec2::ZERO);

    // The image is 140 x 200 pixels; the marker (layer x 40..50, y 60..70) lands on pixels 20..40 across
    // and rows 60..80 from the top.
    Image* image = RKUtils::getLastScreenShotImage();
    ASSERT_EQ(image->getWidth(), 140);
    EXPECT_EQ(image->getPixel(30, 70), kRed);
    // A shift of 15 units is 30 pixels and would put the marker on columns 50..70, making this
    // pixel red.
    EXPECT_EQ(image->getPixel(50, 70), kNone) << "not shifted by the parallax ratio";
}

// A frame of 200 x 300 for the same design: no border crops it, so the visible area starts at y = 25.
class RKUtilsCaptureCroppedTest : public RKUtilsCaptureTest {
protected:
    // Runs after the base constructor, so this configuration replaces the first. NO_BORDER takes
    // the larger of 200 / 100 and 300 / 200, which is 2; the frame then shows 300 / 2 = 150 of the
    // 200 units, cutting 25 off each end.
    RKUtilsCaptureCroppedTest() { configure({{200, 300}, {100, 200}, engine::ResolutionPolicy::NO_BORDER, true}); }
};

TEST_F(RKUtilsCaptureCroppedTest, AZeroRectangleCapturesExactlyTheVisibleArea) {
    ASSERT_EQ(director()->getVisibleOrigin(), Vec2(0, 25));
    // The visible area spans y 25..175, so this box touches its top edge and the next one its
    // bottom edge.
    addBox(layer.get(), kBlue, {0, 165, 10, 10}); // the visible area's top left corner
    addBox(layer.get(), kGreen, {0, 25, 10, 10}); // and its bottom left one, over the red box
    ASSERT_NE(RKUtils::captureScreen(layer.get(), false), nullptr);
    Image* image = RKUtils::getLastScreenShotImage();
    ASSERT_EQ(image->getWidth(), 100);
    ASSERT_EQ(image->getHeight(), 150);
    // Row 5 is y 169..170 in the blue box and row 149 is y 25..26 in the green one. Row 135 is y
    // 39..40, past the green box's top at 35 but still in the red box. An area starting at y = 0
    // would miss these.
    EXPECT_EQ(image->getPixel(5, 5), kBlue);
    EXPECT_EQ(image->getPixel(5, 149), kGreen) << "the visible bottom row";
    EXPECT_EQ(image->getPixel(20, 149), kRed);
    EXPECT_EQ(image->getPixel(5, 135), kRed) << "above the green box";
}

TEST_F(RKUtilsCaptureTest, ARenderTextureCanBecomeTheLastScreenshot) {
    RefPtr<engine::RenderTexture> target = engine::RenderTexture::create(20, 10);
    ASSERT_TRUE(target);
    target->setRenderQueueMode(false);
    // Nothing is drawn between begin and end, so the clear colour, opaque blue, fills the target
    // and any sample point will do.
    target->beginWithClear(0, 0, 1, 1);
    target->end();
    engine::Texture2D* texture = RKUtils::captureScreenFromRender(target.get());
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(RKUtils::getLastScreenShotTexture(), texture);
    EXPECT_EQ(RKUtils::getLastScreenShotImage()->getPixel(3, 3), kBlue);
    // A null target is refused like a failed capture: the caller gets null and the last screenshot
    // stays.
    EXPECT_EQ(RKUtils::captureScreenFromRender(nullptr), nullptr);
    EXPECT_EQ(RKUtils::getLastScreenShotTexture(), texture) << "kept";
}

TEST_F(RKUtilsCaptureTest, AnImageFileStandsInForTheScreenshotUntilReleased) {
    // The file goes into the resource folder because it is later asked for by bare name, which has
    // to resolve to this full path.
    std::filesystem::path png = resourceDir() / "photo.png";
    ASSERT_TRUE(imageOf(4, 2, kGreen)->saveToFile(png.string(), false));
    // A capture is made first so the test can see it being replaced by the file.
    ASSERT_NE(RKUtils::captureScreen(layer.get(), Rect(0, 0, 10, 10), false), nullptr);

    engine::Texture2D* texture = RKUtils::captureScreenFromFile("photo.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(RKUtils::getLastScreenShotImage(), nullptr) << "the capture was released";
    EXPECT_EQ(RKUtils::getLastScreenShotTexture(), texture);
    // The resolved path is remembered, not the name passed in, and it doubles as the texture's
    // cache key.
    EXPECT_EQ(last_screenshot_fromfilename, png.string());
    EXPECT_EQ(RKUtils::captureScreenFromFile("photo.png"), texture) << "the same file again keeps its texture";

    EXPECT_EQ(RKUtils::captureScreenFromFile("missing.png"), nullptr);
    EXPECT_EQ(RKUtils::getLastScreenShotTexture(), texture) << "a file that cannot load keeps the previous one";

    // Releasing has to undo all three parts: the cache entry, the last texture and the remembered
    // path.
    RKUtils::releaseLastScreenShot();
    EXPECT_EQ(engine::TextureCache::getInstance()->getTextureForKey(png.string()), nullptr);
    EXPECT_EQ(RKUtils::getLastScreenShotTexture(), nullptr);
    EXPECT_TRUE(last_screenshot_fromfilename.empty());
}

TEST_F(RKUtilsCaptureTest, AReplacedImageIsRetainedAndGetsItsOwnTexture) {
    ASSERT_NE(RKUtils::captureScreen(layer.get(), Rect(0, 0, 10, 10), false), nullptr);
    // The extra reference lets the count be read after RKUtils drops its own.
    RefPtr<Image> captured = RKUtils::getLastScreenShotImage();
    std::uint32_t capturedCount = captured->getReferenceCount();
    RefPtr<Image> photo = imageOf(6, 3, kBlue);
    std::uint32_t photoCount = photo->getReferenceCount();

    // Setting an image takes one reference on the new one and gives back one on the old, so the
    // caller keeps its own reference.
    RKUtils::setLastScreenShotImage(photo.get());
    EXPECT_EQ(photo->getReferenceCount(), photoCount + 1);
    EXPECT_EQ(captured->getReferenceCount(), capturedCount - 1);
    engine::Texture2D* texture = RKUtils::getLastScreenShotTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPixelsWide(), 6) << "the texture follows the new image";

    // After the release the photo is back at its starting count, which shows that its texture kept
    // no reference to it either.
    RKUtils::releaseLastScreenShot();
    EXPECT_EQ(photo->getReferenceCount(), photoCount);
    EXPECT_EQ(engine::TextureCache::getInstance()->getTextureForKey(kScreenshotKey), nullptr);
}

TEST_F(RKUtilsCaptureTest, TheKeptImageIsSavedAsPngOrJpegWithTheWritersResult) {
    // The temporary reference ends with this statement, so from here on RKUtils alone keeps the
    // image alive.
    RKUtils::setLastScreenShotImage(imageOf(4, 4, Color4B{100, 50, 0, 128}, true).get());
    std::filesystem::path png = dataFile("shot.png");
    std::filesystem::path jpg = dataFile("shot.jpg");
    // The second argument picks the format: false writes PNG, true writes JPEG.
    ASSERT_TRUE(RKUtils::saveLastScreenShot(png.string().c_str(), false, true));
    ASSERT_TRUE(RKUtils::saveLastScreenShot(jpg.string().c_str(), true, false));

    Color4B saved = loadImage(png)->getPixel(1, 1);
    EXPECT_EQ(saved.a, 128);
    // Red is stored multiplied by alpha, so the file must hold 100 * 255 / 128, about 199; the
    // tolerance of 1 allows for rounding.
    EXPECT_NEAR(saved.r, 199, 1) << "unpremultiplied";
    // Undoing the multiplication in place would spoil the kept image for the next save, so it must
    // still hold the original bytes.
    EXPECT_EQ(RKUtils::getLastScreenShotImage()->getPixel(1, 1), (Color4B{100, 50, 0, 128}))
        << "the kept image is left as it was";
    std::vector<unsigned char> jpegBytes = fileBytes(jpg);
    // The format is detected from the content, as the file extension alone would prove nothing.
    EXPECT_EQ(Image::detectFormat(jpegBytes.data(), jpegBytes.size()), Image::Format::JPG);

    EXPECT_FALSE(RKUtils::saveLastScreenShot(dataFile("no/such/folder/shot.png").string().c_str(), false, false));
    EXPECT_FALSE(RKUtils::saveLastScreenShot(nullptr, false, false));
    RKUtils::releaseLastScreenShot();
    EXPECT_FALSE(RKUtils::saveLastScreenShot(png.string().c_str(), false, false)) << "nothing kept";
}

TEST_F(RKUtilsCaptureTest, ARememberedPngIsConvertedForJpegAndCopiedOtherwise) {
    std::filesystem::path source = resourceDir() / "photo.png";
    ASSERT_TRUE(imageOf(4, 2, Color4B{10, 200, 30, 255})->saveToFile(source.string(), false));
    // Taken before any save, as the reference for both the copy and the later save onto the source
    // itself.
    std::vector<unsigned char> original = fileBytes(source);
    ASSERT_NE(RKUtils::captureScreenFromFile("photo.png"), nullptr);

    std::filesystem::path copy = dataFile("copy.png");
    ASSERT_TRUE(RKUtils::saveLastScreenShot(copy.string().c_str(), false, false));
    EXPECT_EQ(fileBytes(copy), original) << "byte for byte";

    std::filesystem::path converted = dataFile("converted.jpg");
    ASSERT_TRUE(RKUtils::saveLastScreenShot(converted.string().c_str(), true, false));
    std::vector<unsigned char> jpegBytes = fileBytes(converted);
    EXPECT_EQ(Image::detectFormat(jpegBytes.data(), jpegBytes.size()), Image::Format::JPG);

    // Opening the target for writing would empty the source before it was read, so saving onto the
    // same path needs its own handling.
    EXPECT_TRUE(RKUtils::saveLastScreenShot(source.string().c_str(), false, false));
    EXPECT_EQ(fileBytes(source), original) << "a copy onto the file itself leaves it whole";
    EXPECT_FALSE(RKUtils::saveLastScreenShot(dataFile("no/such/copy.png").string().c_str(), false, false));
}

TEST_F(RKUtilsCaptureTest, WithoutAJavaAnswerTheTemporaryShotGoesToTheWritableFolderAndTheAlbumGetsNothing) {
    RKUtils::setLastScreenShotImage(imageOf(2, 2, kRed).get());
    // This overload takes no path and returns the one it wrote, with the first argument choosing
    // JPEG.
    std::string path = RKUtils::saveLastScreenShot(true, false);
    EXPECT_EQ(path, dataFile("screenshot.jpg").string());
    EXPECT_TRUE(std::filesystem::exists(path));

    RKUtils::saveLastScreenShotToSystemAlbum("Album", false, false);
    EXPECT_TRUE(logContains("no album folder"));
    // The earlier temporary shot is the one file allowed here; any other entry would mean that the
    // album call wrote something.
    for (const auto& entry : std::filesystem::directory_iterator(dataDir())) {
        EXPECT_EQ(entry.path().filename(), "screenshot.jpg") << "nothing else was written";
    }

    RKUtils::releaseLastScreenShot();
    EXPECT_EQ(RKUtils::saveLastScreenShot(false, false), "") << "nothing to save";
}

} // namespace
