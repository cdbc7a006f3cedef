/*
 * Checks calls from C++ into Java and the answers that come back, against a Java test double
 * running in a real virtual machine. Tests script what the double should answer, make calls
 * through JniHelper and read recordedCalls to see what arrived. Answers come back through the
 * native onAnswer, either inside the call or when JniBridge::drainAnswers runs, and are collected
 * in a shared list that SetUp empties. Time is virtual, so delays pass only when a test advances
 * the clock.
 */
#include "engine/app/JniBridge.h"
#include "engine/app/JniHelper.h"

#include "engine/core/Clock.h"
#include "tests/support/JavaTestDouble.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace engine {
namespace {

constexpr const char* kClass = "rk/utils/RKUtils";
// JNI method descriptors: an int and a String in, nothing out. The lookup needs an exact match of
// the descriptor as well as the name.
constexpr const char* kVoid = "(ILjava/lang/String;)V";
constexpr const char* kRetString = "(ILjava/lang/String;)Ljava/lang/String;";
constexpr const char* kRequest = "(IILjava/lang/String;)V";

struct Answer {
    int result;
    std::string data;
    int action;
    bool onMainThread;

    bool operator==(const Answer&) const = default;
};

namespace java_double = test::java_double;
using java_double::queueAnswer;
using java_double::recordedCalls;
using java_double::scriptRequest;

// Static initialisation runs on the thread that runs the tests.
const std::thread::id mainThread = std::this_thread::get_id();
std::vector<Answer> answers;

// The native method that Java calls with an answer. A null text is stored as the empty string, and
// the thread is noted because delivery on the right thread is part of what is tested.
void JNICALL onAnswer(JNIEnv* env, jclass, jint result, jstring data, jint action) {
    answers.push_back({result, JniHelper::toUtf8(env, data), action, std::this_thread::get_id() == mainThread});
}

// The variable exists for its initialiser, which registers the environment before main starts the
// tests.
const auto* const jvmEnvironment = java_double::addEnvironment(&onAnswer);

class JniBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure inside reset would return only from reset itself; this wrapper makes it
        // end SetUp too.
        ASSERT_NO_FATAL_FAILURE(java_double::reset());
        answers.clear();
        Clock::useVirtual(true);
        // A fixed start of 1000 seconds gives each test the same clock.
        Clock::setVirtualMicros(1000 * Clock::kMicrosPerSecond);
    }
    void TearDown() override { Clock::useVirtual(false); }
};

TEST_F(JniBridgeTest, CallsReachTheJavaSideWithTheirArguments) {
    // Scripts the double's answer to query 18. Scripting calls do not appear in recordedCalls.
    ASSERT_TRUE(JniHelper::callStaticVoidMethod(
        kClass, "scriptString", "(ILjava/lang/String;)V", {18, "1.2.3"}));

    EXPECT_TRUE(JniHelper::callStaticVoidMethod(kClass, "cpp_actionvoid", kVoid, {12, "b,1,2,-1,50,unit,0,0"}));
    // A null pointer arrives as Java null, which the record shows without quotes, unlike an empty
    // text.
    EXPECT_TRUE(JniHelper::callStaticVoidMethod(kClass, "cpp_actionvoid", kVoid, {1, nullptr}));
    // The emoji takes four bytes in UTF-8, but JNI's modified UTF-8 writes it as two surrogates of
    // three bytes each, so the text must be converted rather than passed through as it is.
    EXPECT_TRUE(JniHelper::callStaticVoidMethod(kClass, "cpp_actionvoid", kVoid, {43, std::string("Grüße 🎈")}));
    EXPECT_EQ(JniHelper::callStaticStringMethod(kClass, "cpp_action_retstring", kRetString, {18, ""}), "1.2.3");
    EXPECT_EQ(JniHelper::callStaticStringMethod(kClass, "cpp_action_retstring", kRetString, {33, ""}), "")
        << "an unscripted query answers null, read as the empty text";
    EXPECT_TRUE(JniHelper::callStaticVoidMethod(kClass, "cpp_actionvoid_callback", kRequest,
                                                {30, 7, "|0|0|0|0|0|OPEN_ALBUM,1"}));

    EXPECT_EQ(recordedCalls(), "cpp_actionvoid(12, \"b,1,2,-1,50,unit,0,0\")\n"
                               "cpp_actionvoid(1, null)\n"
                               "cpp_actionvoid(43, \"Grüße 🎈\")\n"
                               "cpp_action_retstring(18, \"\")\n"
                               "cpp_action_retstring(33, \"\")\n"
                               "cpp_actionvoid_callback(30, 7, \"|0|0|0|0|0|OPEN_ALBUM,1\")");
}

TEST_F(JniBridgeTest, MalformedUtf8ArrivesAsReplacementCharacters) {
    // The byte C3 announces a second byte, but a bracket follows, and FF occurs nowhere in UTF-8.
    // Each becomes one U+FFFD, written EF BF BD, and the characters around them survive.
    EXPECT_TRUE(JniHelper::callStaticVoidMethod(kClass, "cpp_actionvoid", kVoid, {1, std::string("a\xC3(b\xFF")}));
    EXPECT_EQ(recordedCalls(), "cpp_actionvoid(1, \"a\xEF\xBF\xBD(b\xEF\xBF\xBD\")");
}

