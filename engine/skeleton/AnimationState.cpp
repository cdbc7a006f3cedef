/*
 * Moves each track's current entry through time, hands over to queued entries, fades from the
 * replaced one and tells listeners what happened. An update advances the tracks, poses the
 * skeleton and only then delivers the events gathered in _pending, so no listener runs while the
 * track list is being walked. Entries that drop out go to _retired, which update() clears at its
 * start, so raw entry pointers handed out earlier stay usable until then.
 */
#include "engine/skeleton/AnimationState.h"

#include "engine/core/Log.h"
#include "engine/skeleton/Skeleton.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace engine {

namespace {

const char* const LOG_TAG = "skeleton";
// Tracks are a dense list; a wild index must not allocate millions of them.
constexpr int MAX_TRACKS = 1024;

} // namespace

AnimationState::AnimationState(RefPtr<SkeletonData> data) : _data(std::move(data)) {}

bool AnimationState::setMix(const std::string& from, const std::string& to, float duration) {
    const Animation* fromAnimation = _data->findAnimation(from);
    const Animation* toAnimation = _data->findAnimation(to);
    if (!fromAnimation || !toAnimation) {
        Log::debugf(LOG_TAG, "mix between unknown animations: %s, %s", from.c_str(), to.c_str());
        return false;
    }
    // Keyed by direction: a mix from one animation to another leaves the way back on the default.
    // A second call for the same pair overwrites the first.
    _mixes[{fromAnimation, toAnimation}] = duration;
    return true;
}

float AnimationState::getMix(const Animation& from, const Animation& to) const {
    auto found = _mixes.find({&from, &to});
    return found == _mixes.end() ? _defaultMix : found->second;
}

const Animation* AnimationState::findAnimation(const std::string& name, int trackIndex) const {
    const Animation* animation = _data->findAnimation(name);
    if (!animation) {
        Log::debugf(LOG_TAG, "animation not found: %s (track %d)", name.c_str(), trackIndex);
    }
    return animation;
}

bool AnimationState::acceptTrack(int trackIndex) const {
    if (trackIndex < 0 || trackIndex >= MAX_TRACKS) {
        Log::debugf(LOG_TAG, "track index out of range: %d", trackIndex);
        return false;
    }
    return true;
}

// Expects an index that acceptTrack passed. Index 4 on a list of 2 makes 5 slots, with slots 2 to
// 4 null.
RefPtr<TrackEntry>& AnimationState::trackSlot(int trackIndex) {
    auto index = static_cast<std::size_t>(trackIndex);
    if (index >= _tracks.size()) {
        _tracks.resize(index + 1);
    }
    return _tracks[index];
}

TrackEntry* AnimationState::getCurrent(int trackIndex) const {
    if (trackIndex < 0 || trackIndex >= getTrackCount()) {
        return nullptr;
    }
    return _tracks[static_cast<std::size_t>(trackIndex)].get();
}

TrackEntry* AnimationState::setAnimation(int trackIndex, const std::string& name, bool loop) {
    const Animation* animation = findAnimation(name, trackIndex);
    return animation ? setAnimation(trackIndex, *animation, loop) : nullptr;
}

TrackEntry* AnimationState::setAnimation(int trackIndex, const Animation& animation, bool loop) {
    if (!acceptTrack(trackIndex)) {
        return nullptr;
    }
    RefPtr<TrackEntry> entry = RefPtr<TrackEntry>::adopt(new TrackEntry(trackIndex, animation, loop));
    RefPtr<TrackEntry>& slot = trackSlot(trackIndex);
    if (RefPtr<TrackEntry> previous = slot) {
        _pending.push_back({AnimationEventType::End, previous, nullptr, 0});
        // The queue hangs off the old entry, so detaching its head here drops the whole of it.
        retire(std::move(previous->_next));
        // Only the entry being replaced is mixed out; anything it was still mixing from pops.
        retire(std::move(previous->_mixingFrom));
        entry->_mixDuration = getMix(previous->getAnimation(), animation);
        if (entry->_mixDuration > 0) {
            entry->_mixingFrom = previous;
        } else {
            retire(previous);
        }
    }
    slot = entry;
    _pending.push_back({AnimationEventType::Start, entry, nullptr, 0});
    deliverWhenIdle();
    return entry.get();
}

