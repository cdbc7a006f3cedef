/*
 * Edits RGBA pixels in memory: whole-buffer alpha passes, bounds-checked access to single pixels,
 * and a flood fill built on that access. fillColor pops a seed, paints its row both ways up to a
 * border and has searchNewSeed push seeds for unpainted runs in the rows above and below, until
 * the stack is empty. The painted pixels themselves record what is done, so no visited map is
 * kept.
 */
#include "framework/platform/RKGraphics.h"

#include "engine/render/Image.h"

#include <algorithm>
#include <cstdlib>

using engine::Color4B;
using engine::Image;

namespace {

bool contains(const Image* image, int x, int y) {
    return x >= 0 && y >= 0 && x < image->getWidth() && y < image->getHeight();
}

// Does no bounds check, so callers test contains first. In an image 10 wide, (3, 2) lies at byte
// (3 + 20) * 4 = 92.
unsigned char* pixelAt(Image* image, int x, int y) {
    return image->getData() + (static_cast<std::size_t>(x) + static_cast<std::size_t>(y) * image->getWidth()) * 4;
}

int distance(const Color4B& a, const Color4B& b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) + std::abs(a.a - b.a);
}

// With a tolerance of 15, (250, 10, 0, 255) still counts as the border (255, 0, 0, 255), since 5 +
// 10 = 15. An empty list matches nothing, so the fill then stops only at the image's edges.
bool isBorder(const Color4B& color, const std::vector<Color4B>& borders, int tolerance) {
    return std::any_of(borders.begin(), borders.end(),
                       [&](const Color4B& border) { return distance(color, border) <= tolerance; });
}

// Applies the change to R, G and B of every pixel (alpha passed along).
template <typename Change>
void changeColourChannels(Image* image, Change change) {
    if (!image) {
        return;
    }
    unsigned char* data = image->getData();
    // Rounded down to whole pixels, so a trailing partial pixel is never touched.
    const std::size_t length = image->getDataLen() / 4 * 4;
    for (std::size_t i = 0; i < length; i += 4) {
        for (std::size_t c = 0; c < 3; ++c) {
            data[i + c] = change(data[i + c], data[i + 3]);
        }
    }
}

} // namespace

void RKGraphics::blendAlpha(Image* image) {
    changeColourChannels(image, [](unsigned char c, unsigned char alpha) {
        // The cast truncates: 200 at alpha 128 becomes 100, which unblendAlpha turns back into
        // 199, so a round trip can lose a little.
        return static_cast<unsigned char>(static_cast<int>(static_cast<float>(c) * (static_cast<float>(alpha) / 255.0f)));
    });
}

void RKGraphics::unblendAlpha(Image* image) {
    changeColourChannels(image, [](unsigned char c, unsigned char alpha) {
        // Alpha 0 would divide by zero, so the channel stays as it is.
        if (alpha == 0) {
            return c;
        }
        // A channel above its alpha cannot come from premultiplying; it saturates.
        int value = static_cast<int>(static_cast<float>(c) / (static_cast<float>(alpha) / 255.0f));
        return static_cast<unsigned char>(std::min(value, 255));
    });
}

Color4B RKGraphics::getImagePointColor(Image* image, int x, int y) {
    if (!image || !contains(image, x, y)) {
        return Color4B::TRANSPARENT_BLACK;
    }
    const unsigned char* p = pixelAt(image, x, y);
    return {p[0], p[1], p[2], p[3]};
}

void RKGraphics::getImagePointColor(Image* image, int x, int y, Color4B& out) {
    out = getImagePointColor(image, x, y);
}

void RKGraphics::setImagePointColor(Image* image, int x, int y, const Color4B& color) {
    if (!image || !contains(image, x, y)) {
        return;
    }
    unsigned char* p = pixelAt(image, x, y);
    p[0] = color.r;
    p[1] = color.g;
    p[2] = color.b;
    p[3] = color.a;
}

void RKGraphics::fillColor(Image* image, const engine::Vec2& seed, const Color4B& fill,
                           const std::vector<Color4B>& borders, int tolerance) {
    // An empty image would also give std::clamp an upper bound below its lower one, which is
    // undefined.
    if (!image || image->getWidth() <= 0 || image->getHeight() <= 0) {
        return;
    }
    const int width = image->getWidth();
    const float maxX = static_cast<float>(width - 1), maxY = static_cast<float>(image->getHeight() - 1);
    SeedStack seeds{{std::clamp(seed.x, 0.0f, maxX), std::clamp(seed.y, 0.0f, maxY)}};
    // Painted pixels do not stop the scan, only borders do; false means the pixel was left
    // unpainted.
    auto paintUntilBorder = [&](int x, int y) {
        if (isBorder(getImagePointColor(image, x, y), borders, tolerance)) {
            return false;
        }
        setImagePointColor(image, x, y, fill);
        return true;
    };
    while (!seeds.empty()) {
        const int x = static_cast<int>(seeds.back().x), y = static_cast<int>(seeds.back().y);
        seeds.pop_back();
        // Column 0 is never scanned leftwards, column width-1 never rightwards.
        int left = 0;
        for (int i = x - 1; i >= 1 && paintUntilBorder(i, y); --i) {
            ++left;
        }
        int right = 0;
        for (int i = x; i <= width - 2 && paintUntilBorder(i, y); ++i) {
            ++right;
        }
        // With x = 4 and borders in columns 1 and 8, left is 2 and right is 4, so the span is 2 to
        // 7. If the seed's own pixel is a border, right is 0 and the span ends at x - 1.
        const int spanLeft = std::max(x - left, 0), spanRight = std::min(x + right - 1, width - 1);
        searchNewSeed(image, seeds, spanLeft, spanRight, y - 1, fill, borders, tolerance);
        searchNewSeed(image, seeds, spanLeft, spanRight, y + 1, fill, borders, tolerance);
    }
}

void RKGraphics::fillColor(Image* image, const engine::Vec2& seed, const Color4B& fill, const Color4B& border,
                           int tolerance) {
    fillColor(image, seed, fill, std::vector<Color4B>{border}, tolerance);
}

void RKGraphics::searchNewSeed(Image* image, SeedStack& seeds, int left, int right, int y, const Color4B& fill,
                               const std::vector<Color4B>& borders, int tolerance) {
    // The first and last rows get no seeds from here; such a row is painted only when the caller's
    // seed lies in it.
    if (!image || y <= 0 || y >= image->getHeight() - 1 || left > right) {
        return;
    }
    int lastFillable = -1;
    for (int i = left; i <= right; ++i) {
        Color4B color = getImagePointColor(image, i, y);
        // Skipping pixels that already have the fill colour keeps neighbouring painted rows from
        // seeding each other again and again.
        if (color != fill && !isBorder(color, borders, tolerance)) {
            lastFillable = i;
        } else if (lastFillable >= 0) {
            // The seed is the pixel just after the run. That works because fillColor scans
            // leftwards from x - 1, the run's last pixel: for a run 2 to 4 ended by a border at 5,
            // the seed 5 paints 4, 3, 2.
            seeds.push_back({static_cast<float>(i), static_cast<float>(y)});
            lastFillable = -1;
        }
    }
    // A run that reaches the end of the span is seeded on its own last pixel, so the rightward
    // scan can carry on beyond the span.
    if (lastFillable >= 0) {
        seeds.push_back({static_cast<float>(lastFillable), static_cast<float>(y)});
    }
}
