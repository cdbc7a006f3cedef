/*
 * Makes a surfaceless GL context for tests and takes it down again with the engine state built on
 * it. The environment must be set before the context is created, and the context must outlive the
 * singletons destroyed here.
 */
#include "tests/support/HeadlessGL.h"

#include "engine/core/AutoreleasePool.h"
#include "engine/render/GLProgramCache.h"
#include "engine/render/GLProgramStateCache.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scheduler/Scheduler.h"

#include <cstdlib>

namespace engine::test {

std::unique_ptr<HeadlessGLContext> HeadlessGL::create(int width, int height) {
    // The software renderer's own worker threads are not what the thread tests are about.
    setenv("LP_NUM_THREADS", "0", 0);
    // The last argument 0 keeps a value that the caller's environment already has.
    setenv("EGL_PLATFORM", "surfaceless", 0);
    return HeadlessGLContext::create(width, height);
}

void HeadlessGL::destroy(std::unique_ptr<HeadlessGLContext>& context) {
    AutoreleasePool::current().drain();
    TextureCache::destroyInstance();
    SpriteFrameCache::destroyInstance();
    GLProgramStateCache::destroyInstance();
    GLProgramCache::destroyInstance();
    Renderer::destroyInstance();
    Scheduler::getInstance()->reset();
    // Drains again for whatever the steps above left in the pool, while the context still exists.
    AutoreleasePool::current().drain();
    context.reset();
}

} // namespace engine::test
