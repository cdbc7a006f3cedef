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

protected:
    Scene() = default;
};

} // namespace engine
