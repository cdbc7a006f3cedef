#pragma once

#include "engine/actions/ActionInstant.h"

// Stops a sound effect through the audio manager; a negative id (-1 = none) stops nothing.
class RKActionStopEffect : public engine::ActionInstant {
public:
    static RKActionStopEffect* create(int audioId);
    RKActionStopEffect* clone() const override;
    void update(float t) override;

private:
    explicit RKActionStopEffect(int audioId) : _audioId(audioId) {}

    int _audioId;
};
