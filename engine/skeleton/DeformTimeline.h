#pragma once

#include "engine/skeleton/CurveTimeline.h"

#include <vector>

namespace engine {

class VertexAttachment;

// Vertex keys of one mesh or bounding box in one slot. Each key holds a whole deform: positions for a
// plain attachment, offsets for a weighted one.
class DeformTimeline : public CurveTimeline {
public:
    DeformTimeline(int slotIndex, const VertexAttachment& attachment, int keyCount);

    int getSlotIndex() const { return _slotIndex; }
    const VertexAttachment& getAttachment() const { return *_attachment; }
    void setKey(int key, float time, std::vector<float> vertices);
    void apply(Skeleton& skeleton, float time, float alpha) const override;

private:
    int _slotIndex;
    const VertexAttachment* _attachment; // owned by a skin of the same skeleton data
    std::vector<std::vector<float>> _vertices;
};

} // namespace engine
