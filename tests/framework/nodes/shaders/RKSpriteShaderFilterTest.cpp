/*
 * Checks the blur, quick blur and mosaic sprites pixel by pixel. Pictures are written as files,
 * drawn into the 64 x 64 target at a known corner and read back with y counted from the bottom.
 * The blur is held to weights worked out by hand on a single bright texel, the quick blur only to
 * the plain blur's output, so it leans on the blur tests. The mosaic is compared with block means
 * taken from an ordinary sprite drawn at the same place.
 */
#include "ShaderFixture.h"

#include "framework/nodes/RKSprite.h"
#include "framework/nodes/RKSpriteShaderBlur.h"
#include "framework/nodes/RKSpriteShaderBlurQuick.h"
#include "framework/nodes/RKSpriteShaderMosaic.h"

#include <array>
#include <cmath>

namespace shaders_test {
namespace {

constexpr int kPicture = 32;
constexpr float kAt = 16; // where the pictures are placed in the target

const Color4B kBlack{0, 0, 0, 255};
const Color4B kWhite{255, 255, 255, 255};

class RKSpriteShaderFilterTest : public ShaderFixture {
protected:
    // Opaque black with one white texel at (16, 16) from the top left.
    std::string oneBrightTexel() {
        writePng("bright.png", kPicture, kPicture,
                 [](int x, int y) { return x == 16 && y == 16 ? kWhite : kBlack; });
        return "bright.png";
    }
    // Opaque, every texel different.
    std::string pattern() {
        // Red encodes x and green y, which makes the texels distinct; 39 * 6 = 234 still fits a
        // byte.
        writePng("pattern.png", 40, 40, [](int x, int y) {
            return Color4B{static_cast<std::uint8_t>(x * 6), static_cast<std::uint8_t>(y * 6),
                           static_cast<std::uint8_t>((x * 7 + y * 13) % 256), 255};
        });
        return "pattern.png";
    }
};

TEST_F(RKSpriteShaderFilterTest, BlurLeavesAUniformPictureAsItIs) {
    const Color4B colour{90, 160, 200, 255};
    RKSpriteShaderBlur* blur = placed(RKSpriteShaderBlur::create(solid(colour)), kAt, kAt);
    ASSERT_NE(blur, nullptr);
    Picture picture = draw({blur});
    // Edge pixels are included, so samples beyond the picture must not darken the blur.
    for (int y = 16; y < 32; ++y) {
        for (int x = 16; x < 32; ++x) {
            ASSERT_TRUE(within(picture.at(x, y), colour)) << "at " << x << ", " << y;
        }
    }
}

// With a whole step (radius / sample number) the samples fall on texel centres, so one bright texel
// spreads to the offsets k * step with the tent weights (R - |x|)(R - |y|) / sum, and nowhere else.
TEST_F(RKSpriteShaderFilterTest, BlurSpreadsOneBrightTexelByTheTentWeights) {
    struct Case {
        float radius, sampleNum;
    };
    const std::string file = oneBrightTexel();
    for (const Case c : {Case{4, 2}, Case{3, 3}, Case{6, 2}}) {
        SCOPED_TRACE(::testing::Message() << "radius " << c.radius << ", sample number " << c.sampleNum);
        RKSpriteShaderBlur* blur = placed(RKSpriteShaderBlur::create(file), kAt, kAt);
        ASSERT_NE(blur, nullptr);
        blur->setBlurRadius(c.radius);
        blur->setBlurSampleNum(c.sampleNum);
        // The cases are chosen to divide evenly, 4/2, 3/3 and 6/2, so the cast loses nothing.
        const int step = static_cast<int>(c.radius / c.sampleNum);
        // Offsets -R + k step, k = 1 .. 2n - 1.
        const int reach = static_cast<int>(c.radius) - step;
        // For radius 4 and sample number 2 the step is 2, the reach 2 and the weights 2, 4, 2 at
        // offsets -2, 0, 2.
        auto weight = [&](int offset) {
            return offset % step == 0 && std::abs(offset) <= reach ? c.radius - std::abs(offset) : 0.0f;
        };
        float total = 0;
        for (int x = -reach; x <= reach; x += step) {
            total += weight(x);
        }
        // The weight is a product of an x and a y part, so the sum over the plane is the square of
        // the sum along one axis: 8 * 8 = 64 for radius 4, sample number 2. The centre then gets
        // 16/64 of 255, about 64, and a side neighbour 8/64, about 32.
        total *= total;

        Picture picture = draw({blur});
        // The bright texel is drawn at (16 + 16, 16 + 15) of the target (its rows run down).
        const int brightX = 32, brightY = 31;
        for (int y = 16; y < 48; ++y) {
            for (int x = 16; x < 48; ++x) {
                const float spread = weight(x - brightX) * weight(y - brightY) / total;
                const auto expected = static_cast<std::uint8_t>(std::lround(255 * spread));
                // ASSERT stops at the first wrong pixel instead of reporting up to 1024. Pixels of
                // weight zero must be opaque black.
                ASSERT_TRUE(within(picture.at(x, y), {expected, expected, expected, 255})) << "at " << x << ", " << y;
            }
        }
    }
}

TEST_F(RKSpriteShaderFilterTest, QuickBlurMatchesTheBlurAtItsDefaults) {
    for (const std::string& file : {oneBrightTexel(), pattern()}) {
        SCOPED_TRACE(file);
        RKSpriteShaderBlur* blur = placed(RKSpriteShaderBlur::create(file), kAt, kAt);
        RKSpriteShaderBlurQuick* quick = placed(RKSpriteShaderBlurQuick::create(file), kAt, kAt);
        ASSERT_NE(blur, nullptr);
        ASSERT_NE(quick, nullptr);
        // Each is drawn alone, since they stand at the same place. No setter is called, so a
        // change of the blur's defaults must be matched in the quick blur.
        Picture blurred = draw({blur});
        Picture quickly = draw({quick});
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                ASSERT_TRUE(within(quickly.at(x, y), blurred.at(x, y))) << "at " << x << ", " << y;
            }
        }
    }
}

