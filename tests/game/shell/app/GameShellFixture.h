#pragma once

#include "tests/support/DirectorFixture.h"

#include "engine/app/Director.h"
#include "engine/core/Vec2.h"
#include "engine/nodes/Scene.h"
#include "game/shell/GameApplication.h"

#include <functional>
#include <memory>
#include <string>

namespace engine {
class Node;
}

// The game launched in the test's process on the generated asset pack, with the Java test double
// recording every bridge call. Frame 384 x 682 (not wide, half the design size) unless a test configures another.
class GameShellFixture : public engine::test::DirectorFixture {
protected:
    GameShellFixture();

    void SetUp() override;
    void TearDown() override;

    // A fresh game for the next case of a table.
    void restart() {
        TearDown();
        SetUp();
    }
    // Launches the application (the splash runs from the next frame).
    void launch();
    // Launches and waits until the home page is running.
    void launchToHomePage();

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
    void tapNode(engine::Node* node);

    // The Java side's record of the calls so far, one a line; cleared by clearCalls.
    static std::string calls();
    static void clearCalls();
    static int countCalls(const std::string& call);
    // A message the Java side sends by itself.
    static void queueJavaAnswer(int result, const char* data, int action);
    static void scriptJavaString(int action, const char* answer);

    std::unique_ptr<GameApplication> application;
};
