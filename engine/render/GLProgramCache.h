#pragma once

#include "engine/core/RefPtr.h"
#include "engine/render/GLProgram.h"

#include <string>
#include <unordered_map>

namespace engine {

// Programs by name. The engine's own programs (GLProgram::SHADER_NAME_...) are built on first
// request; game programs are added under names of their own. Main thread only.
class GLProgramCache {
public:
    static GLProgramCache* getInstance();
    // Tests and context loss: drops every program (they are rebuilt on the next request).
    static void destroyInstance();

    // Null for a name that is neither added nor one of the engine's.
    GLProgram* getGLProgram(const std::string& name);
    void addGLProgram(GLProgram* program, const std::string& name);

private:
    GLProgram* buildEngineProgram(const std::string& name);

    std::unordered_map<std::string, RefPtr<GLProgram>> _programs;
};

} // namespace engine
