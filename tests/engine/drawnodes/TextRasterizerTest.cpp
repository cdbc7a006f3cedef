/*
 * Renders short texts with a real TrueType font and checks the pixels rather than comparing stored
 * pictures. The helper render builds a font and a bitmap, and coverageOf reduces the bitmap to a
 * count of painted pixels and their bounds, which the tests compare with the box size, outline
 * width or shadow offset. The last two tests cover font creation itself: bad files, size limits
 * and sharing.
 */
#include "engine/nodes/TextRasterizer.h"

#include "engine/core/Log.h"
#include "engine/nodes/FontFreeType.h"
#include "engine/storage/FileUtils.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

using namespace engine;

namespace {

const char* const kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct Coverage {
    int painted = 0;
    // The bounds start inverted, so the first painted pixel replaces all four. If nothing is
    // painted they stay inverted, with maxX below minX.
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
};

// Pixels with any alpha, and their bounds (top row 0).
Coverage coverageOf(const TextRasterizer::Bitmap& bitmap, std::uint8_t red = 0, bool byRed = false) {
    Coverage c;
    for (int y = 0; y < bitmap.height; ++y) {
        for (int x = 0; x < bitmap.width; ++x) {
            // Rows are packed without padding, four bytes to a pixel: in a bitmap 10 wide, the
            // pixel at x 2, y 1 starts at byte (1 * 10 + 2) * 4 = 48.
            const std::uint8_t* p = &bitmap.rgba[static_cast<std::size_t>((y * bitmap.width + x) * 4)];
            // With byRed set, pixels whose red is below the threshold are skipped too, which
            // separates a red or white fill from a blue outline or black shadow.
            if (p[3] == 0 || (byRed && p[0] < red)) {
                continue;
            }
            ++c.painted;
            c.minX = std::min(c.minX, x);
            c.maxX = std::max(c.maxX, x);
            c.minY = std::min(c.minY, y);
            c.maxY = std::max(c.maxY, y);
        }
    }
    return c;
}

TextRasterizer::Bitmap render(const std::string& text, const TextStyle& style, TextLayout::Options options = {}) {
    auto font = FontFreeType::create(kDejaVu, 32);
    EXPECT_TRUE(font);
    return TextRasterizer::render(*font, TextLayout::decodeUtf8(text), options, style);
}

} // namespace

TEST(TextRasterizer, PaintsGlyphsInsideTheBoxInTheTextColour) {
    TextStyle style;
    style.textColor = Color4B(255, 0, 0, 255);
    auto bitmap = render("Hg", style);
    ASSERT_GT(bitmap.width, 20);
    EXPECT_EQ(bitmap.width, static_cast<int>(bitmap.boxSize.width));
    EXPECT_EQ(bitmap.height, static_cast<int>(bitmap.boxSize.height));
    Coverage c = coverageOf(bitmap);
    EXPECT_GT(c.painted, 100);
    // The descender of "g" reaches below the middle, the cap of "H" above it.
    EXPECT_LT(c.minY, bitmap.height / 3);
    EXPECT_GT(c.maxY, bitmap.height * 2 / 3);
    for (std::size_t i = 0; i < bitmap.rgba.size(); i += 4) {
        ASSERT_EQ(bitmap.rgba[i + 1], 0);
        ASSERT_EQ(bitmap.rgba[i], bitmap.rgba[i + 3]); // premultiplied pure red
    }
}

TEST(TextRasterizer, OutlineSurroundsTheFillAndGrowsTheBox) {
    TextStyle plain;
    plain.textColor = Color4B(255, 0, 0, 255);
    TextStyle outlined = plain;
    outlined.outlineSize = 3;
    outlined.outlineColor = Color4B(0, 0, 255, 255);
    auto a = render("O", plain);
    auto b = render("O", outlined);
    // An outline of 3 is added on both sides of each axis, hence 2 * 3 = 6.
    EXPECT_EQ(b.width, a.width + 6);
    EXPECT_EQ(b.height, a.height + 6);
    Coverage fill = coverageOf(b, 200, true);
    Coverage all = coverageOf(b);
    EXPECT_GT(fill.painted, 50);
    EXPECT_LT(all.minX, fill.minX); // blue ring outside the red fill
    EXPECT_GT(all.maxX, fill.maxX);
}

TEST(TextRasterizer, ShadowExtendsThePictureBesideTheBox) {
    TextStyle style;
    style.shadow = true;
    // The y axis points up, so -5 moves the shadow down. The picture grows by 4 to the right and 5
    // at the bottom, which puts the box's origin 5 above the picture's lower edge.
    style.shadowOffset = Vec2(4, -5);
    style.shadowColor = Color4B(0, 0, 0, 255);
    auto bitmap = render("I", style);
    EXPECT_EQ(bitmap.boxOrigin, Vec2(0, 5));
    EXPECT_EQ(bitmap.width, static_cast<int>(bitmap.boxSize.width) + 4);
    EXPECT_EQ(bitmap.height, static_cast<int>(bitmap.boxSize.height) + 5);
    Coverage fill = coverageOf(bitmap, 200, true);
    Coverage all = coverageOf(bitmap);
    // The tolerance of 1 allows for soft edge pixels, which count in all but can fall under the
    // red threshold in fill.
    EXPECT_NEAR(all.maxX, fill.maxX + 4, 1); // the black shadow lies right of and below the white fill
    EXPECT_NEAR(all.maxY, fill.maxY + 5, 1);
    EXPECT_NEAR(all.minX, fill.minX, 1);
}

TEST(TextRasterizer, DimensionsFixTheBoxAndWrapTheText) {
    TextLayout::Options options;
    options.dimensions = Size(120, 200);
    options.hAlignment = TextHAlignment::CENTER;
    auto bitmap = render("one two three four", {}, options);
    EXPECT_EQ(bitmap.width, 120);
    EXPECT_EQ(bitmap.height, 200);
    Coverage c = coverageOf(bitmap);
    EXPECT_GT(c.maxY, 60); // more than one line
    EXPECT_LE(c.maxX, 119);
}

TEST(FontFreeType, MissingOrDamagedFontGivesNullAndALogLine) {
    std::vector<std::string> lines;
    auto previous = Log::setSink([&lines](const std::string&, const std::string& text) { lines.push_back(text); });
    auto damaged = std::filesystem::temp_directory_path() / "drawnodes_damaged.ttf";
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the font is opened.
    std::ofstream(damaged) << "this is not a font at all";
    EXPECT_FALSE(FontFreeType::create("no/such/font.ttf", 20));
    EXPECT_FALSE(FontFreeType::create(damaged.string(), 20));
    // The sink holds a reference to the local vector, so it has to be replaced before the test
    // returns.
    Log::setSink(previous);
    EXPECT_EQ(lines.size(), 2u);
    std::filesystem::remove(damaged);
}

TEST(FontFreeType, AbsurdSizesAreClampedAndFacesShared) {
    auto huge = FontFreeType::create(kDejaVu, 1000000);
    ASSERT_TRUE(huge);
    EXPECT_EQ(huge->getPixelSize(), FontFreeType::kMaxPixelSize);
    auto tiny = FontFreeType::create(kDejaVu, -5);
    ASSERT_TRUE(tiny);
    EXPECT_EQ(tiny->getPixelSize(), 1);
    // The request for -5 was clamped to 1, so asking for 1 must find the same object while tiny
    // still holds it.
    EXPECT_EQ(FontFreeType::create(kDejaVu, 1).get(), tiny.get());
}