// Blocks lie on the target's pixel grid; the picture is placed off it, at (5, 7).
TEST_F(RKSpriteShaderFilterTest, MosaicFillsEachBlockOfTheTargetGridWithTheMeanOfItsTexels) {
    const std::string file = pattern();
    // The reference is read from the target rather than the file, so its coordinates match the
    // mosaic's without flipping rows.
    Picture plain = draw({placed(RKSprite::create(file), 5, 7)});
    for (float size : {RKSpriteShaderMosaic::DEFAULT_MOSAIC, 8.0f, 5.0f}) {
        SCOPED_TRACE(::testing::Message() << "block size " << size);
        RKSpriteShaderMosaic* mosaic = placed(RKSpriteShaderMosaic::create(file), 5, 7);
        ASSERT_NE(mosaic, nullptr);
        mosaic->setMosaic(size);
        Picture picture = draw({mosaic});
        const int m = static_cast<int>(size);
        // The blocks wholly inside the picture (5..44 x 7..46).
        for (int by = (7 + m - 1) / m * m; by + m <= 47; by += m) {
            // Rounds 5 up to a multiple of m and stops before the right edge at 45: size 8 gives
            // blocks at 8, 16, 24 and 32, size 5 at 5, 10 and so on to 40. Blocks cut by the
            // border are left out, since they also take in pixels outside the picture.
            for (int bx = (5 + m - 1) / m * m; bx + m <= 45; bx += m) {
                std::array<long, 4> sum{};
                for (int y = by; y < by + m; ++y) {
                    for (int x = bx; x < bx + m; ++x) {
                        const Color4B c = plain.at(x, y);
                        sum[0] += c.r, sum[1] += c.g, sum[2] += c.b, sum[3] += c.a;
                    }
                }
                auto mean = [&](long channel) { return static_cast<std::uint8_t>(std::lround(channel / double(m * m))); };
                const Color4B expected{mean(sum[0]), mean(sum[1]), mean(sum[2]), mean(sum[3])};
                for (int y = by; y < by + m; ++y) {
                    for (int x = bx; x < bx + m; ++x) {
                        ASSERT_TRUE(within(picture.at(x, y), expected)) << "block " << bx << ", " << by << " at " << x << ", " << y;
                    }
                }
            }
        }
    }
}

} // namespace
} // namespace shaders_test
