/*
 * Holds the fragment shader texts that the sprite classes hand to addShader. Macros join
 * declarations, helper functions and a main into one literal, and their order counts: the varyings
 * come before the functions that read them, and the helpers before main. The uniform names are
 * shared with the C++ side, which sets them by name or location, so a rename has to be made in
 * both places. No text here declares u_texture or a default float precision for the varyings, so
 * both have to stand ahead of the text when it is compiled.
 */
#include "framework/nodes/RKSpriteShaderSources.h"

#include "framework/nodes/RKSpriteShaderBlur.h"
#include "framework/nodes/RKSpriteShaderMosaic.h"

// The sources are put together from shared pieces as adjacent literals, so that each stays one
// constant text.

#define RK_GLSL_TEXT(x) RK_GLSL_TEXT_OF(x)
// The # operator does not expand its operand, so the outer macro expands it first:
// RK_GLSL_TEXT(RK_BLUR_MAX_OFFSETS) becomes RK_GLSL_TEXT_OF(15) and then "15". Used directly, this
// macro would put the name RK_BLUR_MAX_OFFSETS into the GLSL text, where it means nothing.
#define RK_GLSL_TEXT_OF(x) #x

// GLSL ES 1.00 loops need constant bounds: the blur loops over at most 2 n - 1 offsets a side, the
// mosaic over at most m texels a side, for the largest n and m their setters accept.
#define RK_BLUR_MAX_OFFSETS 15
// Both bounds must stay plain integer literals, because their spelling is pasted into the GLSL
// loops; an expression in C++ terms, such as a cast or a class constant, would be pasted as it is
// written.
#define RK_MOSAIC_MAX_SIDE 32
// With the largest sample number, 8, the index runs while it is below 16, so 15 passes are enough.
// If the setter accepted 9, offsets 16 and 17 would be cut off and the blur would lean to one
// side.
static_assert(RK_BLUR_MAX_OFFSETS == 2 * static_cast<int>(RKSpriteShaderBlur::MAX_SAMPLE_NUM) - 1);
// A block of 32 uses the indices 0 to 31. With a larger block accepted by the setter, the loops
// would stop early and the mean would leave out the texels at the block's far edges.
static_assert(RK_MOSAIC_MAX_SIDE == static_cast<int>(RKSpriteShaderMosaic::MAX_MOSAIC));

// A varying is linked by name and type, so these two must match the outputs of the vertex shader.
// The first carries the sprite's colour and opacity, the second the texture coordinate.
#define RK_GLSL_VARYINGS                                                                                            \
    "varying vec4 v_fragmentColor;\n"                                                                               \
    "varying vec2 v_texCoord;\n"

// After the varyings, so that the texture coordinate keeps the default precision.
#define RK_GLSL_LOW_PRECISION                                                                                       \
    "#ifdef GL_ES\n"                                                                                                \
    "precision lowp float;\n"                                                                                       \
    "#endif\n"

// Goes after the varyings, since both functions read v_texCoord. They use the same normalised
// coordinate, so a sprite showing the right half of its texture (0.5 to 1 along x) also reads the
// right half of the mask, whatever the mask's size in pixels.
#define RK_GLSL_MASK                                                                                                \
    "uniform sampler2D u_mask;\n"                                                                                   \
    "vec4 spriteTexel() { return texture2D(u_texture, v_texCoord); }\n"                                            \
    "vec4 maskTexel() { return texture2D(u_mask, v_texCoord); }\n"

