/*
 * Plays a skeleton as a framework node and adds to the base animation class bone and slot queries,
 * nodes that follow bones, slot fades and pictures swapped into slots. Creation ends in one base
 * initialisation, fed from shared data, a cached holder or files, and clone later picks its source
 * by which of these was used. Each update first advances the animation, then places the bound
 * nodes and then moves the fades, so the last two work on the new pose. Bindings and fades refer
 * to this skeleton's own bones and slots. Swapped pictures are held in a list of records next to
 * the slots that show them.
 */
#include "framework/layout/RKSkeletonAnimation.h"

#include "engine/core/Log.h"
#include "engine/core/Mat4.h"
#include "engine/events/Touch.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/skeleton/EnginePageTextures.h"
#include "engine/skeleton/EventTimeline.h"
#include "engine/skeleton/MeshAttachment.h"
#include "engine/skeleton/RegionAttachment.h"
#include "engine/skeleton/SkeletonJson.h"
#include "framework/layout/RKSkeletonDataCache.h"
#include "framework/layout/RKSlotTextureRegistry.h"

#include <algorithm>
#include <cmath>

using engine::Attachment;
using engine::Bone;
using engine::Node;
using engine::RefPtr;
using engine::RegionAttachment;
using engine::Slot;
using engine::Vec2;

namespace {

const char* const LOG_TAG = "RKUtils";
// Temporary registry name that lets the overload taking a texture reuse the one that works by
// image name.
const char* const SLOT_TEXTURE_KEY = "_slotTextureKey_";
// Written into the generated atlas text and looked up again after parsing, so both sides must use
// this one constant.
const char* const SLOT_REGION_NAME = "rkattachment";
const char* const ROOT_BONE = "root";
// Pi divided by 180.
constexpr double DEGREES_TO_RADIANS = 0.017453292222222222;

// The engine rotates clockwise; these sum a node's rotation with its ancestors'.
float accumulatedRotation(const Node* node) {
    float rotation = 0;
    for (; node; node = node->getParent()) {
        rotation += node->getRotation();
    }
    return rotation;
}

// Multiplies each axis separately from the node up to the top: a node of scale 2 in a parent of
// scale 0.5 gives 1. Signs are kept, so two flips on the same axis cancel out.
Vec2 accumulatedScale(const Node* node) {
    Vec2 scale{1, 1};
    for (; node; node = node->getParent()) {
        scale.x *= node->getScaleX();
        scale.y *= node->getScaleY();
    }
    return scale;
}

// Atlas text is read line by line, so a name holding a line break would add lines of its own to
// the generated atlas.
bool hasLineBreak(const std::string& text) {
    return text.find_first_of("\r\n") != std::string::npos;
}

// A one-page atlas whose one region shows the whole texture; a flipped one has a negative original
// height with the same negative offset, which turns the picture upside down.
std::string slotAtlasText(const std::string& imageName, const std::string& pixelFormat, const engine::Size& size,
                          bool flipY) {
    std::string width = std::to_string(size.width);
    std::string height = std::to_string(size.height);
    // The text starts with an empty line because the line after an empty one names a page, the
    // same rule parseAtlasFile goes by.
    std::string text = "\n" + imageName + "\nformat: " + pixelFormat + "\nfilter: Linear,Linear\nrepeat: none\n" +
                       SLOT_REGION_NAME + "\n  rotate: false\n  xy: 0, 0\n  size: " + width + ", " + height + "\n";
    if (flipY) {
        std::string negated = std::to_string(-size.height);
        text += "  orig: " + width + ", " + negated + "\n  offset: 0, " + negated + "\n";
    } else {
        text += "  orig: " + width + ", " + height + "\n  offset: 0, 0\n";
    }
    return text + "  index: -1\n";
}

// Gives the packed region and its page texture for the two attachment kinds handled here. The
// texture comes out null when the page is not a Texture2D, and for other kinds it is left
// untouched, so callers must check both results.
const engine::AtlasRegion* regionOf(const Attachment* attachment, engine::Texture2D*& texture) {
    if (auto* region = dynamic_cast<const RegionAttachment*>(attachment)) {
        texture = dynamic_cast<engine::Texture2D*>(region->getTexture());
        return &region->getRegion();
    }
    if (auto* mesh = dynamic_cast<const engine::MeshAttachment*>(attachment)) {
        texture = dynamic_cast<engine::Texture2D*>(mesh->getTexture());
        return &mesh->getRegion();
    }
    return nullptr;
}

// The image's pixels laid out as the region is packed on its page: turned when the region was packed
// turned, cut or padded with transparent pixels to the packed size, premultiplied when the page is.
std::vector<unsigned char> packedPixels(const engine::Image* image, const engine::AtlasRegion& region,
                                        bool premultiply) {
    // A region 30 wide and 50 high that was packed turned takes 50 by 30 pixels on the page.
    int packedWidth = region.rotate ? region.height : region.width;
    int packedHeight = region.rotate ? region.width : region.height;
    // The vector starts zero-filled, which is fully transparent, so every pixel skipped below
    // stays transparent. Negative sizes count as 0 and give an empty buffer.
    std::vector<unsigned char> pixels(static_cast<std::size_t>(std::max(packedWidth, 0)) *
                                      static_cast<std::size_t>(std::max(packedHeight, 0)) * 4);
    // Without an image the block is all transparent, which blanks the region when it is written to
    // the page.
    if (!image) {
        return pixels;
    }
    // Colours already multiplied by alpha must not be multiplied a second time, or
    // half-transparent pixels would turn too dark.
    premultiply = premultiply && !image->hasPremultipliedAlpha();
    for (int y = 0; y < packedHeight; ++y) {
        for (int x = 0; x < packedWidth; ++x) {
            // Packed turned clockwise: the picture's column y and row (height - 1 - x).
            int sourceX = region.rotate ? y : x;
            // With a region height of 50, the packed pixel (0, 0) takes the picture's column 0,
            // row 49, and (49, 0) takes row 0.
            int sourceY = region.rotate ? region.height - 1 - x : y;
            // The image may be smaller than the region; whatever lies beyond its edge is left
            // transparent.
            if (sourceX >= image->getWidth() || sourceY >= image->getHeight()) {
                continue;
            }
            const unsigned char* from =
                image->getData() + (static_cast<std::size_t>(sourceY) * static_cast<std::size_t>(image->getWidth()) +
                                    static_cast<std::size_t>(sourceX)) * 4;
            unsigned char* to = &pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(packedWidth) +
                                         static_cast<std::size_t>(x)) * 4];
            for (int channel = 0; channel < 3; ++channel) {
                // Integer arithmetic that rounds down: a channel of 200 with alpha 128 becomes
                // 100.
                to[channel] = premultiply ? static_cast<unsigned char>(from[channel] * from[3] / 255) : from[channel];
            }
            to[3] = from[3];
        }
    }
    return pixels;
}

} // namespace

