#pragma once

#include <jni.h>

namespace engine {

// The desktop end of the channel to the app's Java class "rk/utils/RKUtils". On a phone the Java side
// calls its native callback on the engine's thread by itself; on a desktop the Java class (the stand-in,
// or the tests' double) never calls from a Java thread: it queues its later answers, and the host drains
// that queue on the main thread once a frame (also while the frame loop is stopped), in arrival order.
class JniBridge {
public:
    static constexpr const char* kClassName = "rk/utils/RKUtils";
    // native void cppcallback(int result, String data, int action)
    using Callback = void (*)(JNIEnv* env, jclass cls, jint result, jstring data, jint action);

    // Binds the Java class's native "cppcallback" to the function, and its native "cpplog" to the
    // engine log (tag "RKUtils-java"). False when there is no VM or the class lacks them.
    static bool registerNatives(Callback callback);

    // Delivers every queued answer that is due at the engine clock's time, through the native callback,
    // on the calling thread. Does nothing without a VM.
    static void drainAnswers();
};

} // namespace engine
