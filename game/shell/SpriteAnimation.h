#pragma once

#include "engine/core/Vec2.h"
#include "game/shell/KVAniTypeHide.h"
#include "game/shell/KVAniTypeMove.h"
#include "game/shell/KVAniTypeShow.h"
#include "game/shell/KVAniTypeTip.h"

namespace engine {
class FiniteTimeAction;
class Node;
} // namespace engine
class RKSprite;

// Canned animations that draw the player's eye: tip (attention), show, hide and move. Each family runs
// under its own action tags, so a new animation of a family replaces the running one and can be
// stopped by tag. The sprite's saved scale (RKBase) is its rest scale. Null nodes and unknown kinds
// do nothing (and take no time). Main thread only.
class SpriteAnimation {
public:
    // Tip kind k runs under TIP_TAG_BASE - k; a delayed start waits under TIP_TAG_BASE.
    static constexpr int TIP_TAG_BASE = 100000;
    static constexpr int SHOW_TAG = 99993;
    static constexpr int HIDE_TAG = 99992;
    static constexpr int MOVE_TAG = 99991;
    // The hide target that means "shrink where you are".
    static constexpr float HIDE_IN_PLACE = -9999;

    SpriteAnimation() = delete;

    // Stops every tip animation, then plays a KVAniTypeTip kind, after `delay` seconds when above 0.
    // With `repeat` the kinds that end run again every 3 s.
    static void playAnimation(RKSprite* sprite, int kind, bool repeat, float delay);
    // Cancels a pending start, ends the kind's animation and puts the sprite back to rest: its saved
    // scale (kinds 1, 5, 6), transparent (2, 6), opaque (4) or its image without "_blink" (3).
    // KVAniTypeTipAll does so for every kind that runs.
    static void stopAnimation(RKSprite* sprite, int kind);

    // Each answers the animation's whole duration in seconds, delay included.
    static float show(RKSprite* sprite, int kind, float delay);
    // Ends hidden, and removed from its parent with `remove`.
    static float hide(RKSprite* sprite, int kind, const engine::Vec2& target, bool remove);
    // `duration` counts for KVAniTypeMoveTimed only.
    static float moveTo(engine::Node* node, int kind, const engine::Vec2& target, float delay, float duration);

private:
    static engine::FiniteTimeAction* tipAction(RKSprite* sprite, int kind, bool repeat);
    static engine::FiniteTimeAction* showAction(RKSprite* sprite, int kind, float delay);
    static engine::FiniteTimeAction* hideAction(RKSprite* sprite, int kind, const engine::Vec2& target);
    static engine::FiniteTimeAction* moveAction(int kind, const engine::Vec2& target, float delay, float duration);
    static void restoreAfterTip(RKSprite* sprite, int kind);
    static float runTagged(engine::Node* node, engine::FiniteTimeAction* action, int tag);
};
