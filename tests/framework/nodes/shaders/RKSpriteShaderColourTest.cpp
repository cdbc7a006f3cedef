/*
 * Draws sprites through the colour shaders and compares the pixels with the same formulas worked
 * out on the CPU. A table pairs each kind of shader with a maker, which builds the sprite and
 * hands it its mask, and a formula over vertex colour, sprite texel and mask texel. The tests turn
 * byte colours into 0..1 values, run the formula, round back to bytes and allow a small tolerance.
 * Solid colours keep texture filtering out of the result.
 */
#include "ShaderFixture.h"

#include "framework/nodes/RKSprite.h"
#include "framework/nodes/RKSpriteShaderColor.h"
#include "framework/nodes/RKSpriteShaderColorHSL.h"
#include "framework/nodes/RKSpriteShaderGray.h"
#include "framework/nodes/RKSpriteShaderHue.h"
#include "framework/nodes/RKSpriteShaderLuminosity.h"
#include "framework/nodes/RKSpriteShaderMultiply.h"
#include "framework/nodes/RKSpriteShaderOverlay.h"
#include "framework/nodes/RKSpriteShaderSaturation.h"
#include "framework/nodes/RKSpriteShaderScreen.h"

#include <algorithm>
#include <cmath>

namespace shaders_test {
namespace {

// ---- the formulas on the CPU, channels in 0..1

struct Rgba {
    float r, g, b, a;
};
// Hue is a fraction of a full turn: red at 0, green at 1/3, blue at 2/3.
struct Hsl {
    float h, s, l;
};

Rgba unit(Color4B c) { return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f}; }
Color4B bytes(Rgba c) {
    // Clamps first because a value outside 0..1 would not fit a byte, then rounds to nearest: 0.5
    // gives 127.5, which becomes 128.
    auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}
Rgba times(Rgba x, Rgba y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }

// One turn of correction is enough: toHsl gives at least -1/6 before wrapping, and fromHsl shifts
// a hue in 0..1 by only a third.
float wrapHue(float h) { return h < 0 ? h + 1 : (h > 1 ? h - 1 : h); }

// For (200, 60, 30) high + low is 230/255 and delta 170/255, so l = 0.451 and s = 170/230 = 0.739.
// Red is highest, and h = d(b) - d(g) comes down to (60 - 30) / (6 * 170) = 0.0294.
Hsl toHsl(Rgba c) {
    const float high = std::max({c.r, c.g, c.b});
    const float low = std::min({c.r, c.g, c.b});
    const float delta = high - low;
    const float l = (high + low) / 2;
    // Greys leave here, since delta divides the hue, and for black or white the divisor of s would
    // be zero too.
    if (delta == 0) {
        return {0, 0, l};
    }
    const float s = l < 0.5f ? delta / (high + low) : delta / (2 - high - low);
    auto d = [&](float channel) { return ((high - channel) / 6 + delta / 2) / delta; };
    float h = c.r == high ? d(c.b) - d(c.g) : (c.g == high ? 1.0f / 3 + d(c.r) - d(c.b) : 2.0f / 3 + d(c.g) - d(c.r));
    return {wrapHue(h), s, l};
}

// Around the hue circle a channel climbs from f1 to f2 in the first sixth, stays at f2 up to a
// half, falls back by two thirds and rests at f1.
float hueChannel(float f1, float f2, float h) {
    h = wrapHue(h);
    if (6 * h < 1) {
        return f1 + (f2 - f1) * 6 * h;
    }
    if (2 * h < 1) {
        return f2;
    }
    if (3 * h < 2) {
        return f1 + (f2 - f1) * (2.0f / 3 - h) * 6;
    }
    return f1;
}

Rgba fromHsl(Hsl c, float alpha) {
    if (c.s == 0) {
        return {c.l, c.l, c.l, alpha};
    }
    // f2 is the highest channel and f1 the lowest, with l midway. For h 0.0294, s 0.739, l 0.451
    // they are 0.784 and 0.118; red gets f2, blue f1 and green 0.118 + 0.667 * 6 * 0.0294 = 0.235,
    // which is (200, 60, 30) again.
    const float f2 = c.l < 0.5f ? c.l * (1 + c.s) : c.l + c.s - c.l * c.s;
    const float f1 = 2 * c.l - f2;
    return {hueChannel(f1, f2, c.h + 1.0f / 3), hueChannel(f1, f2, c.h), hueChannel(f1, f2, c.h - 1.0f / 3), alpha};
}

using Rebuild = Hsl (*)(Hsl t, Hsl m);

// The four mask blends in HSL: the sprite where either is transparent.
Rgba hslBlend(Rgba v, Rgba t, Rgba m, Rebuild rebuild) {
    if (m.a == 0 || t.a == 0) {
        return times(v, t);
    }
    // The mask's alpha only decides whether to blend; the result keeps the sprite's alpha.
    return times(v, fromHsl(rebuild(toHsl(t), toHsl(m)), t.a));
}

// The sprite's channel picks the branch, and both give m at t = 0.5, so there is no jump. With m =
// 0.5 the sprite comes out unchanged: 0.25 stays 0.25 and 0.75 stays 0.75.
float overlayChannel(float t, float m) { return t < 0.5f ? 2 * t * m : 1 - 2 * (1 - t) * (1 - m); }
float screenChannel(float t, float m) { return 1 - (1 - t) * (1 - m); }

// Used by both the sprite's setters and the expected formula. Neither scale is 1, so leaving one
// out would show.
constexpr float kSaturationScale = 0.8f;
constexpr float kLuminosityScale = 1.1f;

// ---- the sprites

struct Kind {
    const char* name;
    // A sprite of the file with the mask (texture and its one colour).
    std::function<RKSprite*(const std::string& file, engine::Texture2D* mask, Color4B maskColour)> make;
    // The drawn colour from the vertex colour, the sprite's texel and the mask's.
    std::function<Rgba(Rgba v, Rgba t, Rgba m)> formula;
};

template <typename T>
RKSprite* masked(const std::string& file, engine::Texture2D* mask, Color4B) {
    T* sprite = T::create(file);
    if (sprite) {
        sprite->setMaskTexture(mask);
    }
    return sprite;
}

// This shader takes its mask as a plain colour without alpha, so the texture is ignored and the
// formula has no transparent case.
RKSprite* colourHsl(const std::string& file, engine::Texture2D*, Color4B maskColour) {
    RKSpriteShaderColorHSL* sprite = RKSpriteShaderColorHSL::create(file);
    if (sprite) {
        sprite->setMaskColor({maskColour.r, maskColour.g, maskColour.b});
        sprite->setSaturationScale(kSaturationScale);
        sprite->setLuminosityScale(kLuminosityScale);
    }
    return sprite;
}

const std::vector<Kind>& kinds() {
    // Positions matter: the first four rows must stay the HSL blends and row 7 (from 0) multiply,
    // because tests below index them.
    static const std::vector<Kind> all{
        {"hue", masked<RKSpriteShaderHue>,
         [](Rgba v, Rgba t, Rgba m) { return hslBlend(v, t, m, [](Hsl ts, Hsl ms) { return Hsl{ms.h, ts.s, ts.l}; }); }},
        {"saturation", masked<RKSpriteShaderSaturation>,
         [](Rgba v, Rgba t, Rgba m) { return hslBlend(v, t, m, [](Hsl ts, Hsl ms) { return Hsl{ts.h, ms.s, ts.l}; }); }},
        {"luminosity", masked<RKSpriteShaderLuminosity>,
         [](Rgba v, Rgba t, Rgba m) { return hslBlend(v, t, m, [](Hsl ts, Hsl ms) { return Hsl{ts.h, ts.s, ms.l}; }); }},
        {"color", masked<RKSpriteShaderColor>,
         [](Rgba v, Rgba t, Rgba m) { return hslBlend(v, t, m, [](Hsl ts, Hsl ms) { return Hsl{ms.h, ms.s, ts.l}; }); }},
        {"colorhsl", colourHsl,
         [](Rgba v, Rgba t, Rgba m) {
             const Hsl th = toHsl(t), ch = toHsl(m);
             // With sprite (200, 60, 30) and mask (40, 120, 220): s = 0.72 * 0.739 * 0.8 = 0.426
             // and l = 0.451 * 0.510 * 1.1 = 0.253.
             return times(v, fromHsl({ch.h, ch.s * th.s * kSaturationScale, th.l * ch.l * kLuminosityScale}, t.a));
         }},
        {"overlay", masked<RKSpriteShaderOverlay>,
         [](Rgba v, Rgba t, Rgba m) {
             return times(v, {overlayChannel(t.r, m.r), overlayChannel(t.g, m.g), overlayChannel(t.b, m.b), t.a});
         }},
        {"screen: 1 - (1 - T)(1 - M), alpha T.a", masked<RKSpriteShaderScreen>,
         [](Rgba v, Rgba t, Rgba m) {
             return times(v, {screenChannel(t.r, m.r), screenChannel(t.g, m.g), screenChannel(t.b, m.b), t.a});
         }},
        {"multiply: T x M, alpha included", masked<RKSpriteShaderMultiply>,
         [](Rgba v, Rgba t, Rgba m) { return times(v, times(t, m)); }},
        {"gray", [](const std::string& file, engine::Texture2D*, Color4B) { return RKSpriteShaderGray::create(file); },
         [](Rgba v, Rgba t, Rgba) {
             const Rgba c = times(v, t);
             // The weights add up to 1, so white stays white; (200, 60, 30) untinted gives 98.
             const float g = 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
             return Rgba{g, g, g, c.a};
         }},
    };
    return all;
}

struct Colours {
    Color4B sprite, mask;
    engine::Color3B tint;
};

const Colours kColours[] = {
    {{200, 60, 30, 255}, {40, 120, 220, 255}, {255, 255, 255}},
    {{90, 180, 120, 255}, {250, 240, 10, 255}, {255, 255, 255}},
    // A grey sprite (no hue, no saturation) under a saturated mask.
    {{128, 128, 128, 255}, {255, 0, 128, 255}, {255, 255, 255}},
    // A grey mask, and a tinted sprite.
    {{20, 40, 230, 255}, {100, 100, 100, 255}, {255, 160, 80}},
};

const Color4B kBackground{51, 102, 153, 255};

class RKSpriteShaderColourTest : public ShaderFixture {};

TEST_F(RKSpriteShaderColourTest, EachShaderDrawsItsFormulaInsideTheSpriteAndNothingOutside) {
    for (const Kind& kind : kinds()) {
        for (const Colours& colours : kColours) {
            SCOPED_TRACE(::testing::Message() << kind.name << ", sprite " << ::testing::PrintToString(colours.sprite)
                                              << ", mask " << ::testing::PrintToString(colours.mask));
            const std::string file = solid(colours.sprite);
            engine::Texture2D* mask = texture(solid(colours.mask));
            RKSprite* sprite = placed(kind.make(file, mask, colours.mask), 24, 24);
            ASSERT_NE(sprite, nullptr);
            sprite->setColor(colours.tint);

            Picture picture = draw({sprite}, kBackground);
            const Rgba tint = unit({colours.tint.r, colours.tint.g, colours.tint.b, 255});
            EXPECT_TRUE(within(picture.at(31, 31), bytes(kind.formula(tint, unit(colours.sprite), unit(colours.mask)))));
            // The 16 x 16 sprite covers 24..39 both ways, so the first four points lie one pixel
            // beyond each edge.
            for (auto [x, y] : {std::pair{23, 31}, {40, 31}, {31, 23}, {31, 40}, {2, 2}}) {
                EXPECT_TRUE(within(picture.at(x, y), kBackground, 1)) << "outside at " << x << ", " << y;
            }
        }
    }
}

TEST_F(RKSpriteShaderColourTest, HslModesShowTheSpriteAsItIsWhereTheMaskIsTransparent) {
    const Color4B spriteColour{200, 60, 30, 255};
    const Color4B maskColour{40, 120, 220, 255};
    const std::string file = solid(spriteColour);
    // The left half transparent.
    writePng("half.png", 16, 16, [&](int x, int) { return x < 8 ? Color4B{0, 0, 0, 0} : maskColour; });
    engine::Texture2D* mask = texture("half.png");
    for (std::size_t i = 0; i < 4; ++i) {
        const Kind& kind = kinds()[i];
        SCOPED_TRACE(kind.name);
        RKSprite* sprite = placed(kind.make(file, mask, maskColour), 24, 24);
        ASSERT_NE(sprite, nullptr);

        Picture picture = draw({sprite}, kBackground);
        // The mask's transparent columns 0..7 fall on 24..31 of the target; 26 and 37 keep clear
        // of the seam, where filtering could mix the halves.
        EXPECT_TRUE(within(picture.at(26, 31), spriteColour)) << "under the transparent half";
        const Rgba white{1, 1, 1, 1};
        EXPECT_TRUE(within(picture.at(37, 31), bytes(kind.formula(white, unit(spriteColour), unit(maskColour)))))
            << "under the opaque half";
    }
}

TEST_F(RKSpriteShaderColourTest, TwoSpritesOfOneProgramKeepTheirOwnMasks) {
    const Color4B spriteColour{200, 60, 30, 255};
    const Color4B masks[] = {{40, 120, 220, 255}, {250, 240, 10, 255}};
    const std::string file = solid(spriteColour);
    RKSprite* first = placed(masked<RKSpriteShaderMultiply>(file, texture(solid(masks[0])), masks[0]), 8, 8);
    RKSprite* second = placed(masked<RKSpriteShaderMultiply>(file, texture(solid(masks[1])), masks[1]), 40, 8);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);

    // Both go into one pass: a mask stored in the shared program would reach both sprites.
    // Expected are about (31, 28, 26) on the left and (196, 56, 1) on the right.
    Picture picture = draw({first, second});
    const Rgba white{1, 1, 1, 1};
    const Kind& multiply = kinds()[7];
    EXPECT_TRUE(within(picture.at(15, 15), bytes(multiply.formula(white, unit(spriteColour), unit(masks[0])))));
    EXPECT_TRUE(within(picture.at(47, 15), bytes(multiply.formula(white, unit(spriteColour), unit(masks[1])))));
}

} // namespace
} // namespace shaders_test
