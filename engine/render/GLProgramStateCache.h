#pragma once

#include "engine/core/RefPtr.h"
#include "engine/render/GLProgramState.h"

#include <unordered_map>

namespace engine {

// One shared program state per program, for the nodes that set no values of their own.
class GLProgramStateCache {
public:
    static GLProgramStateCache* getInstance();
    static void destroyInstance();

    // Null for a null program.
    GLProgramState* getGLProgramState(GLProgram* program);
    void removeUnusedGLProgramStates();

private:
    std::unordered_map<GLProgram*, RefPtr<GLProgramState>> _states;
};

} // namespace engine