// ---- creation

RKSkeletonAnimation* RKSkeletonAnimation::made(RKSkeletonAnimation* node, bool ok) {
    // Takes over a node that was just created with new: a failed one is deleted here, so the
    // create methods return either a usable node or null.
    if (!ok) {
        delete node;
        return nullptr;
    }
    // The creator's reference is given to the autorelease pool, so a caller who wants to keep the
    // node must retain it or add it to a parent.
    node->autorelease();
    return node;
}

RKSkeletonAnimation* RKSkeletonAnimation::createWithData(engine::SkeletonData* data) {
    auto* node = new RKSkeletonAnimation();
    return made(node, node->initWithSkeletonData(data));
}

// The node keeps the holder, and clone later builds its copy from the same one.
RKSkeletonAnimation* RKSkeletonAnimation::createWithData(RKSkeletonData* holder) {
    auto* node = new RKSkeletonAnimation();
    return made(node, node->initWithHolder(holder));
}

RKSkeletonAnimation* RKSkeletonAnimation::createWithFile(const std::string& jsonPath, engine::Atlas* atlas,
                                                         float scale) {
    auto* node = new RKSkeletonAnimation();
    return made(node, node->initWithFile(jsonPath, atlas, scale));
}

// Goes through the shared cache, so the node is built around a holder instead of data of its own.
// Null when the cache returns no holder.
RKSkeletonAnimation* RKSkeletonAnimation::createWithFile(const std::string& jsonPath, const std::string& atlasPath,
                                                         float) {
    RKSkeletonData* holder = RKSkeletonDataCache::getInstance()->addSkeletonData(jsonPath, atlasPath);
    return holder ? createWithData(holder) : nullptr;
}

RKSkeletonAnimation* RKSkeletonAnimation::createWithFile(const std::string& name, float scale) {
    return createWithFile(name + ".json", name + ".atlas", scale);
}

// Marks the data as shared, which makes clone pass the same data on instead of reading files
// again.
bool RKSkeletonAnimation::initWithSkeletonData(engine::SkeletonData* data) {
    _ownsSkeletonData = false;
    return initWithData(data);
}

// The holder is stored before initialisation, so the node has its own reference to it while using
// its data. A null holder is refused.
bool RKSkeletonAnimation::initWithHolder(RKSkeletonData* holder) {
    if (!holder) {
        return false;
    }
    _holder = holder;
    return initWithSkeletonData(holder->getSkeletonData());
}

// The by-value reference keeps the data alive for the length of the call, and a failed load
// arrives here as null and gives false.
bool RKSkeletonAnimation::initWithOwnedData(RefPtr<engine::SkeletonData> data) {
    _ownsSkeletonData = true;
    return data && initWithData(data.get());
}

// A null atlas is refused before the JSON is read, since the short-circuit skips the right-hand
// side.
bool RKSkeletonAnimation::initWithFile(const std::string& jsonPath, engine::Atlas* atlas, float scale) {
    return atlas && initWithOwnedData(engine::SkeletonJson::readFile(jsonPath, RefPtr<engine::Atlas>(atlas), scale));
}

bool RKSkeletonAnimation::initWithFiles(const std::string& jsonPath, const std::string& atlasPath, float scale) {
    RefPtr<engine::Atlas> atlas = engine::Atlas::createFromFile(atlasPath, engine::EnginePageTextures::getInstance());
    if (!initWithFile(jsonPath, atlas.get(), scale)) {
        return false;
    }
    // Recorded only after a successful load; clone reads these names when it has to build a copy
    // from the files.
    _skeletonDataFile = jsonPath;
    _atlasFile = atlasPath;
    return true;
}

RKSkeletonAnimation::~RKSkeletonAnimation() {
    _slotAttachments.clear();
    _holder.reset();
    _bindings.clear();
    _fades.clear();
}

// ---- tracks and animations

engine::TrackEntry* RKSkeletonAnimation::playAnimation(const std::string& name, bool loop, int track) {
    // playAnimationReverse leaves the time scale at -1, which would run the new animation
    // backwards too. Only the sign is turned: -2 becomes 2, and a paused 0 stays 0.
    if (getTimeScale() < 0) {
        setTimeScale(-getTimeScale());
    }
    return setAnimation(track, name, loop);
}

