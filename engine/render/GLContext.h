#pragma once

namespace engine {

class Image;

// A GL ES 2 context and its default framebuffer. Sizes are in pixels. Making a context current marks
// the calling thread as the one GL thread.
class GLContext {
public:
    virtual ~GLContext();
    GLContext(const GLContext&) = delete;
    GLContext& operator=(const GLContext&) = delete;

    // The context made current last, or null.
    static GLContext* current();

    virtual bool makeCurrent();
    virtual void swapBuffers() = 0;
    // Window contexts follow their window; a headless one re-creates its surface.
    virtual bool setSize(int width, int height) = 0;
    virtual int getWidth() const = 0;
    virtual int getHeight() const = 0;

    // Reads the default framebuffer into a new autoreleased image, top row first (a screenshot);
    // null when nothing can be read.
    Image* readPixels();

protected:
    GLContext();
    virtual bool makeCurrentImpl() = 0;
    void forgetIfCurrent();
};

} // namespace engine