TEST_F(JniBridgeTest, QueuedAnswersArriveOnlyWhenDrainedOnTheMainThread) {
    scriptRequest(3, 1, "Y", 0);
    ASSERT_TRUE(JniHelper::callStaticVoidMethod(kClass, "cpp_actionvoid_callback", kRequest, {3, -1, "sure?"}));
    // The last argument is a delay in milliseconds.
    queueAnswer(0, "closed", 120, 1000);
    EXPECT_TRUE(answers.empty()) << "nothing comes back inside the call";

    JniBridge::drainAnswers();
    EXPECT_EQ(answers, (std::vector<Answer>{{1, "Y", 3, true}}));

    // The clock counts microseconds, so this is 999 ms, one short of the delay. The further 1000
    // microseconds below make the answer due.
    Clock::advance(999 * 1000);
    JniBridge::drainAnswers();
    EXPECT_EQ(answers.size(), 1u);
    Clock::advance(1000);
    JniBridge::drainAnswers();
    EXPECT_EQ(answers.back(), (Answer{0, "closed", 120, true}));
    JniBridge::drainAnswers();
    EXPECT_EQ(answers.size(), 2u) << "each answer is delivered once";
}

TEST_F(JniBridgeTest, DueAnswersArriveInArrivalOrder) {
    for (int action : {119, 121, 6002}) {
        queueAnswer(0, nullptr, action, 0);
    }
    JniBridge::drainAnswers();
    EXPECT_EQ(answers, (std::vector<Answer>{{0, "", 119, true}, {0, "", 121, true}, {0, "", 6002, true}}));
}

TEST_F(JniBridgeTest, AnswerInsideTheCallComesOnTheCallingThread) {
    // A delay of -1 makes the double answer before the call returns, so no drain is needed.
    scriptRequest(45, 2, "done", -1);
    ASSERT_TRUE(JniHelper::callStaticVoidMethod(kClass, "cpp_actionvoid_callback", kRequest, {45, 0, "1.0"}));
    EXPECT_EQ(answers, (std::vector<Answer>{{2, "done", 45, true}}));
}

TEST_F(JniBridgeTest, JavaExceptionOrMissingMethodCountsAsNoAnswerAndTheNextCallWorks) {
    ASSERT_TRUE(JniHelper::callStaticVoidMethod(kClass, "scriptThrow", "(I)V", {12}));
    // The scripted throw for 12 takes precedence over this text, so the query for 12 below yields
    // the empty string.
    ASSERT_TRUE(JniHelper::callStaticVoidMethod(kClass, "scriptString", "(ILjava/lang/String;)V", {12, "never"}));
    ASSERT_TRUE(JniHelper::callStaticVoidMethod(kClass, "scriptString", "(ILjava/lang/String;)V", {18, "1.0"}));

    EXPECT_FALSE(JniHelper::callStaticVoidMethod(kClass, "cpp_actionvoid", kVoid, {12, ""}));
    // Most JNI functions may not be called while a Java exception is pending, so this success
    // shows that the one before was cleared.
    EXPECT_TRUE(JniHelper::callStaticVoidMethod(kClass, "cpp_actionvoid", kVoid, {13, ""}));
    EXPECT_EQ(JniHelper::callStaticStringMethod(kClass, "cpp_action_retstring", kRetString, {12, ""}), "");
    EXPECT_EQ(JniHelper::callStaticStringMethod(kClass, "cpp_action_retstring", kRetString, {18, ""}), "1.0");

    // A wrong method name, a wrong descriptor and an unknown class each fail in the lookup, which
    // also raises a Java exception. The last query shows that none is left pending.
    EXPECT_FALSE(JniHelper::callStaticVoidMethod(kClass, "cpp_missing", kVoid, {1, ""}));
    EXPECT_FALSE(JniHelper::callStaticVoidMethod(kClass, "cpp_actionvoid", "(I)V", {1}));
    EXPECT_FALSE(JniHelper::callStaticVoidMethod("rk/utils/Missing", "cpp_actionvoid", kVoid, {1, ""}));
    EXPECT_EQ(JniHelper::callStaticStringMethod(kClass, "cpp_action_retstring", kRetString, {18, ""}), "1.0");
}

TEST_F(JniBridgeTest, WorkerThreadIsAttachedForItsCall) {
    bool called = false;
    std::thread worker([&] {
        called = JniHelper::callStaticVoidMethod(kClass, "cpp_actionvoid", kVoid, {43, "from a worker"});
    });
    // A native thread needs attaching before it can use JNI. Joining it first makes its write to
    // called visible here.
    worker.join();
    EXPECT_TRUE(called);
    EXPECT_EQ(recordedCalls(), "cpp_actionvoid(43, \"from a worker\")");
}

TEST_F(JniBridgeTest, CallsReleaseTheirLocalReferences) {
    // This thread never returns to Java, so a call that kept its class, strings or result would pile them
    // up here; the checked JNI reports that on the standard output once the frame's capacity is passed.
    testing::internal::CaptureStdout();
    // With 400 calls in all, even one kept reference per call would go far beyond the 16 that JNI
    // guarantees a frame.
    for (int i = 0; i < 200; ++i) {
        JniHelper::callStaticStringMethod(kClass, "cpp_action_retstring", kRetString, {33, "x"});
        JniHelper::callStaticVoidMethod(kClass, "cpp_actionvoid_callback", kRequest, {3, i, "y"});
    }
    std::string checkerOutput = testing::internal::GetCapturedStdout();
    EXPECT_EQ(checkerOutput.find("JNI local refs"), std::string::npos) << checkerOutput.substr(0, 200);
}

} // namespace
} // namespace engine