engine::TrackEntry* RKSkeletonAnimation::addAnimation(const std::string& name, bool loop, int track, float delay) {
    return SkeletonAnimation::addAnimation(track, name, loop, delay);
}

// Starts the animation forwards on track 0, jumps close to its end in one update and then lets
// time run backwards from there.
engine::TrackEntry* RKSkeletonAnimation::playAnimationReverse(const std::string& name, bool loop) {
    engine::TrackEntry* entry = playAnimation(name, loop, 0);
    if (!entry) {
        return nullptr;
    }
    // A looping animation needs time in reserve to run back through: 2 seconds become 20000,
    // enough for 10000 backward passes.
    float duration = entry->getAnimation().getDuration() * (loop ? 10000.0f : 1.0f);
    // The jump below is measured in seconds of animation, so a scale left from before, such as 0
    // or 0.5, must not shorten it.
    setTimeScale(1);
    // Stops a hundredth of a second short of the end: a single pass of 2 seconds is moved to 1.99.
    update(duration - 0.01f);
    setTimeScale(-1);
    return entry;
}

void RKSkeletonAnimation::stopAnimation(int track) {
    clearTrack(track);
}

void RKSkeletonAnimation::stopAllAnimation() {
    clearTracks();
}

// Stops time for the whole node; the scales of the single track entries are not changed.
void RKSkeletonAnimation::pauseAllAnimation() {
    setTimeScale(0);
}

// The scale used before the pause is not remembered, so the caller has to pass the one wanted.
void RKSkeletonAnimation::resumeAllAnimation(float timeScale) {
    setTimeScale(timeScale);
}

// Halts one entry through its own time scale while the other tracks go on. A null entry is ignored
// here and in the two methods below.
void RKSkeletonAnimation::pauseAnimation(engine::TrackEntry* entry) {
    if (entry) {
        entry->setTimeScale(0);
    }
}

void RKSkeletonAnimation::resumeAnimation(engine::TrackEntry* entry, float timeScale) {
    if (entry) {
        entry->setTimeScale(timeScale);
    }
}

void RKSkeletonAnimation::seekAnimation(engine::TrackEntry* entry, float time) {
    if (entry) {
        entry->setTime(time);
    }
}

void RKSkeletonAnimation::setAnimationMix(const std::string& from, const std::string& to, float duration, int) {
    setMix(from, to, duration);
}

// Sets the same mix time for every ordered pair of the first names, in both directions: three
// names make six calls.
void RKSkeletonAnimation::setAnimationMix(const std::vector<std::string>& names, int count, float duration, int) {
    // A negative count uses no names, and one that is too large stops at the end of the list.
    std::size_t used = std::min(names.size(), static_cast<std::size_t>(std::max(count, 0)));
    for (std::size_t i = 0; i < used; ++i) {
        for (std::size_t j = 0; j < used; ++j) {
            if (i != j) {
                setMix(names[i], names[j], duration);
            }
        }
    }
}

// An empty track counts as completed. The end itself counts too: with a duration of 2, a time of
// 1.99 gives false and 2 gives true.
bool RKSkeletonAnimation::isSkeletonAniCompleted(int track) const {
    const engine::TrackEntry* entry = getCurrent(track);
    return !entry || entry->getTime() >= entry->getAnimation().getDuration();
}

bool RKSkeletonAnimation::isAnimationLoop(int track) const {
    const engine::TrackEntry* entry = getCurrent(track);
    return entry && entry->getLoop();
}

std::string RKSkeletonAnimation::getPlayingAnimationName(int track) const {
    const engine::TrackEntry* entry = getCurrent(track);
    return entry ? entry->getAnimation().getName() : std::string();
}

// Gives the name last recorded by a Start event, which stays available after the track is cleared;
// getPlayingAnimationName is empty by then.
std::string RKSkeletonAnimation::getAnimationName(int track) const {
    auto found = _trackAnimationNames.find(track);
    return found == _trackAnimationNames.end() ? std::string() : found->second;
}

const engine::Animation* RKSkeletonAnimation::getAnimation(const std::string& name) const {
    return getSkeletonData().findAnimation(name);
}

const engine::EventData* RKSkeletonAnimation::getEvent(const std::string& name) const {
    return getSkeletonData().findEvent(name);
}

// Returns the time of the first matching key in timeline order, or -1 when the animation, the
// timeline or the key is not found. A null stringValue accepts any string, and a timelineIndex of
// -1 searches all timelines.
float RKSkeletonAnimation::getAnimationEventTime(const std::string& animationName, const std::string& eventName,
                                                 const char* stringValue, int timelineIndex) const {
    const engine::Animation* animation = getAnimation(animationName);
    if (!animation) {
        return -1;
    }
    const auto& timelines = animation->getTimelines();
    std::size_t first = 0, last = timelines.size();
    // The index counts timelines of all kinds, not just those with events, so one that points to
    // another kind finds nothing and ends in -1.
    if (timelineIndex != -1) {
        if (timelineIndex < 0 || static_cast<std::size_t>(timelineIndex) >= timelines.size()) {
            return -1;
        }
        first = static_cast<std::size_t>(timelineIndex);
        last = first + 1;
    }
    for (std::size_t i = first; i < last; ++i) {
        auto* events = dynamic_cast<const engine::EventTimeline*>(timelines[i].get());
        if (!events) {
            continue;
        }
        for (const engine::SkeletonEvent& key : events->getEvents()) {
            if (key.data && key.data->name == eventName && (!stringValue || key.stringValue == stringValue)) {
                return key.time;
            }
        }
    }
    return -1;
}

