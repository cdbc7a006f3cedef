#pragma once

#include "engine/render/RenderCommand.h"

#include <functional>

namespace engine {

// A function the renderer calls in its place in the order, after drawing every batched quad before
// it. The function may call GL: it finds no array or element buffer bound and texture unit 0
// active, and the renderer trusts none of its own cached GL state afterwards.
class CustomCommand : public RenderCommand {
public:
    CustomCommand() : RenderCommand(Type::CUSTOM) {}

    void init(float globalZOrder) { _globalZOrder = globalZOrder; }
    void init(float globalZOrder, std::function<void()> function) {
        _globalZOrder = globalZOrder;
        func = std::move(function);
    }

    std::function<void()> func;
};

} // namespace engine
