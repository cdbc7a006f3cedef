#include "RenderTestSupport.h"

#include <fstream>

namespace engine::test {

using ImageTest = RenderTest;

namespace {
// Four distinct pixels, one half transparent, so row order, channel order and alpha all show.
Image* checker() {
    const unsigned char pixels[] = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 255, 10, 20, 30, 0};
    Image* image = Image::create();
    image->initWithRawData(pixels, 2, 2, false);
    return image;
}
} // namespace

TEST_F(ImageTest, PngRoundTripKeepsEveryByteAndTheRowOrder) {
    Image* original = checker();
    ASSERT_TRUE(original->saveToFile(path("a.png"), false));
    Image* loaded = Image::create();
    ASSERT_TRUE(loaded->initWithImageFile(path("a.png"), false));
    ASSERT_EQ(loaded->getDataLen(), original->getDataLen());
    EXPECT_EQ(std::vector<unsigned char>(loaded->getData(), loaded->getData() + loaded->getDataLen()),
              std::vector<unsigned char>(original->getData(), original->getData() + original->getDataLen()));
    EXPECT_EQ(loaded->getPixel(0, 0), kRed) << "top row first";
    EXPECT_EQ(loaded->getFileType(), Image::Format::PNG);
    EXPECT_FALSE(loaded->hasPremultipliedAlpha());
}

TEST_F(ImageTest, ThePremultiplySwitchIsReadWhenTheLoadStarts) {
    ASSERT_TRUE(checker()->saveToFile(path("a.png"), false));
    Image::setPNGPremultipliedAlphaEnabled(true);
    Image* premultiplied = Image::create();
    ASSERT_TRUE(premultiplied->initWithImageFile(path("a.png")));
    EXPECT_TRUE(premultiplied->hasPremultipliedAlpha());
    EXPECT_EQ(premultiplied->getPixel(1, 0), (Color4B{0, 128, 0, 128}));
    EXPECT_EQ(premultiplied->getPixel(1, 1), (Color4B{0, 0, 0, 0}));
    Image::setPNGPremultipliedAlphaEnabled(false);
    Image* straight = Image::create();
    ASSERT_TRUE(straight->initWithImageFile(path("a.png")));
    EXPECT_EQ(straight->getPixel(1, 0), (Color4B{0, 255, 0, 128}));
}

TEST_F(ImageTest, DropAlphaWritesAnOpaquePng) {
    ASSERT_TRUE(checker()->saveToFile(path("opaque.png")));
    Image* loaded = Image::create();
    ASSERT_TRUE(loaded->initWithImageFile(path("opaque.png"), false));
    EXPECT_EQ(loaded->getPixel(1, 1), (Color4B{10, 20, 30, 255}));
}

TEST_F(ImageTest, JpegRoundTripIsCloseAndOpaque) {
    Image* original = solidImage({200, 100, 50, 255}, 16, 8);
    ASSERT_TRUE(original->saveToFile(path("a.jpg")));
    Image* loaded = Image::create();
    ASSERT_TRUE(loaded->initWithImageFile(path("a.jpg"), true));
    EXPECT_EQ(loaded->getWidth(), 16);
    EXPECT_EQ(loaded->getHeight(), 8);
    EXPECT_EQ(loaded->getFileType(), Image::Format::JPG);
    Color4B p = loaded->getPixel(5, 5);
    EXPECT_NEAR(p.r, 200, 4);
    EXPECT_NEAR(p.g, 100, 4);
    EXPECT_NEAR(p.b, 50, 4);
    EXPECT_EQ(p.a, 255);
}

TEST_F(ImageTest, SavingChoosesTheFormatByExtensionInAnyCase) {
    struct Case {
        const char* name;
        Image::Format written;
    };
    for (const Case& c : {Case{"x.PNG", Image::Format::PNG}, Case{"x.Jpg", Image::Format::JPG},
                          Case{"x.JPEG", Image::Format::JPG}, Case{"dir.png/x", Image::Format::UNKNOWN},
                          Case{"x.bmp", Image::Format::UNKNOWN}, Case{"x", Image::Format::UNKNOWN}}) {
        bool saved = checker()->saveToFile(path(c.name));
        EXPECT_EQ(saved, c.written != Image::Format::UNKNOWN) << c.name;
        if (saved) {
            Image* loaded = Image::create();
            ASSERT_TRUE(loaded->initWithImageFile(path(c.name))) << c.name;
            EXPECT_EQ(loaded->getFileType(), c.written) << c.name;
        }
    }
}

TEST_F(ImageTest, MissingOrDamagedFilesFailWithALogLineAndKeepTheImage) {
    Image* image = checker();
    EXPECT_FALSE(image->initWithImageFile(path("missing.png")));
    {
        std::ofstream(path("garbage.png")) << "not an image at all";
        ASSERT_TRUE(checker()->saveToFile(path("whole.png"), false));
        std::vector<unsigned char> truncated = FileUtils::getInstance()->getDataFromFile(path("whole.png"));
        truncated.resize(truncated.size() / 2);
        ASSERT_TRUE(FileUtils::getInstance()->writeDataToFile(truncated, path("truncated.png")));
        std::ofstream(path("truncated.jpg"), std::ios::binary).write("\xff\xd8\xff\xe0\x00\x10JFIF", 10);
    }
    for (const char* name : {"garbage.png", "truncated.png", "truncated.jpg"}) {
        EXPECT_FALSE(image->initWithImageFile(path(name))) << name;
    }
    EXPECT_EQ(image->getWidth(), 2) << "the old pixels stay";
    EXPECT_EQ(image->getPixel(0, 0), kRed);
    EXPECT_TRUE(logged("missing.png"));
    EXPECT_FALSE(Image::create()->saveToFile(path("empty.png")));
}

} // namespace engine::test