// The base class handles the event first. Only Start changes the recorded name, so the end of an
// animation does not erase it.
void RKSkeletonAnimation::onAnimationStateEvent(engine::TrackEntry& entry, engine::AnimationEventType type,
                                                const engine::SkeletonEvent* event, int loopCount) {
    SkeletonAnimation::onAnimationStateEvent(entry, type, event, loopCount);
    if (type == engine::AnimationEventType::Start) {
        _trackAnimationNames[entry.getTrackIndex()] = entry.getAnimation().getName();
    }
}

// ---- bones and slots

Vec2 RKSkeletonAnimation::rootWorldPosition() {
    // A skeleton without a bone of this name counts as having its root at zero, so the sums built
    // on this still work.
    const Bone* root = findBone(ROOT_BONE);
    return root ? root->getWorldPosition() : Vec2::ZERO;
}

// Adds the root's position to the bone's: a root at (10, 0) and a bone at (30, 5) give (40, 5).
// placeBoundNode forms the same sum, so queried positions and bound nodes agree.
Vec2 RKSkeletonAnimation::slotBonePosition(const Slot& slot) {
    return rootWorldPosition() + slot.getBone().getWorldPosition();
}

Vec2 RKSkeletonAnimation::getBonePosition(const std::string& boneName) {
    return getBonePosition(findBone(boneName));
}

// A missing bone gives zero, which a caller cannot tell from a bone that really is there.
Vec2 RKSkeletonAnimation::getBonePosition(const Bone* bone) {
    return bone ? rootWorldPosition() + bone->getWorldPosition() : Vec2::ZERO;
}

// For an unknown bone this is the world position of the node's own origin, because zero is
// converted like any other point.
Vec2 RKSkeletonAnimation::getBoneWorldPosition(const std::string& boneName) {
    return convertToWorldSpace(getBonePosition(boneName));
}

Vec2 RKSkeletonAnimation::getSlotPosition(const std::string& slotName) {
    return getSlotPosition(findSlot(slotName));
}

Vec2 RKSkeletonAnimation::getSlotPosition(const Slot* slot) {
    return slot ? slotBonePosition(*slot) : Vec2::ZERO;
}

Vec2 RKSkeletonAnimation::getSlotWorldPosition(const std::string& slotName) {
    return convertToWorldSpace(getSlotPosition(slotName));
}

Vec2 RKSkeletonAnimation::getSlotAnchorPoint(const std::string& slotName) {
    Vec2 anchor;
    getSlotAnchorPoint(findSlot(slotName), anchor);
    return anchor;
}

// Finds where the bone's origin lies in the slot's picture, as a fraction of its scaled size. The
// picture's centre sits at (x, y) from the bone, so that offset is negated, turned back by the
// picture's rotation and divided by the size; 0.5 moves the result from the centre to the corner.
void RKSkeletonAnimation::getSlotAnchorPoint(const Slot* slot, Vec2& anchor) {
    anchor = Vec2::ZERO;
    auto* region = slot ? dynamic_cast<const RegionAttachment*>(slot->getAttachment()) : nullptr;
    if (!region) {
        return;
    }
    float width = region->getWidth() * region->getScaleX();
    float height = region->getHeight() * region->getScaleY();
    // Avoids a division by zero. The anchor then stays at zero, as it does for an empty slot or an
    // attachment that is not a region.
    if (width == 0 || height == 0) {
        return;
    }
    auto radians = static_cast<float>(region->getRotation() * DEGREES_TO_RADIANS);
    float cosine = std::cos(radians), sine = std::sin(radians);
    float x = region->getX(), y = region->getY();
    // Unrotated, width 100 and x 20 give -20 / 100 + 0.5 = 0.3. Turned by 90 degrees with height
    // 40, x 20 and y 0, the anchor becomes (0.5, 1).
    anchor.x = (-x * cosine - y * sine) / width + 0.5f;
    anchor.y = (x * sine - y * cosine) / height + 0.5f;
}

void RKSkeletonAnimation::getSlotInfo(const std::string& slotName, Vec2& anchor, Vec2& position, engine::Size& size,
                                      float& rotation) {
    getSlotInfo(findSlot(slotName), anchor, position, size, rotation);
}

// For a missing slot none of the outputs is written, so callers should set them beforehand.
void RKSkeletonAnimation::getSlotInfo(const Slot* slot, Vec2& anchor, Vec2& position, engine::Size& size,
                                      float& rotation) {
    if (!slot) {
        return;
    }
    getSlotAnchorPoint(slot, anchor);
    // Adds the node's own position, unlike getSlotPosition, which stays inside the skeleton.
    position = getPosition() + slotBonePosition(*slot);
    auto* region = dynamic_cast<const RegionAttachment*>(slot->getAttachment());
    // The region's size before its own scale, while the anchor above is worked out with that
    // scale. Anything but a region gives an empty size.
    size = region ? engine::Size(region->getWidth(), region->getHeight()) : engine::Size();
    // The bone's rotation alone; the attachment's own rotation is not added.
    rotation = slot->getBone().getRotation();
}

