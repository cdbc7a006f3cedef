/*
 * Builds a particle configuration from a parsed plist map, replacing unusable numbers with
 * defaults and clamping the rest. The small read helpers share readFloat, so fromValueMap can
 * divide and allocate with bounded, finite values. Blend factors are instead checked against a
 * list and accepted as a pair. The texture comes last: a file name is only resolved to a path
 * here, while an embedded picture is decoded to bytes, and its failure rejects the configuration
 * only when no file is named.
 */
#include "engine/nodes/ParticleConfig.h"

#include "engine/core/Log.h"
#include "engine/nodes/DataCodec.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr unsigned kGLZero = 0, kGLOne = 1;
constexpr unsigned kGLSrcColor = 0x0300, kGLSrcAlphaSaturate = 0x0308;

// Reads a number; absent, non-numeric, NaN or infinite values give the default, finite ones are clamped.
float readFloat(const ValueMap& map, const char* key, float def, float lo, float hi) {
    auto found = map.find(key);
    if (found == map.end()) {
        return def;
    }
    float value = found->second.asFloat();
    // This must come before the clamp: NaN fails both comparisons in std::clamp and would pass
    // through unchanged.
    if (!std::isfinite(value)) {
        return def;
    }
    return std::clamp(value, lo, hi);
}

// Keeps the sign, so -1 comes through exact and can still act as a marker, as it does for
// endRadius.
float readMagnitude(const ValueMap& map, const char* key) {
    return readFloat(map, key, 0, -ParticleConfig::kMaxMagnitude, ParticleConfig::kMaxMagnitude);
}

float readUnit(const ValueMap& map, const char* key) {
    return readFloat(map, key, 0, 0, 1);
}

// Builds four keys from the prefix: "startColor" reads startColorRed, startColorGreen,
// startColorBlue and startColorAlpha. A missing channel is 0, so a colour without an alpha key is
// fully transparent.
Color4F readColor(const ValueMap& map, const std::string& prefix) {
    return {readUnit(map, (prefix + "Red").c_str()), readUnit(map, (prefix + "Green").c_str()),
            readUnit(map, (prefix + "Blue").c_str()), readUnit(map, (prefix + "Alpha").c_str())};
}

// A size: -1 keeps its special meaning, other negatives become 0.
float readSize(const ValueMap& map, const char* key, bool allowEqualToStart) {
    float value = readFloat(map, key, 0, -ParticleConfig::kMaxSize, ParticleConfig::kMaxSize);
    // The exact comparison works because clamping leaves -1 untouched. For the finish size -1 is
    // kept and -2 becomes 0; for a start size or a variance both become 0.
    if (allowEqualToStart && value == ParticleConfig::kStartSizeEqualToEnd) {
        return value;
    }
    return std::max(0.0f, value);
}

// Accepts zero, one and the contiguous range from source colour to saturated source alpha.
bool isValidBlendFactor(unsigned factor) {
    return factor == kGLZero || factor == kGLOne || (factor >= kGLSrcColor && factor <= kGLSrcAlphaSaturate);
}

BlendFunc readBlend(const ValueMap& map) {
    BlendFunc blend = BlendFunc::ALPHA_PREMULTIPLIED;
    auto src = map.find("blendFuncSource");
    auto dst = map.find("blendFuncDestination");
    // Both factors must be present and valid; one bad or missing factor drops the pair and leaves
    // the premultiplied default.
    if (src != map.end() && dst != map.end()) {
        // A negative number wraps to a large unsigned value, which isValidBlendFactor then
        // rejects.
        auto s = static_cast<unsigned>(src->second.asInt());
        auto d = static_cast<unsigned>(dst->second.asInt());
        if (isValidBlendFactor(s) && isValidBlendFactor(d)) {
            blend = {s, d};
        }
    }
    return blend;
}

std::string readString(const ValueMap& map, const char* key) {
    auto found = map.find(key);
    return found == map.end() ? std::string() : found->second.asString();
}

// Returns the picture file's bytes, still in their image format, or an empty vector on failure,
// which the caller takes as damage.
std::vector<std::uint8_t> decodeEmbeddedImage(const std::string& text) {
    auto raw = codec::base64Decode(text);
    if (!raw || raw->empty()) {
        return {};
    }
    if (!codec::looksCompressed(raw->data(), raw->size())) {
        return std::move(*raw); // some tools embed the picture without compressing it
    }
    // The limit bounds the output, since a short compressed text can expand to a very large
    // buffer.
    auto inflated = codec::inflate(raw->data(), raw->size(), ParticleConfig::kMaxEmbeddedImageBytes);
    return inflated ? std::move(*inflated) : std::vector<std::uint8_t>{};
}

} // namespace

