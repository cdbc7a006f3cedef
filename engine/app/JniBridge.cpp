/*
 * Binds two native methods of one Java class to C++ functions, the second attempted only once the
 * first has succeeded, and calls that class's drain method with the engine clock's milliseconds.
 */
#include "engine/app/JniBridge.h"

#include "engine/app/JniHelper.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"

#include <cstdint>

namespace engine {

namespace {

void JNICALL logFromJava(JNIEnv* env, jclass, jstring text) {
    Log::debug("RKUtils-java", JniHelper::toUtf8(env, text));
}

} // namespace

bool JniBridge::registerNatives(Callback callback) {
    return JniHelper::registerNative(kClassName, "cppcallback", "(ILjava/lang/String;I)V",
                                     reinterpret_cast<void*>(callback)) &&
           JniHelper::registerNative(kClassName, "cpplog", "(Ljava/lang/String;)V",
                                     reinterpret_cast<void*>(&logFromJava));
}

void JniBridge::drainAnswers() {
    if (!JniHelper::getJavaVM()) {
        return;
    }
    // The std::int64_t picks JniArg's long constructor, which the J in the signature requires.
    JniHelper::callStaticVoidMethod(kClassName, "drainAnswers", "(J)V", {std::int64_t{Clock::nowMillis()}});
}

} // namespace engine
