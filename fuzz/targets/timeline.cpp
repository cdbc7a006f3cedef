// Layout timelines (the "Content" of a second-format layout), played looping for a few frames.
#include "engine/actions/ActionManager.h"
#include "engine/json/Json.h"
#include "engine/nodes/Node.h"
#include "fuzz/support/FuzzDirector.h"
#include "framework/layout/RKActionTimeline.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzDirector::prepare();
    auto content = engine::Json::parse(reinterpret_cast<const char*>(data), size);
    RKActionTimeline* timeline = RKActionTimeline::createActionTimeline(content.get());
    if (!timeline) {
        return 0;
    }
    // An empty node serves as the timeline's target; play() shows it for three frames and removes
    // it with cleanup.
    engine::Node* node = engine::Node::create();
    engine::ActionManager::getInstance()->addAction(timeline, node, false);
    // Starts looping from frame 0. The parsed content stays in scope until the return, so it
    // outlives the frames played.
    timeline->gotoFrameAndPlay(0, true);
    fuzz::FuzzDirector::play(node, 3);
    return 0;
}
