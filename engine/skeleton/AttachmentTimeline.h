#pragma once

#include "engine/skeleton/SkeletonTimeline.h"

#include <string>
#include <vector>

namespace engine {

// Keys that switch the attachment a slot shows ("" shows none).
class AttachmentTimeline : public SkeletonTimeline {
public:
    AttachmentTimeline(int slotIndex, int keyCount);

    int getSlotIndex() const { return _slotIndex; }
    void setKey(int key, float time, std::string attachmentName);
    void apply(Skeleton& skeleton, float time, float alpha) const override;

private:
    int _slotIndex;
    std::vector<float> _times;
    std::vector<std::string> _names;
};

} // namespace engine
