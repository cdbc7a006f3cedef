/*
 * Key frame for a node's horizontal and vertical scale, each with its own target.
 */
#pragma once

#include "engine/timeline/Frame.h"

namespace engine {

class ScaleFrame : public Frame {
public:
    static ScaleFrame* create();

    // Sets both scales.
    void setScale(float scale) { _scaleX = _scaleY = scale; }
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }
    void setScaleX(float scaleX) { _scaleX = scaleX; }
    void setScaleY(float scaleY) { _scaleY = scaleY; }

    void onEnter(Frame* nextFrame, int currentFrameIndex) override;
    Frame* clone() const override;

protected:
    void onApply(float tweenedPercent) override;

private:
    // Starts at 1, so a frame whose scale was never set shows the node at its natural size.
    float _scaleX = 1.0f;
    float _scaleY = 1.0f;
    float _targetX = 1.0f;
    float _targetY = 1.0f;
};

} // namespace engine
