#pragma once

#include "engine/core/Color.h"
#include "engine/core/Value.h"
#include "engine/core/Vec2.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// The settings of a particle system as read from an engine particle plist, with absurd values
// clamped so that no file can make a system allocate or compute without bound.
struct ParticleConfig {
    enum class Mode { GRAVITY = 0, RADIUS = 1 };

    static constexpr int kMaxParticles = 10000;
    static constexpr float kMaxLifespan = 3600; // seconds
    static constexpr float kMaxSize = 4096;     // points
    static constexpr float kMaxMagnitude = 1e6f; // speeds, accelerations, radii, positions
    static constexpr float kDurationInfinity = -1;
    static constexpr float kStartSizeEqualToEnd = -1;
    // Embedded pictures may inflate to at most this many bytes.
    static constexpr std::size_t kMaxEmbeddedImageBytes = 32u << 20;

    int maxParticles = 0;
    float duration = kDurationInfinity;
    float emissionRate = 0; // particles per second
    float life = 0, lifeVar = 0;
    float angle = 0, angleVar = 0;           // degrees
    Vec2 sourcePosition, posVar;
    float startSize = 0, startSizeVar = 0;
    float endSize = 0, endSizeVar = 0;       // endSize kStartSizeEqualToEnd: stays at its start size
    float startSpin = 0, startSpinVar = 0;   // degrees
    float endSpin = 0, endSpinVar = 0;
    Color4F startColor{0, 0, 0, 0}, startColorVar{0, 0, 0, 0};
    Color4F endColor{0, 0, 0, 0}, endColorVar{0, 0, 0, 0};
    BlendFunc blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    Mode mode = Mode::GRAVITY;
    // Gravity mode.
    Vec2 gravity;
    float speed = 0, speedVar = 0;
    float radialAccel = 0, radialAccelVar = 0;
    float tangentialAccel = 0, tangentialAccelVar = 0;
    bool rotationIsDir = false;
    // Radius mode.
    float startRadius = 0, startRadiusVar = 0;
    float endRadius = 0, endRadiusVar = 0; // endRadius kStartSizeEqualToEnd: keeps its start radius
    float rotatePerSecond = 0, rotatePerSecondVar = 0;
    bool yCoordFlipped = false;

    // The texture: a file beside the plist, and/or the inflated bytes of an embedded picture.
    std::string textureFile;
    std::vector<std::uint8_t> textureImageData;

    // Null when the map is no particle description (no particle count and no lifespan at all), or
    // its embedded texture is damaged and no texture file is named. directory is the plist's folder,
    // ending with "/" (or empty), for a texture file named relative to it.
    static std::optional<ParticleConfig> fromValueMap(const ValueMap& map, const std::string& directory);
};

} // namespace engine
