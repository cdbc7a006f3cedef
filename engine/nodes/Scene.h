#pragma once

#include "engine/nodes/Node.h"

namespace engine {

// The root of what the director runs. Its size is the stage size: the director's window size.
class Scene : public Node {
public:
    static Scene* create();
    bool init() override;

    // The window size in design units; the director keeps it current. Scenes and layers take it as
    // their content size when they are initialised.
    static void setStageSize(const Size& size);
    static const Size& getStageSize();
    // The 2D projection over a stage of that size: origin bottom left, one unit a design unit, depth
    // from -PROJECTION_DEPTH (far) to PROJECTION_DEPTH (near).
    static constexpr float PROJECTION_DEPTH = 1024.0f;
    static Mat4 projection2D(const Size& size);

protected:
    Scene() = default;
};

} // namespace engine
