/*
 * Carries one run of the game from its options to an exit status. Log sink, script, folders,
 * clock, surface and Java side are set up in that order and the application is launched. Frames
 * then run through step, for scripts, random play and runs without a window, or through runLive,
 * for a window on the real clock. Both paths close a frame with recordFrame, whose records
 * printStats reads at the end. Later setup reads earlier results: setUpSurface derives _live from
 * the clock mode, and setUpJava passes on the folder setUpFiles chose. Each return from run goes
 * through tearDown.
 */
#include "host/Host.h"

#include "host/HangWatchdog.h"
#include "host/Monkey.h"
#include "host/Script.h"
#include "host/ScriptRunner.h"

#include "engine/app/Application.h"
#include "engine/app/Director.h"
#include "engine/app/GLView.h"
#include "engine/app/JniEmbeddedVm.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/render/HeadlessGLContext.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/render/WindowGLContext.h"
#include "engine/scheduler/Scheduler.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/UserDefault.h"
#include "framework/layout/RKLayerJsonPreload.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iostream>

#include <sys/resource.h>

namespace host {

namespace {

using engine::Director;
using engine::Log;

constexpr const char* kTag = "game";
constexpr const char* kWindowTitle = "game";
constexpr std::int64_t kMaxLiveStepMicros = 100000; // a live frame counts at most 0.1 s
// A frame of the random play that uses more CPU than this is taken for a hang.
constexpr double kHangCpuSeconds = 5.0;

// A variable that is set but empty counts as unset, so with DISPLAY="" and no WAYLAND_DISPLAY the
// surface is made off-screen.
bool hasDisplay() {
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(variable);
        if (value && *value) {
            return true;
        }
    }
    return false;
}

} // namespace

Host::Host(HostOptions options) : _options(std::move(options)) {}

Host::~Host() = default;

// Each stage depends on the status so far: random play follows only a script that passed, and the
// remaining frames run only while the status is still kExitOk. A failed check still reaches
// finish, so its last frame and statistics are kept when asked for.
int Host::run(engine::Application& application, engine::JniBridge::Callback javaCallback) {
    // The sink holds this, so it must be taken out again before the host dies; tearDown does that
    // on each way out of run.
    Log::setSink([this](const std::string& tag, const std::string& text) {
        _logLines.push_back(tag + ": " + text);
        std::fprintf(stderr, "D/%s: %s\n", tag.c_str(), text.c_str());
    });
    // Parse the script before anything starts, so a bad line costs nothing.
    std::optional<Script> script;
    if (!_options.scriptPath.empty()) {
        std::string error;
        script = Script::load(_options.scriptPath, &error);
        if (!script) {
            std::fprintf(stderr, "script %s: %s\n", _options.scriptPath.c_str(), error.c_str());
            tearDown();
            return kExitFailed;
        }
    }
    if (!setUpFiles()) {
        tearDown();
        return kExitCannotStart;
    }
    // Must come before setUpSurface, which reads the mode. A script or random play takes the
    // virtual clock even when a window opens, so such a run is shown but not live.
    engine::Clock::useVirtual(_options.headless || script.has_value() || _options.monkeySeed.has_value());
    setUpSurface(application);
    if (_options.withJava) {
        setUpJava(javaCallback);
    }
    if (!application.launch()) {
        std::fprintf(stderr, "game: the application did not launch\n");
        tearDown();
        return kExitCannotStart;
    }

    int status = kExitOk;
    if (script || _options.monkeySeed) {
        // The first frame puts the launch scene on the stage, so the script starts on a running scene.
        bool runs = step();
        if (script) {
            status = ScriptRunner(*this, _options.scriptPath).run(*script, runs);
        }
        if (status == kExitOk && _options.monkeySeed) {
            // The script is handed on so that the log of the random play can begin with its
            // commands and replay the whole run.
            status = runMonkey(script ? &*script : nullptr);
        }
        if (status == kExitOk) {
            // The limit counts the director's frames, not those still to come: with --frames 600
            // and a script that leaves the count at 200, 400 more are run.
            runUntilLimitOrEnd();
        }
    } else if (_live) {
        runLive();
    } else {
        runUntilLimitOrEnd();
    }
    // Needs the context and the director's frame count, so it comes before tearDown.
    finish();
    tearDown();
    return status;
}

