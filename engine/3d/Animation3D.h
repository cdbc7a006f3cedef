#pragma once

#include "engine/core/Ref.h"

#include <string>

namespace engine {

// A named animation of a model file and its length. The meshes are not skinned, so an animation is
// its time range only. Answered through Animation3DCache; main thread only.
class Animation3D : public Ref {
public:
    // The named animation of the model file (the file's first one for an empty name), read once and
    // then answered from the cache; null, with a log line, when the file or the name is missing.
    static Animation3D* create(const std::string& file, const std::string& name = "");

    const std::string& getName() const { return _name; }
    float getDuration() const { return _duration; }

private:
    Animation3D(std::string name, float duration) : _name(std::move(name)), _duration(duration) {}

    std::string _name;
    float _duration;
};

} // namespace engine
