#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <mutex>
#include <string>
#include <thread>

namespace host {

// Ends the process when the thread that made it spends more than a limit of CPU time inside one frame:
// a frame that never ends cannot report itself. The watched thread calls frameEnded after each frame;
// a thread of its own samples the watched thread's CPU clock ten times a second and, past the limit,
// prints the message on stderr and exits with status 1. Stops with its destructor.
class HangWatchdog {
public:
    HangWatchdog(double cpuSecondsLimit, std::string message);
    ~HangWatchdog();
    HangWatchdog(const HangWatchdog&) = delete;
    HangWatchdog& operator=(const HangWatchdog&) = delete;

    // The watched thread only.
    void frameEnded();

private:
    std::int64_t watchedCpuMicros() const;
    void watch();

    clockid_t _clock{};
    std::int64_t _limitMicros;
    std::string _message;
    std::atomic<std::int64_t> _lastFrameEndMicros{0};
    std::mutex _mutex;
    std::condition_variable _wake;
    bool _stopping = false;
    std::thread _thread;
};

} // namespace host
