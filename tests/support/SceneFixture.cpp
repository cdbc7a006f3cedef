/*
 * Drives the game in the test's process: SetUp clears the shared state and builds the application,
 * the helpers step the virtual clock and send touches, and TearDown undoes it. Navigation is a
 * chain of waits, from home page to map to scene, each polling the running scene between frames.
 * Progress goes through the stored settings, so it has to be seeded before launch. A scripted run
 * starts the game as a separate process on the same data folder, which is why settings are flushed
 * first.
 */
#include "tests/support/SceneFixture.h"

#include "tests/support/JavaTestDouble.h"

#include "engine/app/JniBridge.h"
#include "engine/nodes/TransitionScene.h"
#include "engine/render/GLContext.h"
#include "engine/render/Image.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/UserDefault.h"
#include "framework/layout/RKLayerJson.h"
#include "framework/layout/RKLayerJsonPreload.h"
#include "framework/layout/RKSkeletonDataCache.h"
#include "framework/nodes/KVToolbar.h"
#include "framework/nodes/RKSprite.h"
#include "framework/platform/RKUtils.h"
#include "game/shell/Loading.h"
#include "game/shell/P000.h"
#include "game/shell/P010.h"
#include "game/shell/ProgressKeys.h"
#include "host/SceneQuery.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include <sys/wait.h>

namespace java_double = engine::test::java_double;

namespace {

// Initialised at namespace scope so that the environment is registered before googletest starts
// running tests, which is when it calls the environment's SetUp.
const auto* const jvmEnvironment = java_double::addEnvironment(&Java_rk_utils_RKUtils_cppcallback);

// The map's icons take a tap once the curtain has opened and they have had their hint.
constexpr double kMapSettleSeconds = P010::CURTAIN_WAIT + 0.5;

} // namespace

// A default only: configure() called later, but before SetUp, replaces it, and restart() keeps
// whatever was set last.
SceneFixture::SceneFixture() { configure({{384, 682}, {384, 682}, engine::ResolutionPolicy::UNKNOWN, true}); }

// The base goes first, since the search path and the answer pump need its fresh folders and
// director. The application comes last, so it is built on state that has already been reset.
void SceneFixture::SetUp() {
    DirectorFixture::SetUp();
    engine::FileUtils::getInstance()->addSearchPath(std::string(ASSET_PACK_DIR) + "/");
    RKUtils::reset();
    Loading::resetState();
    KVToolbar::resetKeyState();
    java_double::reset();
    director()->setJavaAnswerPump(&engine::JniBridge::drainAnswers);
    application = std::make_unique<GameApplication>();
}

// The director is reset while the application still exists, and the base teardown runs last
// because the steps before it still use the director.
void SceneFixture::TearDown() {
    Common::sound.clearAll();
    RKLayerJsonPreload::destroyInstance();
    director()->reset();
    RKSkeletonDataCache::getInstance()->removeAllSkeletonData();
    application.reset();
    RKUtils::reset();
    DirectorFixture::TearDown();
}

// ---- starting

void SceneFixture::seedProgress(int sceneNo, int lightSceneCount) {
    engine::UserDefault* store = engine::UserDefault::getInstance();
    store->setIntegerForKey(ProgressKeys::SCENE_NO, sceneNo);
    store->setIntegerForKey(ProgressKeys::LIGHT_SCENE_COUNT, lightSceneCount);
    // Written out at once, so that the values are also on disk for a game started as another
    // process.
    store->flush();
}

void SceneFixture::launch() { ASSERT_TRUE(application->launch()); }

void SceneFixture::launchToHomePage() {
    launch();
    // A failed assertion only returns from this function. A caller such as enterSceneFromMap
    // carries on, and enterMap then reports the missing page by returning null.
    ASSERT_NE(waitFor<P000>(5), nullptr);
}

PBase* SceneFixture::enterMap() {
    P000* home = waitFor<P000>(5);
    if (!home || !home->getSceneJson()) {
        ADD_FAILURE() << "the home page is not running";
        return nullptr;
    }
    tapNode(home->getSceneJson()->getSubNode("play"));
    // While a transition runs, the running scene is the transition itself, so both conditions are
    // needed to know that the entrance is over.
    if (!runUntil([this] { return running<P010>() && !isTransitionRunning(); })) {
        ADD_FAILURE() << "the map never came";
        return nullptr;
    }
    advance(kMapSettleSeconds);
    // Looked up again after the wait instead of keeping an earlier pointer, so the result is null
    // if the map is no longer running.
    return running<P010>();
}

PBase* SceneFixture::enterSceneFromMap(GameNumber scene) {
    launchToHomePage();
    auto* map = dynamic_cast<P010*>(enterMap());
    if (!map) {
        return nullptr;
    }
    tapNode(map->getSceneIcon(scene));
    auto entered = [this, scene] {
        PBase* base = running<PBase>();
        // The scene number tells the wanted scene from the map, which is a PBase too and is still
        // running when the wait begins.
        return base && base->getGameNumber() == scene && !isTransitionRunning();
    };
    if (!runUntil(entered)) {
        ADD_FAILURE() << "scene " << scene << " never came from the map";
        return nullptr;
    }
    return running<PBase>();
}

// ---- the clock

bool SceneFixture::runUntil(const std::function<bool()>& condition, double maxSeconds) {
    // Seconds become whole frames, rounded down: the default 20 gives 1200. The condition is
    // tested before each step and once more after the last, so a limit of 0 still tests it once
    // without stepping.
    const int frames = static_cast<int>(maxSeconds * 60);
    for (int i = 0; i < frames; ++i) {
        if (condition()) {
            return true;
        }
        step();
    }
    return condition();
}

