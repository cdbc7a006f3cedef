/*
 * Simulates and draws a particle emitter described by a ParticleConfig. Loading runs from plist to
 * configuration to texture, and a failure at any step makes create return null. From onEnter on,
 * each update emits new particles, advances the living ones, drops the dead and rebuilds the quads
 * in the batch; draw then submits what the last update built. Particle positions are relative to
 * the node, with a world-space birth point added for FREE systems. stopSystem ends emission only,
 * so living particles play out before auto-removal.
 */
#include "engine/nodes/ParticleSystem.h"

#include "engine/core/Angle.h"
#include "engine/core/Log.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/storage/FileUtils.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

const char* const kTag = "Particle";

float clampUnit(float value) {
    return std::clamp(value, 0.0f, 1.0f);
}

Color4F varied(const Color4F& base, const Color4F& variance, float r, float g, float b, float a) {
    return {clampUnit(base.r + variance.r * r), clampUnit(base.g + variance.g * g),
            clampUnit(base.b + variance.b * b), clampUnit(base.a + variance.a * a)};
}

// Keeps the slash, as fromValueMap joins folder and name directly: "fx/fire.plist" gives "fx/",
// and a bare name gives an empty string.
std::string directoryOf(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Each system gets its own seed in creation order, so runs repeat exactly.
unsigned nextSeed() {
    static unsigned seed = 1;
    return seed++;
}

} // namespace

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    auto* system = new ParticleSystem();
    if (!system->initWithFile(plistFile)) {
        delete system;
        return nullptr;
    }
    system->autorelease();
    return system;
}

bool ParticleSystem::initWithFile(const std::string& plistFile) {
    std::string fullPath = FileUtils::getInstance()->fullPathForFilename(plistFile);
    if (fullPath.empty()) {
        Log::debugf(kTag, "particle file not found: %s", plistFile.c_str());
        return false;
    }
    ValueMap dictionary = FileUtils::getInstance()->getValueMapFromFile(fullPath);
    // The folder comes from the name as given, not from the resolved path, so a relative texture
    // name stays relative and goes through the file lookup itself.
    if (!initWithDictionary(dictionary, directoryOf(plistFile))) {
        Log::debugf(kTag, "particle file unusable: %s", plistFile.c_str());
        return false;
    }
    return true;
}

bool ParticleSystem::initWithDictionary(const ValueMap& dictionary, const std::string& directory) {
    if (!Node::init()) {
        return false;
    }
    auto config = ParticleConfig::fromValueMap(dictionary, directory);
    if (!config) {
        return false;
    }
    // The configuration must be stored before loadTexture runs, because that method reads the
    // embedded picture's bytes from it.
    _config = std::move(*config);
    _random.seed(nextSeed());
    if (!loadTexture(_config.textureFile)) {
        Log::debug(kTag, "no texture for the particles");
        return false;
    }
    _config.textureImageData.clear(); // uploaded; no need to keep the bytes
    _batch.setBlendFunc(_config.blendFunc);
    _particles.reserve(static_cast<std::size_t>(_config.maxParticles));
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setIgnoreAnchorPointForPosition(true);
    return true;
}

// Tries the named file first, then the embedded picture. A file that exists but does not load also
// falls through to the embedded bytes.
bool ParticleSystem::loadTexture(const std::string& key) {
    TextureCache* cache = TextureCache::getInstance();
    if (!key.empty() && FileUtils::getInstance()->isFileExist(key)) {
        if (Texture2D* texture = cache->addImage(key)) {
            setTexture(texture);
            return true;
        }
    }
    if (_config.textureImageData.empty()) {
        return false;
    }
    // An embedded picture is cached under the file name it stands for (or its own bytes' size when
    // it names none), so systems of one plist share one texture.
    std::string cacheKey = key.empty() ? "particle-embedded-" + std::to_string(_config.textureImageData.size()) : key;
    // Looking in the cache first spares decoding the picture again for later systems with the same
    // key.
    if (Texture2D* cached = cache->getTextureForKey(cacheKey)) {
        setTexture(cached);
        return true;
    }
    auto image = RefPtr<Image>::adopt(new Image());
    if (!image->initWithImageData(_config.textureImageData.data(), _config.textureImageData.size(),
                                  Image::isPNGPremultipliedAlphaEnabled())) {
        return false;
    }
    Texture2D* texture = cache->addImage(image.get(), cacheKey);
    setTexture(texture);
    return texture != nullptr;
}

void ParticleSystem::setTexture(Texture2D* texture) {
    _batch.setTexture(texture);
}

// Negative, NaN and infinite durations all become endless; finite ones are capped at kMaxLifespan.
void ParticleSystem::setDuration(float duration) {
    _config.duration = std::isfinite(duration) && duration >= 0
                           ? std::min(duration, ParticleConfig::kMaxLifespan)
                           : ParticleConfig::kDurationInfinity;
}

// Leaves the particles alone: update goes on ageing and drawing them until they expire.
void ParticleSystem::stopSystem() {
    _active = false;
    _elapsed = _config.duration;
    _emitCounter = 0;
}

