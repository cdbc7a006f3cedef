#pragma once

#include "framework/nodes/RKScrollLayer.h"

// The vertical scroll list: items in a column from the top edge of the scroll rectangle downwards,
// dragged along y.
class RKVScrollLayer : public RKScrollLayer {
public:
    // An empty list, autoreleased; build it with initWithItems or initWithSubNodes.
    static RKVScrollLayer* create();

    bool isHScrollbox() const override { return false; }
    float getItemScrollPosition(int index) const override;

protected:
    RKVScrollLayer() = default;
};
