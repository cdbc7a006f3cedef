#pragma once

#include "engine/core/RefPtr.h"
#include "engine/core/Size.h"
#include "engine/core/Vec2.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "framework/layout/RKSkeletonData.h"
#include "framework/nodes/RKBase.h"

#include <map>
#include <string>
#include <vector>

namespace engine {
class Image;
class RegionAttachment;
class Texture2D;
} // namespace engine

// The framework's skeleton character: the runtime's skeleton node with the framework's touch protocol
// and node services, plus what scenes script characters with: animations by name on numbered tracks
// (the last started name remembered per track), reverse playback, mixes over lists of animations, bone
// and slot positions, nodes pinned to bones or slot attachments every frame, slot fades, and images
// swapped into slots at run time. Main thread only.
class RKSkeletonAnimation : public engine::SkeletonAnimation, public RKBase {
public:
    // Over skeleton data someone else keeps (the node retains it too, so it cannot vanish under it).
    static RKSkeletonAnimation* createWithData(engine::SkeletonData* data);
    // Over a cache entry, which the node holds while it lives; null for a null holder.
    static RKSkeletonAnimation* createWithData(RKSkeletonData* holder);
    // Reads the skeleton file over the atlas at the scale; the node owns the data. File names are not
    // recorded.
    static RKSkeletonAnimation* createWithFile(const std::string& jsonPath, engine::Atlas* atlas, float scale);
    // Through the skeleton data cache, which reads at scale 1: the scale is accepted and not applied.
    // File names are not recorded. Null when the cache cannot build the skeleton.
    static RKSkeletonAnimation* createWithFile(const std::string& jsonPath, const std::string& atlasPath, float scale);
    // name + ".json" and name + ".atlas" through the cache.
    static RKSkeletonAnimation* createWithFile(const std::string& name, float scale);

    bool initWithSkeletonData(engine::SkeletonData* data);
    bool initWithHolder(RKSkeletonData* holder);
    bool initWithFile(const std::string& jsonPath, engine::Atlas* atlas, float scale);
    // Reads both files itself at the scale and owns the result; both paths are recorded.
    bool initWithFiles(const std::string& jsonPath, const std::string& atlasPath, float scale);

    ~RKSkeletonAnimation() override;

    // ---- file names (informational; used when cloning)
    const std::string& getSkeletonDataFile() const { return _skeletonDataFile; }
    const std::string& getAtlasFile() const { return _atlasFile; }
    void setSkeletonDataFile(const std::string& file) { _skeletonDataFile = file; }
    void setAtlasFile(const std::string& file) { _atlasFile = file; }
    bool isOwnsSkeletonData() const { return _ownsSkeletonData; }
    RKSkeletonData* getSkeletonDataHolder() const { return _holder.get(); }

    // ---- tracks and animations
    // A negative node time scale is made positive first. Null for an unknown name.
    engine::TrackEntry* playAnimation(const std::string& name, bool loop, int track);
    engine::TrackEntry* addAnimation(const std::string& name, bool loop, int track, float delay);
    // Plays on track 0 from the end backwards.
    engine::TrackEntry* playAnimationReverse(const std::string& name, bool loop);
    void stopAnimation(int track);
    void stopAllAnimation();
    void pauseAllAnimation();
    void resumeAllAnimation(float timeScale);
    void pauseAnimation(engine::TrackEntry* entry);
    void resumeAnimation(engine::TrackEntry* entry, float timeScale);
    void seekAnimation(engine::TrackEntry* entry, float time);
    // The last argument is not used.
    void setAnimationMix(const std::string& from, const std::string& to, float duration, int track);
    // Every ordered pair of the first count names (at most all of them).
    void setAnimationMix(const std::vector<std::string>& names, int count, float duration, int track);
    bool isSkeletonAniCompleted(int track) const;
    bool isAnimationLoop(int track) const;
    // "" when the track is empty.
    std::string getPlayingAnimationName(int track) const;
    // The animation that last started on the track, even after the track was cleared; "" when none did.
    std::string getAnimationName(int track) const;
    const engine::Animation* getAnimation(const std::string& name) const;
    const engine::EventData* getEvent(const std::string& name) const;
    // Seconds of the first key of the event (with that string value, when one is given) in the event
    // timelines of the animation, all of them for index -1; -1 when there is none.
    float getAnimationEventTime(const std::string& animationName, const std::string& eventName,
                                const char* stringValue, int timelineIndex) const;

