#pragma once

namespace engine {

// Something to draw, queued by a visit and run by the renderer in global-z order. The renderer copies
// what it needs when the command is added, so a command object can be re-initialised and added again
// at once (a node's member command, once per frame).
class RenderCommand {
public:
    enum class Type { QUAD, CUSTOM, GROUP };

    virtual ~RenderCommand() = default;
    Type getType() const { return _type; }
    float getGlobalZOrder() const { return _globalZOrder; }

protected:
    explicit RenderCommand(Type type) : _type(type) {}
    RenderCommand(const RenderCommand&) = default;
    RenderCommand& operator=(const RenderCommand&) = default;

    Type _type;
    float _globalZOrder = 0;
};

} // namespace engine
