#pragma once

#include "engine/core/RefPtr.h"
#include "engine/nodes/Layer.h"

#include <cstdint>

namespace engine {
class Scene;
}

// The first scene: an empty layer that stays at least SHOW_MS after its creation while the home page
// is built (one frame after the splash's entrance), then gives way to it without a transition and tells
// the Java side (action 14).
class Splash : public engine::Layer {
public:
    static constexpr std::int64_t SHOW_MS = 3000;
    static constexpr int SPLASH_DONE_ACTION = 14;

    static engine::Scene* createScene();
    static Splash* create();
    bool init() override;

    void onEnterTransitionDidFinish() override;
    void onCreateNextScene(float elapsed);
    void onGotoNextScene(float elapsed);

protected:
    Splash() = default;

private:
    std::int64_t _createdAt = 0;
    engine::RefPtr<engine::Scene> _nextScene;
};
