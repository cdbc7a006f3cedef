#pragma once

#include "engine/core/Ref.h"

#include <functional>

// The one object under which the bridge schedules its deferred work (answers for the pending callback,
// delayed functions) and the audio manager its fades. Created by whoever needs it first, never destroyed.
class RKUtilsTimer : public engine::Ref {
public:
    static RKUtilsTimer* getInstance();

    // Creates the timer when there is none, then execute().
    static void delayExecute(float delay, std::function<void(float)> function);
    // Runs the function once, delay seconds from now, under its own key "_utilsTimer<n>".
    void execute(float delay, std::function<void(float)> function);
    // Runs onTimer once on a following frame; asking again while it is pending keeps a single run.
    void start();
    // Hands the waiting answer to the pending callback.
    void onTimer(float elapsedSeconds);

private:
    RKUtilsTimer() = default;

    int _counter = 0;
};
