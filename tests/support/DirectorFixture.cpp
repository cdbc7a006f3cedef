/*
 * Gives engine tests a Director they can step by hand, with a virtual clock, temporary resource
 * and data folders and a view with or without a GL context. SetUp puts these in place, and
 * TearDown clears the singletons the tests share, so state does not carry over. In between, a test
 * runs a scene, steps frames and sends touches in design coordinates, which are converted, queued
 * at the view and dispatched at once. Log lines are collected from SetUp to TearDown for
 * logContains to search.
 */
#include "tests/support/DirectorFixture.h"

#include "engine/3d/Animation3DCache.h"
#include "engine/actions/ActionManager.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/nodes/Scene.h"
#include "engine/render/HeadlessGLContext.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scheduler/Scheduler.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/UserDefault.h"

#include <cmath>
#include <cstdlib>
#include <fstream>

namespace engine::test {

namespace {

// One GL context for the whole test binary: creating one per test would cost more than most tests.
// Never destroyed, so no EGL call runs during static destruction.
std::shared_ptr<GLContext> sharedContext(const Size& frameSize) {
    static auto* context = new std::shared_ptr<GLContext>();
    // Set on the first attempt whatever the result, so where no context can be made, later calls
    // return null at once instead of trying again. An existing context is resized when a test asks
    // for another frame size.
    static bool tried = false;
    int width = static_cast<int>(frameSize.width), height = static_cast<int>(frameSize.height);
    if (!tried) {
        tried = true;
        *context = HeadlessGLContext::create(width, height);
    } else if (*context && ((*context)->getWidth() != width || (*context)->getHeight() != height)) {
        (*context)->setSize(width, height);
    }
    if (*context) {
        (*context)->makeCurrent();
    }
    return *context;
}

std::filesystem::path makeTemporaryFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "director-fixture-XXXXXX").string();
    // ASSERT macros work only in functions that return void, so the failure is recorded and the
    // function still returns a path.
    if (!mkdtemp(pattern.data())) {
        ADD_FAILURE() << "cannot make a temporary folder";
    }
    return pattern;
}

} // namespace

void DirectorFixture::SetUp() {
    // The sink holds a pointer to this fixture, so TearDown has to remove it before the object is
    // destroyed.
    Log::setSink([this](const std::string& tag, const std::string& text) { _logLines.push_back(tag + ": " + text); });
    Clock::useVirtual(true);
    // The same start of 1000 s for each test keeps the times it sees independent of the real clock
    // and of earlier tests.
    Clock::setVirtualMicros(1000 * Clock::kMicrosPerSecond);

    _rootDir = makeTemporaryFolder();
    _resourceDir = _rootDir / "resources";
    _dataDir = _rootDir / "data";
    std::filesystem::create_directories(_resourceDir);
    std::filesystem::create_directories(_dataDir);
    FileUtils* files = FileUtils::getInstance();
    files->reset();
    files->setSearchPaths({_resourceDir.string() + "/"});
    files->setWritablePath(_dataDir.string() + "/");
    // Comes after the writable path is set, so the reload happens with this test's own data folder
    // in place.
    UserDefault::getInstance()->reload();

    std::shared_ptr<GLContext> context;
    // Without GL the context stays null and the view is created with the frame size alone.
    if (_settings.withGL) {
        context = sharedContext(_settings.frameSize);
    }
    GLView* glView = GLView::create(context, _settings.frameSize);
    director()->setOpenGLView(glView);
    // With UNKNOWN the design resolution is not set here and is left to the test.
    if (_settings.policy != ResolutionPolicy::UNKNOWN) {
        glView->setDesignResolutionSize(_settings.designSize.width, _settings.designSize.height, _settings.policy);
    }
}

