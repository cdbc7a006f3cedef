#pragma once

#include <string>
#include <vector>

namespace engine {

// The Java VM that the desktop host and the bridge tests embed through the JNI invocation API, since on
// a desktop nothing hands the program a VM. A process can hold only one VM, and one that was destroyed
// cannot be created again, so it is started once and lives until the process ends.
class JniEmbeddedVm {
public:
    // Starts the VM with the class path (entries joined with ':') and extra options such as
    // "-Xcheck:jni" or "-Dname=value", on the calling thread, and hands it to JniHelper. False (with a log
    // line) when the VM cannot start, or when one was started already.
    static bool start(const std::string& classPath, const std::vector<std::string>& options = {});
    static bool isStarted();
};

} // namespace engine
