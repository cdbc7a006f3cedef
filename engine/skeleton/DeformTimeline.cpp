/*
 * Bends the vertices of the attachment a slot shows. Keys take effect only while the slot shows an
 * attachment that accepts them, so the attachment must be switched before this is applied. The
 * slot's deform buffer carries the shape from one call to the next and is blended in place.
 */
#include "engine/skeleton/DeformTimeline.h"

#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/VertexAttachment.h"

namespace engine {

DeformTimeline::DeformTimeline(int slotIndex, const VertexAttachment& attachment, int keyCount)
    : CurveTimeline(keyCount), _slotIndex(slotIndex), _attachment(&attachment),
      _vertices(static_cast<std::size_t>(keyCount)) {}

void DeformTimeline::setKey(int key, float time, std::vector<float> vertices) {
    setKeyTime(key, time);
    _vertices[static_cast<std::size_t>(key)] = std::move(vertices);
}

void DeformTimeline::apply(Skeleton& skeleton, float time, float alpha) const {
    Slot& slot = skeleton.getSlots()[static_cast<std::size_t>(_slotIndex)];
    // The cast also gives null for an empty slot or an attachment without vertices.
    const auto* shown = dynamic_cast<const VertexAttachment*>(slot.getAttachment());
    if (!shown || !shown->appliesDeform(_attachment)) {
        return;
    }
    Span span;
    if (!locate(time, span)) {
        return;
    }
    const std::vector<float>& from = _vertices[static_cast<std::size_t>(span.key)];
    const std::vector<float>& to = _vertices[static_cast<std::size_t>(span.next)];
    std::vector<float>& deform = slot.getDeform();
    // A buffer of another size cannot be blended, so it restarts from the setup shape.
    if (deform.size() != from.size()) {
        deform = shown->getSetupDeform();
        if (deform.size() != from.size()) {
            return; // keyed for a linked parent of another shape
        }
    }
    // Both keys must hold as many values as the buffer; only the size of the first is compared.
    for (std::size_t i = 0; i < deform.size(); ++i) {
        float target = from[i] + (to[i] - from[i]) * span.percent;
        deform[i] += (target - deform[i]) * alpha;
    }
}

} // namespace engine
