/*
 * Adds a colour per key to the times and curves kept by the base class.
 */
#pragma once

#include "engine/core/Color.h"
#include "engine/skeleton/CurveTimeline.h"

namespace engine {

// Colour keys of one slot.
class ColorTimeline : public CurveTimeline {
public:
    ColorTimeline(int slotIndex, int keyCount);

    int getSlotIndex() const { return _slotIndex; }
    void setKey(int key, float time, const Color4F& color);
    void apply(Skeleton& skeleton, float time, float alpha) const override;

private:
    int _slotIndex;
    // Indexed by key, in step with the base class's key times.
    std::vector<Color4F> _colors;
};

} // namespace engine
