/*
 * Puts delayed functions and the delivery of a waiting answer on the engine's scheduler, with the
 * single instance as the target of both. Delayed functions get numbered keys so that several can
 * be pending together, while the answer uses one fixed key.
 */
#include "framework/platform/RKUtilsTimer.h"

#include "framework/platform/RKUtils.h"

#include "engine/scheduler/Scheduler.h"

#include <utility>

namespace {
constexpr const char* kDelayKey = "_utilsTimer";
constexpr const char* kAnswerKey = "_utilsTimerAnswer";
} // namespace

RKUtilsTimer* RKUtilsTimer::getInstance() {
    // Keeps its first reference for the whole run: timers scheduled under it must never outlive it.
    static RKUtilsTimer* instance = new RKUtilsTimer();
    return instance;
}

void RKUtilsTimer::delayExecute(float delay, std::function<void(float)> function) {
    getInstance()->execute(delay, std::move(function));
}

void RKUtilsTimer::execute(float delay, std::function<void(float)> function) {
    // Raised before use, so the first key is "_utilsTimer1"; width 1 adds no padding to the
    // number.
    ++_counter;
    engine::Scheduler::getInstance()->schedule(std::move(function), this, 0.0f, 0, delay, false,
                                               RKUtils::stringAddInt(kDelayKey, _counter, 1));
}

void RKUtilsTimer::start() {
    engine::Scheduler::getInstance()->schedule([this](float elapsed) { onTimer(elapsed); }, this, 0.0f, 0, 0.0f,
                                               false, kAnswerKey);
}

void RKUtilsTimer::onTimer(float) {
    RKUtils::deliverWaitingAnswer();
}
