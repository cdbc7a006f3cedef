/*
 * Keeps one record of the GL bindings, blend factors and attribute switches last set, and calls GL
 * only where a request differs from that record. A setter compares, calls GL, then stores the new
 * value, so the record holds only while changes go through here. The delete calls turn matching
 * entries back to unknown, and invalidate() does so for the whole record. Separately, an atomic
 * thread id answers whether the caller is the main thread.
 */
#include "engine/render/GLState.h"

#include <atomic>
#include <thread>

namespace engine {

namespace {

// Not 0, because 0 is a real request here: it unbinds a buffer or texture.
constexpr GLuint kUnknown = 0xffffffffu;
constexpr GLenum kUnknownFactor = 0xffffffffu;

struct Cache {
    GLuint program = kUnknown;
    GLuint textures[GLState::kTextureUnits] = {};
    GLuint activeUnit = kUnknown;
    GLenum blendSource = kUnknownFactor;
    GLenum blendDestination = kUnknownFactor;
    GLuint arrayBuffer = kUnknown;
    GLuint elementBuffer = kUnknown;
    unsigned int attribs = 0;
    bool attribsKnown = false;

    // Without forget() the zeroed textures would read as texture 0 bound on every unit.
    Cache() { forget(); }
    void forget() {
        program = kUnknown;
        for (GLuint& texture : textures) {
            texture = kUnknown;
        }
        activeUnit = kUnknown;
        blendSource = blendDestination = kUnknownFactor;
        arrayBuffer = elementBuffer = kUnknown;
        attribsKnown = false;
    }
};

Cache& cache() {
    static Cache instance;
    return instance;
}

// Holds no thread's id until setMainThread() runs, so isMainThread() is false before that.
std::atomic<std::thread::id> mainThread{};

void activateUnit(GLuint unit) {
    if (cache().activeUnit != unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        cache().activeUnit = unit;
    }
}

} // namespace

void GLState::useProgram(GLuint program) {
    if (cache().program != program) {
        glUseProgram(program);
        cache().program = program;
    }
}

void GLState::bindTexture2DN(GLuint unit, GLuint texture) {
    if (unit >= kTextureUnits) {
        return;
    }
    if (cache().textures[unit] != texture) {
        activateUnit(unit);
        glBindTexture(GL_TEXTURE_2D, texture);
        cache().textures[unit] = texture;
    }
    activateUnit(0);
}

void GLState::blendFunc(GLenum source, GLenum destination) {
    Cache& c = cache();
    if (c.blendSource == source && c.blendDestination == destination) {
        return;
    }
    // This pair yields the source colour alone, so blending is switched off and the factors are
    // not sent. The pair is still stored, and the next different one enables blending again.
    if (source == GL_ONE && destination == GL_ZERO) {
        glDisable(GL_BLEND);
    } else {
        glEnable(GL_BLEND);
        glBlendFunc(source, destination);
    }
    c.blendSource = source;
    c.blendDestination = destination;
}

void GLState::bindArrayBuffer(GLuint buffer) {
    if (cache().arrayBuffer != buffer) {
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        cache().arrayBuffer = buffer;
    }
}

void GLState::bindElementArrayBuffer(GLuint buffer) {
    if (cache().elementBuffer != buffer) {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
        cache().elementBuffer = buffer;
    }
}

void GLState::enableVertexAttribs(unsigned int mask) {
    Cache& c = cache();
    for (GLuint location = 0; location < 8; ++location) {
        bool wanted = (mask >> location) & 1u;
        bool enabled = (c.attribs >> location) & 1u;
        // With attribs 0b011 known and mask 0b101, location 0 is left alone, 1 is disabled and 2
        // enabled. While the state is unknown, all eight are set.
        if (!c.attribsKnown || wanted != enabled) {
            if (wanted) {
                glEnableVertexAttribArray(location);
            } else {
                glDisableVertexAttribArray(location);
            }
        }
    }
    c.attribs = mask;
    c.attribsKnown = true;
}

void GLState::deleteTexture(GLuint texture) {
    for (GLuint& bound : cache().textures) {
        if (bound == texture) {
            bound = kUnknown;
        }
    }
    glDeleteTextures(1, &texture);
}

void GLState::deleteProgram(GLuint program) {
    if (cache().program == program) {
        cache().program = kUnknown;
    }
    glDeleteProgram(program);
}

void GLState::deleteBuffer(GLuint buffer) {
    if (cache().arrayBuffer == buffer) {
        cache().arrayBuffer = kUnknown;
    }
    // Not an else: one buffer name can sit in both slots.
    if (cache().elementBuffer == buffer) {
        cache().elementBuffer = kUnknown;
    }
    glDeleteBuffers(1, &buffer);
}

void GLState::invalidate() { cache().forget(); }

void GLState::setMainThread() { mainThread.store(std::this_thread::get_id()); }

bool GLState::isMainThread() { return mainThread.load() == std::this_thread::get_id(); }

} // namespace engine
