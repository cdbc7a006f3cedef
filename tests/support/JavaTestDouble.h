#pragma once

#include "engine/app/JniBridge.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

// The tests' double of the Java class "rk/utils/RKUtils" in the embedded VM: its script (what it answers)
// and its record (what it was called with), reached over JNI like any Java method. Each helper fails the
// calling test when the double cannot be reached.
namespace engine::test::java_double {

// Adds the test environment that starts the VM on the double's jar, with JNI checks, and binds the
// class's native callback to `callback`, once for the whole binary. For a namespace-scope initialiser.
::testing::Environment* addEnvironment(JniBridge::Callback callback);

// Forgets the script, the record and the queued answers.
void reset();
// The calls so far, one a line.
std::string recordedCalls();
void scriptString(int action, const char* answer);
// The answer a request with `action` gets, `delayMillis` later; -1 answers inside the call.
void scriptRequest(int action, int result, const char* data, std::int64_t delayMillis);
void scriptThrow(int action);
// An answer the Java side sends by itself; it arrives at the first drain `delayMillis` from now.
void queueAnswer(int result, const char* data, int action, std::int64_t delayMillis = 0);

} // namespace engine::test::java_double
