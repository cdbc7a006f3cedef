#pragma once

#include "engine/core/Color.h"
#include "engine/core/Vec2.h"

#include <vector>

namespace engine {
class Image;
}

// Work on an image's RGBA8888 pixels in memory (row 0 first): premultiplying alpha and undoing it, one
// pixel at a time, and a scanline flood fill bounded by border colours. Uploading a changed image is
// the caller's business.
class RKGraphics {
public:
    RKGraphics() = delete;

    // The seeds of one flood fill, last in first out.
    using SeedStack = std::vector<engine::Vec2>;

    static void blendAlpha(engine::Image* image);
    static void unblendAlpha(engine::Image* image);
    // Outside the image a pixel reads (0, 0, 0, 0) and is not written.
    static engine::Color4B getImagePointColor(engine::Image* image, int x, int y);
    static void getImagePointColor(engine::Image* image, int x, int y, engine::Color4B& out);
    static void setImagePointColor(engine::Image* image, int x, int y, const engine::Color4B& color);

    // Paints from the seed up to the pixels within `tolerance` (sum of the four channel differences)
    // of a border colour. The outermost frame of the image is mostly left alone.
    static void fillColor(engine::Image* image, const engine::Vec2& seed, const engine::Color4B& fill,
                          const std::vector<engine::Color4B>& borders, int tolerance);
    static void fillColor(engine::Image* image, const engine::Vec2& seed, const engine::Color4B& fill,
                          const engine::Color4B& border, int tolerance);
    // Pushes a seed for every run of fillable pixels of row y between left and right.
    static void searchNewSeed(engine::Image* image, SeedStack& seeds, int left, int right, int y,
                              const engine::Color4B& fill, const std::vector<engine::Color4B>& borders,
                              int tolerance);
};