// rgb to (h, s, l) and back; each hue is brought into [0, 1] by one step of 1.
#define RK_GLSL_HSL                                                                                                 \
    "float wrapHue(float h) {\n"                                                                                    \
    "    if (h < 0.0) return h + 1.0;\n"                                                                            \
    "    if (h > 1.0) return h - 1.0;\n"                                                                            \
    "    return h;\n"                                                                                               \
    "}\n"                                                                                                           \
    "vec3 rgbToHsl(vec3 c) {\n"                                                                                     \
    "    float high = max(max(c.r, c.g), c.b);\n"                                                                   \
    "    float low = min(min(c.r, c.g), c.b);\n"                                                                    \
    "    float delta = high - low;\n"                                                                               \
    "    float l = (high + low) * 0.5;\n"                                                                           \
    "    if (delta == 0.0) return vec3(0.0, 0.0, l);\n"                                                             \
    "    float s = l < 0.5 ? delta / (high + low) : delta / (2.0 - high - low);\n"                                  \
    "    vec3 d = ((vec3(high) - c) / 6.0 + delta / 2.0) / delta;\n"                                                \
    "    float h;\n"                                                                                                \
    "    if (c.r == high) h = d.b - d.g;\n"                                                                         \
    "    else if (c.g == high) h = 1.0 / 3.0 + d.r - d.b;\n"                                                        \
    "    else h = 2.0 / 3.0 + d.g - d.r;\n"                                                                         \
    "    return vec3(wrapHue(h), s, l);\n"                                                                          \
    "}\n"                                                                                                           \
    "float hueToChannel(float f1, float f2, float h) {\n"                                                           \
    "    h = wrapHue(h);\n"                                                                                         \
    "    if (6.0 * h < 1.0) return f1 + (f2 - f1) * 6.0 * h;\n"                                                     \
    "    if (2.0 * h < 1.0) return f2;\n"                                                                           \
    "    if (3.0 * h < 2.0) return f1 + (f2 - f1) * (2.0 / 3.0 - h) * 6.0;\n"                                       \
    "    return f1;\n"                                                                                              \
    "}\n"                                                                                                           \
    "vec3 hslToRgb(vec3 hsl) {\n"                                                                                   \
    "    if (hsl.y == 0.0) return vec3(hsl.z);\n"                                                                   \
    "    float f2 = hsl.z < 0.5 ? hsl.z * (1.0 + hsl.y) : hsl.z + hsl.y - hsl.z * hsl.y;\n"                         \
    "    float f1 = 2.0 * hsl.z - f2;\n"                                                                            \
    "    return vec3(hueToChannel(f1, f2, hsl.x + 1.0 / 3.0), hueToChannel(f1, f2, hsl.x),\n"                       \
    "                hueToChannel(f1, f2, hsl.x - 1.0 / 3.0));\n"                                                   \
    "}\n"

// One of the four mask blends: `rebuild` picks the (h, s, l) of the result from T's and M's.
#define RK_GLSL_MASK_HSL_BLEND(rebuild)                                                                             \
    RK_GLSL_VARYINGS RK_GLSL_MASK RK_GLSL_HSL                                                                       \
    "vec3 rebuild(vec3 t, vec3 m) { return " rebuild "; }\n"                                                        \
    "void main() {\n"                                                                                               \
    "    vec4 t = spriteTexel();\n"                                                                                 \
    "    vec4 m = maskTexel();\n"                                                                                   \
    "    if (m.a == 0.0 || t.a == 0.0) {\n"                                                                         \
    "        gl_FragColor = v_fragmentColor * t;\n"                                                                 \
    "        return;\n"                                                                                             \
    "    }\n"                                                                                                       \
    "    vec3 hsl = rebuild(rgbToHsl(t.rgb), rgbToHsl(m.rgb));\n"                                                   \
    "    gl_FragColor = v_fragmentColor * vec4(hslToRgb(hsl), t.a);\n"                                              \
    "}\n"

// One of the three low-precision mask blends: `rgb` is the result's colour from t and m.
#define RK_GLSL_MASK_CHANNEL_BLEND(rgb)                                                                             \
    RK_GLSL_VARYINGS RK_GLSL_LOW_PRECISION RK_GLSL_MASK                                                             \
    "void main() {\n"                                                                                               \
    "    vec4 t = spriteTexel();\n"                                                                                 \
    "    vec4 m = maskTexel();\n"                                                                                   \
    "    gl_FragColor = v_fragmentColor * vec4(" rgb ", t.a);\n"                                                    \
    "}\n"

// The sprite's colour is applied before the gray is taken, so a tint changes the brightness but
// leaves no hue. The weights add up to 1: white stays 1, and pure red gives 0.299. The sum is
// linear, so it also holds for premultiplied colours: the gray of a colour scaled by its alpha is
// the gray scaled by that alpha.
const char* const rkshader_sprite_gray_frag = RK_GLSL_VARYINGS
    "void main() {\n"
    "    vec4 c = v_fragmentColor * texture2D(u_texture, v_texCoord);\n"
    "    float g = dot(c.rgb, vec3(0.299, 0.587, 0.114));\n"
    "    gl_FragColor = vec4(g, g, g, c.a);\n"
    "}\n";

