/*
 * Delays the session calls through the engine's scheduler, with start and resume ending in the
 * same work.
 */
#include "game/shell/SessionTimer.h"

#include "engine/scheduler/Scheduler.h"
#include "framework/platform/RKUtils.h"
#include "game/shell/GameSettings.h"

// The scheduled callbacks capture this, so they must be cancelled before the object goes away.
SessionTimer::~SessionTimer() { engine::Scheduler::getInstance()->unscheduleAllForTarget(this); }

void SessionTimer::sessionStart() {
    // Interval 0 and repeat 0 make it fire once, after the delay. The key differs from the resume
    // one, so both can be pending together.
    engine::Scheduler::getInstance()->schedule([this](float elapsed) { onSessionStartTimer(elapsed); }, this, 0, 0,
                                               SESSION_DELAY, false, "SessionTimer::onSessionStartTimer");
}

void SessionTimer::sessionResume() {
    engine::Scheduler::getInstance()->schedule([this](float elapsed) { onSessionResumeTimer(elapsed); }, this, 0, 0,
                                               SESSION_DELAY, false, "SessionTimer::onSessionResumeTimer");
}

void SessionTimer::onSessionStartTimer(float) { runSessionCalls(); }

void SessionTimer::onSessionResumeTimer(float) { runSessionCalls(); }

void SessionTimer::runSessionCalls() {
    const GameSettings& settings = GameSettings::get();
    RKUtils::updateMoreGameData("", true, settings.applicationKey.c_str());
    RKUtils::checkRatingOnStartup(nullptr, "If you like this game please rate it to keep free updates coming. Thanks!",
                                  settings.storePageUrl.c_str(), false);
}
