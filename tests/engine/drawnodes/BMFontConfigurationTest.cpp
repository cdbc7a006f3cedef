/*
 * Parses bitmap font descriptions from text and checks the metrics, glyphs and kerning that come
 * out. The first three tests share one sample that mixes usable and unusable glyphs; the last uses
 * short texts that each lack something required. A bad entry costs only that entry, while a
 * missing essential part makes the whole parse return null.
 */
#include "engine/nodes/BMFontConfiguration.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Ids 65 and 86 are usable. Id 87 spans x 120 to 140 in an atlas 128 wide, and id 88 has a width
// of -4, so two of the four glyphs remain.
const char* const kFont = R"(info face="Test Font" size=32 bold=0 italic=0 charset="" unicode=1
common lineHeight=36 base=29 scaleW=128 scaleH=64 pages=1 packed=0
page id=0 file="test font.png"
chars count=4
char id=65   x=2  y=3  width=20  height=24  xoffset=1  yoffset=5  xadvance=22  page=0 chnl=15
char id=86   x=30 y=3  width=20  height=24  xoffset=0  yoffset=5  xadvance=21  page=0 chnl=15
char id=87   x=120 y=3 width=20  height=24  xoffset=0  yoffset=5  xadvance=21  page=0 chnl=15
char id=88   x=60 y=3  width=-4  height=24  xoffset=0  yoffset=5  xadvance=21  page=0 chnl=15
kernings count=1
kerning first=65 second=86 amount=-3
)";

} // namespace

TEST(BMFontConfiguration, ReadsMetricsGlyphsAndKerning) {
    auto font = BMFontConfiguration::parse(kFont, "fonts/test.fnt");
    ASSERT_TRUE(font);
    EXPECT_EQ(font->getLineHeight(), 36);
    EXPECT_EQ(font->getBase(), 29);
    // The page name is joined to the folder of the font's own path, and the space inside the
    // quotes must survive the splitting into attributes.
    EXPECT_EQ(font->getAtlasFile(), "fonts/test font.png");
    const auto* a = font->getGlyph(U'A');
    ASSERT_TRUE(a);
    EXPECT_EQ(a->rect, Rect(2, 3, 20, 24));
    EXPECT_EQ(a->xOffset, 1);
    EXPECT_EQ(a->yOffset, 5);
    EXPECT_EQ(a->xAdvance, 22);
    EXPECT_EQ(font->getKerning(U'A', U'V'), -3);
    // Kerning belongs to an ordered pair: A then V has an entry, V then A has none and gives 0.
    EXPECT_EQ(font->getKerning(U'V', U'A'), 0);
    EXPECT_FALSE(font->getGlyph(U'Z'));
}

TEST(BMFontConfiguration, SkipsGlyphsOutsideTheAtlasOrOfNegativeSize) {
    auto font = BMFontConfiguration::parse(kFont, "test.fnt");
    ASSERT_TRUE(font);
    EXPECT_FALSE(font->getGlyph(U'W')); // reaches past scaleW
    EXPECT_FALSE(font->getGlyph(U'X')); // negative width
    EXPECT_EQ(font->getGlyphCount(), 2u);
}

TEST(BMFontConfiguration, SkipsIdsOutsideTheCodePointRangeWithALogLine) {
    std::vector<std::string> lines;
    Log::Sink previous = Log::setSink([&](const std::string&, const std::string& text) { lines.push_back(text); });
    // 128512 is 0x1F600, a valid code point, while 1114112 is 0x110000, one past the last valid
    // one, 0x10FFFF.
    auto font = BMFontConfiguration::parse(std::string(kFont) +
                                               "char id=128512 x=0 y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=1\n"
                                               "char id=1114112 x=0 y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=1\n"
                                               "kerning first=-1 second=86 amount=-2\n"
                                               "kerning first=65 second=1114112 amount=-2\n",
                                           "a.fnt");
    // The sink refers to a local vector, so it is put back before the ASSERT below, which could
    // leave the test early.
    Log::setSink(previous);
    ASSERT_TRUE(font);
    EXPECT_TRUE(font->getGlyph(U'\U0001F600'));
    EXPECT_EQ(font->getGlyphCount(), 3u);
    // -1 turned into a 32-bit unsigned number is 0xFFFFFFFF, so this lookup would find the pair if
    // it had been stored under the wrapped id.
    EXPECT_EQ(font->getKerning(0xFFFFFFFFu, U'V'), 0);
    EXPECT_EQ(lines.size(), 5u) << "two glyphs of the fixture, one glyph and two kernings here";
}

TEST(BMFontConfiguration, RefusesFilesWithoutLineHeightPageOrGlyphs) {
    EXPECT_FALSE(BMFontConfiguration::parse("", "a.fnt"));
    // This text has a page and a glyph but no lineHeight; the next has a lineHeight and a glyph
    // but no page.
    EXPECT_FALSE(BMFontConfiguration::parse("common base=3\npage id=0 file=\"a.png\"\nchar id=65 x=0 y=0 width=1 "
                                            "height=1 xoffset=0 yoffset=0 xadvance=1\n",
                                            "a.fnt"));
    EXPECT_FALSE(BMFontConfiguration::parse("common lineHeight=10\nchar id=65 x=0 y=0 width=1 height=1 xoffset=0 "
                                            "yoffset=0 xadvance=1\n",
                                            "a.fnt"));
    EXPECT_FALSE(BMFontConfiguration::parse("common lineHeight=99999999\npage id=0 file=\"a.png\"\n", "a.fnt"));
    EXPECT_FALSE(BMFontConfiguration::create("no/such.fnt"));
}