bool Host::setUpFiles() {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    if (!_options.assetsDir.empty()) {
        // Checked as a folder of the file system, not as a name inside the current roots.
        const std::string assets = std::filesystem::absolute(_options.assetsDir).string();
        if (!files->isDirectoryExist(assets)) {
            std::fprintf(stderr, "game: no asset folder %s\n", assets.c_str());
            return false;
        }
        // The absolute path keeps the assets reachable whatever the working folder becomes later.
        files->setSearchPaths({assets});
    }
    if (!_options.dataDir.empty()) {
        files->setWritablePath(std::filesystem::absolute(_options.dataDir).string());
    }
    // Runs for the default folder as well as for one given with --data, and only after the choice
    // between them is made.
    if (!files->createDirectory(files->getWritablePath())) {
        std::fprintf(stderr, "game: cannot make the data folder %s\n", files->getWritablePath().c_str());
        return false;
    }
    // Made before the launch, so an unusable folder stops the run at once and not when the last
    // frame is to be saved.
    if (!_options.screenshotsDir.empty() && !files->createDirectory(_options.screenshotsDir)) {
        std::fprintf(stderr, "game: cannot make the screenshots folder %s\n", _options.screenshotsDir.c_str());
        return false;
    }
    engine::UserDefault::getInstance()->reload();
    return true;
}

// Tries a window first, then an off-screen context, and goes on without either: _context then
// stays null, the view is still made, and saveScreenshot answers false. The attributes asked for
// are only compared and logged; they are not passed to either context.
void Host::setUpSurface(engine::Application& application) {
    application.initSurfaceAttributes();
    if (application.getSurfaceAttributes() != engine::SurfaceAttributes{}) {
        Log::debug(kTag, "only RGBA 8 bits each, depth 24 and stencil 8 are available; using those");
    }
    if (!_options.headless && hasDisplay()) {
        std::unique_ptr<engine::WindowGLContext> window =
            engine::WindowGLContext::create(kWindowTitle, _options.width, _options.height);
        // A plain pointer to the object that _context owns from the next line on, so it must be
        // read before the move. If no window could be made both stay null and the off-screen
        // context is tried.
        _window = window.get();
        _context = std::move(window);
    }
    if (!_context) {
        _context = engine::HeadlessGLContext::create(_options.width, _options.height);
        if (!_context) {
            Log::debug(kTag, "no GL context: nothing is drawn");
        }
    }
    if (!_window) {
        // Without a window nobody listens: the sound library never tries a device (and never prints
        // about one that is missing). A driver named in the environment still wins.
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    }
    // A window alone does not make a run live: a scripted run in a window is on the virtual clock
    // and advances by step.
    _live = _window && !engine::Clock::isVirtual();
    auto frameSize = engine::Size(static_cast<float>(_options.width), static_cast<float>(_options.height));
    Director::getInstance()->setOpenGLView(engine::GLView::create(_context, frameSize));
}

// Needs setUpFiles first, since the Java side is told the writable folder. The natives are
// registered only once the VM has started, and without both the answer pump is not installed; the
// run goes on all the same.
void Host::setUpJava(engine::JniBridge::Callback javaCallback) {
    std::string dataDir = engine::FileUtils::getInstance()->getWritablePath();
    if (!engine::JniEmbeddedVm::start(GAME_JAVA_CLASS_PATH, {"-Drk.dataDir=" + dataDir}) ||
        !engine::JniBridge::registerNatives(javaCallback)) {
        Log::debug(kTag, "no Java side: its calls do nothing");
        return;
    }
    Director::getInstance()->setJavaAnswerPump(&engine::JniBridge::drainAnswers);
}

// Answers false before running anything when the end was requested or the window closed; such a
// call adds no record and does not call the observer.
bool Host::step() {
    Director* director = Director::getInstance();
    if (director->isEndRequested()) {
        return false;
    }
    // Events are still taken from the queue, so closing and minimising work, but mouse and keys
    // are ignored: a hand on the mouse cannot disturb a scripted run.
    if (_window && !pumpWindowEvents(false)) {
        director->end();
        return false;
    }
    if (engine::Clock::isVirtual()) {
        // The same input must give the same frames: background work lands on the frame after it was
        // asked for, however fast the worker threads ran.
        engine::TextureCache::getInstance()->waitUntilLoaderIdle();
        RKLayerJsonPreload::waitUntilWorkersIdle();
    }
    director->mainLoopFixedStep();
    // Recorded before the observer is called, while the renderer's draw call count is still that
    // of this frame.
    recordFrame();
    if (_frameObserver) {
        _frameObserver();
    }
    return true;
}

