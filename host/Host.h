#pragma once

#include "host/HostOptions.h"

#include "engine/app/Director.h"
#include "engine/app/JniBridge.h"
#include "engine/core/Vec2.h"
#include "engine/events/EventKeyboard.h"
#include "engine/events/EventTouch.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Application;
class GLContext;
class WindowGLContext;
} // namespace engine

namespace host {

class Script;

// One run of the game: sets up files, clock, surface, view and the Java side, launches the application
// and runs frames (measured ones in a live window, fixed 1/60 s steps on the virtual clock otherwise),
// driven by a script when one is given. Every log line of the run is kept for the script's checks.
class Host {
public:
    static constexpr int kExitOk = 0;
    static constexpr int kExitFailed = 1;   // a failed check, a bad script, an unusable setting
    static constexpr int kExitCannotStart = 2;

    explicit Host(HostOptions options);
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // The exit status of the run. javaCallback receives the Java side's answers.
    int run(engine::Application& application, engine::JniBridge::Callback javaCallback);

    // ---- what a script drives

    // One frame; false (and no frame) once the program has ended.
    bool step();
    // Frames for the time (at least one when seconds > 0); false when the program ended first.
    bool stepFor(double seconds);
    void queueTouch(engine::EventTouch::EventCode code, int id, const engine::Vec2& designPoint);
    void queueKey(engine::EventKeyboard::KeyCode code);
    void enterBackground();
    void enterForeground();
    // Relative paths go into the screenshots folder when there is one, else the working folder.
    std::string outputPath(const std::string& file) const;
    bool saveScreenshot(const std::string& path);
    bool logContains(const std::string& text) const;
    // Called after every frame the host runs (the random play's hang check); empty for none.
    void setFrameObserver(std::function<void()> observer) { _frameObserver = std::move(observer); }

private:
    bool setUpFiles();
    void setUpSurface(engine::Application& application);
    void setUpJava(engine::JniBridge::Callback javaCallback);
    int runFrames();
    int runScript();
    int runMonkey(const Script* before);
    void runUntilLimitOrEnd();
    void runLive();
    // Window input and window lifecycle; false when the window was closed.
    bool pumpWindowEvents(bool acceptInput);
    void finish();
    void recordFrame();
    void printStats() const;
    void tearDown();

    HostOptions _options;
    bool _live = false; // a window on the real clock
    engine::WindowGLContext* _window = nullptr;
    std::shared_ptr<engine::GLContext> _context;
    bool _inBackground = false;
    bool _mouseDown = false;
    std::vector<std::string> _logLines;
    // What --stats reports, one record a frame.
    struct FrameRecord {
        std::int64_t updateMicros = 0;
        std::int64_t drawMicros = 0;
        std::int64_t drawCalls = 0;
    };
    std::vector<FrameRecord> _frames;
    std::function<void()> _frameObserver;
};

} // namespace host