// Restarts emission with no particles. The random generator is not reseeded, so the new run
// differs from the first, and the old quads stay in the batch until the next update.
void ParticleSystem::resetSystem() {
    _active = true;
    _elapsed = 0;
    _emitCounter = 0;
    _particles.clear();
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

// Gives a factor from -1 up to, but not including, 1, used to scale the variances.
float ParticleSystem::random() {
    return std::uniform_real_distribution<float>(-1.0f, 1.0f)(_random);
}

void ParticleSystem::update(float dt) {
    // A negative step would lengthen lives, and NaN would spread into the positions.
    if (!std::isfinite(dt) || dt < 0) {
        return;
    }
    // Emitting first means that new particles are advanced by this same step before they are first
    // drawn.
    emit(dt);
    std::size_t i = 0;
    while (i < _particles.size()) {
        if (advance(_particles[i], dt)) {
            ++i;
        } else {
            // Fills the gap with the last particle instead of shifting the rest. The index stays
            // put so that the moved particle is advanced too; drawing order may change.
            _particles[i] = _particles.back();
            _particles.pop_back();
        }
    }
    rebuildQuads();
    if (!_active && _particles.empty() && _autoRemoveOnFinish && _parent) {
        unscheduleUpdate();
        // Last statement: the parent may hold the only reference.
        removeFromParentAndCleanup(true);
    }
}

void ParticleSystem::emit(float dt) {
    if (!_active) {
        return;
    }
    if (_config.emissionRate > 0) {
        // Seconds between particles. At 50 per second this is 0.02, so a 0.05 second step from
        // zero emits two and carries 0.01 over.
        float rate = 1.0f / _config.emissionRate;
        if (!isFull()) {
            // A long frame emits at most a full set, never a backlog for later frames.
            _emitCounter = std::min(_emitCounter + dt, rate * static_cast<float>(_config.maxParticles + 1));
        }
        while (!isFull() && _emitCounter > rate) {
            addParticle();
            _emitCounter -= rate;
        }
    }
    // Even a system that emits nothing ends with its duration, so auto-remove still removes it.
    _elapsed += dt;
    // The comparison is strict, so a duration of 0 still emits during its first step of positive
    // length, then stops.
    if (_config.duration != ParticleConfig::kDurationInfinity && _config.duration < _elapsed) {
        stopSystem();
    }
}

void ParticleSystem::addParticle() {
    _particles.emplace_back();
    initParticle(_particles.back());
}

// Draws the particle's starting values, then stores changes per second that reach the chosen end
// values when its life runs out.
void ParticleSystem::initParticle(Particle& p) {
    const ParticleConfig& c = _config;
    p.timeToLive = std::max(0.0f, c.life + c.lifeVar * random());
    // Stands in as the divisor when the lifetime is 0. Such a particle is removed by advance in
    // the same update, so its rates are never seen.
    float life = p.timeToLive > 0 ? p.timeToLive : 1.0f;
    p.pos = Vec2(c.sourcePosition.x + c.posVar.x * random(), c.sourcePosition.y + c.posVar.y * random());
    // A FREE particle remembers where the node's origin was in the world at birth, so later moves
    // of the node do not drag it along.
    p.startPos = _positionType == PositionType::FREE ? convertToWorldSpace(Vec2::ZERO) : Vec2::ZERO;

    p.color = varied(c.startColor, c.startColorVar, random(), random(), random(), random());
    Color4F end = varied(c.endColor, c.endColorVar, random(), random(), random(), random());
    // Alpha going from 1 to 0 over a 2 second life changes by -0.5 per second.
    p.deltaColor = {(end.r - p.color.r) / life, (end.g - p.color.g) / life, (end.b - p.color.b) / life,
                    (end.a - p.color.a) / life};

    p.size = std::max(0.0f, c.startSize + c.startSizeVar * random());
    if (c.endSize == ParticleConfig::kStartSizeEqualToEnd) {
        p.deltaSize = 0;
    } else {
        // The end size is clamped to 0 before the subtraction, so a large variance cannot aim the
        // size below zero.
        p.deltaSize = (std::max(0.0f, c.endSize + c.endSizeVar * random()) - p.size) / life;
    }
    p.rotation = c.startSpin + c.startSpinVar * random();
    p.deltaRotation = (c.endSpin + c.endSpinVar * random() - p.rotation) / life;

    float angle = (c.angle + c.angleVar * random()) * RADIANS_PER_DEGREE;
    if (c.mode == ParticleConfig::Mode::GRAVITY) {
        float speed = c.speed + c.speedVar * random();
        p.dir = Vec2(std::cos(angle), std::sin(angle)) * speed;
        p.radialAccel = c.radialAccel + c.radialAccelVar * random();
        p.tangentialAccel = c.tangentialAccel + c.tangentialAccelVar * random();
        if (c.rotationIsDir) {
            // Negated because rebuildQuads negates the rotation again: a particle heading 90
            // degrees up gets -90, which turns its quad counter-clockwise by 90.
            p.rotation = -p.dir.getAngle() * DEGREES_PER_RADIAN;
        }
    } else {
        p.radius = c.startRadius + c.startRadiusVar * random();
        p.deltaRadius = c.endRadius == ParticleConfig::kStartSizeEqualToEnd
                            ? 0
                            : (c.endRadius + c.endRadiusVar * random() - p.radius) / life;
        p.angle = angle;
        // Despite its name, the field holds radians per second, to match p.angle in advance.
        p.degreesPerSecond = (c.rotatePerSecond + c.rotatePerSecondVar * random()) * RADIANS_PER_DEGREE;
    }
}

// Moves one particle by dt and returns false once its life is used up; update then drops it.
bool ParticleSystem::advance(Particle& p, float dt) const {
    p.timeToLive -= dt;
    if (p.timeToLive <= 0) {
        return false;
    }
    if (_config.mode == ParticleConfig::Mode::GRAVITY) {
        // The direction from the node's origin, not from the configured source position.
        Vec2 radial = p.pos.getNormalized();
        // The radial direction turned a quarter counter-clockwise: (1, 0) becomes (0, 1), scaled
        // by the acceleration.
        Vec2 tangential(-radial.y * p.tangentialAccel, radial.x * p.tangentialAccel);
        Vec2 acceleration = radial * p.radialAccel + tangential + _config.gravity;
        // Velocity changes before position, so this step's acceleration already affects the move.
        p.dir += acceleration * dt;
        p.pos += p.dir * dt;
    } else {
        p.angle += p.degreesPerSecond * dt;
        p.radius += p.deltaRadius * dt;
        // Overwrites the position, so the source position and its variance have no effect in
        // radius mode. Angle 0 with radius 10 gives (-10, 0), opposite the angle's usual
        // direction.
        p.pos = Vec2(-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius);
        if (_config.yCoordFlipped) {
            p.pos.y = -p.pos.y;
        }
    }
    // Clamping keeps rounding and long steps from pushing a channel outside the range that
    // rebuildQuads converts to bytes.
    p.color = {clampUnit(p.color.r + p.deltaColor.r * dt), clampUnit(p.color.g + p.deltaColor.g * dt),
               clampUnit(p.color.b + p.deltaColor.b * dt), clampUnit(p.color.a + p.deltaColor.a * dt)};
    p.size = std::max(0.0f, p.size + p.deltaSize * dt);
    p.rotation += p.deltaRotation * dt;
    return true;
}

void ParticleSystem::rebuildQuads() {
    // Cleared before the texture check, so a system without a texture draws no stale quads.
    _batch.clear();
    Texture2D* texture = _batch.getTexture();
    if (!texture) {
        return;
    }
    Mat4 worldToNode;
    if (_positionType == PositionType::FREE) {
        // Computed once per rebuild, since the node's transform is the same for every particle.
        worldToNode = getWorldToNodeTransform();
    }
    Rect source(Vec2::ZERO, texture->getContentSize());
    for (const Particle& p : _particles) {
        Vec2 center = p.pos;
        if (_positionType == PositionType::FREE) {
            // Brings the birth point into the node's present space. If an unscaled, unrotated node
            // moved from x 100 to 130 since the birth, this adds -30 and the particle keeps its
            // place in the world.
            center += worldToNode.transformPoint(p.startPos);
        }
        // Multiplies by the node's displayed channel and drops the fraction: 0.5 of 255 gives 127.
        auto channel = [](float unit, std::uint8_t node) { return static_cast<std::uint8_t>(unit * node); };
        Color3B tint(channel(p.color.r, _displayedColor.r), channel(p.color.g, _displayedColor.g),
                     channel(p.color.b, _displayedColor.b));
        Color4B color = _batch.vertexColor(tint, channel(p.color.a, _displayedOpacity));
        float half = p.size / 2;
        _batch.addQuad(Rect(center.x - half, center.y - half, p.size, p.size), source, color);
        if (p.rotation != 0) {
            V3F_C4B_T2F_Quad& quad = _batch.quads().back();
            // Positive rotation turns clockwise, as for nodes, while the formula below turns
            // counter-clockwise, hence the minus sign.
            float r = -p.rotation * RADIANS_PER_DEGREE;
            float cr = std::cos(r), sr = std::sin(r);
            // Turns the corners about the particle's centre; the texture coordinates stay as they
            // are, so the picture turns with the quad.
            for (V3F_C4B_T2F* vertex : {&quad.bl, &quad.br, &quad.tl, &quad.tr}) {
                float dx = vertex->vertices.x - center.x, dy = vertex->vertices.y - center.y;
                vertex->vertices.x = center.x + dx * cr - dy * sr;
                vertex->vertices.y = center.y + dx * sr + dy * cr;
            }
        }
    }
}

void ParticleSystem::draw(Renderer* renderer, const Mat4& transform, std::uint32_t /*flags*/) {
    _batch.draw(renderer, transform, _globalZOrder, _glProgramState.get());
}

} // namespace engine
