/*
 * Starts an embedded VM once for the test binary, then turns each helper into a static JNI call on
 * the bridge class. Tests script or queue answers, run the game code, and read the record back as
 * text. The script and record live on the Java side and are shared by the tests in the binary, so
 * each test has to reset them.
 */
#include "tests/support/JavaTestDouble.h"

#include "engine/app/JniEmbeddedVm.h"
#include "engine/app/JniHelper.h"

namespace engine::test::java_double {
namespace {

class JavaTestDoubleEnvironment : public ::testing::Environment {
public:
    explicit JavaTestDoubleEnvironment(JniBridge::Callback callback) : _callback(callback) {}

    void SetUp() override {
        ASSERT_TRUE(JniEmbeddedVm::start(RKUTILS_TEST_DOUBLE_JAR, {"-Xcheck:jni"}));
        // Registration needs the running VM; the assertion above returns early when it did not
        // start.
        ASSERT_TRUE(JniBridge::registerNatives(_callback));
    }

private:
    JniBridge::Callback _callback;
};

} // namespace

::testing::Environment* addEnvironment(JniBridge::Callback callback) {
    // Googletest takes ownership of the environment and deletes it.
    return ::testing::AddGlobalTestEnvironment(new JavaTestDoubleEnvironment(callback));
}

void reset() {
    ASSERT_TRUE(JniHelper::callStaticVoidMethod(JniBridge::kClassName, "reset", "()V"));
}

std::string recordedCalls() {
    return JniHelper::callStaticStringMethod(JniBridge::kClassName, "recordedCalls", "()Ljava/lang/String;");
}

void scriptString(int action, const char* answer) {
    ASSERT_TRUE(JniHelper::callStaticVoidMethod(JniBridge::kClassName, "scriptString", "(ILjava/lang/String;)V",
                                                {action, answer}));
}

void scriptRequest(int action, int result, const char* data, std::int64_t delayMillis) {
    ASSERT_TRUE(JniHelper::callStaticVoidMethod(JniBridge::kClassName, "scriptRequest", "(IILjava/lang/String;J)V",
                                                {action, result, data, delayMillis}));
}

void scriptThrow(int action) {
    ASSERT_TRUE(JniHelper::callStaticVoidMethod(JniBridge::kClassName, "scriptThrow", "(I)V", {action}));
}

// The argument order differs from scriptRequest: here the action comes after the data, as in the
// signature's I, String, I, J.
void queueAnswer(int result, const char* data, int action, std::int64_t delayMillis) {
    ASSERT_TRUE(JniHelper::callStaticVoidMethod(JniBridge::kClassName, "queueAnswer", "(ILjava/lang/String;IJ)V",
                                                {result, data, action, delayMillis}));
}

} // namespace engine::test::java_double
