#include "engine/app/JniEmbeddedVm.h"

#include "engine/app/JniHelper.h"
#include "engine/core/Log.h"

#include <jni.h>

#include <mutex>

namespace engine {

namespace {

constexpr const char* kTag = "JniEmbeddedVm";

std::mutex startMutex;
bool started = false;

} // namespace

bool JniEmbeddedVm::start(const std::string& classPath, const std::vector<std::string>& options) {
    std::lock_guard lock(startMutex);
    if (started) {
        Log::debug(kTag, "a Java VM runs already; a process holds only one");
        return false;
    }
    // The collector's worker threads are all made at start: by default it makes them as it first needs
    // them, even while the process ends, and a leak checker that stops every thread at the end of the
    // process then crashes on a thread being born.
    std::vector<std::string> texts{"-Djava.class.path=" + classPath, "-XX:-UseDynamicNumberOfGCThreads"};
    texts.insert(texts.end(), options.begin(), options.end());
    std::vector<JavaVMOption> vmOptions;
    for (std::string& text : texts) {
        vmOptions.push_back(JavaVMOption{text.data(), nullptr});
    }
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = static_cast<jint>(vmOptions.size());
    args.options = vmOptions.data();
    args.ignoreUnrecognized = JNI_FALSE;

    JavaVM* vm = nullptr;
    void* env = nullptr;
    jint status = JNI_CreateJavaVM(&vm, &env, &args);
    if (status != JNI_OK) {
        Log::debugf(kTag, "cannot start the Java VM (error %d)", static_cast<int>(status));
        return false;
    }
    started = true;
    JniHelper::setJavaVM(vm);
    return true;
}

bool JniEmbeddedVm::isStarted() {
    std::lock_guard lock(startMutex);
    return started;
}

} // namespace engine
