#pragma once

#include "engine/render/GLContext.h"

#include <EGL/egl.h>

#include <memory>

namespace engine {

// EGL on Mesa's surfaceless platform with a pbuffer as the default framebuffer (RGBA8, depth 24,
// stencil 8): no display needed. What tests and headless runs draw into.
class HeadlessGLContext : public GLContext {
public:
    // Created and made current; null (and a log line) when EGL cannot give one.
    static std::unique_ptr<HeadlessGLContext> create(int width, int height);
    ~HeadlessGLContext() override;

    void swapBuffers() override;
    bool setSize(int width, int height) override;
    int getWidth() const override { return _width; }
    int getHeight() const override { return _height; }

private:
    HeadlessGLContext() = default;
    bool init(int width, int height);
    bool createSurface(int width, int height);
    bool makeCurrentImpl() override;

    EGLDisplay _display = EGL_NO_DISPLAY;
    EGLConfig _config = nullptr;
    EGLContext _context = EGL_NO_CONTEXT;
    EGLSurface _surface = EGL_NO_SURFACE;
    int _width = 0;
    int _height = 0;
};

} // namespace engine
