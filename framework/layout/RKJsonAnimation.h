#pragma once

#include "engine/actions/Action.h"
#include "engine/core/RefPtr.h"
#include "engine/core/WeakPtr.h"
#include "engine/nodes/Node.h"

#include <cstddef>
#include <vector>

// One named animation of a first-format layout: one engine action per animated node, built once when
// the layout is read and run again on every play. The nodes are held weakly (the layout's scene graph
// owns them), so a node destroyed since is passed over; the actions are retained until the animation
// is deleted. An action is identified on its node by its tag. Main thread only.
class RKJsonAnimation {
public:
    explicit RKJsonAnimation(bool loop) : _loop(loop) {}
    RKJsonAnimation(const RKJsonAnimation&) = delete;
    RKJsonAnimation& operator=(const RKJsonAnimation&) = delete;

    // Action i runs on node i; the animation lasts until the latest end time given.
    void addNodeAction(engine::Node* node, engine::Action* action, float endTime);

    // Each node stops what it runs (everything when stopAll is set, else only its action's tag) and
    // runs its action again from the start. The animation's own action never runs twice at once.
    void playAnimation(bool stopAll);
    void stopAnimation();
    // Whether any node runs an action with its action's tag.
    bool isAnimationPlaying() const;

    float getDuration() const { return _duration; }
    bool isLoop() const { return _loop; }
    std::size_t getNodeCount() const { return _nodes.size(); }
    // Null when the node is gone or the index is outside.
    engine::Node* getNode(std::size_t index) const;
    engine::Action* getAction(std::size_t index) const;

private:
    std::vector<engine::WeakPtr<engine::Node>> _nodes;
    std::vector<engine::RefPtr<engine::Action>> _actions;
    float _duration = 0;
    bool _loop;
};
