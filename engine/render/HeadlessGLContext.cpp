/*
 * Builds a GL ES 2 context on an off-screen EGL pbuffer and releases it again. create() runs
 * init(), which goes through display, config, context, surface and making current in that order
 * and stops at the first failure; the destructor then frees whatever handles exist.
 * createSurface() serves both the first surface and later resizes through setSize().
 */
#include "engine/render/HeadlessGLContext.h"

#include "engine/core/Log.h"

#include <EGL/eglext.h>
#include <GLES2/gl2.h>

namespace engine {

namespace {

constexpr const char* kTag = "GLContext";

EGLDisplay surfacelessDisplay() {
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    // Both the function and the display it returns are checked, because eglGetProcAddress may hand
    // back a pointer for an extension the driver lacks.
    if (getPlatformDisplay) {
        EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (display != EGL_NO_DISPLAY) {
            return display;
        }
    }
    return eglGetDisplay(EGL_DEFAULT_DISPLAY);
}

} // namespace

std::unique_ptr<HeadlessGLContext> HeadlessGLContext::create(int width, int height) {
    std::unique_ptr<HeadlessGLContext> context(new HeadlessGLContext());
    if (!context->init(width, height)) {
        return nullptr;
    }
    return context;
}

bool HeadlessGLContext::init(int width, int height) {
    _display = surfacelessDisplay();
    if (_display == EGL_NO_DISPLAY || !eglInitialize(_display, nullptr, nullptr)) {
        Log::debugf(kTag, "no EGL display (error 0x%x)", eglGetError());
        // Reset so the destructor returns early instead of using a display that never initialised.
        _display = EGL_NO_DISPLAY;
        return false;
    }
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
                                       EGL_RED_SIZE,     8,               EGL_GREEN_SIZE,      8,
                                       EGL_BLUE_SIZE,    8,               EGL_ALPHA_SIZE,      8,
                                       EGL_DEPTH_SIZE,   24,              EGL_STENCIL_SIZE,    8,
                                       EGL_NONE};
    EGLint count = 0;
    // eglChooseConfig succeeds even with no match, hence the count test. The API is bound before
    // eglCreateContext, which creates a context for whatever API the thread has bound.
    if (!eglChooseConfig(_display, configAttributes, &_config, 1, &count) || count < 1 ||
        !eglBindAPI(EGL_OPENGL_ES_API)) {
        Log::debug(kTag, "no EGL config for GL ES 2 pbuffers");
        return false;
    }
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    _context = eglCreateContext(_display, _config, EGL_NO_CONTEXT, contextAttributes);
    if (_context == EGL_NO_CONTEXT) {
        Log::debugf(kTag, "no GL ES 2 context (error 0x%x)", eglGetError());
        return false;
    }
    // The surface comes first because makeCurrentImpl() binds it.
    return createSurface(width, height) && makeCurrent();
}

bool HeadlessGLContext::createSurface(int width, int height) {
    if (width <= 0 || height <= 0) {
        Log::debugf(kTag, "surface of %dx%d refused", width, height);
        return false;
    }
    const EGLint attributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    // The new pbuffer is made before the old one is touched, so a failed resize keeps the old
    // surface and size.
    EGLSurface surface = eglCreatePbufferSurface(_display, _config, attributes);
    if (surface == EGL_NO_SURFACE) {
        Log::debugf(kTag, "no %dx%d pbuffer (error 0x%x)", width, height, eglGetError());
        return false;
    }
    EGLSurface previous = _surface;
    _surface = surface;
    _width = width;
    _height = height;
    if (previous != EGL_NO_SURFACE) {
        // A current context is moved to the new surface before the old one is destroyed; otherwise
        // drawing would stay on the old pbuffer. One that is not current picks up the new surface
        // when makeCurrentImpl() next runs.
        if (current() == this) {
            makeCurrentImpl();
        }
        eglDestroySurface(_display, previous);
    }
    return true;
}

bool HeadlessGLContext::setSize(int width, int height) {
    return (width == _width && height == _height) || createSurface(width, height);
}

bool HeadlessGLContext::makeCurrentImpl() {
    return eglMakeCurrent(_display, _surface, _surface, _context) == EGL_TRUE;
}

void HeadlessGLContext::swapBuffers() {
    // A pbuffer has a single buffer, so there is nothing to swap; waiting for the software renderer
    // to finish keeps frame timing honest.
    glFinish();
}

HeadlessGLContext::~HeadlessGLContext() {
    forgetIfCurrent();
    if (_display == EGL_NO_DISPLAY) {
        return;
    }
    eglMakeCurrent(_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (_surface != EGL_NO_SURFACE) {
        eglDestroySurface(_display, _surface);
    }
    if (_context != EGL_NO_CONTEXT) {
        eglDestroyContext(_display, _context);
    }
    // The display is shared by every context of the process; terminating it here would pull it from
    // under another live context.
}

} // namespace engine
