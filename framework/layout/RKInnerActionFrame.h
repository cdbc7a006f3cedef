#pragma once

#include "engine/core/WeakPtr.h"
#include "engine/timeline/InnerActionFrame.h"

class RKActionTimeline;

// The key frame that starts a nested layout's own timeline when the outer track passes it: a clone of
// the nested layout's stored timeline runs on the nested layout, held on a single frame or playing its
// range once or looping, cut so that it ends no later than the outer timeline. Passing the frame again
// restarts the clone it started before instead of adding another.
class RKInnerActionFrame : public engine::InnerActionFrame {
public:
    static RKInnerActionFrame* create();

    void onEnter(engine::Frame* nextFrame, int currentFrameIndex) override;
    engine::Frame* clone() const override;

private:
    RKInnerActionFrame() = default;

    engine::WeakPtr<RKActionTimeline> _started;
};
