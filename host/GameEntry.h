#pragma once

#include "engine/app/JniBridge.h"

#include <memory>

namespace engine {
class Application;
}

namespace host {

// What the `game` executable runs: the game's application object and the native callback that
// receives the Java side's answers. Defined by the game (game/shell/GameEntry.cpp).
std::unique_ptr<engine::Application> createGameApplication();
engine::JniBridge::Callback gameJavaCallback();

} // namespace host
