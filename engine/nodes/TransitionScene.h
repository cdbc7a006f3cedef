#pragma once

#include "engine/core/RefPtr.h"
#include "engine/nodes/Scene.h"

#include <cstdint>

namespace engine {

// A scene that stands in for two while it runs: the scene going out and the scene coming in.
// The director drives it: begin() at the start of the change, end() at the first frame after
// isFinished(). Neither scene is a child; the transition draws the one its progress shows.
class TransitionScene : public Scene {
public:
    static TransitionScene* create(float duration, Scene* inScene);
    bool initWithDuration(float duration, Scene* inScene);

    Scene* getInScene() const { return _inScene.get(); }
    Scene* getOutScene() const { return _outScene.get(); }
    float getDuration() const { return _duration; }
    bool isFinished() const { return _finished; }

    // The old scene's exit-transition-started, the new scene's enter, then this one's own enter.
    void begin(Scene* outScene);
    // The old scene's exit and cleanup, then this one's; answers the new scene, which is still to
    // get its entrance-finished step (once it is the running scene).
    Scene* end();

    void onEnter() override;
    void update(float dt) override;
    using Node::visit;
    void visit(Renderer* renderer, const Mat4& parentTransform, std::uint32_t parentFlags) override;

protected:
    TransitionScene() = default;
    // Progress 0..1 of the time passed; the last call has 1.
    virtual void onProgress(float progress);

    RefPtr<Scene> _inScene;
    RefPtr<Scene> _outScene;
    float _duration = 0;
    std::int64_t _elapsedMicros = 0;
    bool _finished = false;
    // Which scene is drawn under the transition's own children.
    bool _showInScene = false;
};

} // namespace engine
