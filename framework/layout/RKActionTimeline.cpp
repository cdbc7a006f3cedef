/*
 * Builds a playable timeline from a layout's JSON, binds its tracks to nodes and lets callers edit
 * the key frames. Reading goes from the animation object to its tracks; a track's property name
 * picks the reader that makes its frames, and index, tween flag and easing are then set alike for
 * all kinds. On start, tracks find their nodes by action tag among the target's descendants, or
 * all go to one explicit target. The position edits change the stored key frames themselves, and
 * those that consult a track's node have an effect only after binding.
 */
#include "framework/layout/RKActionTimeline.h"

#include "engine/core/Vector.h"
#include "engine/nodes/Node.h"
#include "engine/storage/FileUtils.h"
#include "engine/timeline/AlphaFrame.h"
#include "engine/timeline/AnchorPointFrame.h"
#include "engine/timeline/ColorFrame.h"
#include "engine/timeline/EventFrame.h"
#include "engine/timeline/PositionFrame.h"
#include "engine/timeline/RotationSkewFrame.h"
#include "engine/timeline/ScaleFrame.h"
#include "engine/timeline/TextureFrame.h"
#include "engine/timeline/Timeline.h"
#include "engine/timeline/VisibleFrame.h"
#include "engine/timeline/ZOrderFrame.h"
#include "framework/layout/RKInnerActionFrame.h"
#include "framework/layout/RKLayerJson.h"
#include "framework/layout/RKLayerJson2x.h"
#include "framework/nodes/RKBase.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

using engine::Frame;
using engine::Json;
using engine::Node;
using engine::PositionFrame;
using engine::Timeline;

namespace {

// Editors offer speeds of a few times; beyond this bound a file's speed is damage, not intent.
constexpr float MaxSpeed = 1000.0f;

// Shared by the position, scale, skew and anchor readers. The fallback for either axis is 0, for
// scales too, not 1.
engine::Vec2 truncatedXY(const Json* object) {
    return {RKLayerJson2x::readTruncatedFloat(object, "X", 0), RKLayerJson2x::readTruncatedFloat(object, "Y", 0)};
}

// Keeps the track's own frame order. A track of another property gives an empty list, so callers
// can run over all tracks without asking for their kind. The pointers are borrowed from the track.
std::vector<PositionFrame*> positionFramesOf(const Timeline* track) {
    std::vector<PositionFrame*> frames;
    for (Frame* frame : track->getFrames()) {
        if (auto* position = dynamic_cast<PositionFrame*>(frame)) {
            frames.push_back(position);
        }
    }
    return frames;
}

// Shifts the stored positions in place, so calls add up: a frame at x 10 offset by 5 twice ends at
// 20.
void offsetPositionFrames(const Timeline* track, const engine::Vec2& offset) {
    for (PositionFrame* frame : positionFramesOf(track)) {
        frame->setPosition(frame->getPosition() + offset);
    }
}

// Any other text, the empty one of an absent key included, means a single frame.
engine::InnerActionFrame::InnerActionType innerActionTypeOf(const char* text) {
    using Type = engine::InnerActionFrame::InnerActionType;
    if (std::strcmp(text, "LoopAction") == 0) {
        return Type::LoopAction;
    }
    if (std::strcmp(text, "NoLoopAction") == 0) {
        return Type::NoLoopAction;
    }
    return Type::SingleFrame;
}

} // namespace

// Visits parents before their children and never passes the starting node itself. A nested layout
// is visited but not entered, so its inner nodes, whose tags belong to its own timeline, are not
// mistaken for this one's.
void foreachNodeDescendant(Node* node, const std::function<void(Node*)>& function) {
    if (!node) {
        return;
    }
    // A copy: the function may change the tree.
    const engine::Vector<Node> children = node->getChildren();
    for (Node* child : children) {
        function(child);
        if (!dynamic_cast<RKLayerJson*>(child)) {
            foreachNodeDescendant(child, function);
        }
    }
}

// ---- reading

RKActionTimeline* RKActionTimeline::create() {
    auto* timeline = new RKActionTimeline();
    return finishCreate(timeline, timeline->init());
}

