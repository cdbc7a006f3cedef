#pragma once

#include "engine/render/GLContext.h"

#include <memory>
#include <string>

struct SDL_Window;

namespace engine {

// An SDL2 window with a GL ES 2 context, for the desktop host. The host pumps SDL's events itself.
class WindowGLContext : public GLContext {
public:
    // Created and made current; null (and a log line) without a display.
    static std::unique_ptr<WindowGLContext> create(const std::string& title, int width, int height);
    ~WindowGLContext() override;

    void swapBuffers() override;
    bool setSize(int width, int height) override;
    // The drawable size in pixels (may differ from the window size on high-density screens).
    int getWidth() const override;
    int getHeight() const override;
    SDL_Window* getWindow() const { return _window; }

private:
    WindowGLContext() = default;
    bool init(const std::string& title, int width, int height);
    bool makeCurrentImpl() override;

    SDL_Window* _window = nullptr;
    void* _context = nullptr;
};

} // namespace engine
