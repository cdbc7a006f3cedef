#pragma once

#include "engine/core/Color.h"
#include "engine/core/RefPtr.h"
#include "engine/skeleton/Attachment.h"
#include "engine/skeleton/SlotData.h"

#include <vector>

namespace engine {

class Bone;

// One slot of a skeleton instance: the colour and attachment it shows now.
class Slot {
public:
    Slot(const SlotData& data, Bone& bone) : _data(&data), _bone(&bone), _color(data.color) {}

    const SlotData& getData() const { return *_data; }
    Bone& getBone() const { return *_bone; }
    Color4F& getColor() { return _color; }
    const Color4F& getColor() const { return _color; }
    void setColor(const Color4F& color) { _color = color; }

    Attachment* getAttachment() const { return _attachment.get(); }
    // A different attachment drops the deform, which belonged to the previous one.
    void setAttachment(Attachment* attachment);

    // Vertex offsets of the current attachment set by deform keys; empty when undeformed.
    std::vector<float>& getDeform() { return _deform; }
    const std::vector<float>& getDeform() const { return _deform; }

private:
    const SlotData* _data;
    Bone* _bone;
    Color4F _color;
    RefPtr<Attachment> _attachment;
    std::vector<float> _deform;
};

} // namespace engine