// The argument becomes the body of the GLSL function rebuild, where t and m are already HSL
// triples: x is hue, y saturation, z lightness. A red sprite texel (0, 1, 0.5) under a green mask
// texel (1/3, 1, 0.5) comes out green. A gray sprite texel has saturation 0 and stays gray under
// any hue, while a gray mask texel counts as hue 0 and turns a coloured sprite red. The
// low-precision piece must stay out of the HSL blends: values such as 6.0 * h pass the range of -2
// to 2 that lowp guarantees.
const char* const rkshader_sprite_hue_frag = RK_GLSL_MASK_HSL_BLEND("vec3(m.x, t.y, t.z)");
// A gray mask texel takes the colour out of the sprite and leaves its lightness. A gray sprite
// texel has hue 0, so a saturated mask turns it red: lightness 0.5 with saturation 1 gives (1, 0,
// 0).
const char* const rkshader_sprite_saturation_frag = RK_GLSL_MASK_HSL_BLEND("vec3(t.x, m.y, t.z)");
// A mask texel of lightness 0 gives black and one of lightness 1 gives white, whatever the
// sprite's hue. In between, a red sprite texel (0, 1, 0.5) under a mask of lightness 0.2 becomes
// (0, 1, 0.2), which is the colour (0.4, 0, 0).
const char* const rkshader_sprite_luminosity_frag = RK_GLSL_MASK_HSL_BLEND("vec3(t.x, t.y, m.z)");
// Unlike the hue blend this also colours gray pictures, because the saturation comes from the mask
// too: a gray of 0.25 under a pure red mask becomes (0, 1, 0.25), which is the colour (0.5, 0, 0).
const char* const rkshader_sprite_color_frag = RK_GLSL_MASK_HSL_BLEND("vec3(m.x, m.y, t.z)");

// The colour c_mask takes the mask texture's place, so the sprite is read directly and
// RK_GLSL_MASK is not needed. With both scales 1 and c_mask pure red (0, 1, 0.5), a texel (0.25,
// 0.75, 0.25) of saturation 0.5 and lightness 0.5 becomes (0, 0.5, 0.25), which is (0.375, 0.125,
// 0.125). The lightness is halved here; an l_scale of 2 would restore it. A black c_mask has
// lightness 0 and draws the sprite black, and gray texels stay gray because their saturation is a
// factor.
const char* const rkshader_sprite_color_hsl_frag = RK_GLSL_VARYINGS RK_GLSL_HSL
    "uniform float s_scale;\n"
    "uniform float l_scale;\n"
    "uniform vec3 c_mask;\n"
    "void main() {\n"
    "    vec4 t = texture2D(u_texture, v_texCoord);\n"
    "    vec3 th = rgbToHsl(t.rgb);\n"
    "    vec3 ch = rgbToHsl(c_mask);\n"
    "    vec3 hsl = vec3(ch.x, ch.y * th.y * s_scale, th.z * ch.z * l_scale);\n"
    "    gl_FragColor = v_fragmentColor * vec4(hslToRgb(hsl), t.a);\n"
    "}\n";

// step gives 0 or 1 for each channel, so mix selects one of the two formulas rather than blending
// them, and a texel can take different ones for red and blue. With a mask of 0.6, a sprite channel
// of 0.25 gives 0.3 and one of 0.75 gives 0.8. At 0.5 both formulas give the mask's value, so
// there is no jump between them. The commas are inside a string literal, so the macro still
// receives one argument.
const char* const rkshader_sprite_overlay_frag = RK_GLSL_MASK_CHANNEL_BLEND(
    "mix(2.0 * t.rgb * m.rgb, 1.0 - 2.0 * (1.0 - t.rgb) * (1.0 - m.rgb), step(vec3(0.5), t.rgb))");

// The result is never darker than either input: 0.5 with 0.5 gives 0.75. A black mask texel leaves
// the sprite's colour as it is, and a white one gives white. The mask's alpha is not read.
const char* const rkshader_sprite_screen_frag = RK_GLSL_MASK_CHANNEL_BLEND("1.0 - (1.0 - t.rgb) * (1.0 - m.rgb)");

// Written out instead of using the channel blend macro, because that macro keeps the sprite's
// alpha and here the mask's alpha is a factor as well: a mask alpha of 0.5 halves the sprite's. An
// opaque white mask changes nothing, and a fully transparent one makes the sprite's alpha 0. Two
// premultiplied inputs give a premultiplied product.
const char* const rkshader_sprite_multiply_frag = RK_GLSL_VARYINGS RK_GLSL_LOW_PRECISION RK_GLSL_MASK
    "void main() {\n"
    "    gl_FragColor = v_fragmentColor * spriteTexel() * maskTexel();\n"
    "}\n";

