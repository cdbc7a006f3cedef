/*
 * Holds colours as bytes, with or without alpha, or as floats, together with the pair of factors
 * used for blending. Conversions between byte and float colours are explicit, so a change of
 * precision shows in the calling code.
 */
#pragma once

#include <cstdint>

namespace engine {

// Needed before its definition because a Color4B constructor takes a reference to it.
struct Color4F;

struct Color3B {
    // A default colour is white, and opaque in the types that have alpha.
    std::uint8_t r = 255, g = 255, b = 255;
    constexpr Color3B() = default;
    constexpr Color3B(std::uint8_t red, std::uint8_t green, std::uint8_t blue) : r(red), g(green), b(blue) {}
    friend constexpr bool operator==(const Color3B&, const Color3B&) = default;

    // Only declared here, since the type is still incomplete inside its own body; the values are
    // in Color.cpp.
    static const Color3B WHITE, BLACK, RED, GREEN, BLUE, GRAY;
};

struct Color4B {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr Color4B() = default;
    constexpr Color4B(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha)
        : r(red), g(green), b(blue), a(alpha) {}
    constexpr Color4B(const Color3B& c, std::uint8_t alpha) : r(c.r), g(c.g), b(c.b), a(alpha) {}
    explicit Color4B(const Color4F& c);
    friend constexpr bool operator==(const Color4B&, const Color4B&) = default;

    static const Color4B WHITE, BLACK, TRANSPARENT_BLACK;
};

// Channels are not limited to 0..1 here; clamping happens on conversion to Color4B.
struct Color4F {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color4F() = default;
    constexpr Color4F(float red, float green, float blue, float alpha) : r(red), g(green), b(blue), a(alpha) {}
    explicit Color4F(const Color4B& c);
    explicit Color4F(const Color3B& c, float alpha = 1.0f);
    friend constexpr bool operator==(const Color4F&, const Color4F&) = default;
};

// BlendFunc of GL source and destination factors.
struct BlendFunc {
    // The factors have no default values, so initialise both.
    unsigned int src;
    unsigned int dst;
    friend constexpr bool operator==(const BlendFunc&, const BlendFunc&) = default;

    static const BlendFunc DISABLE;            // ONE, ZERO
    static const BlendFunc ALPHA_PREMULTIPLIED; // ONE, ONE_MINUS_SRC_ALPHA
    static const BlendFunc ALPHA_NON_PREMULTIPLIED; // SRC_ALPHA, ONE_MINUS_SRC_ALPHA
    static const BlendFunc ADDITIVE;           // SRC_ALPHA, ONE
};

} // namespace engine
