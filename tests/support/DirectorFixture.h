#pragma once

#include "engine/app/Director.h"
#include "engine/app/GLView.h"
#include "engine/core/Size.h"
#include "engine/core/Vec2.h"
#include "engine/events/EventKeyboard.h"
#include "engine/events/EventTouch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace engine {
class Scene;
}

namespace engine::test {

// A director on the virtual clock with a GL view of a chosen frame size and design resolution, a
// fresh data folder and resource root, and the log captured. Everything is torn down after each
// test. Subclasses change the settings in their constructor (or call configure() before SetUp).
class DirectorFixture : public ::testing::Test {
protected:
    struct Settings {
        Size frameSize{768, 1363};
        Size designSize{768, 1363};
        // UNKNOWN leaves the design resolution unset.
        ResolutionPolicy policy = ResolutionPolicy::NO_BORDER;
        // Off: no GL context, nothing is drawn.
        bool withGL = true;
    };

    DirectorFixture() = default;
    void configure(const Settings& settings) { _settings = settings; }
    const Settings& settings() const { return _settings; }

    void SetUp() override;
    void TearDown() override;

    Director* director() const { return Director::getInstance(); }
    GLView* view() const { return Director::getInstance()->getOpenGLView(); }
    // Folders made for this test: resources (the only search root) and data (the writable folder).
    const std::filesystem::path& resourceDir() const { return _resourceDir; }
    const std::filesystem::path& dataDir() const { return _dataDir; }
    // Writes a file under the resource folder, making its folders.
    void writeResource(const std::string& relativePath, const std::string& contents) const;

    // Frames of exactly 1/60 s (the director's fixed step).
    void step(int frames = 1);
    // As many frames as fit in the time, rounded to the nearest frame.
    void advance(double seconds);
    // Runs the scene (a fresh one when null) and steps one frame so that it is running.
    Scene* runScene(Scene* scene = nullptr);

    // Touches by id at design points. Each is queued and dispatched at once, as step 2 of a frame
    // would, without ticking.
    void touchBegan(int id, const Vec2& point);
    void touchMoved(int id, const Vec2& point);
    void touchEnded(int id, const Vec2& point);
    void touchCancelled(int id, const Vec2& point);
    void tap(int id, const Vec2& point);
    // Queues only: the next frame dispatches it.
    void queueTouch(EventTouch::EventCode code, int id, const Vec2& point);
    // A press and a release of the key, dispatched at once.
    void pressKey(EventKeyboard::KeyCode code);
    Vec2 designToView(const Vec2& point) const;

    // Captured log lines as "tag: text".
    const std::vector<std::string>& logLines() const { return _logLines; }
    bool logContains(const std::string& fragment) const;

private:
    Settings _settings;
    std::filesystem::path _rootDir, _resourceDir, _dataDir;
    std::vector<std::string> _logLines;
};

} // namespace engine::test
