/*
 * Runs callbacks from tick, either once per frame by priority or when a keyed timer falls due.
 * _timers and _updates own the entries and fix the order of running, while _targets holds plain
 * pointers into them for finding entries by target and key. Callbacks may schedule and unschedule
 * freely during a tick: new entries are appended and sit the tick out, and removed ones are only
 * marked. compact erases the marked entries and restores the order once both lists have been
 * walked. Other threads hand work over through a separate queue with its own mutex, which tick
 * empties first.
 */
#include "engine/scheduler/Scheduler.h"

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/scheduler/TimeGrid.h"

#include <algorithm>

namespace engine {

namespace {

constexpr std::uint64_t kNoTick = 0; // tick numbers start at 1

} // namespace

// One keyed timer. Due times and run times are positions on the timer's own clock, counted, which
// starts at 0 when the timer is scheduled and stands still while it is paused.
struct Scheduler::Timer {
    void* target = nullptr;
    std::string key;
    // Shared so that a run keeps its callback alive while the callback re-schedules or unschedules.
    std::shared_ptr<const Callback> callback;
    // Times on the time grid.
    std::int64_t interval = 0;
    std::int64_t delay = 0;
    // Runs after the first one, so 2 means three runs in all.
    unsigned int repeat = 0;
    unsigned int runs = 0;
    std::int64_t counted = 0; // time since scheduling, not counting paused ticks
    std::int64_t nextDue = 0;
    // The value of counted at the latest run; the difference from it is the elapsed time passed to
    // the callback.
    std::int64_t lastRun = 0;
    // Number of the tick in which this entry must not run. kNoTick matches none of them.
    std::uint64_t sitOutTick = kNoTick;
    // Raised by each fresh start, so that runTimer can tell after the callback whether the timer
    // was scheduled again from within it.
    std::uint64_t generation = 0;
    bool paused = false;
    bool running = false;
    bool removed = false;

