/*
 * Converts colours between bytes and floats and defines the named colours and blend functions. A
 * byte channel divides by 255 on the way to float and is clamped and rounded on the way back, so a
 * byte survives the round trip.
 */
#include "engine/core/Color.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Clamped first, as a value outside 0..1 would not fit a byte. 0.5 gives 127.5, which rounds to
// 128.
std::uint8_t toByte(float channel) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}

// GL's factor values, spelled out so the core does not need GL headers.
constexpr unsigned int kZero = 0;
constexpr unsigned int kOne = 1;
constexpr unsigned int kSrcAlpha = 0x0302;
constexpr unsigned int kOneMinusSrcAlpha = 0x0303;

} // namespace

const Color3B Color3B::WHITE{255, 255, 255};
const Color3B Color3B::BLACK{0, 0, 0};
const Color3B Color3B::RED{255, 0, 0};
const Color3B Color3B::GREEN{0, 255, 0};
const Color3B Color3B::BLUE{0, 0, 255};
const Color3B Color3B::GRAY{166, 166, 166};

const Color4B Color4B::WHITE{255, 255, 255, 255};
const Color4B Color4B::BLACK{0, 0, 0, 255};
const Color4B Color4B::TRANSPARENT_BLACK{0, 0, 0, 0};

Color4B::Color4B(const Color4F& c) : r(toByte(c.r)), g(toByte(c.g)), b(toByte(c.b)), a(toByte(c.a)) {}

Color4F::Color4F(const Color4B& c) : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(c.a / 255.0f) {}

// Only r, g and b are scaled; alpha is already a float and is kept as given.
Color4F::Color4F(const Color3B& c, float alpha) : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(alpha) {}

// The source replaces what is there, as the destination is multiplied by zero.
const BlendFunc BlendFunc::DISABLE{kOne, kZero};
const BlendFunc BlendFunc::ALPHA_PREMULTIPLIED{kOne, kOneMinusSrcAlpha};
const BlendFunc BlendFunc::ALPHA_NON_PREMULTIPLIED{kSrcAlpha, kOneMinusSrcAlpha};
const BlendFunc BlendFunc::ADDITIVE{kSrcAlpha, kOne};

} // namespace engine
