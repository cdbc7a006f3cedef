// What the `game` executable runs: the game's application and the bridge's native entry.
#include "host/GameEntry.h"

#include "framework/platform/RKUtils.h"
#include "game/shell/GameApplication.h"

namespace host {

std::unique_ptr<engine::Application> createGameApplication() { return std::make_unique<GameApplication>(); }

engine::JniBridge::Callback gameJavaCallback() { return &Java_rk_utils_RKUtils_cppcallback; }

} // namespace host
