/*
 * Runs RKGraphics' pixel access, alpha conversion and bordered flood fill on small images built in
 * memory. Pictures written as rows of characters become RGBA images through imageOf and makeImage,
 * RKGraphics changes them in place, and pictureOf turns the result back into characters for
 * comparison. For the winding region the expected picture comes from reference, a separate
 * breadth-first fill over the characters. Since pictureOf reads through getImagePointColor, a
 * fault in that getter also shows up in the fill tests.
 */
#include "framework/platform/RKGraphics.h"

#include "engine/core/RefPtr.h"
#include "engine/render/Image.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace {

using engine::Color4B;
using engine::Image;
using engine::RefPtr;
using Picture = std::vector<std::string>;

// The three colours must stay distinct, because pictureOf recognises paint and wall by exact
// equality.
const Color4B kWall{0, 0, 0, 255};
const Color4B kFloor{255, 255, 255, 255};
const Color4B kPaint{255, 0, 0, 255};

// The colours are laid out row by row, four bytes each in r, g, b, a order, so pixels must hold
// width * height entries. A failed init is only recorded as a test failure; the image is still
// returned.
RefPtr<Image> makeImage(int width, int height, const std::vector<Color4B>& pixels) {
    std::vector<unsigned char> bytes;
    for (const Color4B& c : pixels) {
        bytes.insert(bytes.end(), {c.r, c.g, c.b, c.a});
    }
    RefPtr<Image> image = RefPtr<Image>::adopt(new Image());
    EXPECT_TRUE(image->initWithRawData(bytes.data(), width, height, false));
    return image;
}

// '#' a wall, '.' floor, row 0 first.
RefPtr<Image> imageOf(const Picture& picture) {
    std::vector<Color4B> pixels;
    for (const std::string& row : picture) {
        for (char c : row) {
            pixels.push_back(c == '#' ? kWall : kFloor);
        }
    }
    // The width comes from row 0, so a picture needs at least one row and rows of equal length.
    return makeImage(static_cast<int>(picture[0].size()), static_cast<int>(picture.size()), pixels);
}

// Back to characters: 'F' for a painted pixel.
Picture pictureOf(Image* image) {
    Picture picture;
    for (int y = 0; y < image->getHeight(); ++y) {
        std::string row;
        for (int x = 0; x < image->getWidth(); ++x) {
            Color4B c = RKGraphics::getImagePointColor(image, x, y);
            // A colour that is neither paint nor wall also becomes '.', so the tolerance test
            // reads its near-wall pixel directly instead.
            row += c == kPaint ? 'F' : c == kWall ? '#' : '.';
        }
        picture.push_back(row);
    }
    return picture;
}

// The 4-connected floor around a seed, painted: what a fill inside a walled image must give.
Picture reference(Picture picture, int seedX, int seedY) {
    std::deque<std::pair<int, int>> open{{seedX, seedY}};
    while (!open.empty()) {
        auto [x, y] = open.front();
        open.pop_front();
        // A cell can be queued by several neighbours; this check drops the repeats as well as the
        // walls, which is what ends the loop. Nothing tests the bounds, so the region must be
        // enclosed by walls or the indices run out of the picture.
        if (picture[y][x] != '.') {
            continue;
        }
        picture[y][x] = 'F';
        open.insert(open.end(), {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}});
    }
    return picture;
}