void DirectorFixture::TearDown() {
    Director::getInstance()->reset();
    AutoreleasePool::current().drain();
    // Whatever a test left running must not reach into the next one.
    ActionManager::getInstance()->reset();
    Scheduler::getInstance()->reset();
    EventDispatcher::getInstance()->reset();
    SpriteFrameCache::destroyInstance();
    Animation3DCache::getInstance()->removeAllAnimations();
    TextureCache::destroyInstance();
    Renderer::destroyInstance();
    // The second drain deals with objects that reached the pool after the first one, during the
    // resets above.
    AutoreleasePool::current().drain();
    FileUtils::getInstance()->reset();
    // The overload with an error code does not throw, so a folder that cannot be deleted does not
    // break the rest of the teardown.
    std::error_code ignored;
    std::filesystem::remove_all(_rootDir, ignored);
    // Removed last, so lines logged during the teardown still reach the fixture.
    Log::setSink(nullptr);
}

// Creates the folders in between, so a path such as "a/b.txt" needs no preparation. An existing
// file is overwritten.
void DirectorFixture::writeResource(const std::string& relativePath, const std::string& contents) const {
    std::filesystem::path path = _resourceDir / relativePath;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << contents;
}

void DirectorFixture::step(int frames) {
    for (int i = 0; i < frames; ++i) {
        director()->mainLoopFixedStep();
    }
}

// Rounds to the nearest whole frame: with an interval of 1/60 s, 0.5 s is 30 frames and 0.02 s is
// 1. Less than half an interval runs no frame at all.
void DirectorFixture::advance(double seconds) {
    step(static_cast<int>(std::lround(seconds / director()->getAnimationInterval())));
}

// Null stands for a new empty scene. One frame is run before returning, so the test goes on with a
// scene that has already been through the main loop.
Scene* DirectorFixture::runScene(Scene* scene) {
    if (!scene) {
        scene = Scene::create();
    }
    director()->runWithScene(scene);
    step(1);
    return scene;
}

// Design y grows upwards and view y downwards, so y is measured from the lower edge of the
// viewport. With a scale of 0.5 and a viewport at (0, 0) that is 682 high, the point (100, 200)
// becomes (50, 582).
Vec2 DirectorFixture::designToView(const Vec2& point) const {
    const Rect& area = view()->getViewPortRect();
    return {point.x * view()->getScaleX() + area.origin.x,
            area.origin.y + area.size.height - point.y * view()->getScaleY()};
}

// Only queues the touch; the callers dispatch it, so its listeners have run by the time they
// return.
void DirectorFixture::queueTouch(EventTouch::EventCode code, int id, const Vec2& point) {
    Vec2 inView = designToView(point);
    view()->queueTouches(code, {{id, inView.x, inView.y}});
}

void DirectorFixture::touchBegan(int id, const Vec2& point) {
    queueTouch(EventTouch::EventCode::BEGAN, id, point);
    view()->dispatchQueuedInput();
}

void DirectorFixture::touchMoved(int id, const Vec2& point) {
    queueTouch(EventTouch::EventCode::MOVED, id, point);
    view()->dispatchQueuedInput();
}

void DirectorFixture::touchEnded(int id, const Vec2& point) {
    queueTouch(EventTouch::EventCode::ENDED, id, point);
    view()->dispatchQueuedInput();
}

void DirectorFixture::touchCancelled(int id, const Vec2& point) {
    queueTouch(EventTouch::EventCode::CANCELLED, id, point);
    view()->dispatchQueuedInput();
}

// No frame runs between the press and the release, so nothing scheduled gets a turn while the
// finger is down.
void DirectorFixture::tap(int id, const Vec2& point) {
    touchBegan(id, point);
    touchEnded(id, point);
}

// The press and the release wait in the queue together and go out in one dispatch.
void DirectorFixture::pressKey(EventKeyboard::KeyCode code) {
    view()->queueKey(code, true);
    view()->queueKey(code, false);
    view()->dispatchQueuedInput();
}

// A collected line reads "tag: text", so the fragment may include the tag, as in "test: back
// pressed".
bool DirectorFixture::logContains(const std::string& fragment) const {
    for (const std::string& line : _logLines) {
        if (line.find(fragment) != std::string::npos) {
            return true;
        }
    }
    return false;
}

} // namespace engine::test
