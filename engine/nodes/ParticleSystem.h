#pragma once

#include "engine/core/RefPtr.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/ParticleConfig.h"
#include "engine/nodes/QuadBatch.h"

#include <random>
#include <string>
#include <vector>

namespace engine {

// Particles from an engine particle plist, in gravity or radius mode, each drawn as a textured quad.
// The system emits while active; a finite duration stops it, after which the living particles fade
// out and, with auto-remove on, the system removes itself from its parent once the last is gone.
class ParticleSystem : public Node {
public:
    // FREE: particles stay where they were emitted when the system moves; GROUPED: they move with it.
    enum class PositionType { FREE, GROUPED };

    // Null (and a log line) when the plist is missing, is no particle description, or no texture can
    // be had from it.
    static ParticleSystem* create(const std::string& plistFile);
    bool initWithFile(const std::string& plistFile);
    // directory: where a texture file named by the map is looked up ("" or ending with "/").
    bool initWithDictionary(const ValueMap& dictionary, const std::string& directory);

    void stopSystem();
    // Starts emitting again from the beginning, without the particles alive now.
    void resetSystem();
    bool isActive() const { return _active; }
    std::size_t getParticleCount() const { return _particles.size(); }
    int getTotalParticles() const { return _config.maxParticles; }
    bool isFull() const { return static_cast<int>(_particles.size()) >= _config.maxParticles; }
    void setAutoRemoveOnFinish(bool autoRemove) { _autoRemoveOnFinish = autoRemove; }
    bool isAutoRemoveOnFinish() const { return _autoRemoveOnFinish; }
    // Seconds; ParticleConfig::kDurationInfinity (-1) emits forever.
    void setDuration(float duration);
    float getDuration() const { return _config.duration; }
    void setPositionType(PositionType type) { _positionType = type; }
    PositionType getPositionType() const { return _positionType; }
    const ParticleConfig& getConfig() const { return _config; }

    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return _batch.getTexture(); }
    void setBlendFunc(const BlendFunc& blend) { _batch.setBlendFunc(blend); }
    const BlendFunc& getBlendFunc() const { return _batch.getBlendFunc(); }

    // Emitting runs while the system is on the stage, also after it was removed and added again.
    void onEnter() override;
    void update(float dt) override;
    void draw(Renderer* renderer, const Mat4& transform, std::uint32_t flags) override;

protected:
    ParticleSystem() = default;

private:
    struct Particle {
        Vec2 pos;      // node space, from the emitter
        Vec2 startPos; // the emitter's world position at birth (FREE)
        Color4F color, deltaColor;
        float size = 0, deltaSize = 0;
        float rotation = 0, deltaRotation = 0;
        float timeToLive = 0;
        Vec2 dir; // gravity mode
        float radialAccel = 0, tangentialAccel = 0;
        float angle = 0, degreesPerSecond = 0, radius = 0, deltaRadius = 0; // radius mode
    };

    bool loadTexture(const std::string& key);
    float random(); // -1 .. 1
    void emit(float dt);
    void addParticle();
    void initParticle(Particle& particle);
    // False when the particle has died.
    bool advance(Particle& particle, float dt) const;
    void rebuildQuads();

    ParticleConfig _config;
    std::vector<Particle> _particles;
    bool _active = true;
    bool _autoRemoveOnFinish = false;
    float _elapsed = 0;
    float _emitCounter = 0;
    PositionType _positionType = PositionType::FREE;
    std::minstd_rand _random;
    QuadBatch _batch;
};

} // namespace engine