// Null when there is no animation object or its duration is below one frame, so callers must
// check. A missing animation list or track list still gives a timeline, only with less in it.
RKActionTimeline* RKActionTimeline::createActionTimeline(const Json* content) {
    const Json* animation = content ? content->getItem("Animation") : nullptr;
    if (!animation) {
        return nullptr;
    }
    const int duration = animation->getInt("Duration", 0);
    if (duration < 1) {
        return nullptr;
    }
    RKActionTimeline* timeline = create();
    timeline->setDuration(duration);
    // The sign survives the clamp: 5000 becomes 1000 and -5000 becomes -1000.
    timeline->setTimeSpeed(std::clamp(animation->getFloat("Speed", 1.0f), -MaxSpeed, MaxSpeed));
    if (const Json* list = content->getItem("AnimationList"); list && list->type() == Json::Type::Array) {
        for (const Json* info = list->child(); info; info = info->next()) {
            timeline->addAnimationInfo({info->getString("Name", ""), info->getInt("StartIndex", 0),
                                        info->getInt("EndIndex", 0)});
        }
    }
    if (const Json* tracks = animation->getItem("Timelines"); tracks && tracks->type() == Json::Type::Array) {
        for (const Json* track = tracks->child(); track; track = track->next()) {
            timeline->addTimeline(readTimeline(track));
        }
    }
    return timeline;
}

// Never null: a track with an unknown property or without a frame array comes back empty, with its
// action tag set, so the caller can add it unchecked.
Timeline* RKActionTimeline::readTimeline(const Json* track) {
    using Reader = Frame* (*)(const Json*);
    // Each reader sets only the value of its own kind of frame; what all kinds share is filled in
    // by the loop below. A new property needs a reader and a row here.
    static const std::pair<const char*, Reader> readers[] = {
        {"VisibleForFrame", readVisibleFrame}, {"Position", readPositionFrame},
        {"Scale", readScaleFrame},             {"RotationSkew", readRotationSkewFrame},
        {"CColor", readColorFrame},            {"FrameEvent", readEventFrame},
        {"FileData", readTextureFrame},        {"Alpha", readAlphaFrame},
        {"AnchorPoint", readAnchorPointFrame}, {"ZOrder", readZOrderFrame},
        {"ActionValue", readInnerActionFrame},
    };
    Timeline* timeline = Timeline::create();
    timeline->setActionTag(track->getInt("ActionTag", 0));
    const char* property = track->getString("Property", "");
    Reader reader = nullptr;
    for (const auto& [name, candidate] : readers) {
        if (std::strcmp(name, property) == 0) {
            reader = candidate;
        }
    }
    const Json* frames = track->getItem("Frames");
    if (!reader || !frames || frames->type() != Json::Type::Array) {
        return timeline;
    }
    for (const Json* object = frames->child(); object; object = object->next()) {
        // The reader's result is used unchecked, so a reader must return a frame even when the
        // object lacks its value.
        Frame* frame = reader(object);
        frame->setFrameIndex(object->getInt("FrameIndex", 0));
        frame->setTween(RKLayerJson::Json_getBool(object, "Tween", true));
        readFrameEasingData(frame, object);
        timeline->addFrame(frame);
    }
    return timeline;
}

Frame* RKActionTimeline::readVisibleFrame(const Json* object) {
    engine::VisibleFrame* frame = engine::VisibleFrame::create();
    frame->setVisible(RKLayerJson::Json_getBool(object, "Value", true));
    return frame;
}

Frame* RKActionTimeline::readPositionFrame(const Json* object) {
    PositionFrame* frame = PositionFrame::create();
    frame->setPosition(truncatedXY(object));
    return frame;
}

Frame* RKActionTimeline::readScaleFrame(const Json* object) {
    engine::ScaleFrame* frame = engine::ScaleFrame::create();
    const engine::Vec2 scale = truncatedXY(object);
    frame->setScaleX(scale.x);
    frame->setScaleY(scale.y);
    return frame;
}

Frame* RKActionTimeline::readRotationSkewFrame(const Json* object) {
    engine::RotationSkewFrame* frame = engine::RotationSkewFrame::create();
    const engine::Vec2 skew = truncatedXY(object);
    frame->setSkewX(skew.x);
    frame->setSkewY(skew.y);
    return frame;
}

Frame* RKActionTimeline::readColorFrame(const Json* object) {
    engine::ColorFrame* frame = engine::ColorFrame::create();
    frame->setColor(RKLayerJson2x::parseJsonColor(object->getItem("Color")));
    return frame;
}

// Without a texture file object the frame is still returned, with its texture name left as
// created, because the track loop needs a frame.
Frame* RKActionTimeline::readTextureFrame(const Json* object) {
    engine::TextureFrame* frame = engine::TextureFrame::create();
    const Json* file = object->getItem("TextureFile");
    if (!file) {
        return frame;
    }
    if (std::strcmp(file->getString("Type", ""), "Normal") == 0) {
        // Resolved to a full path now, while reading, not each time the frame is entered.
        frame->setTextureName(engine::FileUtils::getInstance()->fullPathForFilename(file->getString("Path", "")));
    } else {
        // Sprite-frame atlases are never loaded for this format: such a frame names a frame that may exist.
        frame->setTextureName(file->getString("Plist", ""));
    }
    return frame;
}

