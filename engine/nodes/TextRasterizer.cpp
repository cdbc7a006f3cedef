/*
 * Lays out a text, sizes a picture around it and paints the glyphs from the font's coverage
 * bitmaps. The layout works inside the box less the outline, and the outline and shadow margins
 * come back as offsets when painting. Layout and picture rows run y down, while the shadow offset
 * and boxOrigin run y up, so vertical signs flip between them. Canvas blends and clips to the
 * picture, which lets render() place glyphs without checking bounds.
 */
#include "engine/nodes/TextRasterizer.h"

#include "engine/nodes/FontFreeType.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Pictures larger than this are cut; a label is never bigger than a few screens.
constexpr int kMaxSide = 4096;

// Refers to the pixel buffer without owning it; the buffer must hold width * height * 4 bytes and
// outlive the canvas.
struct Canvas {
    int width;
    int height;
    std::vector<std::uint8_t>& rgba;

    // Premultiplied "source over" of a coverage bitmap in one colour, its top-left at (x, y).
    void paint(const FontFreeType::GlyphBitmap& glyph, int x, int y, const Color4B& color) {
        for (int row = 0; row < glyph.height; ++row) {
            int py = y + row;
            if (py < 0 || py >= height) {
                continue;
            }
            for (int col = 0; col < glyph.width; ++col) {
                int px = x + col;
                if (px < 0 || px >= width) {
                    continue;
                }
                unsigned coverage = glyph.coverage[static_cast<std::size_t>(row * glyph.width + col)];
                unsigned alpha = coverage * color.a / 255;
                if (alpha == 0) {
                    continue;
                }
                std::uint8_t* pixel = &rgba[(static_cast<std::size_t>(py) * static_cast<std::size_t>(width) +
                                             static_cast<std::size_t>(px)) * 4];
                unsigned keep = 255 - alpha;
                // Each sum fits a byte without clamping, since its two parts are at most alpha and
                // 255 - alpha. Red 255 at alpha 64 over 200 gives 64 + 149 = 213.
                pixel[0] = static_cast<std::uint8_t>(color.r * alpha / 255 + pixel[0] * keep / 255);
                pixel[1] = static_cast<std::uint8_t>(color.g * alpha / 255 + pixel[1] * keep / 255);
                pixel[2] = static_cast<std::uint8_t>(color.b * alpha / 255 + pixel[2] * keep / 255);
                pixel[3] = static_cast<std::uint8_t>(alpha + pixel[3] * keep / 255);
            }
        }
    }
};

} // namespace

TextRasterizer::Bitmap TextRasterizer::render(const FontFreeType& font, const std::u32string& text,
                                              const TextLayout::Options& options, const TextStyle& style) {
    const int outline = std::max(0, style.outlineSize);
    const float pad = static_cast<float>(outline);
    TextLayout::Options inner = options;
    if (inner.dimensions.width > 0) {
        // The floor of 1 matters because the layout reads 0 or less as no width given and would
        // then size the box from the text. Width 100 with outline 3 leaves 94.
        inner.dimensions.width = std::max(1.0f, inner.dimensions.width - 2 * pad);
    }
    if (inner.dimensions.height > 0) {
        inner.dimensions.height = std::max(1.0f, inner.dimensions.height - 2 * pad);
    }
    TextLayout layout;
    // The lambdas hold the font by reference, which works because the layout that stores them ends
    // with this call.
    TextLayout::Metrics metrics{[&font](char32_t c) { return font.getAdvance(c); },
                                [&font](char32_t a, char32_t b) { return font.getKerning(a, b); },
                                font.getLineHeight()};
    layout.layout(text, metrics, inner);

    Bitmap result;
    result.lineCount = layout.getLineCount();
    result.boxSize.width = options.dimensions.width > 0 ? options.dimensions.width : layout.getBoxSize().width + 2 * pad;
    result.boxSize.height =
        options.dimensions.height > 0 ? options.dimensions.height : layout.getBoxSize().height + 2 * pad;
    int shadowX = style.shadow ? static_cast<int>(std::lround(style.shadowOffset.x)) : 0;
    int shadowY = style.shadow ? static_cast<int>(std::lround(style.shadowOffset.y)) : 0;
    // The picture grows only on the sides the shadow falls towards. Offset (2, -2) with a 100 by
    // 40 box gives 102 by 42 and a boxOrigin of (0, 2).
    int marginLeft = std::max(0, -shadowX), marginRight = std::max(0, shadowX);
    int marginTop = std::max(0, shadowY), marginBottom = std::max(0, -shadowY);
    auto boxWidth = static_cast<int>(std::ceil(result.boxSize.width));
    auto boxHeight = static_cast<int>(std::ceil(result.boxSize.height));
    result.width = std::min(kMaxSide, boxWidth + marginLeft + marginRight);
    result.height = std::min(kMaxSide, boxHeight + marginTop + marginBottom);
    result.boxOrigin = Vec2{static_cast<float>(marginLeft), static_cast<float>(marginBottom)};
    result.rgba.assign(static_cast<std::size_t>(result.width) * static_cast<std::size_t>(result.height) * 4, 0);
    Canvas canvas{result.width, result.height, result.rgba};

    // Pass 0 paints every shadow, pass 1 every outline, pass 2 every fill, so no glyph's shadow or
    // outline covers its neighbour's fill.
    FontFreeType::GlyphBitmap glyph;
    for (int pass = 0; pass < 3; ++pass) {
        if ((pass == 0 && !style.shadow) || (pass == 1 && outline == 0)) {
            continue;
        }
        // The shadow pass uses the outline's stroke too, so the shadow has the shape of the
        // outlined text.
        int stroke = pass == 2 ? 0 : outline;
        const Color4B& color = pass == 0 ? style.shadowColor : pass == 1 ? style.outlineColor : style.textColor;
        int dx = marginLeft + outline + (pass == 0 ? shadowX : 0);
        int dy = marginTop + outline + (pass == 0 ? -shadowY : 0);
        for (const auto& placed : layout.getGlyphs()) {
            if (placed.code == U' ' || !font.renderGlyph(placed.code, stroke, glyph)) {
                continue;
            }
            // The position is rounded the same way in each pass, which keeps shadow, outline and
            // fill in step. glyph.top counts upwards from the baseline, hence the minus below.
            auto baseline = static_cast<int>(std::lround(placed.lineTop + font.getAscender()));
            canvas.paint(glyph, dx + static_cast<int>(std::lround(placed.x)) + glyph.left, dy + baseline - glyph.top,
                         color);
        }
    }
    return result;
}

} // namespace engine