TrackEntry* AnimationState::addAnimation(int trackIndex, const std::string& name, bool loop, float delay) {
    const Animation* animation = findAnimation(name, trackIndex);
    return animation ? addAnimation(trackIndex, *animation, loop, delay) : nullptr;
}

TrackEntry* AnimationState::addAnimation(int trackIndex, const Animation& animation, bool loop, float delay) {
    TrackEntry* current = getCurrent(trackIndex);
    if (!current) {
        return setAnimation(trackIndex, animation, loop);
    }
    TrackEntry* last = current;
    while (last->_next) {
        last = last->_next.get();
    }
    RefPtr<TrackEntry> entry = RefPtr<TrackEntry>::adopt(new TrackEntry(trackIndex, animation, loop));
    entry->_delay = delay;
    // The fade is fixed when the entry is queued; a later setMix does not change it.
    entry->_mixDuration = getMix(last->getAnimation(), animation);
    last->_next = entry;
    // A trigger is measured on the current entry's time, so an entry further back waits until
    // takeOver makes its predecessor current.
    if (last == current) {
        scheduleNext(*current, *entry);
    }
    return entry.get();
}

// Sets the time, on the previous entry's clock, at which the next one takes over. For a loop of 2
// s now at 5 s it is (floor(2.5) + 1) * 2 = 6; exactly at 4 s it is also 6, a full loop later. A
// one-shot already past its end gives its present time, so the switch comes with the next forward
// step.
void AnimationState::scheduleNext(TrackEntry& previous, TrackEntry& next) {
    double duration = previous.getAnimation().getDuration();
    if (next._delay > 0) {
        next._trigger = next._delay;
    } else if (duration <= 0) {
        next._trigger = previous._time;
    } else if (previous._loop) {
        next._trigger = (std::floor(previous._time / duration) + 1) * duration;
    } else {
        next._trigger = std::max(previous._time, duration);
    }
}

void AnimationState::endTrack(int trackIndex) {
    if (!getCurrent(trackIndex)) {
        return;
    }
    // Moving out leaves a null slot, so other tracks keep their numbers; the queue and any fading
    // entry go along.
    RefPtr<TrackEntry> entry = std::move(_tracks[static_cast<std::size_t>(trackIndex)]);
    _pending.push_back({AnimationEventType::End, entry, nullptr, 0});
    retire(std::move(entry));
}

void AnimationState::clearTrack(int trackIndex) {
    endTrack(trackIndex);
    deliverWhenIdle();
}

void AnimationState::clearTracks() {
    for (int i = 0; i < getTrackCount(); ++i) {
        endTrack(i);
    }
    deliverWhenIdle();
}

void AnimationState::update(float delta, Skeleton& skeleton) {
    if (_updating || _delivering) {
        Log::debug(LOG_TAG, "animation state: update ignored inside another update");
        return;
    }
    // Cleared only past the guard above, so a nested call from a listener frees nothing that is
    // still in use.
    _retired.clear();
    _updating = true;
    for (RefPtr<TrackEntry>& track : _tracks) {
        TrackReport report;
        advanceTrack(track, delta, report);
        for (std::vector<Pending>* group : {&report.ends, &report.completions, &report.starts, &report.events}) {
            _pending.insert(_pending.end(), group->begin(), group->end());
        }
    }
    apply(skeleton);
    skeleton.updateWorldTransform();
    _updating = false;
    deliver();
}