// Places the rectangle around the anchor: a size of 100 by 40 with an anchor of (0.5, 0.5) starts
// at (-50, -20).
void RKSkeletonAnimation::setTouchAbleSize(const engine::Size& size) {
    const Vec2& anchor = getAnchorPoint();
    setCustomizeTouchRect({-size.width * anchor.x, -size.height * anchor.y, size.width, size.height}, true);
}

// ---- bindings

Attachment* RKSkeletonAnimation::findSlotAttachment(const Slot& slot, const char* attachmentName) {
    // Tries the named attachment, then the one the slot shows now, then the one from its setup. An
    // unknown name is therefore no failure but falls through to the next choice.
    int index = slot.getData().index;
    if (attachmentName) {
        if (Attachment* named = getSkeleton().getAttachment(index, attachmentName)) {
            return named;
        }
    }
    if (Attachment* current = slot.getAttachment()) {
        return current;
    }
    const std::string& setupName = slot.getData().attachmentName;
    return setupName.empty() ? nullptr : getSkeleton().getAttachment(index, setupName);
}

bool RKSkeletonAnimation::bindNodeToBone(Node* node, const std::string& boneName, const Vec2& offset,
                                         bool followRotation, float rotationOffset, bool followScale,
                                         float scaleFactor) {
    // Both node and bone are checked before anything is recorded, so a refused call leaves the
    // list as it was.
    Bone* bone = findBone(boneName);
    if (!node || !bone) {
        return false;
    }
    BoneBinding binding;
    binding.node = node;
    // May be null when the skeleton has no such bone; placeBoundNode then uses neutral values.
    binding.root = findBone(ROOT_BONE);
    binding.bone = bone;
    binding.offset = offset;
    binding.followRotation = followRotation;
    binding.rotationOffset = rotationOffset;
    binding.followScale = followScale;
    binding.scaleFactor = scaleFactor;
    // Only records the binding: the node is not added to any parent here, and an earlier binding
    // of the same node is not replaced.
    _bindings.push_back(std::move(binding));
    return true;
}

bool RKSkeletonAnimation::bindNodeToSlotAttachment(Node* node, const std::string& slotName,
                                                   const char* attachmentName, bool followRotation, bool followScale,
                                                   const Vec2& offset, float rotationOffset, float scaleFactor) {
    Slot* slot = findSlot(slotName);
    // Meshes and other kinds are refused, because the placement needs the position, rotation and
    // scale that a region has.
    auto* region = slot ? dynamic_cast<RegionAttachment*>(findSlotAttachment(*slot, attachmentName)) : nullptr;
    if (!region || !bindNodeToBone(node, slot->getBone().getData().name, offset, followRotation, rotationOffset,
                                   followScale, scaleFactor)) {
        return false;
    }
    // The record just added by bindNodeToBone is the last one, so nothing may add another binding
    // between the two steps.
    _bindings.back().attachment = region;
    return true;
}

bool RKSkeletonAnimation::bindNodeToSlotAttachment(Node* node, const std::string& slotName, bool followRotation,
                                                   bool followScale, const Vec2& offset, float rotationOffset,
                                                   float scaleFactor) {
    return bindNodeToSlotAttachment(node, slotName, nullptr, followRotation, followScale, offset, rotationOffset,
                                    scaleFactor);
}

// Removes the earliest binding of the node and no more; a node bound twice needs two calls.
void RKSkeletonAnimation::removeBindNode(Node* node) {
    auto found = std::find_if(_bindings.begin(), _bindings.end(),
                              [node](const BoneBinding& binding) { return binding.node.get() == node; });
    if (found != _bindings.end()) {
        _bindings.erase(found);
    }
}

void RKSkeletonAnimation::updateBindings() {
    // Shared by all bindings of this pass, so this node's rotation and scale are summed up its
    // ancestors at most once. It must be made anew for each pass, since the ancestors may have
    // moved.
    StageTransform stage;
    for (const BoneBinding& binding : _bindings) {
        // A node without a parent has no space to be placed in. Its binding stays in the list and
        // takes effect once the node is added somewhere.
        if (binding.node->getParent()) {
            placeBoundNode(binding, stage);
        }
    }
}

