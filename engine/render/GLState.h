#pragma once

#include <GLES2/gl2.h>

namespace engine {

// The GL state the engine itself binds, cached so batched drawing does not re-bind what is bound.
// Main thread only. Anything that calls GL behind the cache's back (custom commands, game code)
// is followed by invalidate(), after which every bind goes to GL again.
class GLState {
public:
    static constexpr GLuint kTextureUnits = 8;

    static void useProgram(GLuint program);
    // Binds on the given unit and leaves unit 0 active, which is what game code expects to find.
    static void bindTexture2D(GLuint texture) { bindTexture2DN(0, texture); }
    static void bindTexture2DN(GLuint unit, GLuint texture);
    // ONE, ZERO turns blending off.
    static void blendFunc(GLenum source, GLenum destination);
    static void bindArrayBuffer(GLuint buffer);
    static void bindElementArrayBuffer(GLuint buffer);
    // Enables exactly the attribute locations in the mask (bit n = location n) among the first 8.
    static void enableVertexAttribs(unsigned int mask);

    // Deletes and forgets GL names, so a name GL hands out again is never taken for bound.
    static void deleteTexture(GLuint texture);
    static void deleteProgram(GLuint program);
    static void deleteBuffer(GLuint buffer);

    static void invalidate();

    // The thread that made a GL context current; GL calls from any other thread are refused.
    static void setMainThread();
    static bool isMainThread();
};

} // namespace engine