void AnimationState::advanceTrack(RefPtr<TrackEntry>& current, float delta, TrackReport& report) {
    if (!current || delta == 0) {
        return;
    }
    double remaining = delta;
    // Each pass either spends the rest of the step or switches to the next entry. Say 0.5 s remain
    // at time scale 2, with the entry at 0.8 and the trigger at 1.0: it would reach 1.8, so it
    // stops at 1.0 and (1.8 - 1.0) / 2 = 0.4 s pass to the next entry.
    while (remaining != 0) {
        TrackEntry& entry = *current;
        if (entry._mixingFrom) {
            advanceMixingOut(entry, static_cast<float>(remaining));
        }
        double step = remaining * entry._timeScale;
        double from = entry._time;
        double to = from + step;
        TrackEntry* next = entry._next.get();
        // Paused or backward entries do not hand over, which also keeps a zero time scale out of
        // the division below.
        if (!next || step <= 0 || to < next->_trigger) {
            advanceEntry(entry, from, to, report);
            return;
        }
        // A trigger already behind the entry, as from a short delay queued late, switches on the
        // spot instead of turning time back.
        double switchAt = std::max(from, next->_trigger);
        advanceEntry(entry, from, switchAt, report);
        remaining = (to - switchAt) / entry._timeScale;
        takeOver(current, report);
    }
}

// Moves the outgoing entry by its own time scale but the fade by the incoming entry's, so pausing
// the incoming entry halts the fade. The absolute value lets the fade go on when time runs
// backwards.
void AnimationState::advanceMixingOut(TrackEntry& entry, float delta) {
    TrackEntry& from = *entry._mixingFrom;
    from._time += static_cast<double>(delta) * from._timeScale;
    if (!from._loop && from._time < 0) {
        from._time = 0;
    }
    entry._mixTime += std::fabs(delta * entry._timeScale);
    if (entry._mixTime >= entry._mixDuration) {
        retire(std::move(entry._mixingFrom));
    }
}

void AnimationState::advanceEntry(TrackEntry& entry, double from, double to, TrackReport& report) {
    if (!entry._loop && to < 0) {
        to = 0; // a one-shot played backwards stops at its start
    }
    entry._time = to;
    if (from == to) {
        return;
    }
    // Only the first step that really moves counts a key at its own start; later steps would
    // report again what the previous one ended on. The return above leaves the flag alone for a
    // step of no length.
    bool includeFrom = !entry._advanced;
    entry._advanced = true;
    RefPtr<TrackEntry> self(&entry);
    const Animation& animation = entry.getAnimation();
    double duration = animation.getDuration();
    std::vector<const SkeletonEvent*> keys;
    bool completed = false;
    if (entry._loop && duration > 0) {
        // With a 1 s loop, a step from 0.8 to 2.3 goes from loop 0 to loop 2: keys come from
        // 0.8..1 and 0..0.3, and one completion adds 2 to the count. floor also suits negative
        // times, -0.2 being 0.8 in loop -1.
        double loopsFrom = std::floor(from / duration), loopsTo = std::floor(to / duration);
        auto wrappedFrom = static_cast<float>(from - loopsFrom * duration);
        auto wrappedTo = static_cast<float>(to - loopsTo * duration);
        auto end = static_cast<float>(duration);
        if (loopsFrom == loopsTo) {
            animation.collectEvents(wrappedFrom, wrappedTo, includeFrom, keys);
        } else {
            // However many loops the step spans, only the two partial loops report their keys.
            bool forward = to > from;
            animation.collectEvents(wrappedFrom, forward ? end : 0.0f, includeFrom, keys);
            animation.collectEvents(forward ? 0.0f : end, wrappedTo, true, keys);
            // Capped at what still fits, so the count stops at INT_MAX instead of overflowing.
            double loops = std::min(std::fabs(loopsTo - loopsFrom), static_cast<double>(INT_MAX - entry._loopsCompleted));
            entry._loopsCompleted += static_cast<int>(loops);
            completed = true;
        }
    } else if (entry._loop) {
        completed = true; // an empty looping animation ends a loop on every step
        entry._loopsCompleted += entry._loopsCompleted < INT_MAX ? 1 : 0;
    } else {
        // A one-shot's time runs on past its end, so both times are clamped to the animation's
        // range.
        animation.collectEvents(static_cast<float>(std::clamp(from, 0.0, duration)),
                                static_cast<float>(std::clamp(to, 0.0, duration)), includeFrom, keys);
        bool forward = to > from;
        // Completion is the crossing, not the state of being past the end, so staying there does
        // not report it again. With no length, a forward step from 0 counts as the crossing.
        completed = forward ? (from < duration && to >= duration) || (duration == 0 && from == 0)
                            : (from > 0 && to <= 0);
        if (completed) {
            entry._loopsCompleted = 1;
        }
    }
    if (completed) {
        report.completions.push_back({AnimationEventType::Complete, self, nullptr, entry._loopsCompleted});
    }
    for (const SkeletonEvent* key : keys) {
        report.events.push_back({AnimationEventType::Event, self, key, 0});
    }
}

