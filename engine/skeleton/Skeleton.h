#pragma once

#include "engine/core/Color.h"
#include "engine/core/Rect.h"
#include "engine/core/RefPtr.h"
#include "engine/skeleton/Bone.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/Slot.h"

#include <string>
#include <vector>

namespace engine {

// One posed instance of skeleton data: bones, slots, draw order and skin.
class Skeleton {
public:
    explicit Skeleton(RefPtr<SkeletonData> data);
    Skeleton(const Skeleton&) = delete;
    Skeleton& operator=(const Skeleton&) = delete;

    SkeletonData& getData() const { return *_data; }
    std::vector<Bone>& getBones() { return _bones; }
    const std::vector<Bone>& getBones() const { return _bones; }
    std::vector<Slot>& getSlots() { return _slots; }
    const std::vector<Slot>& getSlots() const { return _slots; }
    std::vector<Slot*>& getDrawOrder() { return _drawOrder; }
    const std::vector<Slot*>& getDrawOrder() const { return _drawOrder; }

    // Null when absent.
    Bone* getRootBone();
    Bone* findBone(const std::string& name);
    Slot* findSlot(const std::string& name);
    int findSlotIndex(const std::string& name) const { return _data->findSlotIndex(name); }

    void updateWorldTransform();
    void setToSetupPose();
    void setBonesToSetupPose();
    // Colours, setup attachments and the setup draw order.
    void setSlotsToSetupPose();

    const Skin* getSkin() const { return _skin; }
    // Without a current skin the new skin's setup attachments are attached; with one, slots showing an
    // attachment of the old skin switch to the new skin's attachment of the same name. Null keeps the
    // attachments and drops the skin. False for an unknown name.
    bool setSkin(const std::string& name);
    void setSkin(const Skin* skin);
    // The attachment of that name for the slot in the current skin, else in the default skin.
    Attachment* getAttachment(int slotIndex, const std::string& name) const;
    // "" clears the slot. False when the slot or the attachment is unknown.
    bool setAttachment(const std::string& slotName, const std::string& attachmentName);

    Color4F& getColor() { return _color; }
    const Color4F& getColor() const { return _color; }
    void setColor(const Color4F& color) { _color = color; }
    float getX() const { return _x; }
    float getY() const { return _y; }
    void setPosition(float x, float y) { _x = x; _y = y; }

    // The smallest rectangle around every region and mesh attachment shown, in skeleton space; empty
    // (zero size at the origin) when nothing is shown.
    Rect getBounds() const;

private:
    RefPtr<SkeletonData> _data;
    std::vector<Bone> _bones;
    std::vector<Slot> _slots;
    std::vector<Slot*> _drawOrder;
    const Skin* _skin = nullptr;
    Color4F _color;
    float _x = 0, _y = 0;
};

} // namespace engine
