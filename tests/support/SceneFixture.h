#pragma once

#include "tests/support/DirectorFixture.h"

#include "engine/core/Vec2.h"
#include "engine/nodes/Scene.h"
#include "game/shell/Common.h"
#include "game/shell/GameApplication.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Node;
}

class PBase;

// The real game launched in the test's process on the generated asset pack, with the Java test double
// recording every bridge call, played as a player would: progress seeded before launch, scenes
// entered from the map by their icons, nodes found by name and touched, the virtual clock stepped.
// Frame 384 x 682 (half the design size, not wide) unless a test configures another; points are
// design units. The binary links the scenes it plays (game_all, or the shell and its own).
class SceneFixture : public engine::test::DirectorFixture {
protected:
    SceneFixture();

    void SetUp() override;
    void TearDown() override;

    // A fresh game for the next case of a table.
    void restart() {
        TearDown();
        SetUp();
    }

    // ---- starting
    // The stored progress the map reads ("getSceneNo", "lightSceneCount"), written before launch.
    void seedProgress(int sceneNo, int lightSceneCount);
    // Launches the application (the splash runs from the next frame).
    void launch();
    // Launches and waits until the home page is running.
    void launchToHomePage();
    // From the home page's play button to the map, its entrance over; null when it never came.
    PBase* enterMap();
    // Launches, goes to the map and taps the scene's icon as a player does; the scene once its entrance
    // is over, or null. Seed progress that lights the icon first.
    PBase* enterSceneFromMap(GameNumber scene);

    // ---- the clock
    // Frames until the condition holds; false when maxSeconds passed first.
    bool runUntil(const std::function<bool()>& condition, double maxSeconds = 20);
    // The running scene's first child of type T, or null (also while a transition runs).
    template <typename T>
    T* running() const {
        engine::Scene* scene = director()->getRunningScene();
        if (!scene) {
            return nullptr;
        }
        for (engine::Node* child : scene->getChildren()) {
            if (auto* found = dynamic_cast<T*>(child)) {
                return found;
            }
        }
        return nullptr;
    }
    template <typename T>
    T* waitFor(double maxSeconds = 20) {
        runUntil([this] { return running<T>() != nullptr; }, maxSeconds);
        return running<T>();
    }
    bool isTransitionRunning() const;

    // ---- finding and touching, as a player does
    // The front-most node of that name that is running and visible, in the running scene, or null.
    engine::Node* findNode(const std::string& name) const;
    // The centre of the node's content, in design units.
    static engine::Vec2 centreOf(const engine::Node* node);
    // Down and up at the node's centre in one frame's input (fails the test for a null node).
    void tapNode(engine::Node* node);
    void tapNode(const std::string& name);
    // Down at the first point, moves along the rest one frame apart spread over `seconds`, up at the
    // last point; the clock runs meanwhile.
    void dragAlong(const std::vector<engine::Vec2>& points, double seconds, int id = 1);
    // From the node's centre to the point, or to the other node's centre.
    void dragNode(engine::Node* node, const engine::Vec2& to, double seconds);
    void dragNodeTo(engine::Node* node, engine::Node* target, double seconds);

    // ---- what the game kept
    static int storedInt(const char* key, int fallback = -99);
    static bool storedBool(const char* key, bool fallback = false);
    static std::string storedString(const char* key);
    // The last drawn frame as a PNG file; false when nothing is drawn or the file cannot be written.
    bool saveScreenshot(const std::string& path) const;

    // ---- the Java side
    // Its record of the calls so far, one a line; cleared by clearCalls (which also drops its script).
    static std::string calls();
    static void clearCalls();
    static int countCalls(const std::string& call);
    // A message the Java side sends by itself.
    static void queueJavaAnswer(int result, const char* data, int action);
    static void scriptJavaString(int action, const char* answer);

    // ---- the `game` program on the same data folder, for scripted runs
    struct ScriptOutcome {
        int status = -1;
        std::string output;
    };
    // Runs `game --headless --script FILE` on this test's data folder (the stored settings written so
    // far, progress included), screenshots into screenshotsDir(); its standard output and error.
    ScriptOutcome runGameScript(const std::string& scriptFile, const std::string& extraArguments = "");
    // The same with any arguments after the asset, data and screenshot folders.
    ScriptOutcome runGame(const std::string& arguments);
    std::string screenshotsDir() const;

    std::unique_ptr<GameApplication> application;
};