void AnimationState::takeOver(RefPtr<TrackEntry>& current, TrackReport& report) {
    if (!current || !current->_next) {
        return;
    }
    RefPtr<TrackEntry> previous = current;
    RefPtr<TrackEntry> next = std::move(previous->_next);
    report.ends.push_back({AnimationEventType::End, previous, nullptr, 0});
    retire(std::move(previous->_mixingFrom));
    if (next->_mixDuration > 0) {
        next->_mixingFrom = previous;
    } else {
        retire(previous);
    }
    current = next;
    report.starts.push_back({AnimationEventType::Start, next, nullptr, 0});
    // The new entry has just become current, so the trigger of the one behind it can be worked out
    // now.
    if (next->_next) {
        scheduleNext(*next, *next->_next);
    }
}

void AnimationState::retire(RefPtr<TrackEntry> entry) {
    if (entry) {
        _retired.push_back(std::move(entry));
    }
}

void AnimationState::apply(Skeleton& skeleton) const {
    for (const RefPtr<TrackEntry>& entry : _tracks) {
        if (!entry) {
            continue;
        }
        float alpha = 1.0f;
        // The outgoing pose goes on in full and the incoming one is blended over it: 0.1 s into a
        // 0.4 s fade gives alpha 0.25.
        if (const TrackEntry* from = entry->_mixingFrom.get()) {
            from->getAnimation().apply(skeleton, from->getAnimationTime(), 1.0f);
            alpha = entry->_mixDuration > 0 ? std::min(1.0f, entry->_mixTime / entry->_mixDuration) : 1.0f;
        }
        entry->getAnimation().apply(skeleton, entry->getAnimationTime(), alpha);
    }
}

// While a listener runs, a change only queues its events; the loop in deliver() that called the
// listener picks them up, so delivery never nests.
void AnimationState::deliverWhenIdle() {
    if (!_updating && !_delivering) {
        deliver();
    }
}

void AnimationState::deliver() {
    _delivering = true;
    // Listeners may queue more events; they are delivered in this same pass. Each listener is copied
    // before the call so that it may replace itself.
    for (std::size_t i = 0; i < _pending.size(); ++i) {
        // A copy, since a listener that changes tracks can make _pending grow and move its items.
        Pending item = _pending[i];
        if (_listener) {
            Listener listener = _listener;
            listener(*item.entry, item.type, item.event, item.loopCount);
        }
        if (item.entry->_listener) {
            Listener listener = item.entry->_listener;
            listener(*item.entry, item.type, item.event, item.loopCount);
        }
    }
    for (Pending& item : _pending) {
        _retired.push_back(std::move(item.entry));
    }
    _pending.clear();
    _delivering = false;
}

} // namespace engine
