#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine {

// Keyed timers and per-frame updates on any target pointer. Ticks come in integer microseconds; timers
// count on the time grid (TimeGrid), so a timer of 1/60 s runs on every tick of 1/60 s. A timer never
// runs inside the call that schedules it nor in the tick during which it was scheduled; its next due
// time is the previous due time plus its interval, and it runs at most once per tick.
// Everything but performFunctionInMainThread is main-thread only.
class Scheduler {
public:
    static constexpr unsigned int REPEAT_FOREVER = 0xfffffffe;
    using Callback = std::function<void(float elapsedSeconds)>;

    static Scheduler* getInstance();

    // interval 0 = every tick; repeat 0 = once, n = n+1 runs; key unique per target. Scheduling again
    // under a pending key updates that entry (callback, interval, repeat, delay, paused) and keeps its
    // time; from inside its own run it schedules the entry afresh, counted from that tick.
    void schedule(Callback cb, void* target, float interval, unsigned int repeat, float delay, bool paused,
                  const std::string& key);
    void schedule(Callback cb, void* target, float interval, bool paused, const std::string& key); // forever
    void scheduleOnce(Callback cb, void* target, float delay, const std::string& key);
    void unschedule(const std::string& key, void* target);
    void unscheduleAllForTarget(void* target);
    bool isScheduled(const std::string& key, const void* target) const;
    // Per frame, lower priorities first, equal ones in scheduling order. Again on the same target: the
    // callback and paused flag are replaced (a new priority takes its place behind that priority's
    // others), and the entry keeps running.
    void scheduleUpdate(void* target, int priority, bool paused, Callback update);
    void unscheduleUpdate(void* target);
    // Suspends the entries the target has now; entries scheduled later take their own paused flag.
    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(void* target) const;
    // Thread-safe: runs fn on the main thread at the start of the next tick (texture and data hand-overs),
    // before that tick begins, so what it schedules counts that tick like anything scheduled between ticks.
    void performFunctionInMainThread(std::function<void()> fn);
    // Runs first in every tick, before the per-frame updates (the action manager registers itself here,
    // so the scheduler does not depend on actions). Kept across reset().
    void setPreUpdateHook(Callback hook);
    // One tick of exactly dtMicros microseconds (the director calls this). Order: queued main-thread
    // functions, the pre-update hook, per-frame updates by priority, then keyed timers in the order they
    // were scheduled.
    void tick(std::int64_t dtMicros);
    // Tests, between ticks: drops every entry and queued function (not the pre-update hook).
    void reset();

private:
    struct Timer;
    struct Update;
    struct TargetRecord {
        std::unordered_map<std::string, Timer*> timers;
        Update* update = nullptr;
    };

    Scheduler() = default;

    void runMainThreadFunctions();
    void runUpdates(float dt);
    void runTimers(std::int64_t dtMicros);
    void runTimer(Timer& timer, std::int64_t dtMicros);
    // Marks entries removed (they are dropped at the end of the tick) and releases their callbacks.
    void markRemoved(Timer& timer);
    void markRemoved(Update& update);
    void forgetTargetIfEmpty(const void* target);
    void insertUpdate(std::unique_ptr<Update> update);
    void sortUpdates();
    void compact();
    // The tick that entries scheduled now must sit out: the running one, or none between ticks.
    std::uint64_t tickOfScheduling() const;

    std::vector<std::unique_ptr<Timer>> _timers;   // in scheduling order
    std::vector<std::unique_ptr<Update>> _updates; // by priority, then scheduling order
    std::unordered_map<const void*, TargetRecord> _targets;
    std::unordered_set<const void*> _pausedTargets;
    Callback _preUpdateHook;
    std::uint64_t _tickNumber = 0;
    std::uint64_t _nextSequence = 0;
    bool _inTick = false;
    bool _updatesNeedSort = false;
    bool _hasRemoved = false;

    std::mutex _mainThreadMutex;
    std::vector<std::function<void()>> _mainThreadFunctions;
};

} // namespace engine