void RKSkeletonAnimation::placeBoundNode(const BoneBinding& binding, StageTransform& stage) {
    const Bone& bone = *binding.bone;
    const RegionAttachment* attachment = binding.attachment.get();
    // Without a root bone these are the values that change nothing: position and rotation 0, scale
    // 1.
    Vec2 rootPosition = binding.root ? binding.root->getWorldPosition() : Vec2::ZERO;
    float rootRotation = binding.root ? binding.root->getWorldRotationX() : 0.0f;
    float rootScaleX = binding.root ? binding.root->getWorldScaleX() : 1.0f;
    float rootScaleY = binding.root ? binding.root->getWorldScaleY() : 1.0f;
    Node* node = binding.node.get();
    Node* parent = node->getParent();

    // With an attachment the node follows the centre of the picture, which moves around the bone
    // as the bone turns; without one it follows the bone's origin.
    Vec2 inSkeleton = attachment ? bone.localToWorld({attachment->getX(), attachment->getY()})
                                 : bone.getWorldPosition();
    // Goes from skeleton space to the stage, and below from there into the parent's space, so the
    // node may hang anywhere in the scene. The offset is added in skeleton space and does not turn
    // with the bone.
    Vec2 world = convertToWorldSpace(inSkeleton + rootPosition + binding.offset);
    engine::Mat4 worldToParent;
    // A parent of scale 0 has no inside to place the node in: it keeps its position.
    if (parent->getNodeToWorldTransform().inverse(worldToParent)) {
        node->setPosition(worldToParent.transformPoint(world));
    }

    if (binding.followRotation) {
        // Worked out for the first binding that needs it and then reused by the others.
        if (!stage.hasRotation) {
            stage.rotation = accumulatedRotation(this);
            stage.hasRotation = true;
        }
        // Bone angles run the opposite way from the engine's, hence the minus sign; rotationOffset
        // is already in the engine's direction.
        float rotation = -(bone.getWorldRotationX() + rootRotation) + binding.rotationOffset;
        if (attachment) {
            rotation -= attachment->getRotation();
        }
        // Adds this node's total rotation and takes off the parent's, because the parent will add
        // its own again. A bone at 30 and an attachment at 10 give -40; with 15 for this node and
        // 5 for the parent, the node gets -30.
        node->setRotation(rotation + stage.rotation - accumulatedRotation(parent));
    }

    if (binding.followScale) {
        if (!stage.hasScale) {
            Vec2 scale = accumulatedScale(this);
            stage.scaleX = scale.x;
            stage.scaleY = scale.y;
            stage.hasScale = true;
        }
        float scaleX = bone.getWorldScaleX() * rootScaleX * (attachment ? attachment->getScaleX() : 1.0f);
        float scaleY = bone.getWorldScaleY() * rootScaleY * (attachment ? attachment->getScaleY() : 1.0f);
        Vec2 parents = accumulatedScale(parent);
        // A parent scaled to 0 on either axis cannot be divided out, so the node keeps the scale
        // it had.
        if (parents.x != 0 && parents.y != 0) {
            // A bone scale of 2 on a stage scale of 0.5, inside a parent of 0.25, gives 2 * 0.5 /
            // 0.25 = 4, before the binding's own factor.
            node->setScale(scaleX * stage.scaleX / parents.x * binding.scaleFactor,
                           scaleY * stage.scaleY / parents.y * binding.scaleFactor);
        }
    }
}

// ---- slot opacity and fades

void RKSkeletonAnimation::setSlotOpacity(const std::string& slotName, int opacity) {
    // Values outside 0 to 255 are clamped. A running fade is not stopped and goes on from the new
    // value at the next update.
    if (Slot* slot = findSlot(slotName)) {
        slot->getColor().a = static_cast<float>(std::clamp(opacity, 0, 255)) / 255.0f;
    }
}

int RKSkeletonAnimation::getSlotOpacity(const std::string& slotName) {
    const Slot* slot = findSlot(slotName);
    // Cuts off the fraction, so an alpha of 0.5 reads as 127. An unknown slot counts as fully
    // opaque.
    return slot ? static_cast<int>(slot->getColor().a * 255.0f) : 255;
}

void RKSkeletonAnimation::slotFadeTo(const std::string& slotName, float duration, int opacity) {
    Slot* slot = findSlot(slotName);
    // Written as a negated test so that a duration that is not a number is refused along with zero
    // and negative ones. The opacity does not jump to the target in these cases.
    if (!slot || !(duration > 0)) {
        return;
    }
    opacity = std::clamp(opacity, 0, 255);
    float alpha = slot->getColor().a;
    // Compares in the same whole steps that getSlotOpacity returns, so a difference too small to
    // show there starts no fade.
    if (static_cast<int>(alpha * 255.0f) == opacity) {
        return;
    }
    // Keeps at most one fade per slot; two at once would both move the same alpha.
    stopSlotFadeTo(slot);
    float target = static_cast<float>(opacity) / 255.0f;
    // Change of alpha per second, negative when fading out: from 1 to 0 in 2 seconds is -0.5.
    float speed = (target - alpha) / duration;
    if (speed == 0) {
        return; // already there; a record that never moves would never finish
    }
    _fades.push_back({slot, speed, target, false});
}

void RKSkeletonAnimation::slotFadeIn(const std::string& slotName, float duration) {
    slotFadeTo(slotName, duration, 255);
}

void RKSkeletonAnimation::slotFadeOut(const std::string& slotName, float duration) {
    slotFadeTo(slotName, duration, 0);
}

void RKSkeletonAnimation::stopSlotFadeTo(const std::string& slotName) {
    stopSlotFadeTo(findSlot(slotName));
}

// One removal is enough, since slotFadeTo never leaves two records for a slot. A null slot, as
// from an unknown name, removes nothing.
void RKSkeletonAnimation::stopSlotFadeTo(const Slot* slot) {
    auto found = std::find_if(_fades.begin(), _fades.end(), [slot](const SlotFade& fade) { return fade.slot == slot; });
    if (slot && found != _fades.end()) {
        _fades.erase(found);
    }
}

// The slots keep the alpha their fades had reached.
void RKSkeletonAnimation::clearSlotFadeTo() {
    _fades.clear();
}

void RKSkeletonAnimation::updateFades(float dt) {
    for (SlotFade& fade : _fades) {
        float alpha = fade.slot->getColor().a + fade.speed * dt;
        // The sign of the speed tells from which side the target is reached. At 0.1 with speed
        // -0.5, a step of 0.5 would give -0.15, so alpha is set to the target 0 instead.
        if ((fade.speed > 0 && alpha >= fade.target) || (fade.speed < 0 && alpha <= fade.target)) {
            alpha = fade.target;
            fade.finished = true;
        }
        fade.slot->getColor().a = alpha;
    }
    // Finished fades are only marked in the loop and removed afterwards, so the list does not
    // change while it is being walked.
    std::erase_if(_fades, [](const SlotFade& fade) { return fade.finished; });
}

// ---- images swapped into slots

