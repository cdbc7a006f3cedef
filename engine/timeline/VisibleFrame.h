/*
 * Key frame holding a visibility flag, true until set, that ignores the next frame on entry, so it
 * steps instead of blending.
 */
#pragma once

#include "engine/timeline/Frame.h"

namespace engine {

class VisibleFrame : public Frame {
public:
    static VisibleFrame* create();

    bool isVisible() const { return _visible; }
    void setVisible(bool visible) { _visible = visible; }

    void onEnter(Frame* nextFrame, int currentFrameIndex) override;
    Frame* clone() const override;

private:
    bool _visible = true;
};

} // namespace engine
