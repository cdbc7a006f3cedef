/*
 * Key frame for a node's position, with the own point and the point to move to.
 */
#pragma once

#include "engine/core/Vec2.h"
#include "engine/timeline/Frame.h"

namespace engine {

class PositionFrame : public Frame {
public:
    static PositionFrame* create();

    const Vec2& getPosition() const { return _position; }
    // Changes only the stored key; the node follows at the next entry or tween step.
    void setPosition(const Vec2& position) { _position = position; }
    float getX() const { return _position.x; }
    float getY() const { return _position.y; }
    void setX(float x) { _position.x = x; }
    void setY(float y) { _position.y = y; }

    void onEnter(Frame* nextFrame, int currentFrameIndex) override;
    Frame* clone() const override;

protected:
    void onApply(float tweenedPercent) override;

private:
    Vec2 _position;
    Vec2 _target;
};

} // namespace engine