    // A positive delay replaces the first interval instead of adding to it: delay 2 with interval
    // 1 falls due at 2, 3, 4, while delay 0 falls due at 1, 2, 3.
    std::int64_t firstDue() const { return delay > 0 ? delay : interval; }
};

struct Scheduler::Update {
    void* target = nullptr;
    int priority = 0;
    // Breaks ties between equal priorities; a lower number was scheduled earlier.
    std::uint64_t sequence = 0;
    std::shared_ptr<const Callback> callback;
    std::uint64_t sitOutTick = kNoTick;
    bool paused = false;
    bool removed = false;
};

Scheduler* Scheduler::getInstance() {
    // Never destroyed, so that objects released at exit can still unschedule themselves.
    static Scheduler* instance = new Scheduler();
    return instance;
}

std::uint64_t Scheduler::tickOfScheduling() const { return _inTick ? _tickNumber : kNoTick; }

void Scheduler::schedule(Callback cb, void* target, float interval, unsigned int repeat, float delay, bool paused,
                         const std::string& key) {
    if (!cb || !target) {
        return;
    }
    TargetRecord& record = _targets[target];
    // A reference to the map's slot, so the assignment below also registers a new timer under its
    // key. The entry is allocated on its own, so its address stays the same when _timers grows.
    Timer*& timer = record.timers[key];
    const bool isNew = timer == nullptr;
    if (isNew) {
        _timers.push_back(std::make_unique<Timer>());
        timer = _timers.back().get();
        timer->target = target;
        timer->key = key;
    }
    const std::int64_t previousInterval = timer->interval;
    timer->callback = std::make_shared<const Callback>(std::move(cb));
    timer->interval = TimeGrid::fromSeconds(interval);
    timer->delay = TimeGrid::fromSeconds(delay);
    timer->repeat = repeat;
    timer->paused = paused;
    if (isNew || timer->running) {
        // A fresh entry, or one scheduled again from its own run: counted from now.
        ++timer->generation;
        timer->runs = 0;
        timer->counted = 0;
        timer->lastRun = 0;
        timer->nextDue = timer->firstDue();
        timer->sitOutTick = tickOfScheduling();
    } else {
        // Still pending: the same entry with new terms, keeping the time it has waited.
        timer->nextDue = timer->runs == 0 ? timer->firstDue() : timer->nextDue - previousInterval + timer->interval;
    }
}

void Scheduler::schedule(Callback cb, void* target, float interval, bool paused, const std::string& key) {
    schedule(std::move(cb), target, interval, REPEAT_FOREVER, 0.0f, paused, key);
}

void Scheduler::scheduleOnce(Callback cb, void* target, float delay, const std::string& key) {
    // With interval 0 the delay alone sets the due time, and repeat 0 ends the timer after that
    // run. A delay of 0 is due at the next tick the timer may run in.
    schedule(std::move(cb), target, 0.0f, 0, delay, false, key);
}

// The entry stays in its list because a tick may be walking that list by index. The callback is
// let go at once, so what it captured is not held until compact; a run in progress has its own
// copy.
void Scheduler::markRemoved(Timer& timer) {
    timer.removed = true;
    timer.callback.reset();
    _hasRemoved = true;
}

void Scheduler::markRemoved(Update& update) {
    update.removed = true;
    update.callback.reset();
    _hasRemoved = true;
}

// Drops the record once neither a timer nor an update is left, so _targets does not grow with
// targets that have come and gone.
void Scheduler::forgetTargetIfEmpty(const void* target) {
    auto found = _targets.find(target);
    if (found != _targets.end() && found->second.timers.empty() && !found->second.update) {
        _targets.erase(found);
    }
}

void Scheduler::unschedule(const std::string& key, void* target) {
    auto record = _targets.find(target);
    if (record == _targets.end()) {
        return;
    }
    auto timer = record->second.timers.find(key);
    if (timer == record->second.timers.end()) {
        return;
    }
    markRemoved(*timer->second);
    record->second.timers.erase(timer);
    forgetTargetIfEmpty(target);
}

void Scheduler::unscheduleAllForTarget(void* target) {
    // Targets are known by address only. A mark left behind would make a later object at the same
    // address look paused.
    _pausedTargets.erase(target);
    auto record = _targets.find(target);
    if (record == _targets.end()) {
        return;
    }
    for (auto& [key, timer] : record->second.timers) {
        markRemoved(*timer);
    }
    if (record->second.update) {
        markRemoved(*record->second.update);
    }
    _targets.erase(record);
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    auto record = _targets.find(target);
    return record != _targets.end() && record->second.timers.count(key) != 0;
}

void Scheduler::scheduleUpdate(void* target, int priority, bool paused, Callback update) {
    if (!update || !target) {
        return;
    }
    TargetRecord& record = _targets[target];
    if (Update* existing = record.update) {
        existing->callback = std::make_shared<const Callback>(std::move(update));
        existing->paused = paused;
        // With an unchanged priority the entry keeps its place. Otherwise a new sequence number
        // puts it behind the others of that priority, and the move waits for sortUpdates because
        // the list may be in use.
        if (existing->priority != priority) {
            existing->priority = priority;
            existing->sequence = _nextSequence++;
            _updatesNeedSort = true;
        }
        return;
    }
    auto entry = std::make_unique<Update>();
    entry->target = target;
    entry->priority = priority;
    entry->sequence = _nextSequence++;
    entry->callback = std::make_shared<const Callback>(std::move(update));
    entry->sitOutTick = tickOfScheduling();
    entry->paused = paused;
    record.update = entry.get();
    insertUpdate(std::move(entry));
}

void Scheduler::insertUpdate(std::unique_ptr<Update> update) {
    if (_inTick) {
        // The list is being walked: append now, put in place once the tick is over.
        _updates.push_back(std::move(update));
        _updatesNeedSort = true;
        return;
    }
    // Finds the first entry with a higher priority number, which places the new one after its
    // equals: a new 5 in 0, 5, 9 goes between 5 and 9.
    auto position = std::upper_bound(_updates.begin(), _updates.end(), update->priority,
                                     [](int priority, const std::unique_ptr<Update>& other) {
                                         return priority < other->priority;
                                     });
    _updates.insert(position, std::move(update));
}

void Scheduler::sortUpdates() {
    if (!_updatesNeedSort) {
        return;
    }
    _updatesNeedSort = false;
    std::sort(_updates.begin(), _updates.end(), [](const std::unique_ptr<Update>& a, const std::unique_ptr<Update>& b) {
        // The sequence numbers differ, so no two entries compare equal and the result does not
        // depend on std::sort being stable.
        return a->priority != b->priority ? a->priority < b->priority : a->sequence < b->sequence;
    });
}

void Scheduler::unscheduleUpdate(void* target) {
    auto record = _targets.find(target);
    if (record == _targets.end() || !record->second.update) {
        return;
    }
    markRemoved(*record->second.update);
    record->second.update = nullptr;
    forgetTargetIfEmpty(target);
}

void Scheduler::pauseTarget(void* target) {
    // The set only answers isTargetPaused; whether an entry runs depends on its own flag. A target
    // without entries can therefore be marked as paused too.
    _pausedTargets.insert(target);
    auto record = _targets.find(target);
    if (record == _targets.end()) {
        return;
    }
    for (auto& [key, timer] : record->second.timers) {
        timer->paused = true;
    }
    if (record->second.update) {
        record->second.update->paused = true;
    }
}

void Scheduler::resumeTarget(void* target) {
    _pausedTargets.erase(target);
    auto record = _targets.find(target);
    if (record == _targets.end()) {
        return;
    }
    for (auto& [key, timer] : record->second.timers) {
        // This also starts entries that were scheduled as paused, since the flag does not record
        // who set it.
        timer->paused = false;
    }
    if (record->second.update) {
        record->second.update->paused = false;
    }
}

bool Scheduler::isTargetPaused(void* target) const { return _pausedTargets.count(target) != 0; }

void Scheduler::performFunctionInMainThread(std::function<void()> fn) {
    if (!fn) {
        return;
    }
    std::lock_guard<std::mutex> lock(_mainThreadMutex);
    _mainThreadFunctions.push_back(std::move(fn));
}

void Scheduler::setPreUpdateHook(Callback hook) { _preUpdateHook = std::move(hook); }

void Scheduler::runMainThreadFunctions() {
    std::vector<std::function<void()>> functions;
    {
        std::lock_guard<std::mutex> lock(_mainThreadMutex);
        // Taking the whole batch lets the functions run without the lock. One that queues another
        // function does not deadlock, and the new function waits for the next tick.
        functions.swap(_mainThreadFunctions);
    }
    for (auto& fn : functions) {
        fn();
    }
}

void Scheduler::tick(std::int64_t dtMicros) {
    // A negative step counts as 0, so timers never count backwards.
    dtMicros = std::max<std::int64_t>(dtMicros, 0);
    // Hand-overs run before the tick begins, so what they schedule counts this tick like anything
    // scheduled between ticks.
    runMainThreadFunctions();
    // Settles priorities changed since the last tick, before the list is walked.
    sortUpdates();
    ++_tickNumber;
    _inTick = true;
    const auto dt = static_cast<float>(Clock::microsToSeconds(dtMicros));
    if (_preUpdateHook) {
        _preUpdateHook(dt);
    }
    runUpdates(dt);
    runTimers(dtMicros);
    _inTick = false;
    compact();
}

void Scheduler::runUpdates(float dt) {
    // Indexes, not iterators: callbacks may append entries (they sit this tick out).
    for (std::size_t i = 0; i < _updates.size(); ++i) {
        Update& update = *_updates[i];
        if (update.removed || update.paused || update.sitOutTick == _tickNumber) {
            continue;
        }
        // The copy keeps the function alive if it unschedules or replaces itself while it runs.
        std::shared_ptr<const Callback> callback = update.callback;
        (*callback)(dt);
    }
}

void Scheduler::runTimers(std::int64_t dtMicros) {
    // The size is read again on each pass, so timers added by callbacks are reached as well, but
    // runTimer turns them away through sitOutTick.
    for (std::size_t i = 0; i < _timers.size(); ++i) {
        runTimer(*_timers[i], dtMicros);
    }
}

void Scheduler::runTimer(Timer& timer, std::int64_t dtMicros) {
    if (timer.removed || timer.paused || timer.sitOutTick == _tickNumber) {
        return;
    }
    timer.counted += TimeGrid::fromMicros(dtMicros);
    if (!TimeGrid::hasReached(timer.counted, timer.nextDue)) {
        return;
    }
    // The real time since the last run, not the interval. With interval 1 and ticks of 0.7, the
    // first run comes at 1.4 and is passed 1.4; the next is due at 2, comes at 2.1 and is passed
    // 0.7.
    const float elapsed = TimeGrid::toSeconds(timer.counted - timer.lastRun);
    // Stored before the callback, so that a fresh start made inside it is not overwritten.
    timer.lastRun = timer.counted;
    const std::uint64_t generation = timer.generation;
    std::shared_ptr<const Callback> callback = timer.callback;
    timer.running = true;
    (*callback)(elapsed);
    timer.running = false;
    // The entry can still be read here even if it was unscheduled, because compact waits for the
    // end of the tick. After a fresh start, the new count and due time must stay as schedule set
    // them.
    if (timer.removed || timer.generation != generation) {
        return; // unscheduled, or scheduled afresh, by its own run
    }
    ++timer.runs;
    // With repeat 2 the third run makes runs 3, which is greater than 2, and the timer ends.
    if (timer.repeat != REPEAT_FOREVER && timer.runs > timer.repeat) {
        unschedule(timer.key, timer.target);
        return;
    }
    // From the previous due time, so that the remainder carries over.
    timer.nextDue += timer.interval;
}

void Scheduler::compact() {
    if (_hasRemoved) {
        _hasRemoved = false;
        // The callbacks were already released by markRemoved, so erasing the entries destroys no
        // captured objects here.
        std::erase_if(_timers, [](const std::unique_ptr<Timer>& timer) { return timer->removed; });
        std::erase_if(_updates, [](const std::unique_ptr<Update>& update) { return update->removed; });
    }
    sortUpdates();
}

void Scheduler::reset() {
    // Clearing the lists during a tick would destroy the entry whose callback is running and pull
    // the list from under the walk.
    if (_inTick) {
        Log::debug("Scheduler", "reset refused inside a tick");
        return;
    }
    _timers.clear();
    _updates.clear();
    // The records point into the two lists just cleared, so they have to go with them.
    _targets.clear();
    _pausedTargets.clear();
    _updatesNeedSort = false;
    _hasRemoved = false;
    std::lock_guard<std::mutex> lock(_mainThreadMutex);
    _mainThreadFunctions.clear();
}

} // namespace engine
