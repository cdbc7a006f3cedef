#pragma once

#include "engine/core/RefPtr.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/TrackEntry.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class Skeleton;

// Animations on numbered tracks, applied in track order (higher tracks over lower ones), with
// cross-fades, queues and listeners.
//
// Events are queued while the state changes and delivered once it is done: after an update, or at the
// end of a set, queue or clear made outside an update. Per track and update the order is: end of the
// entry that a queued entry replaced, completion of the entry that was current when its loop ended,
// start of the entry that took over, then event keys in the order they were passed. An entry mixing
// out reports nothing more. Listeners may set, queue or clear animations and change time scales; what
// they cause is delivered in the same dispatch, after what was already queued. An update asked for
// while one runs or while events are being delivered is ignored.
class AnimationState {
public:
    using Listener = TrackEntry::Listener;

    explicit AnimationState(RefPtr<SkeletonData> data);
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    SkeletonData& getData() const { return *_data; }

    // Cross-fade seconds from one animation to another; false when either name is unknown.
    bool setMix(const std::string& from, const std::string& to, float duration);
    void setDefaultMix(float duration) { _defaultMix = duration; }
    float getMix(const Animation& from, const Animation& to) const;

    // Replaces what plays on the track (its queue too), cross-faded by the mix set for the pair.
    // Null, with a log line, for an unknown animation or a negative track.
    TrackEntry* setAnimation(int trackIndex, const std::string& name, bool loop);
    TrackEntry* setAnimation(int trackIndex, const Animation& animation, bool loop);
    // Queues after the last entry of the track. A delay above 0 counts seconds of the previous entry's
    // time from its start; 0 or less means the end of its current loop (of a one-shot, its end). On an
    // empty track the entry starts at once, as set does.
    TrackEntry* addAnimation(int trackIndex, const std::string& name, bool loop, float delay);
    TrackEntry* addAnimation(int trackIndex, const Animation& animation, bool loop, float delay);
    // Ends the current entry (reported) and drops the queue.
    void clearTrack(int trackIndex);
    void clearTracks();

    TrackEntry* getCurrent(int trackIndex) const;
    int getTrackCount() const { return static_cast<int>(_tracks.size()); }

    void setListener(Listener listener) { _listener = std::move(listener); }

    // Advances every track by delta seconds, poses the skeleton (world transforms included), then
    // delivers the events. Any step costs the same; an entry reports at most one completion per step.
    // update(0) only poses.
    void update(float delta, Skeleton& skeleton);
    // Poses the skeleton from the current entries without advancing time.
    void apply(Skeleton& skeleton) const;

private:
    struct Pending {
        AnimationEventType type;
        RefPtr<TrackEntry> entry;
        const SkeletonEvent* event;
        int loopCount;
    };
    // What one track reports in one update, grouped in delivery order.
    struct TrackReport {
        std::vector<Pending> ends, completions, starts, events;
    };

    const Animation* findAnimation(const std::string& name, int trackIndex) const;
    bool acceptTrack(int trackIndex) const;
    RefPtr<TrackEntry>& trackSlot(int trackIndex);
    void endTrack(int trackIndex);
    void advanceTrack(RefPtr<TrackEntry>& current, float delta, TrackReport& report);
    void advanceEntry(TrackEntry& entry, double from, double to, TrackReport& report);
    void advanceMixingOut(TrackEntry& entry, float delta);
    void takeOver(RefPtr<TrackEntry>& current, TrackReport& report);
    static void scheduleNext(TrackEntry& previous, TrackEntry& next);
    void retire(RefPtr<TrackEntry> entry);
    void deliverWhenIdle();
    void deliver();

    RefPtr<SkeletonData> _data;
    std::vector<RefPtr<TrackEntry>> _tracks;
    std::map<std::pair<const Animation*, const Animation*>, float> _mixes;
    float _defaultMix = 0;
    Listener _listener;
    std::vector<Pending> _pending;
    std::vector<RefPtr<TrackEntry>> _retired; // dropped entries, freed at the start of the next update
    bool _updating = false;
    bool _delivering = false;
};

} // namespace engine
