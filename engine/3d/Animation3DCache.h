#pragma once

#include "engine/3d/Animation3D.h"
#include "engine/core/RefPtr.h"

#include <map>
#include <string>

namespace engine {

// The animations already read, by full model path and name; it retains them. Main thread only.
class Animation3DCache {
public:
    static Animation3DCache* getInstance();

    Animation3D* getAnimation(const std::string& key) const;
    void addAnimation(const std::string& key, Animation3D* animation);
    void removeAllAnimations() { _animations.clear(); }

    static std::string keyOf(const std::string& fullPath, const std::string& name) { return fullPath + "#" + name; }

private:
    Animation3DCache() = default;

    std::map<std::string, RefPtr<Animation3D>> _animations;
};

} // namespace engine
