#pragma once

#include "engine/app/Application.h"
#include "game/shell/SessionTimer.h"

#include <cstdint>

// The game's one application object: the launch sequence (view, design resolution, splash, bridge,
// session timer, common sounds) and the trips to the background, with the resume interstitial and
// the session calls after an absence of RESUME_AFTER_MS or more.
class GameApplication : public engine::Application {
public:
    static constexpr std::int64_t RESUME_AFTER_MS = 90000;
    static constexpr int NATIVE_BRIDGE_VERSION = 2;

    GameApplication() = default;
    ~GameApplication() override = default;

    void initSurfaceAttributes() override;
    bool onLaunch() override;
    void onBackground() override;
    void onForeground() override;

private:
    void setUpView();

    std::int64_t _backgroundTime = 0;
    SessionTimer _sessionTimer;
};