std::optional<ParticleConfig> ParticleConfig::fromValueMap(const ValueMap& map, const std::string& directory) {
    // Either key is enough to go on; the absent one then reads as 0 and the system emits nothing.
    if (!map.count("maxParticles") && !map.count("particleLifespan")) {
        return std::nullopt;
    }
    ParticleConfig c;
    float requested = readFloat(map, "maxParticles", 0, 0, static_cast<float>(kMaxParticles));
    c.maxParticles = static_cast<int>(requested);
    float duration = readFloat(map, "duration", kDurationInfinity, -kMaxLifespan, kMaxLifespan);
    // Any negative duration becomes the endless marker, so -0.5 and -1 mean the same. An absent or
    // non-finite one is endless too.
    c.duration = duration < 0 ? kDurationInfinity : duration;
    c.life = readFloat(map, "particleLifespan", 0, 0, kMaxLifespan);
    c.lifeVar = readFloat(map, "particleLifespanVariance", 0, 0, kMaxLifespan);
    c.angle = readMagnitude(map, "angle");
    c.angleVar = readMagnitude(map, "angleVariance");
    c.sourcePosition = {readMagnitude(map, "sourcePositionx"), readMagnitude(map, "sourcePositiony")};
    c.posVar = {readMagnitude(map, "sourcePositionVariancex"), readMagnitude(map, "sourcePositionVariancey")};
    c.startSize = readSize(map, "startParticleSize", false);
    c.startSizeVar = readSize(map, "startParticleSizeVariance", false);
    c.endSize = readSize(map, "finishParticleSize", true);
    c.endSizeVar = readSize(map, "finishParticleSizeVariance", false);
    c.startSpin = readMagnitude(map, "rotationStart");
    c.startSpinVar = readMagnitude(map, "rotationStartVariance");
    c.endSpin = readMagnitude(map, "rotationEnd");
    c.endSpinVar = readMagnitude(map, "rotationEndVariance");
    c.startColor = readColor(map, "startColor");
    c.startColorVar = readColor(map, "startColorVariance");
    c.endColor = readColor(map, "finishColor");
    c.endColorVar = readColor(map, "finishColorVariance");
    c.blendFunc = readBlend(map);
    // Values below 1 select gravity, 0.5 included; 1 and above select radius.
    c.mode = readFloat(map, "emitterType", 0, 0, 1) >= 1 ? Mode::RADIUS : Mode::GRAVITY;
    c.gravity = {readMagnitude(map, "gravityx"), readMagnitude(map, "gravityy")};
    c.speed = readMagnitude(map, "speed");
    c.speedVar = readMagnitude(map, "speedVariance");
    c.radialAccel = readMagnitude(map, "radialAcceleration");
    c.radialAccelVar = readMagnitude(map, "radialAccelVariance");
    c.tangentialAccel = readMagnitude(map, "tangentialAcceleration");
    c.tangentialAccelVar = readMagnitude(map, "tangentialAccelVariance");
    // Negative values clamp to 0 and read as false, while any positive value, even 0.3, reads as
    // true.
    c.rotationIsDir = readFloat(map, "rotationIsDir", 0, 0, 1) != 0;
    c.startRadius = readMagnitude(map, "maxRadius");
    c.startRadiusVar = readMagnitude(map, "maxRadiusVariance");
    c.endRadius = readMagnitude(map, "minRadius");
    c.endRadiusVar = readMagnitude(map, "minRadiusVariance");
    c.rotatePerSecond = readMagnitude(map, "rotatePerSecond");
    c.rotatePerSecondVar = readMagnitude(map, "rotatePerSecondVariance");
    // True for 1 and for larger values, which clamp to 1; -1, 0 and fractions are false.
    c.yCoordFlipped = readFloat(map, "yCoordFlipped", 0, -1, 1) == 1;
    // One system emits its whole count over one lifespan.
    c.emissionRate = c.life > 0 ? static_cast<float>(c.maxParticles) / c.life : 0;

    std::string textureName = readString(map, "textureFileName");
    if (!textureName.empty()) {
        // A leading slash marks an absolute path; other names are taken relative to the plist's
        // folder.
        c.textureFile = textureName.front() == '/' ? textureName : directory + textureName;
    }
    std::string embedded = readString(map, "textureImageData");
    if (!embedded.empty()) {
        c.textureImageData = decodeEmbeddedImage(embedded);
        // With a file name present the damage is tolerated: the bytes stay empty and loading
        // depends on that file.
        if (c.textureImageData.empty()) {
            Log::debug("Particle", "embedded texture is damaged");
            if (c.textureFile.empty()) {
                return std::nullopt;
            }
        }
    }
    return c;
}

} // namespace engine
