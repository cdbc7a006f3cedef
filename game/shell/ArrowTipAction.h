#pragma once

#include "engine/core/RefPtr.h"
#include "engine/core/Vec2.h"
#include "engine/core/WeakPtr.h"
#include "game/shell/KVAniTypeArrow.h"

#include <memory>

namespace engine {
class FiniteTimeAction;
}
class RKSprite;

// A hint arrow placed in a layout: it waits hidden and, when asked, nudges, pulses, slides or swings to
// point at the next tool, with the hint sound. The arrow's saved position, scale and rotation (RKBase)
// are its rest pose, to which every animation returns. The layout owns the sprite; this object only
// refers to it, so every operation does nothing once the sprite is gone (or when there was none).
// Held by shared pointers; several objects may share one sprite. Main thread only.
class ArrowTipAction : public std::enable_shared_from_this<ArrowTipAction> {
public:
    // Saves the sprite's position, scale, z order and enabled state (its children's too), puts it back
    // to its saved rotation and hides it.
    static std::shared_ptr<ArrowTipAction> create(RKSprite* sprite);
    // The same for a clone of the sprite (no touch, not deep) that is added nowhere; the object keeps
    // the clone alive.
    static std::shared_ptr<ArrowTipAction> createByClone(RKSprite* sprite);

    ArrowTipAction(const ArrowTipAction&) = delete;
    ArrowTipAction& operator=(const ArrowTipAction&) = delete;
    virtual ~ArrowTipAction() = default;

    virtual RKSprite* getArrowSprite() const { return _arrow.get(); }
    virtual void setArrowSprite(RKSprite* sprite);

    // Moves the arrow there and makes it its saved position.
    void setArrowSpritePos(const engine::Vec2& position);
    // Plays a KVAniTypeArrow kind from the rest pose now, then "Common:tips01". With `repeat` it runs
    // for ever with `interval` seconds between runs. Another kind does nothing.
    void playTipAni(int kind, bool repeat, float interval);
    // playTipAni after the delay; stopping the arrow's actions (stopTipAni) cancels it.
    void playTipAniDelay(int kind, bool repeat, float interval, float delay);
    // Stops the arrow's actions, puts it back to its rest pose, hides it and makes it transparent.
    void stopTipAni();

private:
    ArrowTipAction() = default;
    static std::shared_ptr<ArrowTipAction> createFor(RKSprite* sprite);

    void restoreRestPose(RKSprite* arrow) const;
    engine::FiniteTimeAction* buildAnimation(RKSprite* arrow, int kind) const;

    engine::WeakPtr<RKSprite> _arrow;
    // Only for an arrow made by createByClone: nothing else holds the clone.
    engine::RefPtr<RKSprite> _ownedClone;
};