Frame* RKActionTimeline::readEventFrame(const Json* object) {
    engine::EventFrame* frame = engine::EventFrame::create();
    frame->setEvent(object->getString("Value", ""));
    return frame;
}

Frame* RKActionTimeline::readAlphaFrame(const Json* object) {
    engine::AlphaFrame* frame = engine::AlphaFrame::create();
    // The clamp must come before the cast: 300 becomes 255, whereas a bare cast to eight bits
    // would wrap it to 44.
    frame->setAlpha(static_cast<std::uint8_t>(std::clamp(object->getInt("Value", 255), 0, 255)));
    return frame;
}

Frame* RKActionTimeline::readAnchorPointFrame(const Json* object) {
    engine::AnchorPointFrame* frame = engine::AnchorPointFrame::create();
    frame->setAnchorPoint(truncatedXY(object));
    return frame;
}

Frame* RKActionTimeline::readZOrderFrame(const Json* object) {
    engine::ZOrderFrame* frame = engine::ZOrderFrame::create();
    frame->setZOrder(object->getInt("Value", 0));
    return frame;
}

Frame* RKActionTimeline::readInnerActionFrame(const Json* object) {
    RKInnerActionFrame* frame = RKInnerActionFrame::create();
    frame->setInnerActionType(innerActionTypeOf(object->getString("InnerActionType", "")));
    frame->setSingleFrameIndex(object->getInt("SingleFrameIndex", 0));
    // A frame that names no animation falls back to the name that stands for all of them.
    frame->setAnimationName(object->getString("CurrentAniamtionName", engine::InnerActionFrame::AnimationAllName));
    frame->setEnterWithName(true);
    return frame;
}

void RKActionTimeline::readFrameEasingData(Frame* frame, const Json* object) {
    const Json* easing = object->getItem("EasingData");
    if (!easing) {
        return;
    }
    frame->setTweenType(easing->getInt("Type", 0));
    const Json* points = object->getItem("Points");
    if (!points || points->type() != Json::Type::Array) {
        return;
    }
    // Coordinates are flattened as x0, y0, x1, y1 and so on, the form customEase takes: four
    // points give eight floats, one Bezier segment.
    std::vector<float> params;
    for (const Json* point = points->child(); point; point = point->next()) {
        params.push_back(point->getFloat("X", 0));
        params.push_back(point->getFloat("Y", 0));
    }
    frame->setEasingParams(params);
}

// ---- playing

RKActionTimeline* RKActionTimeline::clone() const {
    RKActionTimeline* copy = create();
    copyContentTo(copy);
    return copy;
}

// An explicit animation target takes every track, whatever the tags. Otherwise tags decide, and
// only among descendants: the node itself is never bound by its own tag.
void RKActionTimeline::startWithTarget(Node* node) {
    // The engine's plain start: the layout's binding below replaces the engine timeline's own.
    engine::Action::startWithTarget(node);
    if (Node* target = _animationTarget.get()) {
        for (Timeline* track : getTimelines()) {
            track->setNode(target);
        }
        return;
    }
    foreachNodeDescendant(node, [this](Node* descendant) {
        const int tag = animationTagOf(descendant);
        if (tag != 0) {
            bindTimelines(tag, descendant);
        }
    });
}

int RKActionTimeline::animationTagOf(Node* node) {
    if (RKBase* base = RKBase::convertToRKBase(node)) {
        return base->getAnimationActionTag();
    }
    // The user data pointer is itself the number and is not dereferenced; null gives 0, which
    // means no tag.
    return static_cast<int>(reinterpret_cast<std::intptr_t>(node->getUserData()));
}

// Tag 0 is ruled out first because a track whose file entry has no action tag is stored under 0 as
// well; untagged nodes would otherwise count as animated by it.
bool RKActionTimeline::animatesTag(int tag) const {
    return tag != 0 && !getTimelinesByTag(tag).empty();
}

// Binding comes first, since a frame acts on the node its track holds; frame 0 would otherwise
// find no node to change.
void RKActionTimeline::gotoFrame(Node* node) {
    startWithTarget(node);
    gotoFrameAndPause(0);
}