// The offsets are counted by an integer index, so that rounding never adds one.
const char* const rkshader_sprite_blur_frag = RK_GLSL_VARYINGS
    "uniform vec2 resolution;\n"
    "uniform float blurRadius;\n"
    "uniform float sampleNum;\n"
    "uniform float sampleStep;\n"
    "void main() {\n"
    "    vec4 sum = vec4(0.0);\n"
    "    float total = 0.0;\n"
    "    for (int i = 1; i <= " RK_GLSL_TEXT(RK_BLUR_MAX_OFFSETS) "; ++i) {\n"
    "        if (float(i) >= 2.0 * sampleNum) break;\n"
    "        float x = -blurRadius + float(i) * sampleStep;\n"
    "        for (int j = 1; j <= " RK_GLSL_TEXT(RK_BLUR_MAX_OFFSETS) "; ++j) {\n"
    "            if (float(j) >= 2.0 * sampleNum) break;\n"
    "            float y = -blurRadius + float(j) * sampleStep;\n"
    "            float w = (blurRadius - abs(x)) * (blurRadius - abs(y));\n"
    "            sum += w * texture2D(u_texture, v_texCoord + vec2(x, y) * resolution);\n"
    "            total += w;\n"
    "        }\n"
    "    }\n"
    "    gl_FragColor = v_fragmentColor * (sum / total);\n"
    "}\n";

// Adds one weighted read to sum, so main must have declared sum and the shader the uniform
// resolution. The arguments are string literals joined to the text around them. They need a
// decimal point, as in "0.0" and "25.0", because GLSL ES 1.00 does not convert integers to floats.
#define RK_GLSL_BLUR_TAP(x, y, weight)                                                                              \
    "    sum += " weight " * texture2D(u_texture, v_texCoord + vec2(" x ", " y ") * resolution);\n"

// One row of five taps at offset y, with the weights (5 - |x|)(5 - |y|) of the row.
#define RK_GLSL_BLUR_ROW(y, w1, w2, w3)                                                                             \
    RK_GLSL_BLUR_TAP("-3.333333", y, w1)                                                                            \
    RK_GLSL_BLUR_TAP("-1.666667", y, w2)                                                                            \
    RK_GLSL_BLUR_TAP("0.0", y, w3)                                                                                  \
    RK_GLSL_BLUR_TAP("1.666666", y, w2)                                                                             \
    RK_GLSL_BLUR_TAP("3.333333", y, w1)

// The offsets are -5 + k * 5 / 3 for k = 1 to 5. On one axis the weights 5 - |x| are 1.666667,
// 3.333333, 5, 3.333333 and 1.666667, which add up to 15, so the 25 products add up to 15 * 15 =
// 225. A corner weighs 1.666667 * 1.666667 = 2.777778 and the centre 5 * 5 = 25. If a weight
// changes, the divisor must change with it, or the sprite gets lighter or darker.
const char* const rkshader_sprite_blurquick_frag = RK_GLSL_VARYINGS
    "uniform vec2 resolution;\n"
    "void main() {\n"
    "    vec4 sum = vec4(0.0);\n"
    RK_GLSL_BLUR_ROW("-3.333333", "2.777778", "5.555556", "8.333333")
    RK_GLSL_BLUR_ROW("-1.666667", "5.555556", "11.111111", "16.666667")
    RK_GLSL_BLUR_ROW("0.0", "8.333333", "16.666667", "25.0")
    RK_GLSL_BLUR_ROW("1.666666", "5.555556", "11.111111", "16.666667")
    RK_GLSL_BLUR_ROW("3.333333", "2.777778", "5.555556", "8.333333")
    "    gl_FragColor = v_fragmentColor * (sum / 225.0);\n"
    "}\n";

// The fragment's block starts o = mod(window position, mosaic) pixels before it. Along x the texture
// runs with the window; along y it runs down the window (the sprite's texture is upright), so the
// block's texel centres lie at +(i + 0.5 - o.x) and -(j + 0.5 - o.y) texels from the fragment's.
const char* const rkshader_sprite_mosaic_frag = RK_GLSL_VARYINGS
    "uniform vec2 resolution;\n"
    "uniform float mosaic;\n"
    "void main() {\n"
    "    vec2 o = mod(gl_FragCoord.xy, mosaic);\n"
    "    vec4 sum = vec4(0.0);\n"
    "    float count = 0.0;\n"
    "    for (int i = 0; i < " RK_GLSL_TEXT(RK_MOSAIC_MAX_SIDE) "; ++i) {\n"
    "        if (float(i) >= mosaic) break;\n"
    "        for (int j = 0; j < " RK_GLSL_TEXT(RK_MOSAIC_MAX_SIDE) "; ++j) {\n"
    "            if (float(j) >= mosaic) break;\n"
    "            vec2 texels = vec2(float(i) + 0.5 - o.x, o.y - float(j) - 0.5);\n"
    "            sum += texture2D(u_texture, v_texCoord + texels / resolution);\n"
    "            count += 1.0;\n"
    "        }\n"
    "    }\n"
    "    gl_FragColor = sum / count;\n"
    "}\n";
