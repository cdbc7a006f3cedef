#pragma once

#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"
#include "engine/skeleton/Animation.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/BoneData.h"
#include "engine/skeleton/EventData.h"
#include "engine/skeleton/Skin.h"
#include "engine/skeleton/SlotData.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

// Everything read from one skeleton file, shared by every skeleton built from it. Bones are kept in an
// order where each parent comes before its children.
class SkeletonData : public Ref {
public:
    SkeletonData() = default;

    std::vector<BoneData>& getBones() { return _bones; }
    const std::vector<BoneData>& getBones() const { return _bones; }
    std::vector<SlotData>& getSlots() { return _slots; }
    const std::vector<SlotData>& getSlots() const { return _slots; }
    std::vector<std::unique_ptr<Skin>>& getSkins() { return _skins; }
    const std::vector<std::unique_ptr<Skin>>& getSkins() const { return _skins; }
    Skin* getDefaultSkin() const { return _defaultSkin; }
    void setDefaultSkin(Skin* skin) { _defaultSkin = skin; }
    std::vector<std::unique_ptr<EventData>>& getEvents() { return _events; }
    const std::vector<std::unique_ptr<EventData>>& getEvents() const { return _events; }
    std::vector<std::unique_ptr<Animation>>& getAnimations() { return _animations; }
    const std::vector<std::unique_ptr<Animation>>& getAnimations() const { return _animations; }

    // -1 or null when absent.
    int findBoneIndex(const std::string& name) const;
    int findSlotIndex(const std::string& name) const;
    const BoneData* findBone(const std::string& name) const;
    const SlotData* findSlot(const std::string& name) const;
    Skin* findSkin(const std::string& name) const;
    const EventData* findEvent(const std::string& name) const;
    const Animation* findAnimation(const std::string& name) const;

    float getWidth() const { return _width; }
    float getHeight() const { return _height; }
    const std::string& getHash() const { return _hash; }
    const std::string& getVersion() const { return _version; }
    void setSize(float width, float height) { _width = width; _height = height; }
    void setHash(std::string hash) { _hash = std::move(hash); }
    void setVersion(std::string version) { _version = std::move(version); }

    // The atlas the attachments draw from; kept so its page textures can be resolved.
    void setAtlas(RefPtr<Atlas> atlas) { _atlas = std::move(atlas); }
    Atlas* getAtlas() const { return _atlas.get(); }
    // Main thread: loads page textures that were not available when the data was read on a worker.
    void resolveMissingTextures();

private:
    std::vector<BoneData> _bones;
    std::vector<SlotData> _slots;
    std::vector<std::unique_ptr<Skin>> _skins;
    Skin* _defaultSkin = nullptr;
    std::vector<std::unique_ptr<EventData>> _events;
    std::vector<std::unique_ptr<Animation>> _animations;
    float _width = 0, _height = 0;
    std::string _hash, _version;
    RefPtr<Atlas> _atlas;
};

} // namespace engine
