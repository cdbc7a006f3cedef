/*
 * Key frame for a node's anchor point, holding the own point and the one to tween to.
 */
#pragma once

#include "engine/core/Vec2.h"
#include "engine/timeline/Frame.h"

namespace engine {

class AnchorPointFrame : public Frame {
public:
    static AnchorPointFrame* create();

    const Vec2& getAnchorPoint() const { return _anchorPoint; }
    void setAnchorPoint(const Vec2& anchorPoint) { _anchorPoint = anchorPoint; }

    void onEnter(Frame* nextFrame, int currentFrameIndex) override;
    Frame* clone() const override;

protected:
    void onApply(float tweenedPercent) override;

private:
    Vec2 _anchorPoint;
    // Derived on entry; clone leaves it out for that reason.
    Vec2 _target;
};

} // namespace engine
