#pragma once

#include <string>

// The sound controller's playing state of one sound key.
struct ConParam {
    // What the audio manager answered for the key's last start; -1 before the first.
    int audioId = -1;
    // Seconds of a timed start still to sound; counts down in state 2.
    float duration = 0.0f;
    // Seconds still to wait before a delayed start; counts down in state 1.
    float delay = 0.0f;
    // The audio manager's key of the file chosen for the last start.
    std::string effectKey = "none";
    bool loop = true;
    // 0 start now (only inside one play), 1 waiting for the delay, 2 sounding with a stop pending,
    // 3 started or done with nothing pending.
    int state = 0;
    float volume = 1.0f;
};
