#pragma once

#include "engine/render/HeadlessGLContext.h"

#include <memory>

namespace engine::test {

// The GL context of tests that draw without a director: one made for a suite or a whole binary (making
// one per test would cost more than most tests), and at its end the engine's caches that hold GL
// objects released before the context goes.
class HeadlessGL {
public:
    // A current context on Mesa's surfaceless platform, its renderer on the calling thread only; null
    // when EGL cannot give one.
    static std::unique_ptr<HeadlessGLContext> create(int width, int height);
    // Destroys the texture, sprite frame and program caches, the renderer and what the scheduler and
    // the autorelease pool still hold, then the context.
    static void destroy(std::unique_ptr<HeadlessGLContext>& context);
};

} // namespace engine::test
