/*
 * Hands out one shared state per program, created on first request and held until it is removed as
 * unused or the cache is destroyed.
 */
#include "engine/render/GLProgramStateCache.h"

#include <memory>

namespace engine {

namespace {
std::unique_ptr<GLProgramStateCache>& instance() {
    static std::unique_ptr<GLProgramStateCache> cache;
    return cache;
}
} // namespace

GLProgramStateCache* GLProgramStateCache::getInstance() {
    if (!instance()) {
        instance().reset(new GLProgramStateCache());
    }
    return instance().get();
}

void GLProgramStateCache::destroyInstance() { instance().reset(); }

GLProgramState* GLProgramStateCache::getGLProgramState(GLProgram* program) {
    if (!program) {
        return nullptr;
    }
    // Inserts an empty entry for a new program, which is filled just below.
    RefPtr<GLProgramState>& state = _states[program];
    if (!state) {
        state = GLProgramState::create(program);
    }
    return state.get();
}

void GLProgramStateCache::removeUnusedGLProgramStates() {
    for (auto it = _states.begin(); it != _states.end();) {
        // A count of 1 means that only this map still holds the state. erase() returns the next
        // valid iterator.
        it = it->second->getReferenceCount() == 1 ? _states.erase(it) : std::next(it);
    }
}

} // namespace engine