TEST(RKGraphicsTest, PremultiplyAndBackLoseOnlyRounding) {
    // Multiplying by alpha / 255 turns 200 at alpha 128 into 100.4, stored as 100. Going back, 100
    // * 255 / 128 is 199.2, hence the margin of 2 below. Alpha 0 wipes the colour for good, and
    // alpha 255 changes nothing.
    RefPtr<Image> image = makeImage(2, 2, {{200, 100, 50, 128}, {10, 20, 30, 0}, {9, 8, 7, 255}, {200, 0, 0, 100}});
    RKGraphics::blendAlpha(image.get());
    EXPECT_EQ(RKGraphics::getImagePointColor(image.get(), 0, 0), (Color4B{100, 50, 25, 128}));
    EXPECT_EQ(RKGraphics::getImagePointColor(image.get(), 1, 0), (Color4B{0, 0, 0, 0}));
    EXPECT_EQ(RKGraphics::getImagePointColor(image.get(), 0, 1), (Color4B{9, 8, 7, 255}));

    RKGraphics::unblendAlpha(image.get());
    Color4B back = RKGraphics::getImagePointColor(image.get(), 0, 0);
    EXPECT_NEAR(back.r, 200, 2);
    EXPECT_NEAR(back.g, 100, 2);
    EXPECT_NEAR(back.b, 50, 2);
    EXPECT_EQ(back.a, 128);
    EXPECT_EQ(RKGraphics::getImagePointColor(image.get(), 1, 0), (Color4B{0, 0, 0, 0})) << "alpha 0 stays";

    // Red 200 exceeds its alpha of 100, which premultiplied data cannot contain: 200 * 255 / 100 =
    // 510 is capped at 255. Green gives 127.5, and the fraction is dropped.
    RefPtr<Image> overfull = makeImage(1, 1, {{200, 50, 0, 100}});
    RKGraphics::unblendAlpha(overfull.get());
    EXPECT_EQ(RKGraphics::getImagePointColor(overfull.get(), 0, 0), (Color4B{255, 127, 0, 100}));

    // An image without pixel data and a null pointer must both be accepted; returning at all is
    // the whole check.
    RefPtr<Image> empty = RefPtr<Image>::adopt(new Image());
    RKGraphics::blendAlpha(empty.get());
    RKGraphics::unblendAlpha(nullptr);
}

TEST(RKGraphicsTest, PixelsOutsideTheImageReadTransparentAndAreNotWritten) {
    RefPtr<Image> image = imageOf({"..", ".."});
    RKGraphics::setImagePointColor(image.get(), 1, 0, kPaint);
    Color4B read;
    RKGraphics::getImagePointColor(image.get(), 1, 0, read);
    EXPECT_EQ(read, kPaint);
    // In this 2 x 2 image, index 2 is the first one outside on either axis. An unchecked write at
    // (2, 0) would land on (0, 1) in the next row, which the closing comparison of the whole
    // picture would reveal.
    for (auto [x, y] : std::vector<std::pair<int, int>>{{-1, 0}, {2, 0}, {0, 2}, {0, -1}, {5, 5}}) {
        RKGraphics::setImagePointColor(image.get(), x, y, kWall);
        EXPECT_EQ(RKGraphics::getImagePointColor(image.get(), x, y), (Color4B{0, 0, 0, 0})) << x << "," << y;
    }
    EXPECT_EQ(pictureOf(image.get()), (Picture{".F", ".."}));
}

TEST(RKGraphicsTest, FillWithoutBordersLeavesTheOuterFrame) {
    RefPtr<Image> image = imageOf(Picture(10, std::string(10, '.')));
    // The border colour occurs nowhere in the image, so only the outer frame stops the fill: of 10
    // x 10 pixels the inner 8 x 8 are painted.
    RKGraphics::fillColor(image.get(), {5, 5}, kPaint, Color4B{1, 2, 3, 4}, 0);
    Picture expected(10, "." + std::string(8, 'F') + ".");
    expected.front() = expected.back() = std::string(10, '.');
    EXPECT_EQ(pictureOf(image.get()), expected);
}

TEST(RKGraphicsTest, FillFindsEveryReachablePartOfAWindingRegion) {
    const Picture walls = {
        "############",
        "#..........#",
        "#.########.#",
        "#.#......#.#",
        "#.#.####.#.#",
        "#.#.#..#.#.#",
        "#...#..#...#",
        "############",
    };
    // The four seeds lie in different arms of one connected corridor, so each run must give the
    // same picture. The image is rebuilt for each seed because the fill changes it.
    for (auto [x, y] : std::vector<std::pair<int, int>>{{1, 1}, {6, 3}, {10, 6}, {3, 6}}) {
        RefPtr<Image> image = imageOf(walls);
        RKGraphics::fillColor(image.get(), {static_cast<float>(x), static_cast<float>(y)}, kPaint, kWall, 0);
        EXPECT_EQ(pictureOf(image.get()), reference(walls, x, y)) << "seed " << x << "," << y;
    }
    RefPtr<Image> pocket = imageOf(walls);
    // Columns 5 and 6 both belong to the pocket, so the result is the same whether 5.7 is cut or
    // rounded.
    RKGraphics::fillColor(pocket.get(), {5.7f, 5.2f}, kPaint, kWall, 0);
    EXPECT_EQ(pictureOf(pocket.get()), reference(walls, 5, 5)) << "a closed pocket fills alone";
}

