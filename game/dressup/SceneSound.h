#pragma once

#include <string>

// The photo scenes' way to restart a key of the sound table: stop it, then play it with its row's
// values. Main thread only.
class SceneSound {
public:
    SceneSound() = delete;

    static void restart(const std::string& key);
};
