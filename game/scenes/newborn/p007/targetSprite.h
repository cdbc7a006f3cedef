#pragma once

#include "engine/core/Vec2.h"
#include "engine/core/WeakPtr.h"
#include "framework/nodes/RKSprite.h"

#include <string>

// One thing on the baby that a care tool treats: a picture bound to a bone of the baby, with its own
// hint (a node blinked while the tool is held away from it) and countdown. A plain value copied into
// its tool's record; the nodes belong to the scene's layout and are held weakly.
struct targetSprite {
    static constexpr float HINT_DELAY = 3.0f;

    engine::WeakPtr<RKSprite> node;
    std::string name;
    std::string bone;
    engine::Vec2 offset;
    bool done = false;
    engine::WeakPtr<RKSprite> hintNode;
    float hintCountdown = HINT_DELAY;
    bool hintShowing = false;
};