bool SceneFixture::isTransitionRunning() const {
    return dynamic_cast<engine::TransitionScene*>(director()->getRunningScene()) != nullptr;
}

// ---- finding and touching

engine::Node* SceneFixture::findNode(const std::string& name) const {
    return host::SceneQuery::findFrontMost(director()->getRunningScene(), name);
}

engine::Vec2 SceneFixture::centreOf(const engine::Node* node) { return host::SceneQuery::centreOf(node); }

void SceneFixture::tapNode(engine::Node* node) {
    ASSERT_NE(node, nullptr);
    tap(1, centreOf(node));
}

void SceneFixture::tapNode(const std::string& name) {
    engine::Node* node = findNode(name);
    ASSERT_NE(node, nullptr) << "no visible running node " << name;
    tapNode(node);
}

// Spreads the moves evenly over the legs between points, whatever their lengths, so a short leg is
// dragged more slowly. With three points and 0.1 s there are 6 frames and 2 legs: frame 3 gives
// along = 1, the start of leg 1 and so the middle point; frame 6 gives along = 2.
void SceneFixture::dragAlong(const std::vector<engine::Vec2>& points, double seconds, int id) {
    ASSERT_FALSE(points.empty());
    touchBegan(id, points.front());
    const int frames = std::max(1, static_cast<int>(std::lround(seconds * 60)));
    const int legs = static_cast<int>(points.size()) - 1;
    // A single point has no legs, so the loop is skipped and the touch is a press held for one
    // frame.
    for (int frame = 1; frame <= frames && legs > 0; ++frame) {
        step();
        const double along = static_cast<double>(frame) / frames * legs;
        // The cap matters on the last frame, where along equals legs: the leg stays the last one
        // and t becomes 1, which lands exactly on the final point.
        const int leg = std::min(legs - 1, static_cast<int>(along));
        const float t = static_cast<float>(along - leg);
        touchMoved(id, points[leg] + (points[leg + 1] - points[leg]) * t);
    }
    step();
    touchEnded(id, points.back());
}

void SceneFixture::dragNode(engine::Node* node, const engine::Vec2& to, double seconds) {
    ASSERT_NE(node, nullptr);
    dragAlong({centreOf(node), to}, seconds);
}

void SceneFixture::dragNodeTo(engine::Node* node, engine::Node* target, double seconds) {
    ASSERT_NE(target, nullptr);
    dragNode(node, centreOf(target), seconds);
}

// ---- what the game kept

int SceneFixture::storedInt(const char* key, int fallback) {
    return engine::UserDefault::getInstance()->getIntegerForKey(key, fallback);
}

bool SceneFixture::storedBool(const char* key, bool fallback) {
    return engine::UserDefault::getInstance()->getBoolForKey(key, fallback);
}

std::string SceneFixture::storedString(const char* key) { return engine::UserDefault::getInstance()->getStringForKey(key); }

bool SceneFixture::saveScreenshot(const std::string& path) const {
    // Each missing link, view, context or image, passes null on, and the result is then false.
    engine::GLContext* context = view() ? view()->getContext() : nullptr;
    engine::Image* image = context ? context->readPixels() : nullptr;
    return image && image->saveToFile(path);
}

// ---- the Java side

std::string SceneFixture::calls() { return java_double::recordedCalls(); }

void SceneFixture::clearCalls() { java_double::reset(); }

int SceneFixture::countCalls(const std::string& call) {
    const std::string all = calls();
    int count = 0;
    // Counts text matches, not whole lines, so a fragment matches every call that contains it.
    // Searching on from at + 1 also counts overlapping matches.
    for (std::size_t at = all.find(call); at != std::string::npos; at = all.find(call, at + 1)) {
        ++count;
    }
    return count;
}

void SceneFixture::queueJavaAnswer(int result, const char* data, int action) {
    java_double::queueAnswer(result, data, action);
}

void SceneFixture::scriptJavaString(int action, const char* answer) { java_double::scriptString(action, answer); }

// ---- the `game` program

std::string SceneFixture::screenshotsDir() const { return (dataDir().parent_path() / "shots").string(); }

SceneFixture::ScriptOutcome SceneFixture::runGameScript(const std::string& scriptFile, const std::string& extraArguments) {
    return runGame("--script '" + scriptFile + "' " + extraArguments);
}

SceneFixture::ScriptOutcome SceneFixture::runGame(const std::string& arguments) {
    engine::UserDefault::getInstance()->flush();
    // The paths are in single quotes for the shell, while the arguments are passed as they are, so
    // callers quote their own. The final redirection puts standard error into the same pipe.
    const std::string command = "'" GAME_EXECUTABLE "' --headless --assets '" ASSET_PACK_DIR "' --data '" +
                                dataDir().string() + "' --screenshots '" + screenshotsDir() + "' " + arguments + " 2>&1";
    ScriptOutcome outcome;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        return outcome;
    }
    std::array<char, 4096> buffer{};
    // Reads to the end before closing, so the game cannot stall on a full pipe.
    for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) {
        outcome.output.append(buffer.data(), n);
    }
    const int raw = pclose(pipe);
    // An exit code of 3 gives status 3; -1 means that the process did not exit normally or that
    // the pipe never opened.
    outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return outcome;
}
