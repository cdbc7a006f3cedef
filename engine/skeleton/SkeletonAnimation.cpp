/*
 * Ties a posed skeleton and an animation state to a scene node. The factories read or take
 * skeleton data and hand it to initWithData, which must succeed before other calls, since it
 * creates the skeleton and state they use. Each update advances the state and lets it pose the
 * skeleton; each draw turns that pose into a batch of its own and queues it as a render command.
 * Events from the state pass first to the virtual hook and then to the matching listener.
 */
#include "engine/skeleton/SkeletonAnimation.h"

#include "engine/core/Log.h"
#include "engine/render/CustomCommand.h"
#include "engine/render/Renderer.h"
#include "engine/skeleton/EnginePageTextures.h"
#include "engine/skeleton/SkeletonBatch.h"
#include "engine/skeleton/SkeletonJson.h"

namespace engine {

SkeletonAnimation* SkeletonAnimation::createWithData(SkeletonData* data) {
    auto* node = new SkeletonAnimation();
    if (!node->initWithData(data)) {
        // Not yet in the autorelease pool, so a failed node has to be deleted by hand.
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

SkeletonAnimation* SkeletonAnimation::createWithFile(const std::string& skeletonPath, const std::string& atlasPath,
                                                     float scale) {
    // The local reference keeps the atlas alive while the skeleton file is read against it.
    RefPtr<Atlas> atlas = Atlas::createFromFile(atlasPath, EnginePageTextures::getInstance());
    return atlas ? createWithFile(skeletonPath, atlas.get(), scale) : nullptr;
}

SkeletonAnimation* SkeletonAnimation::createWithFile(const std::string& skeletonPath, Atlas* atlas, float scale) {
    RefPtr<SkeletonData> data = SkeletonJson::readFile(skeletonPath, atlas, scale);
    return data ? createWithData(data.get()) : nullptr;
}

bool SkeletonAnimation::initWithData(SkeletonData* data) {
    // Null data is rejected before the node is initialised or the data is touched.
    if (!data || !Node::init()) {
        return false;
    }
    // Data read on a worker may still lack page textures; this is the main thread.
    data->resolveMissingTextures();
    // Skeleton and state each hold their own reference to the same data, so a caller may drop its
    // reference once this returns.
    _skeleton = std::make_unique<Skeleton>(RefPtr<SkeletonData>(data));
    _state = std::make_unique<AnimationState>(RefPtr<SkeletonData>(data));
    // The callback captures a plain pointer to the node. The node owns the state, so a counted
    // reference here would form a cycle and the node would never be freed.
    _state->setListener([this](TrackEntry& entry, AnimationEventType type, const SkeletonEvent* event, int loopCount) {
        onAnimationStateEvent(entry, type, event, loopCount);
        callListeners(entry, type, event, loopCount);
    });
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    scheduleUpdate();
    return true;
}

TrackEntry* SkeletonAnimation::setAnimation(int trackIndex, const std::string& name, bool loop) {
    // The state may call listeners during the call, and one of them may drop the last outside
    // reference to this node; the local reference holds it until the call returns.
    RefPtr<SkeletonAnimation> keepAlive(this);
    return _state->setAnimation(trackIndex, name, loop);
}

TrackEntry* SkeletonAnimation::addAnimation(int trackIndex, const std::string& name, bool loop, float delay) {
    RefPtr<SkeletonAnimation> keepAlive(this);
    return _state->addAnimation(trackIndex, name, loop, delay);
}

void SkeletonAnimation::clearTrack(int trackIndex) {
    RefPtr<SkeletonAnimation> keepAlive(this);
    _state->clearTrack(trackIndex);
}

void SkeletonAnimation::clearTracks() {
    RefPtr<SkeletonAnimation> keepAlive(this);
    _state->clearTracks();
}

bool SkeletonAnimation::setMix(const std::string& from, const std::string& to, float duration) {
    return _state->setMix(from, to, duration);
}

// Does nothing by default; a subclass overrides it to see events without using up a listener.
void SkeletonAnimation::onAnimationStateEvent(TrackEntry&, AnimationEventType, const SkeletonEvent*, int) {}

// The track index is read up front, so the entry is not touched once a listener has run. An unset
// listener tests false and is skipped. The local copy keeps a running function and its captures
// alive even if the member is assigned meanwhile.
void SkeletonAnimation::callListeners(TrackEntry& entry, AnimationEventType type, const SkeletonEvent* event, int loopCount) {
    int track = entry.getTrackIndex();
    // Copies: a listener may replace itself.
    switch (type) {
    case AnimationEventType::Start:
        if (StartListener listener = _startListener) {
            listener(track);
        }
        break;
    case AnimationEventType::End:
        if (EndListener listener = _endListener) {
            listener(track);
        }
        break;
    case AnimationEventType::Complete:
        if (CompleteListener listener = _completeListener) {
            listener(track, loopCount);
        }
        break;
    case AnimationEventType::Event:
        if (EventListener listener = _eventListener) {
            listener(track, event);
        }
        break;
    }
}

void SkeletonAnimation::update(float dt) {
    // A listener may remove this node from its parent; it lives until the update is over.
    RefPtr<SkeletonAnimation> keepAlive(this);
    // The scale applies to the time step: 0.02 s at a time scale of 0.5 advances the state by 0.01
    // s.
    _state->update(dt * _timeScale, *_skeleton);
}

void SkeletonAnimation::draw(Renderer* renderer, const Mat4& transform, std::uint32_t) {
    // A fresh batch for each draw keeps a queued command's triangles unchanged if the skeleton is
    // posed or drawn again before the command runs.
    auto batch = std::make_shared<SkeletonBatch>();
    const Color3B& color = getDisplayedColor();
    batch->build(*_skeleton, Color4F{color, static_cast<float>(getDisplayedOpacity()) / 255.0f});
    if (batch->empty()) {
        return;
    }
    CustomCommand command;
    // The callback shares ownership of the batch and copies the transform, so both outlast this
    // function.
    command.init(_globalZOrder, [batch, transform]() { batch->draw(transform); });
    renderer->addCommand(&command);
}

Rect SkeletonAnimation::getBoundingBox() const {
    // The skeleton's bounds are in this node's space, and the node's own transform carries them to
    // the parent's.
    return getNodeToParentAffineTransform().apply(_skeleton->getBounds());
}

} // namespace engine