// Needs a frame limit, as the optional is dereferenced unchecked; parseHostOptions refuses
// --monkey without one.
int Host::runMonkey(const Script* before) {
    const std::uint32_t seed = *_options.monkeySeed;
    // Must be made on the thread that runs the frames, because it watches the CPU clock of its
    // maker. The cast to int makes the message say 5 and not 5.000000.
    HangWatchdog watchdog(kHangCpuSeconds, "monkey: seed " + std::to_string(seed) + ": a frame took more than " +
                                               std::to_string(static_cast<int>(kHangCpuSeconds)) + " s of CPU (a hang)");
    setFrameObserver([&watchdog] { watchdog.frameEnded(); });
    int status = Monkey(*this, seed, _options.monkeyLogPath).play(*_options.frameLimit(), before);
    // The observer refers to the local watchdog, so it is cleared before the watchdog goes out of
    // scope.
    setFrameObserver(nullptr);
    return status;
}

// Rounds to the nearest frame: 0.5 s is 30 frames, while 0.004 s gives 0.24, rounds to 0 and is
// raised to 1. Zero seconds runs nothing and answers true.
bool Host::stepFor(double seconds) {
    auto frames = std::llround(seconds * 60.0);
    if (seconds > 0 && frames == 0) {
        frames = 1;
    }
    for (long long i = 0; i < frames; ++i) {
        if (!step()) {
            return false;
        }
    }
    return true;
}

void Host::runUntilLimitOrEnd() {
    std::optional<std::int64_t> limit = _options.frameLimit();
    // A script without --frames or --seconds sets the length of the run itself, so nothing is
    // added after it.
    if (!limit && !_options.scriptPath.empty()) {
        return;
    }
    while (!limit || static_cast<std::int64_t>(Director::getInstance()->getFrameCount()) < *limit) {
        if (!step()) {
            return;
        }
    }
}

// Measures the real time between frames and sleeps off what is left of the interval. Closing the
// window just leaves the loop, and run then finishes as usual.
void Host::runLive() {
    Director* director = Director::getInstance();
    std::optional<std::int64_t> limit = _options.frameLimit();
    std::int64_t last = engine::Clock::nowMicros();
    // An interval of 1/60 s becomes 16666 microseconds.
    const auto interval = static_cast<std::int64_t>(director->getAnimationInterval() * 1e6);
    while (!director->isEndRequested() &&
           (!limit || static_cast<std::int64_t>(director->getFrameCount()) < *limit)) {
        if (!pumpWindowEvents(true)) {
            break;
        }
        std::int64_t now = engine::Clock::nowMicros();
        // The clamp keeps a long stall from becoming one huge step: after a pause of 3 s the game
        // advances by only 0.1 s. A clock that went backwards counts as no time.
        director->mainLoop(std::clamp<std::int64_t>(now - last, 0, kMaxLiveStepMicros));
        recordFrame();
        // Taken from before the frame, so the work and the sleep of this frame are part of the
        // next step.
        last = now;
        std::int64_t spent = engine::Clock::nowMicros() - now;
        if (spent < interval) {
            // Whole milliseconds, rounded down: with 4200 of 16666 microseconds spent, 12466 are
            // left and the delay is 12 ms. Rounding up would stretch each frame beyond its
            // interval.
            SDL_Delay(static_cast<Uint32>((interval - spent) / 1000));
        }
    }
}