    // ---- bones and slots; node space is the skeleton's own, and the "root" bone's world values are added
    engine::Vec2 getBonePosition(const std::string& boneName);
    engine::Vec2 getBonePosition(const engine::Bone* bone);
    engine::Vec2 getBoneWorldPosition(const std::string& boneName);
    engine::Vec2 getSlotPosition(const std::string& slotName);
    engine::Vec2 getSlotPosition(const engine::Slot* slot);
    engine::Vec2 getSlotWorldPosition(const std::string& slotName);
    // Where the slot's bone origin lies inside its region attachment, as an anchor point; (0, 0) without
    // a region attachment of some size.
    engine::Vec2 getSlotAnchorPoint(const std::string& slotName);
    void getSlotAnchorPoint(const engine::Slot* slot, engine::Vec2& anchor);
    // Anchor as above; position: the node's position plus the slot's; size: the region's unscaled size;
    // rotation: the local rotation of the slot's bone. Nothing is written for an unknown slot.
    void getSlotInfo(const std::string& slotName, engine::Vec2& anchor, engine::Vec2& position, engine::Size& size,
                     float& rotation);
    void getSlotInfo(const engine::Slot* slot, engine::Vec2& anchor, engine::Vec2& position, engine::Size& size,
                     float& rotation);
    // A hit rectangle of that size placed by the anchor point.
    void setTouchAbleSize(const engine::Size& size);

    // ---- nodes following a bone every frame; a bound node is retained while it is bound
    bool bindNodeToBone(engine::Node* node, const std::string& boneName, const engine::Vec2& offset,
                        bool followRotation, float rotationOffset, bool followScale, float scaleFactor);
    // The named region attachment of the slot, else the one it shows, else its setup attachment.
    bool bindNodeToSlotAttachment(engine::Node* node, const std::string& slotName, const char* attachmentName,
                                  bool followRotation, bool followScale, const engine::Vec2& offset,
                                  float rotationOffset, float scaleFactor);
    bool bindNodeToSlotAttachment(engine::Node* node, const std::string& slotName, bool followRotation,
                                  bool followScale, const engine::Vec2& offset, float rotationOffset,
                                  float scaleFactor);
    // The first binding of the node.
    void removeBindNode(engine::Node* node);

    // ---- slot opacity 0..255 and fades
    void setSlotOpacity(const std::string& slotName, int opacity);
    // 255 for an unknown slot.
    int getSlotOpacity(const std::string& slotName);
    void slotFadeTo(const std::string& slotName, float duration, int opacity);
    void slotFadeIn(const std::string& slotName, float duration);
    void slotFadeOut(const std::string& slotName, float duration);
    void stopSlotFadeTo(const std::string& slotName);
    void stopSlotFadeTo(const engine::Slot* slot);
    void clearSlotFadeTo();

    // ---- images swapped into slots
    // Shows the image (a registered texture name, else an image file) in the slot, with the position,
    // scale, rotation and size of the slot's setup attachment (its current one without a setup name).
    // Refused, leaving the slot as it was, when the slot, the image or a region template is missing.
    void setSlotTexture(const std::string& slotName, const std::string& imageName, const std::string& pixelFormat,
                        bool flipY);
    void setSlotTexture(const std::string& slotName, engine::Texture2D* texture, bool flipY);
    // Takes off the swapped image and leaves the slot empty (also when it showed its own picture).
    void clearSlotTexture(const std::string& slotName);
    // Drops the record of the swapped image the slot shows, if any; the slot keeps showing it until its
    // attachment is replaced or cleared.
    void disposeSlotAttachment(engine::Slot* slot);
    // Paints the image into the attachment's rectangle of its atlas page texture (so into every
    // skeleton using that page); transparent without an image. False when nothing was painted.
    bool setSlotAttachmentTexture(const std::string& slotName, const char* attachmentName, engine::Image* image);
    bool setSlotAttachmentTexture(const std::string& slotName, const char* attachmentName,
                                  const std::string& imageFile);

