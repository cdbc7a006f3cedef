#pragma once

#include "framework/nodes/RKScrollLayer.h"

// The horizontal scroll list: items in a row from the left edge of the scroll rectangle, dragged
// along x.
class RKHScrollLayer : public RKScrollLayer {
public:
    // An empty list, autoreleased; build it with initWithItems or initWithSubNodes.
    static RKHScrollLayer* create();

    bool isHScrollbox() const override { return true; }
    float getItemScrollPosition(int index) const override;

protected:
    RKHScrollLayer() = default;
};