// Stops all actions of the nodes this timeline animates, not just the timeline's own. The nodes
// are collected first, so nothing is stopped while the tree is still being walked.
void RKActionTimeline::stopAllNodeAction(Node* root) {
    engine::Vector<Node> animated;
    foreachNodeDescendant(root, [&](Node* descendant) {
        if (animatesTag(animationTagOf(descendant))) {
            animated.pushBack(descendant);
        }
    });
    for (Node* node : animated) {
        node->stopAllActions();
    }
}

// Seconds for the named animation, or for the whole timeline when the name is null or empty; an
// unknown name gives 0. Speed divides the length: 120 frames at speed 2 last as long as 60 at
// speed 1.
float RKActionTimeline::getAnimationDuration(const char* name) const {
    const float speed = getTimeSpeed();
    // A speed of zero or less holds the frame: such a timeline has no length to wait for.
    if (!(speed > 0) || !std::isfinite(speed)) {
        return 0;
    }
    const float secondsPerFrame = 1.0f / (speed * FramesPerSecond);
    if (!name || !*name) {
        return static_cast<float>(getDuration()) * secondsPerFrame;
    }
    const engine::AnimationInfo* info = getAnimationInfo(name);
    return info ? static_cast<float>(info->endIndex - info->startIndex) * secondsPerFrame : 0.0f;
}

// An unknown name changes nothing. The range includes both ends, and the test of a track's first
// and last frame relies on frames being in index order.
void RKActionTimeline::removeOtherAnimationTimeline(const std::string& name, bool removeFrames) {
    const engine::AnimationInfo* info = getAnimationInfo(name);
    if (!info) {
        return;
    }
    const int start = info->startIndex;
    const int end = info->endIndex;
    // Tracks and frames are walked through copies, because the loops remove entries from the
    // originals.
    const engine::Vector<Timeline> tracks = getTimelines();
    for (Timeline* track : tracks) {
        const engine::Vector<Frame> frames = track->getFrames();
        if (frames.empty()) {
            continue;
        }
        // For a range of 10 to 20, a track with frames 0 and 9 goes. One with 5, 15 and 25 stays,
        // and keeps only 15 if frames are to be removed as well.
        if (frames.back()->getFrameIndex() < start || frames.front()->getFrameIndex() > end) {
            removeTimeline(track);
            continue;
        }
        if (!removeFrames) {
            continue;
        }
        for (Frame* frame : frames) {
            if (frame->getFrameIndex() < start || frame->getFrameIndex() > end) {
                track->removeFrame(frame);
            }
        }
    }
}

// ---- position key frames

void RKActionTimeline::setPositionFrameRelative(Node* node) {
    if (node) {
        setPositionFrameOffset(node->getPosition());
    }
}

void RKActionTimeline::setPositionFrameOffset(const engine::Vec2& offset) {
    for (Timeline* track : getTimelines()) {
        offsetPositionFrames(track, offset);
    }
}

// Matches by the name of the bound node, so tracks not yet bound are passed over; call it after
// the start.
void RKActionTimeline::setPositionFrameOffset(const std::string& nodeName, const engine::Vec2& offset) {
    for (Timeline* track : getTimelines()) {
        Node* node = track->getNode();
        if (node && node->getName() == nodeName) {
            offsetPositionFrames(track, offset);
        }
    }
}

// Lets each bound node set out from where it is now, without a jump to the authored start. Unbound
// tracks and tracks without position frames are left alone.
void RKActionTimeline::setFirstKeyframePosition() {
    for (Timeline* track : getTimelines()) {
        Node* node = track->getNode();
        std::vector<PositionFrame*> frames = positionFramesOf(track);
        if (node && !frames.empty()) {
            frames.front()->setPosition(node->getPosition());
        }
    }
}

// Needs no binding, unlike the first key frame's version, but gives every position track the same
// end point.
void RKActionTimeline::setLastKeyframePosition(const engine::Vec2& position) {
    for (Timeline* track : getTimelines()) {
        std::vector<PositionFrame*> frames = positionFramesOf(track);
        if (!frames.empty()) {
            frames.back()->setPosition(position);
        }
    }
}

// The index counts position frames within a track and is not a frame index: with frames at 0, 30
// and 60, index 1 moves the one at 30. Tracks too short for the index stay as they are.
void RKActionTimeline::setKeyframePosition(int index, const engine::Vec2& position) {
    for (Timeline* track : getTimelines()) {
        std::vector<PositionFrame*> frames = positionFramesOf(track);
        if (index >= 0 && static_cast<std::size_t>(index) < frames.size()) {
            frames[static_cast<std::size_t>(index)]->setPosition(position);
        }
    }
}
