/*
 * Text is laid out with made-up font metrics, so that line breaks, alignment, kerning and sizes
 * can be checked with simple sums and without a font. layout() fills a TextLayout with glyphs, and
 * lineOf() gathers those sharing a line top back into a string. UTF-8 decoding is tested
 * separately, since layout() already takes decoded text.
 */
#include "engine/nodes/TextLayout.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Every character 10 px wide, lines 20 px high: positions are easy to read.
TextLayout::Metrics monospace() {
    // The null in the middle means no kerning. The test that needs it sets its own function on a
    // copy.
    return {[](char32_t) { return 10.0f; }, nullptr, 20.0f};
}

std::u32string lineOf(const TextLayout& layout, float lineTop) {
    std::u32string line;
    for (const auto& glyph : layout.getGlyphs()) {
        // Comparing floats exactly works here because line tops are small whole numbers, multiples
        // of 20 or 0.
        if (glyph.lineTop == lineTop) {
            line.push_back(glyph.code);
        }
    }
    return line;
}

} // namespace

TEST(TextLayout, WrapsAtSpacesThenInsideWordsThatDoNotFit) {
    TextLayout layout;
    TextLayout::Options options;
    // Room for 6 characters. "ab cd" fits, but the word of 8 letters doesn't fit even on a line of
    // its own and is cut after the sixth.
    options.maxLineWidth = 60;
    layout.layout(U"ab cd efghijkl\nx", monospace(), options);
    ASSERT_EQ(layout.getLineCount(), 4u);
    // The space at the break is not part of either line.
    EXPECT_EQ(lineOf(layout, 0), U"ab cd");
    EXPECT_EQ(lineOf(layout, 20), U"efghij");
    EXPECT_EQ(lineOf(layout, 40), U"kl");
    EXPECT_EQ(lineOf(layout, 60), U"x");
    EXPECT_EQ(layout.getBoxSize(), Size(60, 80));
}

TEST(TextLayout, AlignsLinesInsideFixedDimensions) {
    struct Case {
        TextHAlignment h;
        TextVAlignment v;
        float firstX;
        float top;
    };
    // The text is 20 x 20 in a box of 100 x 100, which leaves 80 free on each axis. The three
    // alignments put 0, half or all of it before the text: 0, 40 and 80.
    for (const Case& c : {Case{TextHAlignment::LEFT, TextVAlignment::TOP, 0, 0},
                          Case{TextHAlignment::CENTER, TextVAlignment::CENTER, 40, 40},
                          Case{TextHAlignment::RIGHT, TextVAlignment::BOTTOM, 80, 80}}) {
        TextLayout layout;
        TextLayout::Options options;
        options.dimensions = Size(100, 100);
        options.hAlignment = c.h;
        options.vAlignment = c.v;
        layout.layout(U"ab", monospace(), options);
        EXPECT_EQ(layout.getBoxSize(), Size(100, 100));
        ASSERT_EQ(layout.getGlyphs().size(), 2u);
        EXPECT_EQ(layout.getGlyphs()[0].x, c.firstX);
        EXPECT_EQ(layout.getGlyphs()[1].x, c.firstX + 10);
        EXPECT_EQ(layout.getGlyphs()[0].lineTop, c.top);
    }
}

TEST(TextLayout, KerningMovesThePen) {
    TextLayout layout;
    TextLayout::Metrics metrics = monospace();
    metrics.kerning = [](char32_t a, char32_t b) { return a == U'A' && b == U'V' ? -3.0f : 0.0f; };
    layout.layout(U"AVA", metrics, {});
    // 10 - 3 = 7. The pair V and A has no kerning, so the last glyph follows at 7 + 10 = 17 and
    // the line ends at 27.
    EXPECT_EQ(layout.getGlyphs()[1].x, 7);
    EXPECT_EQ(layout.getGlyphs()[2].x, 17);
    EXPECT_EQ(layout.getBoxSize(), Size(27, 20));
}

TEST(TextLayout, DecodesUtf8AndReplacesBrokenSequences) {
    // One character each of 1, 2, 3 and 4 bytes.
    EXPECT_EQ(TextLayout::decodeUtf8("a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80"), U"a\u00E9\u4E2D\U0001F600");
    EXPECT_EQ(TextLayout::decodeUtf8("a\xC3"), U"a\uFFFD");         // truncated at the end
    // The literal is split because b is a hex digit and would otherwise be read as part of the
    // escape.
    EXPECT_EQ(TextLayout::decodeUtf8("\xFF" "b"), U"\uFFFDb");       // impossible lead byte
    // E4 announces two more bytes, but 41 is no continuation byte. Only the lead byte is replaced,
    // so A and B are kept.
    EXPECT_EQ(TextLayout::decodeUtf8("\xE4\x41\x42"), U"\uFFFDAB");  // continuation missing
}
