#pragma once

#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"
#include "engine/skeleton/Animation.h"
#include "engine/skeleton/EventData.h"

#include <functional>

namespace engine {

enum class AnimationEventType { Start, End, Complete, Event };

// One animation on one track of an animation state. The state keeps an entry alive while it plays,
// is queued or mixes out, and until the update after the one that dropped it, so a pointer handed to a
// listener or returned by set or queue stays valid at least that long; retain it to keep it longer.
class TrackEntry : public Ref {
public:
    // The event, for AnimationEventType::Event, is a key of the animation; loopCount counts the
    // completions of this entry so far (1, 2, ... for a looping entry, 1 for a one-shot).
    using Listener = std::function<void(TrackEntry& entry, AnimationEventType type, const SkeletonEvent* event, int loopCount)>;

    TrackEntry(int trackIndex, const Animation& animation, bool loop);

    int getTrackIndex() const { return _trackIndex; }
    const Animation& getAnimation() const { return *_animation; }
    bool getLoop() const { return _loop; }
    void setLoop(bool loop) { _loop = loop; }
    // Seconds since the entry started, in its own time (scaled; it does not wrap at loop ends).
    float getTime() const { return static_cast<float>(_time); }
    // Seeks: the part skipped reports no events or completions.
    void setTime(float time) { _time = time; }
    // Where in the animation the entry is: wrapped into the loop, or clamped for a one-shot.
    float getAnimationTime() const;
    float getTimeScale() const { return _timeScale; }
    // 0 pauses; negative plays backwards (a looping entry wraps, a one-shot stops at 0).
    void setTimeScale(float timeScale) { _timeScale = timeScale; }
    float getDelay() const { return _delay; }
    float getMixDuration() const { return _mixDuration; }
    float getMixTime() const { return _mixTime; }
    // The entry queued after this one, or null.
    TrackEntry* getNext() const { return _next.get(); }
    // The entry this one is mixing in over, or null.
    TrackEntry* getMixingFrom() const { return _mixingFrom.get(); }

    void setListener(Listener listener) { _listener = std::move(listener); }
    const Listener& getListener() const { return _listener; }

private:
    friend class AnimationState;

    int _trackIndex;
    const Animation* _animation;
    bool _loop;
    double _time = 0;
    float _timeScale = 1;
    float _delay = 0;
    double _trigger = 0; // the time of the previous entry at which this queued entry starts
    float _mixDuration = 0;
    float _mixTime = 0;
    int _loopsCompleted = 0;
    bool _advanced = false; // keys at time 0 fire on the first step only
    RefPtr<TrackEntry> _next;
    RefPtr<TrackEntry> _mixingFrom;
    Listener _listener;
};

} // namespace engine
