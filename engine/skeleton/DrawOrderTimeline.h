#pragma once

#include "engine/skeleton/SkeletonTimeline.h"

#include <vector>

namespace engine {

// Keys that reorder the slots for drawing. A key holds the slot index for each draw position; an empty
// key means the setup order.
class DrawOrderTimeline : public SkeletonTimeline {
public:
    explicit DrawOrderTimeline(int keyCount);

    void setKey(int key, float time, std::vector<int> drawOrder);
    void apply(Skeleton& skeleton, float time, float alpha) const override;

private:
    std::vector<float> _times;
    std::vector<std::vector<int>> _orders;
};

} // namespace engine
