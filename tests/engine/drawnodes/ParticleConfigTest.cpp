/*
 * Particle settings are parsed from plist-like value maps, with no scene or renderer involved. The
 * tests start from the valid map of starPlist() and change or erase single keys, so a changed
 * result can be traced to that key. They cover plain reading, limits on extreme numbers, a picture
 * embedded in the map, and maps that must be refused.
 */
#include "engine/nodes/ParticleConfig.h"

#include "Fixtures.h"

#include <gtest/gtest.h>

#include <limits>

using namespace engine;
using namespace drawnodes_test;

namespace {

// Some keys are left out on purpose: green, blue and gravityx must then read as 0.
ValueMap starPlist() {
    return ValueMap{
        {"maxParticles", Value(50)},        {"particleLifespan", Value(2.0f)},
        {"duration", Value(0.5f)},          {"emitterType", Value(0)},
        {"startParticleSize", Value(16.0f)}, {"finishParticleSize", Value(-1.0f)},
        {"gravityy", Value(-100.0f)},       {"speed", Value(80.0f)},
        {"startColorRed", Value(1.0f)},     {"startColorAlpha", Value(1.0f)},
        {"blendFuncSource", Value(770)},    {"blendFuncDestination", Value(1)},
        {"textureFileName", Value("star.png")},
    };
}

} // namespace

TEST(ParticleConfig, ReadsTheUsualKeys) {
    auto config = ParticleConfig::fromValueMap(starPlist(), "particles/");
    ASSERT_TRUE(config);
    EXPECT_EQ(config->maxParticles, 50);
    EXPECT_EQ(config->duration, 0.5f);
    // No key holds the rate. It is derived as 50 particles / 2 s of lifespan = 25 a second, which
    // keeps the count near its maximum.
    EXPECT_EQ(config->emissionRate, 25.0f);
    EXPECT_EQ(config->mode, ParticleConfig::Mode::GRAVITY);
    // The -1 in the map is a marker, not a size, and must survive the clamping that turns other
    // negative sizes into 0.
    EXPECT_EQ(config->endSize, ParticleConfig::kStartSizeEqualToEnd);
    EXPECT_EQ(config->gravity, Vec2(0, -100));
    EXPECT_EQ(config->startColor, Color4F(1, 0, 0, 1));
    EXPECT_EQ(config->blendFunc, BlendFunc::ADDITIVE);
    EXPECT_EQ(config->textureFile, "particles/star.png");
}

TEST(ParticleConfig, ClampsAbsurdValues) {
    struct Case {
        const char* key;
        Value value;
        // A pointer to member lets one loop check different fields. It can name a float of the
        // config but not the x inside gravity, so that case passes nullptr and is checked
        // separately.
        float ParticleConfig::*field;
        float expected;
    };
    const float inf = std::numeric_limits<float>::infinity();
    for (const Case& c : {
             Case{"duration", Value(-7.0f), &ParticleConfig::duration, ParticleConfig::kDurationInfinity},
             Case{"duration", Value(1e30f), &ParticleConfig::duration, ParticleConfig::kMaxLifespan},
             Case{"particleLifespan", Value(-3.0f), &ParticleConfig::life, 0},
             Case{"startParticleSize", Value(-20.0f), &ParticleConfig::startSize, 0},
             Case{"finishParticleSize", Value(-20.0f), &ParticleConfig::endSize, 0},
             Case{"startParticleSize", Value(1e9f), &ParticleConfig::startSize, ParticleConfig::kMaxSize},
             Case{"speed", Value(inf), &ParticleConfig::speed, 0},
             Case{"gravityx", Value(-1e20f), nullptr, 0},
         }) {
        // Each case gets a fresh map, so an earlier bad value can't affect a later one.
        ValueMap map = starPlist();
        map[c.key] = c.value;
        auto config = ParticleConfig::fromValueMap(map, "");
        ASSERT_TRUE(config) << c.key;
        if (c.field) {
            EXPECT_EQ((*config).*c.field, c.expected) << c.key;
        } else {
            // The clamp keeps the sign: -1e20 ends at the negative limit.
            EXPECT_EQ(config->gravity.x, -ParticleConfig::kMaxMagnitude);
        }
    }
    ValueMap map = starPlist();
    map["maxParticles"] = Value(100000000);
    map["startColorGreen"] = Value(7.0f);
    map["blendFuncSource"] = Value(12345);
    auto config = ParticleConfig::fromValueMap(map, "");
    ASSERT_TRUE(config);
    EXPECT_EQ(config->maxParticles, ParticleConfig::kMaxParticles);
    EXPECT_EQ(config->startColor.g, 1.0f);
    EXPECT_EQ(config->blendFunc, BlendFunc::ALPHA_PREMULTIPLIED); // an unknown factor is not passed to GL
}

TEST(ParticleConfig, InflatesAnEmbeddedGzipPicture) {
    // These bytes are no real picture. Parsing only unpacks them, so they need to come back
    // unchanged, not to decode as an image.
    std::vector<std::uint8_t> picture = bytesOf("\x89PNG pretend picture bytes");
    ValueMap map = starPlist();
    // With the file name gone, the embedded data is the only source of a picture.
    map.erase("textureFileName");
    map["textureImageData"] = Value(base64Encode(deflateBytes(picture, true)));
    auto config = ParticleConfig::fromValueMap(map, "");
    ASSERT_TRUE(config);
    EXPECT_EQ(config->textureImageData, picture);
    EXPECT_TRUE(config->textureFile.empty());
}

TEST(ParticleConfig, RefusesDamagedEmbeddedPictureWithoutFileAndMapsThatAreNoParticles) {
    ValueMap damaged = starPlist();
    damaged.erase("textureFileName");
    // The first two bytes are the gzip signature, so the data is taken for gzip and fails while
    // being inflated.
    damaged["textureImageData"] = Value(base64Encode(bytesOf("\x1f\x8b garbage that is no gzip")));
    EXPECT_FALSE(ParticleConfig::fromValueMap(damaged, ""));
    damaged["textureFileName"] = Value("fallback.png");
    EXPECT_TRUE(ParticleConfig::fromValueMap(damaged, "")); // the named file still gives a picture
    // Neither map has any particle key. The first stands for a plist of another kind, the second
    // for an empty one.
    EXPECT_FALSE(ParticleConfig::fromValueMap(ValueMap{{"frames", Value(ValueMap{})}}, ""));
    EXPECT_FALSE(ParticleConfig::fromValueMap(ValueMap{}, ""));
}
