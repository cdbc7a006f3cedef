#pragma once

#include "engine/timeline/Frame.h"

#include <string>

namespace engine {

// Hands its event name to the timeline's frame-event callback once per pass through its index.
class EventFrame : public Frame {
public:
    static EventFrame* create();

    const std::string& getEvent() const { return _event; }
    void setEvent(const std::string& event) { _event = event; }

    void onEnter(Frame* nextFrame, int currentFrameIndex) override;
    bool firesWhenPassed() const override { return true; }
    Frame* clone() const override;

private:
    std::string _event;
};

} // namespace engine
