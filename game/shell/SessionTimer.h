#pragma once

#include "engine/core/Ref.h"

// The scheduler target of the session calls: two seconds after launch, and after every return from a
// long absence, it refreshes the more-games data and runs the rate-prompt check. Held by value by the
// application object.
class SessionTimer : public engine::Ref {
public:
    static constexpr float SESSION_DELAY = 2.0f;

    SessionTimer() = default;
    ~SessionTimer() override;

    void sessionStart();
    void sessionResume();
    void onSessionStartTimer(float elapsed);
    void onSessionResumeTimer(float elapsed);

private:
    void runSessionCalls();
};
