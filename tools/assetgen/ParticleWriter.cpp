/*
 * Turns one particle description into the text of a plist. The small helpers read the free-form
 * settings and fall back to a default, so a description with no settings still gives a complete
 * system. write() then puts the keys out in a fixed order through a PlistText, deriving variances
 * and the end size from the main values and fading the colour from opaque to transparent.
 */
#include "tools/assetgen/ParticleWriter.h"

#include "tools/assetgen/PackPaths.h"
#include "tools/assetgen/PlistText.h"
#include "tools/assetgen/WordParser.h"

namespace assetgen {

namespace {

// The fallback covers two cases: the key is absent, or its text does not parse as a number. A
// mistyped value therefore yields the default and no error.
double setting(const ParticleSpec& particle, const char* key, double fallback) {
    auto it = particle.settings.find(key);
    return it == particle.settings.end() ? fallback : WordParser::number(it->second).value_or(fallback);
}

std::pair<double, double> pairSetting(const ParticleSpec& particle, const char* key, double x, double y) {
    auto it = particle.settings.find(key);
    auto pair = it == particle.settings.end() ? std::nullopt : WordParser::pair(it->second);
    return pair.value_or(std::make_pair(x, y));
}

// Components are given as 0 to 255 and written as 0 to 1. A missing or unreadable one counts as
// 255, so "51,102" gives red 0.2, green 0.4 and blue 1.
void colour(PlistText& plist, const std::string& prefix, const std::string& rgb, double alpha) {
    auto parts = WordParser::list(rgb, ',');
    const char* names[] = {"Red", "Green", "Blue"};
    for (std::size_t i = 0; i < 3; ++i) {
        auto component = i < parts.size() ? WordParser::number(parts[i]) : std::nullopt;
        plist.real(prefix + names[i], component.value_or(255) / 255.0);
    }
    plist.real(prefix + "Alpha", alpha);
}

std::string textOf(const ParticleSpec& particle, const char* key, const char* fallback) {
    auto it = particle.settings.find(key);
    return it == particle.settings.end() ? fallback : it->second;
}

} // namespace

std::string ParticleWriter::write(const ParticleSpec& particle) {
    PlistText plist;
    plist.beginDict();
    const double count = setting(particle, "count", 40);
    const double life = setting(particle, "life", 0.8);
    const double size = setting(particle, "size", 24);
    plist.integer("emitterType", 0);
    plist.real("maxParticles", count);
    // -1 emits for ever; a system that removes itself when done needs a finite duration.
    plist.real("duration", setting(particle, "duration", -1));
    plist.real("particleLifespan", life);
    // The spreads scale with their base value: a life of 0.8 gives a variance of 0.2, and a speed
    // of 120 one of 36.
    plist.real("particleLifespanVariance", life * 0.25);
    plist.real("angle", setting(particle, "angle", 90));
    plist.real("angleVariance", setting(particle, "spread", 360));
    plist.real("speed", setting(particle, "speed", 120));
    plist.real("speedVariance", setting(particle, "speed", 120) * 0.3);
    auto gravity = pairSetting(particle, "gravity", 0, 0);
    plist.real("gravityx", gravity.first);
    plist.real("gravityy", gravity.second);
    auto spread = pairSetting(particle, "area", 0, 0);
    plist.real("sourcePositionx", 0);
    plist.real("sourcePositiony", 0);
    plist.real("sourcePositionVariancex", spread.first);
    plist.real("sourcePositionVariancey", spread.second);
    plist.real("radialAcceleration", 0);
    plist.real("radialAccelVariance", 0);
    plist.real("tangentialAcceleration", 0);
    plist.real("tangentialAccelVariance", 0);
    plist.real("startParticleSize", size);
    plist.real("startParticleSizeVariance", size * 0.3);
    // Without "endsize" particles shrink to 0.3 of their start size, so 24 ends at 7.2.
    plist.real("finishParticleSize", setting(particle, "endsize", size * 0.3));
    plist.real("finishParticleSizeVariance", 0);
    plist.real("rotationStart", 0);
    plist.real("rotationStartVariance", 180);
    plist.real("rotationEnd", 0);
    plist.real("rotationEndVariance", 180);
    const std::string rgb = textOf(particle, "color", "255,255,255");
    colour(plist, "startColor", rgb, 1);
    // The zeros must be spelled out, because colour() would turn missing components into a full
    // variance of 1.
    colour(plist, "startColorVariance", "0,0,0", 0);
    colour(plist, "finishColor", rgb, 0);
    colour(plist, "finishColorVariance", "0,0,0", 0);
    plist.integer("blendFuncSource", 770);
    plist.integer("blendFuncDestination", 1);
    plist.string("textureFileName", PackPaths::fileName(particle.texture));
    plist.endDict();
    return plist.finish();
}

} // namespace assetgen
