// The host in a window, under the virtual X server: the player's mouse, Escape and minimising reach
// the game as touches, the back key and the trip to the background.
#include "tests/host/TestApplication.h"
#include "tests/support/VirtualDisplay.h"

#include "host/Host.h"
#include "host/HostOptions.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>


namespace {

namespace fs = std::filesystem;

const auto* const virtualDisplay = ::testing::AddGlobalTestEnvironment(new engine::test::VirtualDisplay);

// Pushes, once the scene is up, what a player does at the window: a click on "button" (a press, a
// small move, a release), Escape, then a minimise and a restore.
class WindowInputApplication : public host_test::TestApplication {
public:
    bool onLaunch() override {
        if (!TestApplication::onLaunch()) {
            return false;
        }
        // "button" spans (300, 600)-(400, 700) in design units; the 384 x 682 window shows the 768 x
        // 1363 design at half size with y down, so its centre (350, 650) is at pixel (175, 682 - 325).
        const int x = 175, y = 682 - 325;
        pushMouse(SDL_MOUSEBUTTONDOWN, x, y);
        pushMouse(SDL_MOUSEMOTION, x + 2, y + 1);
        pushMouse(SDL_MOUSEBUTTONUP, x + 2, y + 1);
        pushKey(SDL_KEYDOWN, SDLK_ESCAPE);
        pushKey(SDL_KEYUP, SDLK_ESCAPE);
        pushWindow(SDL_WINDOWEVENT_MINIMIZED);
        pushWindow(SDL_WINDOWEVENT_RESTORED);
        return true;
    }

private:
    static void pushMouse(Uint32 type, int x, int y) {
        SDL_Event event{};
        event.type = type;
        if (type == SDL_MOUSEMOTION) {
            event.motion.x = x;
            event.motion.y = y;
            event.motion.state = SDL_BUTTON_LMASK;
        } else {
            event.button.button = SDL_BUTTON_LEFT;
            event.button.x = x;
            event.button.y = y;
        }
        SDL_PushEvent(&event);
    }
    static void pushKey(Uint32 type, SDL_Keycode key) {
        SDL_Event event{};
        event.type = type;
        event.key.keysym.sym = key;
        SDL_PushEvent(&event);
    }
    static void pushWindow(Uint8 what) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = what;
        SDL_PushEvent(&event);
    }
};

TEST(WindowModeTest, MouseEscapeAndMinimiseReachTheGameAsATouchTheBackKeyAndTheBackground) {
    if (!std::getenv("DISPLAY")) {
        GTEST_SKIP() << "no display and no Xvfb to make one";
    }
    if (engine::test::kWindowLeaksUnderSanitizer) {
        GTEST_SKIP() << "the X libraries leak past their unloading under the address sanitizer";
    }
    std::string pattern = (fs::temp_directory_path() / "host-window-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    host::HostOptions options;
    options.withJava = false;
    options.width = 384;
    options.height = 682;
    options.frames = 30;
    options.dataDir = pattern + "/data";
    WindowInputApplication application;
    testing::internal::CaptureStderr();
    const int status = host::Host(options).run(application, nullptr);
    const std::string log = testing::internal::GetCapturedStderr();
    fs::remove_all(pattern);

    ASSERT_EQ(status, host::Host::kExitOk) << log;
    EXPECT_NE(log.find("button released at (354, 648)"), std::string::npos) << log;
    EXPECT_NE(log.find("back pressed"), std::string::npos) << log;
    EXPECT_NE(log.find("background at"), std::string::npos) << log;
    EXPECT_NE(log.find("foreground after"), std::string::npos) << log;
}

} // namespace
