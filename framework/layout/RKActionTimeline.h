#pragma once

#include "engine/core/Vec2.h"
#include "engine/core/WeakPtr.h"
#include "engine/json/Json.h"
#include "engine/timeline/ActionTimeline.h"

#include <functional>
#include <string>

namespace engine {
class Frame;
class Node;
class Timeline;
} // namespace engine

// Calls the function for every descendant of the node in pre-order (children in child order), without
// entering nested layouts: a nested layout is visited, its children are not. The node itself is not.
void foreachNodeDescendant(engine::Node* node, const std::function<void(engine::Node*)>& function);

// The timeline of a second-format layout: read once from the file, kept by the layout, and cloned for
// every play, so that several animations of one layout run side by side. Tracks bind to the layout's
// descendants by their animation action tag (the engine user-data value of nodes without RKBase), or
// all to one animation target. Main thread only.
class RKActionTimeline : public engine::ActionTimeline {
public:
    static RKActionTimeline* create();
    // From a layout's "Content" object; null (no timeline) without "Animation" or with a duration
    // below 1. Autoreleased.
    static RKActionTimeline* createActionTimeline(const engine::Json* content);
    // One track with its frames by "Property"; frames of an unknown property are passed over.
    static engine::Timeline* readTimeline(const engine::Json* track);
    static engine::Frame* readVisibleFrame(const engine::Json* object);
    static engine::Frame* readPositionFrame(const engine::Json* object);
    static engine::Frame* readScaleFrame(const engine::Json* object);
    static engine::Frame* readRotationSkewFrame(const engine::Json* object);
    static engine::Frame* readColorFrame(const engine::Json* object);
    static engine::Frame* readTextureFrame(const engine::Json* object);
    static engine::Frame* readEventFrame(const engine::Json* object);
    static engine::Frame* readAlphaFrame(const engine::Json* object);
    static engine::Frame* readAnchorPointFrame(const engine::Json* object);
    static engine::Frame* readZOrderFrame(const engine::Json* object);
    static engine::Frame* readInnerActionFrame(const engine::Json* object);
    // "EasingData" -> "Type" as the tween type, and the frame's own "Points" as easing parameters.
    static void readFrameEasingData(engine::Frame* frame, const engine::Json* object);

    // Duration, speed, tracks and animation ranges; not the tag, target, play state or callbacks.
    RKActionTimeline* clone() const override;
    void startWithTarget(engine::Node* node) override;

    // Not retained; a target that is gone counts as none.
    void setAnimationTarget(engine::Node* node) { _animationTarget = node; }
    engine::Node* getAnimationTarget() const { return _animationTarget.get(); }
    // Binds to the node and holds at frame 0, so every bound node shows its first frame.
    void gotoFrame(engine::Node* node);
    // Stops every action of each descendant of the root that this timeline animates.
    void stopAllNodeAction(engine::Node* root);
    // Seconds: the whole timeline for a null or empty name, the named range, 0 for an unknown name.
    float getAnimationDuration(const char* name) const;
    // Drops the tracks with no key frame inside the named range (and with removeFrames, the key frames
    // outside it). An unknown name changes nothing.
    void removeOtherAnimationTimeline(const std::string& name, bool removeFrames);

    // ---- position key frames
    void setPositionFrameRelative(engine::Node* node);
    void setPositionFrameOffset(const engine::Vec2& offset);
    // Only the tracks bound to a node of that name.
    void setPositionFrameOffset(const std::string& nodeName, const engine::Vec2& offset);
    // The first position frame of each bound track takes its node's current position.
    void setFirstKeyframePosition();
    void setLastKeyframePosition(const engine::Vec2& position);
    // The index-th position frame of each track (counting that track's position frames only).
    void setKeyframePosition(int index, const engine::Vec2& position);

protected:
    RKActionTimeline() = default;

private:
    // The action tag a node is animated by: RKBase's animation tag, else its user-data value.
    static int animationTagOf(engine::Node* node);
    bool animatesTag(int tag) const;

    engine::WeakPtr<engine::Node> _animationTarget;
};