RefPtr<engine::Texture2D> RKSkeletonAnimation::slotImageTexture(const std::string& imageName) {
    // A registered texture wins over an image of the same name from the texture cache.
    if (RefPtr<engine::Texture2D> registered = RKSlotTextureRegistry::_getSlotAttachmentTexture(imageName)) {
        return registered;
    }
    return RefPtr<engine::Texture2D>(engine::TextureCache::getInstance()->addImage(imageName));
}

// Prefers the attachment from the slot's setup to the one shown now, so repeated swaps take their
// placement from the original picture and not from an earlier swap.
RegionAttachment* RKSkeletonAnimation::templateAttachment(Slot& slot) {
    const std::string& setupName = slot.getData().attachmentName;
    Attachment* chosen = setupName.empty() ? nullptr : getSkeleton().getAttachment(slot.getData().index, setupName);
    if (!chosen) {
        chosen = slot.getAttachment();
    }
    // Only a region has the position, scale, rotation and size a swapped picture takes.
    return dynamic_cast<RegionAttachment*>(chosen);
}

// Builds a one-region atlas around the picture, copies the placement of the slot's template onto a
// new attachment and puts that into the slot. An unknown slot, missing texture or missing template
// changes nothing.
void RKSkeletonAnimation::setSlotTexture(const std::string& slotName, const std::string& imageName,
                                         const std::string& pixelFormat, bool flipY) {
    Slot* slot = findSlot(slotName);
    if (!slot) {
        return;
    }
    if (hasLineBreak(imageName) || hasLineBreak(pixelFormat)) {
        engine::Log::debugf(LOG_TAG, "slot image name refused (line break): %s", slotName.c_str());
        return;
    }
    RefPtr<engine::Texture2D> texture = slotImageTexture(imageName);
    RegionAttachment* model = templateAttachment(*slot);
    if (!texture || !model) {
        return;
    }
    // Everything is built and checked before the image shown now is let go, so a refusal leaves the
    // slot as it was (an earlier swapped image may be the template itself).
    RefPtr<engine::Atlas> atlas =
        engine::Atlas::createFromText(slotAtlasText(imageName, pixelFormat, texture->getContentSize(), flipY), "",
                                      engine::EnginePageTextures::getInstance());
    const engine::AtlasRegion* region = atlas ? atlas->findRegion(SLOT_REGION_NAME) : nullptr;
    // The atlas finds its page texture by name on its own; the swap goes on only if that is the
    // very texture found above.
    if (!region || atlas->getPage(*region).texture.get() != texture.get()) {
        engine::Log::debugf(LOG_TAG, "slot image atlas failed: %s, %s", slotName.c_str(), imageName.c_str());
        return;
    }
    // Takes over the reference that new created, without adding a second one.
    RefPtr<RegionAttachment> attachment =
        RefPtr<RegionAttachment>::adopt(new RegionAttachment(SLOT_REGION_NAME, SLOT_REGION_NAME, atlas, *region));
    attachment->setX(model->getX());
    attachment->setY(model->getY());
    attachment->setScaleX(model->getScaleX());
    attachment->setScaleY(model->getScaleY());
    attachment->setRotation(model->getRotation());
    // The size comes from the template too, so a picture of any pixel size is stretched to the
    // area the original covers.
    attachment->setWidth(model->getWidth());
    attachment->setHeight(model->getHeight());
    // Works out the corners from the values set above, so it has to come after all of them.
    attachment->updateOffset();

    // Must run before the new attachment is set, because the old record is found through the
    // attachment the slot still shows.
    disposeSlotAttachment(slot);
    slot->setAttachment(attachment.get());
    // The record holds the atlas and the attachment together until the slot is swapped again or
    // cleared, or the node goes away.
    _slotAttachments.push_back({std::move(atlas), std::move(attachment)});
}

void RKSkeletonAnimation::setSlotTexture(const std::string& slotName, engine::Texture2D* texture, bool flipY) {
    if (!texture) {
        return;
    }
    // Registered just for the call below, which finds the texture under this name, and taken out
    // again afterwards so that the next swap can use the same name.
    RKSlotTextureRegistry::_addSlotAttachmentTexture(SLOT_TEXTURE_KEY, texture);
    setSlotTexture(slotName, SLOT_TEXTURE_KEY, "RGBA8888", flipY);
    RKSlotTextureRegistry::_removeSlotAttachmentTexture(SLOT_TEXTURE_KEY);
}

void RKSkeletonAnimation::clearSlotTexture(const std::string& slotName) {
    Slot* slot = findSlot(slotName);
    if (!slot) {
        return;
    }
    // The record has to go while the slot still points to its attachment; after setting null there
    // would be nothing to match it by.
    disposeSlotAttachment(slot);
    slot->setAttachment(nullptr);
}

void RKSkeletonAnimation::disposeSlotAttachment(Slot* slot) {
    if (!slot || !slot->getAttachment()) {
        return;
    }
    // Only pictures swapped in by setSlotTexture have records, so an attachment that belongs to
    // the skeleton's data matches nothing and is left alone.
    std::erase_if(_slotAttachments, [slot](const SlotAttachmentRecord& record) {
        return record.attachment.get() == slot->getAttachment();
    });
}

