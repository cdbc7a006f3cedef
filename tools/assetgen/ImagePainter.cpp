/*
 * Paints rounded shapes, hollow frames and centred labels straight into a caller's RGBA canvas. A
 * caller takes a transparent canvas from blank, picks a colour through colourForPath and possibly
 * toneForSuffix, then calls paintShape or paintFrame, which fill through fillRounded and label
 * through writeText. Labels need a successful initWithFont first; without a font the shapes are
 * still painted, only unlabelled. Rectangles are not checked against the canvas, so callers must
 * keep them inside it. The const paint methods still change the size and glyph held by the shared
 * font face, so one painter must not draw from two threads at once.
 */
#include "tools/assetgen/ImagePainter.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

namespace assetgen {

struct ImagePainter::Face {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    // The face goes before the library, because FT_Done_FreeType also releases the faces it owns.
    // The null checks let a half-opened Face from a failed initWithFont be destroyed.
    ~Face() {
        if (face) {
            FT_Done_Face(face);
        }
        if (library) {
            FT_Done_FreeType(library);
        }
    }
};

namespace {

constexpr int kSmallestReadableText = 9; // pixels
constexpr int kLargestText = 72;

// 32-bit FNV-1a, whose unsigned arithmetic wraps modulo 2^32, so a path hashes alike on every run
// and platform, which std::hash does not promise.
std::uint32_t fnv1a(const std::string& text) {
    std::uint32_t hash = 2166136261u;
    for (unsigned char c : text) {
        hash = (hash ^ c) * 16777619u;
    }
    return hash;
}

// Splits the hue into six sectors of 60 degrees. Hue 90, saturation 0.5, value 0.8 gives c = 0.4,
// h = 1.5, x = 0.2 and m = 0.4, so sector 1 answers {0.6, 0.8, 0.4}.
ImagePainter::Rgb fromHsv(double hue, double saturation, double value) {
    double c = value * saturation;
    double h = std::fmod(hue, 360.0) / 60.0;
    double x = c * (1 - std::fabs(std::fmod(h, 2.0) - 1));
    double m = value - c;
    double r = 0, g = 0, b = 0;
    switch (static_cast<int>(h)) {
    case 0: r = c; g = x; break;
    case 1: r = x; g = c; break;
    case 2: g = c; b = x; break;
    case 3: g = x; b = c; break;
    case 4: r = x; b = c; break;
    default: r = c; b = x; break;
    }
    return {r + m, g + m, b + m};
}

std::uint8_t byte(double unit) {
    return static_cast<std::uint8_t>(std::clamp(std::lround(unit * 255.0), 0L, 255L));
}

double luminance(ImagePainter::Rgb c) {
    return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
}

} // namespace

ImagePainter::ImagePainter() = default;
ImagePainter::~ImagePainter() = default;

bool ImagePainter::initWithFont(const std::string& fontFile, std::string* error) {
    // Opened in a local first, so a failed call leaves an earlier font in use.
    auto face = std::make_unique<Face>();
    if (FT_Init_FreeType(&face->library) != 0 || FT_New_Face(face->library, fontFile.c_str(), 0, &face->face) != 0) {
        if (error) {
            *error = "cannot open the font " + fontFile;
        }
        return false;
    }
    _face = std::move(face);
    return true;
}

// Hue spans 0 to 359, saturation 0.45 to 0.74 and value 0.70 to 0.94, so no path comes out grey or
// nearly black. The shifted hash lets two paths of equal hue still differ.
ImagePainter::Rgb ImagePainter::colourForPath(const std::string& path) {
    std::uint32_t hash = fnv1a(path);
    double hue = hash % 360;
    double saturation = 0.45 + static_cast<double>((hash >> 9) % 30) / 100.0;
    double value = 0.70 + static_cast<double>((hash >> 17) % 25) / 100.0;
    return fromHsv(hue, saturation, value);
}

ImagePainter::Rgb ImagePainter::toneForSuffix(Rgb colour, const std::string& suffix) {
    if (suffix == "_disabled") {
        // Each channel lands between 0.55 and 0.775, a narrow pale band that keeps only a hint of
        // the hue.
        return {0.55 + 0.45 * colour.r * 0.5, 0.55 + 0.45 * colour.g * 0.5, 0.55 + 0.45 * colour.b * 0.5};
    }
    double factor = suffix == "_1" ? 0.4 : 0.7;
    return {colour.r * factor, colour.g * factor, colour.b * factor};
}

ImagePainter::Canvas ImagePainter::blank(int width, int height) {
    Canvas canvas;
    canvas.width = width;
    canvas.height = height;
    // The zero alpha matters beyond looks: writeText skips pixels that no shape has covered.
    canvas.rgba.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
    return canvas;
}

void ImagePainter::paintShape(Canvas& canvas, int x, int y, int width, int height, Rgb colour,
                              const std::string& name) const {
    // This is half the shorter side: a 100 by 40 shape gives 20, so a radius of 7 and a rim of 1.2
    // pixels.
    const double shorter = std::min(width, height) / 2.0;
    fillRounded(canvas, x, y, width, height, {shorter * 0.35, std::max(1.0, shorter * 0.06)}, colour);
    if (!name.empty() && _face) {
        writeText(canvas, x, y, width, height, name, inkOn(colour));
    }
}

void ImagePainter::paintFrame(Canvas& canvas, int border, Rgb colour, const std::string& name) const {
    fillRounded(canvas, 0, 0, canvas.width, canvas.height, {border * 0.5, std::max(1.0, border * 0.1)}, colour);
    // Clears the middle after the whole canvas was filled, so the rim shows on the outer edge
    // only. The width must be at least 2 * border, as the count below is cast to an unsigned type.
    for (int row = border; row < canvas.height - border; ++row) {
        auto* first = &canvas.rgba[(static_cast<std::size_t>(row) * static_cast<std::size_t>(canvas.width) +
                                    static_cast<std::size_t>(border)) * 4];
        std::fill(first, first + static_cast<std::size_t>(canvas.width - 2 * border) * 4, std::uint8_t{0});
    }
    if (!name.empty() && _face) {
        writeText(canvas, 0, 0, canvas.width, border, name, inkOn(colour));
    }
}

ImagePainter::Rgb ImagePainter::inkOn(Rgb colour) {
    // A mid grey of 0.5 gets white ink, while pure green, at 0.587, gets the dark one.
    return luminance(colour) > 0.55 ? Rgb{0.05, 0.05, 0.05} : Rgb{1, 1, 1};
}

// Replaces the pixels it covers, alpha included, instead of blending with what was there.
void ImagePainter::fillRounded(Canvas& canvas, int x, int y, int width, int height, Corners corners, Rgb colour) {
    const double halfW = width / 2.0, halfH = height / 2.0;
    const double radius = corners.radius;
    const Rgb rimColour{colour.r * 0.6, colour.g * 0.6, colour.b * 0.6};
    for (int row = 0; row < height; ++row) {
        for (int col = 0; col < width; ++col) {
            // Signed distance from the pixel centre to the rounded rectangle's edge (negative inside).
            double px = std::fabs(col + 0.5 - halfW) - (halfW - radius);
            double py = std::fabs(row + 0.5 - halfH) - (halfH - radius);
            double outside = std::hypot(std::max(px, 0.0), std::max(py, 0.0));
            // In a 10 by 10 shape of radius 3 the corner pixel has px = py = 2.5, so its distance
            // is about 0.54 and it stays unpainted.
            double distance = outside + std::min(std::max(px, py), 0.0) - radius;
            // Gives a one-pixel soft edge: full at -0.5, half at 0, nothing from 0.5 outwards.
            double coverage = std::clamp(0.5 - distance, 0.0, 1.0);
            if (coverage <= 0) {
                continue;
            }
            const Rgb& c = distance > -corners.rim ? rimColour : colour;
            auto* p = &canvas.rgba[(static_cast<std::size_t>(y + row) * static_cast<std::size_t>(canvas.width) +
                                    static_cast<std::size_t>(x + col)) * 4];
            p[0] = byte(c.r);
            p[1] = byte(c.g);
            p[2] = byte(c.b);
            p[3] = byte(coverage);
        }
    }
}

void ImagePainter::writeText(Canvas& canvas, int x, int y, int width, int height, const std::string& text,
                             Rgb ink) const {
    FT_Face face = _face->face;
    // Leaves the face set to the measured size. Advances are in 1/64 pixel, hence the shift, and a
    // glyph that fails to load adds nothing, just as the drawing loop skips it.
    auto measure = [&](int pixels) {
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels));
        long advance = 0;
        for (unsigned char c : text) {
            if (FT_Load_Char(face, c, FT_LOAD_DEFAULT) == 0) {
                advance += face->glyph->advance.x >> 6;
            }
        }
        return advance;
    };
    // Starts at 30% of the height and shrinks until the text takes at most 86% of the width. A
    // height of 40 starts at 12 pixels; one below 30 starts under the minimum and gets no label.
    int pixels = std::min(kLargestText, static_cast<int>(height * 0.3));
    while (pixels >= kSmallestReadableText && measure(pixels) > width * 0.86) {
        --pixels;
    }
    if (pixels < kSmallestReadableText) {
        return;
    }
    // Must come before the metrics are read, since they belong to the size set last.
    long textWidth = measure(pixels);
    long ascender = face->size->metrics.ascender >> 6;
    long descender = face->size->metrics.descender >> 6; // negative
    long penX = x + (width - textWidth) / 2;
    // Centres the line box: height 40, ascender 11 and descender -3 put the baseline 24 pixels
    // below y.
    long baseline = y + (height - (ascender - descender)) / 2 + ascender;
    for (unsigned char c : text) {
        if (FT_Load_Char(face, c, FT_LOAD_RENDER) != 0) {
            continue;
        }
        const FT_Bitmap& bitmap = face->glyph->bitmap;
        long left = penX + face->glyph->bitmap_left;
        long top = baseline - face->glyph->bitmap_top;
        for (unsigned int row = 0; row < bitmap.rows; ++row) {
            for (unsigned int col = 0; col < bitmap.width; ++col) {
                long cx = left + static_cast<long>(col);
                long cy = top + static_cast<long>(row);
                if (cx < x || cy < y || cx >= x + width || cy >= y + height) {
                    continue;
                }
                double a = bitmap.buffer[row * static_cast<unsigned int>(bitmap.pitch) + col] / 255.0;
                auto* p = &canvas.rgba[(static_cast<std::size_t>(cy) * static_cast<std::size_t>(canvas.width) +
                                        static_cast<std::size_t>(cx)) * 4];
                // Ink only tints painted pixels and leaves alpha alone, so a label cannot spill
                // past rounded corners or alter the outline.
                if (p[3] == 0) {
                    continue;
                }
                p[0] = byte((p[0] / 255.0) * (1 - a) + ink.r * a);
                p[1] = byte((p[1] / 255.0) * (1 - a) + ink.g * a);
                p[2] = byte((p[2] / 255.0) * (1 - a) + ink.b * a);
            }
        }
        penX += face->glyph->advance.x >> 6;
    }
}

} // namespace assetgen
