/*
 * Opens an SDL window with a GL ES 2 context and serves it through the GLContext interface. create
 * builds the object and runs init, which brings up video, window and context in that order, since
 * each step needs the one before. If one of these steps fails, the SDL error is logged and create
 * drops the half-built object. Sizes are set in window units but reported in drawable pixels.
 */
#include "engine/render/WindowGLContext.h"

#include "engine/core/Log.h"

#include <SDL2/SDL.h>

namespace engine {

namespace {
constexpr const char* kTag = "GLContext";
} // namespace

std::unique_ptr<WindowGLContext> WindowGLContext::create(const std::string& title, int width, int height) {
    std::unique_ptr<WindowGLContext> context(new WindowGLContext());
    if (!context->init(title, width, height)) {
        return nullptr;
    }
    return context;
}

bool WindowGLContext::init(const std::string& title, int width, int height) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::debugf(kTag, "no video: %s", SDL_GetError());
        return false;
    }
    // SDL reads these attributes when it creates the window and the context, so they have to be
    // set before both calls.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    _window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!_window) {
        Log::debugf(kTag, "no window: %s", SDL_GetError());
        return false;
    }
    _context = SDL_GL_CreateContext(_window);
    if (!_context) {
        Log::debugf(kTag, "no GL ES 2 context: %s", SDL_GetError());
        return false;
    }
    return makeCurrent();
}

WindowGLContext::~WindowGLContext() {
    forgetIfCurrent();
    // init may have stopped before the context or the window existed, so both are tested. The
    // context goes before the window it was created for.
    if (_context) {
        SDL_GL_DeleteContext(_context);
    }
    if (_window) {
        SDL_DestroyWindow(_window);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// SDL reports success as 0.
bool WindowGLContext::makeCurrentImpl() { return SDL_GL_MakeCurrent(_window, _context) == 0; }

void WindowGLContext::swapBuffers() { SDL_GL_SwapWindow(_window); }

bool WindowGLContext::setSize(int width, int height) {
    if (width <= 0 || height <= 0) {
        return false;
    }
    // Takes window units: on a screen with a scale of 2, a width of 800 gives a drawable 1600
    // pixels wide, which getWidth then returns.
    SDL_SetWindowSize(_window, width, height);
    return true;
}

int WindowGLContext::getWidth() const {
    int width = 0;
    SDL_GL_GetDrawableSize(_window, &width, nullptr);
    return width;
}

int WindowGLContext::getHeight() const {
    int height = 0;
    SDL_GL_GetDrawableSize(_window, nullptr, &height);
    return height;
}

} // namespace engine
