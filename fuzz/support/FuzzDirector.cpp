/*
 * Builds one headless engine for the process and plays nodes in it for a fixed number of frames.
 * prepare() has to come before play(), which relies on the running scene set up there.
 */
#include "fuzz/support/FuzzDirector.h"

#include "engine/app/Director.h"
#include "engine/app/GLView.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/core/Clock.h"
#include "engine/nodes/Scene.h"
#include "engine/render/HeadlessGLContext.h"
#include "fuzz/support/FuzzFiles.h"

#include <memory>

namespace fuzz {

namespace {

constexpr float kFrameWidth = 768;
constexpr float kFrameHeight = 1363;

} // namespace

void FuzzDirector::prepare() {
    static bool prepared = false;
    if (prepared) {
        return;
    }
    prepared = true;
    FuzzFiles::prepare();
    // Switched before the director is first asked for here, so its frames start on virtual time.
    engine::Clock::useVirtual(true);
    std::shared_ptr<engine::GLContext> context =
        engine::HeadlessGLContext::create(static_cast<int>(kFrameWidth), static_cast<int>(kFrameHeight));
    // Without a context the setup still goes on, and the view is made with a null one.
    if (context) {
        context->makeCurrent();
    }
    engine::Director* director = engine::Director::getInstance();
    director->setOpenGLView(engine::GLView::create(context, {kFrameWidth, kFrameHeight}));
    director->runWithScene(engine::Scene::create());
    director->mainLoopFixedStep();
}

void FuzzDirector::play(engine::Node* node, int frames) {
    engine::Director* director = engine::Director::getInstance();
    // A null node is allowed: the frames still run and the pool is still drained.
    if (node) {
        director->getRunningScene()->addChild(node);
    }
    for (int i = 0; i < frames; ++i) {
        director->mainLoopFixedStep();
    }
    if (node) {
        node->removeFromParentAndCleanup(true);
    }
    engine::AutoreleasePool::current().drain();
}

} // namespace fuzz