// Overwrites the region's pixels on the atlas page itself instead of changing the slot, so
// everything else drawn from that part of the page shows the new picture too.
bool RKSkeletonAnimation::setSlotAttachmentTexture(const std::string& slotName, const char* attachmentName,
                                                   engine::Image* image) {
    Slot* slot = findSlot(slotName);
    Attachment* attachment = slot ? findSlotAttachment(*slot, attachmentName) : nullptr;
    engine::Texture2D* texture = nullptr;
    const engine::AtlasRegion* region = attachment ? regionOf(attachment, texture) : nullptr;
    if (!region || !texture) {
        return false;
    }
    std::vector<unsigned char> pixels = packedPixels(image, *region, texture->hasPremultipliedAlpha());
    // Must be the same packed size that packedPixels used for its buffer, with width and height
    // exchanged for a turned region.
    int width = region->rotate ? region->height : region->width;
    int height = region->rotate ? region->width : region->height;
    // A region without area gives an empty buffer; it is reported as false and nothing is written.
    return !pixels.empty() && texture->updateWithData(pixels.data(), region->x, region->y, width, height);
}

bool RKSkeletonAnimation::setSlotAttachmentTexture(const std::string& slotName, const char* attachmentName,
                                                   const std::string& imageFile) {
    RefPtr<engine::Image> image = RefPtr<engine::Image>::adopt(new engine::Image());
    // When the file cannot be loaded the page is not touched. The null image that blanks a region
    // can only come through the other overload.
    return image->initWithImageFile(imageFile) && setSlotAttachmentTexture(slotName, attachmentName, image.get());
}

// ---- engine node

void RKSkeletonAnimation::onEnter() {
    doOnEnter();
    SkeletonAnimation::onEnter();
}

void RKSkeletonAnimation::onExit() {
    doOnExit();
    SkeletonAnimation::onExit();
}

void RKSkeletonAnimation::update(float dt) {
    // A listener called during the animation step may drop the last reference to this node.
    RefPtr<RKSkeletonAnimation> keepAlive(this);
    // The animation goes first: bound nodes need the new bone positions, and fades must write
    // their alpha after the animation has had its turn at the slots.
    SkeletonAnimation::update(dt);
    updateBindings();
    // Fades take the plain frame time, not the animation's time scale, so they go on while the
    // animation is paused or runs backwards. A zero or negative step does not move them.
    if (dt > 0) {
        updateFades(dt);
    }
}

// ---- RKBase

engine::Size RKSkeletonAnimation::getContentScaleSize() {
    return getBoundingBox().size;
}

engine::Rect RKSkeletonAnimation::getContentRectInWorld() {
    engine::Rect box = getBoundingBox();
    // The bounding box is in the parent's space, so the parent's transform takes it to the world;
    // without a parent it is returned as it is.
    return getParent() ? getParent()->getNodeToWorldTransform().toAffine().apply(box) : box;
}

engine::Rect RKSkeletonAnimation::getContentRectInNode() {
    // The skeleton's bounds are already in the node's unscaled space, also when the node is flipped or
    // turned; a node of scale 0 covers nothing.
    if (getScaleX() == 0 || getScaleY() == 0) {
        return engine::Rect::ZERO;
    }
    return getSkeleton().getBounds();
}

bool RKSkeletonAnimation::containsTouchLocation(engine::Touch* touch) {
    // A touch rectangle set by hand, as by setTouchAbleSize, replaces the skeleton's own bounds.
    if (isCustomizeTouchRectOn()) {
        return RKBase::containsTouchLocation(touch);
    }
    engine::Rect area = getContentRectInNode();
    // The touch is brought into the node's space because the bounds are given there. Empty bounds
    // are never hit, not even on their edge.
    return area.size.width > 0 && area.size.height > 0 && area.containsPoint(convertToNodeSpace(touch->getLocation()));
}

// Shared by both ways of cloning. Opacity and colour are set after the framework's properties have
// been copied.
void RKSkeletonAnimation::copyFrameworkLook(RKSkeletonAnimation* to, bool withTouch) {
    RKBase::copyProperties(this, to, withTouch);
    to->setOpacity(getOpacity());
    to->setColor(getColor());
}

RKBase* RKSkeletonAnimation::clone(bool withTouch, bool deep) {
    RKSkeletonAnimation* copy = nullptr;
    bool copyNames = true;
    // The holder is asked first: a node with one shares the cached data with its copy. Otherwise
    // data the node loaded for itself is looked up again by its file names, and data given from
    // outside is shared directly.
    if (_holder) {
        copy = createWithData(_holder.get());
    } else if (_ownsSkeletonData) {
        copy = createWithFile(_skeletonDataFile, _atlasFile, 1.0f);
        copyNames = false;
    } else {
        copy = createWithData(&getSkeletonData());
    }
    if (!copy) {
        return nullptr;
    }
    if (copyNames) {
        copy->setSkeletonDataFile(_skeletonDataFile);
        copy->setAtlasFile(_atlasFile);
    }
    copyFrameworkLook(copy, withTouch);
    RKBase::cloneSubNodes(this, copy, withTouch, deep);
    return copy;
}

// Shares this node's skeleton data however it was obtained, and unlike clone does not go on to the
// sub-nodes. Without withProperties the copy keeps its default look and withTouch has no effect.
RKSkeletonAnimation* RKSkeletonAnimation::cloneWithSkeletonData(bool withProperties, bool withTouch) {
    RKSkeletonAnimation* copy = createWithData(&getSkeletonData());
    if (!copy) {
        return nullptr;
    }
    copy->setSkeletonDataFile(_skeletonDataFile);
    copy->setAtlasFile(_atlasFile);
    if (withProperties) {
        copyFrameworkLook(copy, withTouch);
    }
    return copy;
}
