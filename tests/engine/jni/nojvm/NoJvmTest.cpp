/*
 * Checks the JNI helpers in a process where no Java VM is set: the environment lookup gives null,
 * the calls and the registration report failure through their return values, and draining the
 * answers simply returns.
 */
#include "engine/app/JniBridge.h"
#include "engine/app/JniHelper.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

void JNICALL ignoreAnswer(JNIEnv*, jclass, jint, jstring, jint) {}

TEST(NoJvmTest, EveryLookupFailsAndCallsDoNothing) {
    // The checks below mean something only without a VM, so finding one ends the test here.
    ASSERT_EQ(JniHelper::getJavaVM(), nullptr);
    EXPECT_EQ(JniHelper::getEnv(), nullptr);
    EXPECT_FALSE(JniHelper::callStaticVoidMethod("rk/utils/RKUtils", "cpp_actionvoid", "(ILjava/lang/String;)V",
                                                 {12, "x"}));
    EXPECT_EQ(JniHelper::callStaticStringMethod("rk/utils/RKUtils", "cpp_action_retstring",
                                                "(ILjava/lang/String;)Ljava/lang/String;", {18, nullptr}),
              "");
    EXPECT_FALSE(JniBridge::registerNatives(&ignoreAnswer));
    JniBridge::drainAnswers();
}

} // namespace
} // namespace engine
