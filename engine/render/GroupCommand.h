#pragma once

#include "engine/render/RenderCommand.h"

namespace engine {

// Runs a render queue of its own (see Renderer::createRenderQueue) as one unit in its place: the
// queue's commands are ordered among themselves, not with the commands around the group.
class GroupCommand : public RenderCommand {
public:
    GroupCommand() : RenderCommand(Type::GROUP) {}

    void init(float globalZOrder, int renderQueueId) {
        _globalZOrder = globalZOrder;
        _renderQueueId = renderQueueId;
    }
    int getRenderQueueId() const { return _renderQueueId; }

private:
    int _renderQueueId = 0;
};

} // namespace engine
