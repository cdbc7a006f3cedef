#pragma once

#include "engine/actions/DelayTime.h"

// A wait whose length is drawn anew, in steps of 0.0001 s from min up to (not including) max, each time
// the action starts; exactly min when max equals min.
class RKActionDelayTimeRandom : public engine::DelayTime {
public:
    static RKActionDelayTimeRandom* create(float minSeconds, float maxSeconds);
    RKActionDelayTimeRandom* clone() const override;
    void startWithTarget(engine::Node* target) override;
    float getNewDuration() const;

private:
    RKActionDelayTimeRandom(float minSeconds, float maxSeconds) : _min(minSeconds), _max(maxSeconds) {}

    float _min;
    float _max;
};
