#pragma once

#include "engine/nodes/Node.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonData.h"

#include <functional>
#include <memory>
#include <string>

namespace engine {

// A node that shows a skeleton and plays its animations: each update advances the animation state by
// the frame time times the node's time scale and poses the skeleton; drawing shows its regions and
// meshes with their blend modes, tinted by the node's displayed colour and opacity (cascading to
// children is on). Children with a z of 0 or more draw above the skeleton.
class SkeletonAnimation : public Node {
public:
    using StartListener = std::function<void(int trackIndex)>;
    using EndListener = std::function<void(int trackIndex)>;
    using CompleteListener = std::function<void(int trackIndex, int loopCount)>;
    using EventListener = std::function<void(int trackIndex, const SkeletonEvent* event)>;

    // Over shared skeleton data (retained while the node lives).
    static SkeletonAnimation* createWithData(SkeletonData* data);
    // Reads both files, textures through the engine; null, with a log line, when either cannot be read.
    static SkeletonAnimation* createWithFile(const std::string& skeletonPath, const std::string& atlasPath,
                                             float scale = 1.0f);
    static SkeletonAnimation* createWithFile(const std::string& skeletonPath, Atlas* atlas, float scale = 1.0f);

    bool initWithData(SkeletonData* data);

    Skeleton& getSkeleton() { return *_skeleton; }
    const Skeleton& getSkeleton() const { return *_skeleton; }
    AnimationState& getState() { return *_state; }
    SkeletonData& getSkeletonData() const { return _skeleton->getData(); }

    // The animation state's operations, run with the node kept alive for listeners that remove it.
    TrackEntry* setAnimation(int trackIndex, const std::string& name, bool loop);
    TrackEntry* addAnimation(int trackIndex, const std::string& name, bool loop, float delay = 0);
    TrackEntry* getCurrent(int trackIndex = 0) const { return _state->getCurrent(trackIndex); }
    void clearTrack(int trackIndex = 0);
    void clearTracks();
    bool setMix(const std::string& from, const std::string& to, float duration);

    // Time scale of the whole node: 0 pauses, negative plays backwards.
    void setTimeScale(float timeScale) { _timeScale = timeScale; }
    float getTimeScale() const { return _timeScale; }

    Bone* findBone(const std::string& name) { return _skeleton->findBone(name); }
    Slot* findSlot(const std::string& name) { return _skeleton->findSlot(name); }
    bool setSkin(const std::string& name) { return _skeleton->setSkin(name); }
    bool setAttachment(const std::string& slotName, const std::string& attachmentName) {
        return _skeleton->setAttachment(slotName, attachmentName);
    }
    void setToSetupPose() { _skeleton->setToSetupPose(); }
    void setBonesToSetupPose() { _skeleton->setBonesToSetupPose(); }
    void setSlotsToSetupPose() { _skeleton->setSlotsToSetupPose(); }

    void setStartListener(StartListener listener) { _startListener = std::move(listener); }
    void setEndListener(EndListener listener) { _endListener = std::move(listener); }
    void setCompleteListener(CompleteListener listener) { _completeListener = std::move(listener); }
    void setEventListener(EventListener listener) { _eventListener = std::move(listener); }

    // Receives every event of the animation state before the node's listeners and the entry's own.
    virtual void onAnimationStateEvent(TrackEntry& entry, AnimationEventType type, const SkeletonEvent* event, int loopCount);

    void update(float dt) override;
    void draw(Renderer* renderer, const Mat4& transform, std::uint32_t flags) override;
    // The box around every region and mesh shown, in the parent's space.
    Rect getBoundingBox() const override;

protected:
    SkeletonAnimation() = default;

private:
    void callListeners(TrackEntry& entry, AnimationEventType type, const SkeletonEvent* event, int loopCount);

    std::unique_ptr<Skeleton> _skeleton;
    std::unique_ptr<AnimationState> _state;
    float _timeScale = 1.0f;
    StartListener _startListener;
    EndListener _endListener;
    CompleteListener _completeListener;
    EventListener _eventListener;
};

} // namespace engine