// Needs a window; step checks for one and runLive is entered only with one. Minimising and
// restoring are handled whatever acceptInput says.
bool Host::pumpWindowEvents(bool acceptInput) {
    engine::GLView* view = Director::getInstance()->getOpenGLView();
    int windowW = 0, windowH = 0;
    SDL_GetWindowSize(_window->getWindow(), &windowW, &windowH);
    // Mouse positions are in window units; the view takes pixels.
    float toPixelsX = windowW > 0 ? static_cast<float>(_window->getWidth()) / static_cast<float>(windowW) : 1.0f;
    // On a dense display a window 270 units wide may have 540 pixels: the factor is 2 and a click
    // at 100 becomes 200. A size of zero falls back to 1 and avoids the division.
    float toPixelsY = windowH > 0 ? static_cast<float>(_window->getHeight()) / static_cast<float>(windowH) : 1.0f;
    auto touch = [&](engine::EventTouch::EventCode code, int x, int y) {
        // The mouse is always finger 0.
        view->queueTouches(code, {{0, static_cast<float>(x) * toPixelsX, static_cast<float>(y) * toPixelsY}});
    };
    using Code = engine::EventTouch::EventCode;
    for (SDL_Event event; SDL_PollEvent(&event);) {
        switch (event.type) {
        case SDL_QUIT:
            return false;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                enterBackground();
            } else if (event.window.event == SDL_WINDOWEVENT_RESTORED) {
                enterForeground();
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (acceptInput && event.button.button == SDL_BUTTON_LEFT) {
                _mouseDown = true;
                touch(Code::BEGAN, event.button.x, event.button.y);
            }
            break;
        case SDL_MOUSEMOTION:
            // Motion without a held button is no touch, so the view gets MOVED only after a BEGAN.
            if (acceptInput && _mouseDown) {
                touch(Code::MOVED, event.motion.x, event.motion.y);
            }
            break;
        case SDL_MOUSEBUTTONUP:
            // A release whose press was not taken here is dropped, which keeps BEGAN and ENDED
            // paired.
            if (acceptInput && _mouseDown && event.button.button == SDL_BUTTON_LEFT) {
                _mouseDown = false;
                touch(Code::ENDED, event.button.x, event.button.y);
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Key repeats are dropped: holding Escape gives one press and one release.
            if (acceptInput && !event.key.repeat) {
                bool pressed = event.type == SDL_KEYDOWN;
                if (event.key.keysym.sym == SDLK_ESCAPE) {
                    view->queueKey(engine::EventKeyboard::KeyCode::KEY_BACK, pressed);
                } else if (event.key.keysym.sym == SDLK_F1) {
                    view->queueKey(engine::EventKeyboard::KeyCode::KEY_MENU, pressed);
                }
            }
            break;
        default:
            break;
        }
    }
    return true;
}

// Design coordinates grow upwards and the view's pixels downwards, so y is measured from the
// bottom edge of the viewport. With scale 2, origin 0 and height 960, the design point (100, 50)
// becomes pixel (200, 860). The origin is added so that a viewport set in from the frame's edge
// still matches.
void Host::queueTouch(engine::EventTouch::EventCode code, int id, const engine::Vec2& designPoint) {
    engine::GLView* view = Director::getInstance()->getOpenGLView();
    const engine::Rect& area = view->getViewPortRect();
    float x = designPoint.x * view->getScaleX() + area.origin.x;
    float y = area.origin.y + area.size.height - designPoint.y * view->getScaleY();
    view->queueTouches(code, {{id, x, y}});
}

// Queues a whole stroke, press then release, before another frame can run.
void Host::queueKey(engine::EventKeyboard::KeyCode code) {
    engine::GLView* view = Director::getInstance()->getOpenGLView();
    view->queueKey(code, true);
    view->queueKey(code, false);
}

// Window events and script commands both come here, so the flag lets only real changes through: a
// second call in a row does nothing, and enterForeground without an earlier enterBackground is
// ignored.
void Host::enterBackground() {
    if (!_inBackground) {
        _inBackground = true;
        Director::getInstance()->enterBackground();
    }
}

void Host::enterForeground() {
    if (_inBackground) {
        _inBackground = false;
        Director::getInstance()->enterForeground();
    }
}

// With the folder shots, a.png becomes shots/a.png; an absolute path is left as it is.
std::string Host::outputPath(const std::string& file) const {
    std::filesystem::path path(file);
    if (path.is_relative() && !_options.screenshotsDir.empty()) {
        path = std::filesystem::path(_options.screenshotsDir) / path;
    }
    return path.string();
}

bool Host::saveScreenshot(const std::string& path) {
    if (!_context) {
        Log::debugf(kTag, "no screenshot %s: nothing is drawn", path.c_str());
        return false;
    }
    // Pixels are read from the current GL context, so this one is made current first.
    _context->makeCurrent();
    engine::Image* image = _context->readPixels();
    bool saved = image && image->saveToFile(path);
    Log::debugf(kTag, saved ? "screenshot %s" : "cannot write the screenshot %s", path.c_str());
    return saved;
}

// Searches the stored form, tag, colon and text, so a check may name the tag too. Each line is
// searched by itself: a text that runs over two log calls is not found.
bool Host::logContains(const std::string& text) const {
    return std::any_of(_logLines.begin(), _logLines.end(),
                       [&text](const std::string& line) { return line.find(text) != std::string::npos; });
}

void Host::finish() {
    if (!_options.screenshotsDir.empty()) {
        // Room for the longest name: 6 characters, 20 digits, 4 for the ending and the final zero
        // make 31. The padding turns frame 123 into frame-000123.png, so names sort by frame up to
        // 999999.
        char name[32];
        std::snprintf(name, sizeof name, "frame-%06llu.png",
                      static_cast<unsigned long long>(Director::getInstance()->getFrameCount()));
        saveScreenshot(outputPath(name));
    }
    if (_options.stats) {
        printStats();
    }
}

// Called once a frame by both loops, and the list is kept for the whole run even without --stats:
// an hour at 60 frames a second is 216000 records.
void Host::recordFrame() {
    const Director* director = Director::getInstance();
    _frames.push_back({director->getLastFrameCpuTimes().updateMicros, director->getLastFrameCpuTimes().drawMicros,
                       static_cast<std::int64_t>(engine::Renderer::getInstance()->getDrawCallCount())});
}

void Host::printStats() const {
    // The median and worst values below index into the sorted lists and need at least one frame.
    if (_frames.empty()) {
        std::printf("stats: no frames\n");
        return;
    }
    // Sorts a copy for each measure and leaves _frames in frame order. The worst update and the
    // worst drawing may therefore come from different frames.
    auto sortedValues = [this](std::int64_t FrameRecord::*part) {
        std::vector<std::int64_t> sorted;
        sorted.reserve(_frames.size());
        for (const FrameRecord& frame : _frames) {
            sorted.push_back(frame.*part);
        }
        std::sort(sorted.begin(), sorted.end());
        return sorted;
    };
    // For an even number of frames the median is the upper of the two middle values: of 4 it is
    // the third smallest.
    auto reportCpu = [&](const char* what, std::int64_t FrameRecord::*part) {
        std::vector<std::int64_t> sorted = sortedValues(part);
        std::printf("stats: %zu frames, CPU per frame for %s: median %.3f ms, worst %.3f ms\n", sorted.size(),
                    what, static_cast<double>(sorted[sorted.size() / 2]) / 1000.0,
                    static_cast<double>(sorted.back()) / 1000.0);
    };
    reportCpu("update", &FrameRecord::updateMicros);
    reportCpu("drawing", &FrameRecord::drawMicros);
    std::vector<std::int64_t> drawCalls = sortedValues(&FrameRecord::drawCalls);
    std::printf("stats: draw calls per frame: median %lld, worst %lld\n",
                static_cast<long long>(drawCalls[drawCalls.size() / 2]), static_cast<long long>(drawCalls.back()));
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in KiB, so 204800 is printed as 200.0 MiB.
    std::printf("stats: peak resident memory %.1f MiB\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
}

// Also called when setup stopped halfway, so no step may count on a surface or a launched
// application. The order runs from users to what they use: scenes and listeners, then caches and
// renderer, then the GL context, because GL objects can be deleted only while their context
// exists.
void Host::tearDown() {
    Director::getInstance()->reset();
    engine::AutoreleasePool::current().drain();
    engine::Scheduler::getInstance()->reset();
    engine::EventDispatcher::getInstance()->reset();
    engine::SpriteFrameCache::destroyInstance();
    engine::TextureCache::destroyInstance();
    engine::Renderer::destroyInstance();
    // The second drain takes whatever the resets since the first one put into the pool, still
    // before the context goes.
    engine::AutoreleasePool::current().drain();
    engine::AudioEngine::end();
    _context.reset();
    // Pointed into the context just given up, so it must not outlive it.
    _window = nullptr;
    // The clock mode and the sink belong to the process, not to this host, and are put back for
    // whoever runs next. The sink goes last, so lines logged during the steps above are still
    // kept.
    engine::Clock::useVirtual(false);
    Log::setSink(nullptr);
}

} // namespace host
