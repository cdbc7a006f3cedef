#pragma once

#include "game/shell/ConfigDataTemplate.h"

#include <string>

// One row of the sound table: what a sound key plays and how.
class SoundTemplate : public ConfigDataTemplate<SoundTemplate> {
public:
    std::string key;
    // One or more file paths, separated by ":".
    std::string files;
    // "Order", "NoRepetitionRandom", anything else: a random file each time.
    std::string mode;
    // The longest time the effect may sound, in seconds; 0: no timed stop.
    float duration = 0.0f;
    // The wait before the effect starts, in seconds; 0: at once.
    float delay = 0.0f;
    bool loop = false;
    // Keys separated by ","; while one of them sounds this key does not start.
    std::string exclusion;
    float volume = 1.0f;

    // Builds the table for the current language when it is not built for it.
    static void InitData();
    static bool hasSoundKey(const std::string& key);
};
