/*
 * Saves small pictures to files, loads them back and compares pixels, formats and log lines. The
 * pictures come from memory with known pixels, so each test can say which bytes must return. The
 * failure tests damage or patch saved files and expect the load to report false and log the
 * reason. Files go to paths supplied by the fixture, which also gives access to the log.
 */
#include "RenderTestSupport.h"

#include <fstream>

#include <zlib.h>

namespace engine::test {

using ImageTest = RenderTest;

namespace {
// Four distinct pixels, one half transparent, so row order, channel order and alpha all show.
Image* checker() {
    // By rows from the top: opaque red, green with alpha 128, opaque blue, and a dark colour with
    // alpha 0. The last one shows whether the colour under full transparency survives.
    const unsigned char pixels[] = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 255, 10, 20, 30, 0};
    Image* image = Image::create();
    image->initWithRawData(pixels, 2, 2, false);
    return image;
}
} // namespace

TEST_F(ImageTest, PngRoundTripKeepsEveryByteAndTheRowOrder) {
    Image* original = checker();
    // The false keeps the alpha channel. Left out, the save writes an opaque picture, as the
    // drop-alpha test expects.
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
    // The switch is static, so it applies to later loads too and is set back to false below.
    // Images already loaded keep their pixels.
    Image::setPNGPremultipliedAlphaEnabled(true);
    Image* premultiplied = Image::create();
    ASSERT_TRUE(premultiplied->initWithImageFile(path("a.png")));
    EXPECT_TRUE(premultiplied->hasPremultipliedAlpha());
    // The colour is multiplied by alpha: 255 x 128 / 255 = 128. With alpha 0 the colour is lost
    // altogether, so (10, 20, 30) becomes black.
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
    // JPEG is lossy, so the colours are compared with a tolerance of 4. One solid colour keeps the
    // error small. The format has no alpha channel, hence the 255.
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
    // "dir.png/x" shows that a dot in a directory name does not count as an extension. Loading
    // each saved file back proves that its content, and not just its name, has the chosen format.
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
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the load reads it.
        std::ofstream(path("garbage.png")) << "not an image at all";
        ASSERT_TRUE(checker()->saveToFile(path("whole.png"), false));
        std::vector<unsigned char> truncated = FileUtils::getInstance()->getDataFromFile(path("whole.png"));
        truncated.resize(truncated.size() / 2);
        ASSERT_TRUE(FileUtils::getInstance()->writeDataToFile(truncated, path("truncated.png")));
        // The length is passed explicitly because the bytes contain a zero, where a C string would
        // end. The file stops inside its first header segment.
        std::ofstream(path("truncated.jpg"), std::ios::binary).write("\xff\xd8\xff\xe0\x00\x10JFIF", 10);
    }
    // All the loads go through the same image, so its old 2 x 2 pixels must survive each failure
    // in turn.
    for (const char* name : {"garbage.png", "truncated.png", "truncated.jpg"}) {
        EXPECT_FALSE(image->initWithImageFile(path(name))) << name;
    }
    EXPECT_EQ(image->getWidth(), 2) << "the old pixels stay";
    EXPECT_EQ(image->getPixel(0, 0), kRed);
    EXPECT_TRUE(logged("missing.png"));
    // An image that was never given pixels has nothing to save and reports false.
    EXPECT_FALSE(Image::create()->saveToFile(path("empty.png")));
}

namespace {
// The bytes of a small picture saved under name, with its header's size fields patched to declare
// width x height pixels (the PNG's header checksum kept right).
std::vector<unsigned char> declaringSize(const std::string& file, int width, int height) {
    std::vector<unsigned char> bytes = FileUtils::getInstance()->getDataFromFile(file);
    // Both formats store numbers with the high byte first: 4097 is 0x1001 and becomes 0x10, 0x01.
    auto put16 = [&](std::size_t at, int value) {
        bytes[at] = static_cast<unsigned char>(value >> 8);
        bytes[at + 1] = static_cast<unsigned char>(value);
    };
    if (Image::detectFormat(bytes.data(), bytes.size()) == Image::Format::PNG) {
        // The signature takes 8 bytes and the chunk's length and type 4 each, so the width starts
        // at 16 and the height at 20. Only their low halves, at 18 and 22, are written, since the
        // high halves of a small picture are already zero.
        put16(18, width); // IHDR: length, type, then 32-bit width and height
        put16(22, height);
        // The checksum covers the chunk's type and its 13 data bytes, 17 from offset 12, and is
        // stored right behind them at 29. Left as it was, it would make the file fail as damaged
        // before its size mattered.
        uLong crc = crc32(0, &bytes[12], 17);
        for (int i = 0; i < 4; ++i) {
            bytes[29 + static_cast<std::size_t>(i)] = static_cast<unsigned char>(crc >> (24 - 8 * i));
        }
        return bytes;
    }
    // The last byte written is at i + 8, so the bound keeps the patch inside the buffer. The
    // height begins 5 bytes after the marker's first byte: 2 for the marker, 2 for the length and
    // 1 for the precision.
    for (std::size_t i = 0; i + 9 < bytes.size(); ++i) {
        if (bytes[i] == 0xff && bytes[i + 1] == 0xc0) { // start of frame: length, precision, height, width
            put16(i + 5, height);
            put16(i + 7, width);
            break;
        }
    }
    return bytes;
}
} // namespace

TEST_F(ImageTest, PicturesDeclaringTooManyPixelsAreRefusedFromTheirHeader) {
    ASSERT_TRUE(solidImage({200, 100, 50, 255}, 16, 8)->saveToFile(path("small.jpg")));
    ASSERT_TRUE(checker()->saveToFile(path("small.png"), false));
    // The files really hold 128 and 4 pixels but declare about 103.9 and 16.8 million. The refusal
    // text names the declared size, which tells this failure from an ordinary decoding error.
    const struct {
        const char* source;
        int width, height;
        const char* refusal;
    } cases[] = {
        {"small.jpg", 11271, 9217, "JPEG of 11271x9217 refused"},
        {"small.png", 4097, 4097, "PNG of 4097x4097 refused"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        std::vector<unsigned char> bytes = declaringSize(path(c.source), c.width, c.height);
        Image* image = Image::create();
        EXPECT_FALSE(image->initWithImageData(bytes.data(), bytes.size(), false));
        EXPECT_TRUE(logged(c.refusal));
    }
}

TEST_F(ImageTest, AJpegThatLibjpegFindsCorruptFailsNamingTheFile) {
    ASSERT_TRUE(solidImage({200, 100, 50, 255}, 64, 64)->saveToFile(path("whole.jpg")));
    std::vector<unsigned char> bytes = FileUtils::getInstance()->getDataFromFile(path("whole.jpg"));
    // Cuts off the end marker and a little of the picture data. For a premature end libjpeg by
    // default only warns and fills in the rest, so the loader itself has to turn that warning into
    // a failure.
    bytes.resize(bytes.size() - 10);
    ASSERT_TRUE(FileUtils::getInstance()->writeDataToFile(bytes, path("cut.jpg")));
    EXPECT_FALSE(Image::create()->initWithImageFile(path("cut.jpg")));
    EXPECT_TRUE(logged("Premature end of JPEG file"));
    EXPECT_TRUE(logged("cut.jpg"));
}

} // namespace engine::test