    // ---- engine node
    void onEnter() override;
    void onExit() override;
    // Advances the animation, then places the bound nodes and steps the slot fades.
    void update(float dt) override;
    void onAnimationStateEvent(engine::TrackEntry& entry, engine::AnimationEventType type, const engine::SkeletonEvent* event,
                               int loopCount) override;

    // ---- RKBase
    void loadSpriteTexture(bool) override {}
    void unloadSpriteTexture() override {}
    engine::Size getContentScaleSize() override;
    engine::Rect getContentRectInWorld() override;
    // The skeleton's bounds in the node's unscaled space; empty for a node of scale 0.
    engine::Rect getContentRectInNode() override;
    RKBase* clone(bool withTouch, bool deep) override;
    // A node over the same skeleton data (neither owned nor held), file names copied; with
    // withProperties also the framework settings, opacity and colour. Children are not copied.
    virtual RKSkeletonAnimation* cloneWithSkeletonData(bool withProperties, bool withTouch);
    void loadSpriteTextureAddSuffix(const std::string&, const std::string&, bool) override {}
    void loadSpriteTextureRemoveSuffix(const std::string&, bool) override {}
    bool containsTouchLocation(engine::Touch* touch) override;

protected:
    RKSkeletonAnimation() = default;
    int instanceType() const override { return INSTANCE_SKELETON; }

private:
    struct SlotAttachmentRecord {
        engine::RefPtr<engine::Atlas> atlas;
        engine::RefPtr<engine::RegionAttachment> attachment;
    };
    struct BoneBinding {
        engine::RefPtr<engine::Node> node;
        engine::Bone* root = nullptr;
        engine::Bone* bone = nullptr;
        engine::Vec2 offset;
        bool followRotation = false;
        float rotationOffset = 0;
        bool followScale = false;
        float scaleFactor = 1;
        engine::RefPtr<engine::RegionAttachment> attachment;
    };
    struct SlotFade {
        engine::Slot* slot = nullptr;
        float speed = 0;
        float target = 0;
        bool finished = false;
    };
    // Accumulated rotation and scale of this node and its ancestors, computed once per update.
    struct StageTransform {
        bool hasRotation = false;
        float rotation = 0;
        bool hasScale = false;
        float scaleX = 1, scaleY = 1;
    };

    static RKSkeletonAnimation* made(RKSkeletonAnimation* node, bool ok);
    bool initWithOwnedData(engine::RefPtr<engine::SkeletonData> data);
    engine::Vec2 rootWorldPosition();
    engine::Vec2 slotBonePosition(const engine::Slot& slot);
    engine::Attachment* findSlotAttachment(const engine::Slot& slot, const char* attachmentName);
    void updateBindings();
    void placeBoundNode(const BoneBinding& binding, StageTransform& stage);
    void updateFades(float dt);
    engine::RefPtr<engine::Texture2D> slotImageTexture(const std::string& imageName);
    engine::RegionAttachment* templateAttachment(engine::Slot& slot);
    void copyFrameworkLook(RKSkeletonAnimation* to, bool withTouch);

    std::string _skeletonDataFile;
    std::string _atlasFile;
    bool _ownsSkeletonData = true;
    engine::RefPtr<RKSkeletonData> _holder;
    std::vector<SlotAttachmentRecord> _slotAttachments;
    std::vector<BoneBinding> _bindings;
    std::vector<SlotFade> _fades;
    std::map<int, std::string> _trackAnimationNames;
};
