#pragma once

#include "engine/timeline/Frame.h"

namespace engine {

// The node's local z-order among its siblings.
class ZOrderFrame : public Frame {
public:
    static ZOrderFrame* create();

    int getZOrder() const { return _zOrder; }
    void setZOrder(int zOrder) { _zOrder = zOrder; }

    void onEnter(Frame* nextFrame, int currentFrameIndex) override;
    Frame* clone() const override;

private:
    int _zOrder = 0;
};

} // namespace engine
