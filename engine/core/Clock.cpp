/*
 * Answers the time from one of two sources, the system's boot clock or a stored microsecond count,
 * chosen by an atomic flag on each call. The conversions and the fixed step work in whole
 * microseconds, rounding to the nearest.
 */
#include "engine/core/Clock.h"

#include <atomic>
#include <cmath>
#include <ctime>

namespace engine {

namespace {

std::atomic<bool> virtualEnabled{false};
// Starts well above zero so "never" (0) and "long ago" stay distinguishable in code that compares times.
std::atomic<std::int64_t> virtualMicros{1000 * Clock::kMicrosPerSecond};

// CLOCK_BOOTTIME includes time spent suspended, unlike CLOCK_MONOTONIC. Nanoseconds are cut down
// to whole microseconds.
std::int64_t bootTimeMicros() {
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return static_cast<std::int64_t>(now.tv_sec) * Clock::kMicrosPerSecond + now.tv_nsec / 1000;
}

} // namespace

std::int64_t Clock::nowMicros() {
    return virtualEnabled.load() ? virtualMicros.load() : bootTimeMicros();
}

std::int64_t Clock::nowMillis() { return nowMicros() / 1000; }

// Only picks the source; the virtual count keeps its value while real time is in use.
void Clock::useVirtual(bool enabled) { virtualEnabled.store(enabled); }

bool Clock::isVirtual() { return virtualEnabled.load(); }

void Clock::advance(std::int64_t micros) { virtualMicros.fetch_add(micros); }

void Clock::setVirtualMicros(std::int64_t micros) { virtualMicros.store(micros); }

std::int64_t Clock::threadCpuMicros() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<std::int64_t>(now.tv_sec) * kMicrosPerSecond + now.tv_nsec / 1000;
}

std::int64_t Clock::secondsToMicros(double seconds) {
    return static_cast<std::int64_t>(std::llround(seconds * static_cast<double>(kMicrosPerSecond)));
}

double Clock::microsToSeconds(std::int64_t micros) {
    return static_cast<double>(micros) / static_cast<double>(kMicrosPerSecond);
}

// Each step is the difference of two rounded boundaries, so rounding errors do not add up. At 1/60
// s the boundaries are 0, 16667, 33333 and 50000, giving steps of 16667, 16666 and 16667.
std::int64_t Clock::fixedStepMicros(std::uint64_t index, double intervalSeconds) {
    const double intervalMicros = intervalSeconds * static_cast<double>(kMicrosPerSecond);
    auto boundary = [intervalMicros](std::uint64_t k) { return std::llround(static_cast<double>(k) * intervalMicros); };
    return boundary(index + 1) - boundary(index);
}

} // namespace engine
