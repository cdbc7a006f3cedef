/*
 * Tracks which GL context is current and keeps the cached GL state in step with it. makeCurrent()
 * and the destructor both drop that cache when the context it describes is no longer the one in
 * use.
 */
#include "engine/render/GLContext.h"

#include "engine/render/GLState.h"
#include "engine/render/Image.h"

#include <GLES2/gl2.h>

#include <cstring>
#include <vector>

namespace engine {

namespace {
GLContext* currentContext = nullptr;
} // namespace

GLContext::GLContext() = default;

GLContext::~GLContext() { forgetIfCurrent(); }

void GLContext::forgetIfCurrent() {
    if (currentContext == this) {
        currentContext = nullptr;
        GLState::invalidate();
    }
}

GLContext* GLContext::current() { return currentContext; }

bool GLContext::makeCurrent() {
    if (!makeCurrentImpl()) {
        return false;
    }
    if (currentContext != this) {
        GLState::invalidate();
    }
    currentContext = this;
    GLState::setMainThread();
    return true;
}

Image* GLContext::readPixels() {
    int width = getWidth();
    int height = getHeight();
    // Reading needs this context current, because GL calls act on the current one.
    if (currentContext != this || width <= 0 || height <= 0) {
        return nullptr;
    }
    std::size_t stride = static_cast<std::size_t>(width) * 4;
    std::vector<unsigned char> bottomUp(stride * static_cast<std::size_t>(height));
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Four-byte pixels make each row a multiple of 4, so rows arrive without padding and match
    // stride.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<unsigned char> topDown(bottomUp.size());
    for (int row = 0; row < height; ++row) {
        // GL delivers the bottom row first. With height 3, row 0 is copied from row 2.
        std::memcpy(&topDown[stride * static_cast<std::size_t>(row)],
                    &bottomUp[stride * static_cast<std::size_t>(height - 1 - row)], stride);
    }
    Image* image = Image::create();
    return image->initWithRawData(topDown.data(), width, height, true) ? image : nullptr;
}

} // namespace engine
