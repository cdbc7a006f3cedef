/*
 * Ends the process when one thread burns too much CPU time without finishing a frame. A second
 * thread samples that thread's CPU clock and compares it with the mark left by frameEnded. Time
 * spent sleeping or blocked does not count.
 */
#include "host/HangWatchdog.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include <pthread.h>

namespace host {

namespace {

constexpr auto kSampleInterval = std::chrono::milliseconds(100);

} // namespace

HangWatchdog::HangWatchdog(double cpuSecondsLimit, std::string message)
    : _limitMicros(static_cast<std::int64_t>(cpuSecondsLimit * 1e6)), _message(std::move(message)) {
    // Construct this on the thread to be watched, as its clock is taken here. Clock and first mark
    // must be set before the sampling thread starts, which reads both.
    pthread_getcpuclockid(pthread_self(), &_clock);
    _lastFrameEndMicros = watchedCpuMicros();
    _thread = std::thread([this] { watch(); });
}

HangWatchdog::~HangWatchdog() {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _stopping = true;
    }
    _wake.notify_all();
    _thread.join();
}

void HangWatchdog::frameEnded() { _lastFrameEndMicros = watchedCpuMicros(); }

std::int64_t HangWatchdog::watchedCpuMicros() const {
    timespec now{};
    clock_gettime(_clock, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

void HangWatchdog::watch() {
    std::unique_lock<std::mutex> lock(_mutex);
    while (!_wake.wait_for(lock, kSampleInterval, [this] { return _stopping; })) {
        if (watchedCpuMicros() - _lastFrameEndMicros > _limitMicros) {
            std::fprintf(stderr, "%s\n", _message.c_str());
            // Exits without running destructors or exit handlers, which could wait for the stuck
            // thread.
            std::_Exit(1);
        }
    }
}

} // namespace host