TEST(RKGraphicsTest, SeedOnABorderPaintsLeftwardsFromItsNeighbour) {
    RefPtr<Image> image = imageOf({"..........", ".#...#....", ".........."});
    // The seed sits on the wall at x = 5. Painting starts at x = 4 and runs left until the wall at
    // x = 1, while the floor from x = 6 on stays. Rows 0 and 2 belong to the unpainted outer
    // frame.
    RKGraphics::fillColor(image.get(), {5, 1}, kPaint, kWall, 0);
    EXPECT_EQ(pictureOf(image.get()), (Picture{"..........", ".#FFF#....", ".........."}));
}

TEST(RKGraphicsTest, SeedOutsideTheImageIsClampedOntoIt) {
    RefPtr<Image> image = imageOf({"#####", "#...#", "#...#", "#####"});
    // The seeds clamp to (0, 2) and (2, 3), both walls with no floor to their left, so the image
    // is unchanged and can be reused for the last fill.
    RKGraphics::fillColor(image.get(), {-20, 2}, kPaint, kWall, 0);
    EXPECT_EQ(pictureOf(image.get()), (Picture{"#####", "#...#", "#...#", "#####"})) << "column 0 is a wall";
    RKGraphics::fillColor(image.get(), {2, 99}, kPaint, kWall, 0);
    EXPECT_EQ(pictureOf(image.get()), (Picture{"#####", "#...#", "#...#", "#####"})) << "so is the last row";
    RKGraphics::fillColor(image.get(), {2.9f, 1.9f}, kPaint, kWall, 0);
    EXPECT_EQ(pictureOf(image.get()), (Picture{"#####", "#FFF#", "#FFF#", "#####"}));
}

TEST(RKGraphicsTest, ToleranceWidensTheBorder) {
    const Color4B nearWall{1, 0, 0, 255};
    auto rowImage = [&] {
        std::vector<Color4B> pixels(21, kFloor);
        // With 7 pixels per row, indices 7, 9 and 13 are x = 0, 2 and 6 of the middle row. The
        // near wall thus stands between the seed at x = 4 and the pixel at x = 1.
        pixels[7] = pixels[13] = kWall;
        pixels[9] = nearWall;
        return makeImage(7, 3, pixels);
    };
    RefPtr<Image> exact = rowImage();
    RKGraphics::fillColor(exact.get(), {4, 1}, kPaint, kWall, 0);
    EXPECT_EQ(RKGraphics::getImagePointColor(exact.get(), 1, 1), kPaint) << "tolerance 0 passes a near colour";

    RefPtr<Image> tolerant = rowImage();
    RKGraphics::fillColor(tolerant.get(), {4, 1}, kPaint, kWall, 1);
    EXPECT_EQ(RKGraphics::getImagePointColor(tolerant.get(), 2, 1), nearWall);
    EXPECT_EQ(RKGraphics::getImagePointColor(tolerant.get(), 1, 1), kFloor);
    EXPECT_EQ(RKGraphics::getImagePointColor(tolerant.get(), 3, 1), kPaint);

    RefPtr<Image> everything = imageOf(Picture(6, std::string(6, '.')));
    // 1020 is 4 * 255, the most that two colours can differ over four channels, so even white
    // floor matches the black border and nothing is painted.
    RKGraphics::fillColor(everything.get(), {3, 3}, kPaint, std::vector<Color4B>{kWall}, 1020);
    EXPECT_EQ(pictureOf(everything.get()), Picture(6, std::string(6, '.'))) << "every pixel is a border";
}

} // namespace
