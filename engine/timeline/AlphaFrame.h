/*
 * Key frame that pairs its own alpha with the alpha it tweens towards.
 */
#pragma once

#include "engine/timeline/Frame.h"

#include <cstdint>

namespace engine {

// The node's opacity.
class AlphaFrame : public Frame {
public:
    static AlphaFrame* create();

    std::uint8_t getAlpha() const { return _alpha; }
    void setAlpha(std::uint8_t alpha) { _alpha = alpha; }

    void onEnter(Frame* nextFrame, int currentFrameIndex) override;
    Frame* clone() const override;

protected:
    void onApply(float tweenedPercent) override;

private:
    std::uint8_t _alpha = 255;
    // Refreshed only by onEnter, so changing the next frame's alpha mid-segment shows after
    // re-entry.
    std::uint8_t _target = 255;
};

} // namespace engine
