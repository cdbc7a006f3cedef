/*
 * Keeps two parallel lists in step: addNodeAction grows both together, so entry i of one is the
 * node that runs entry i of the other. Playing, stopping and asking walk them by index and pass
 * over nodes that are gone. Nothing here reads the loop flag.
 */
#include "framework/layout/RKJsonAnimation.h"

#include "engine/actions/Action.h"
#include "engine/nodes/Node.h"

#include <algorithm>

void RKJsonAnimation::addNodeAction(engine::Node* node, engine::Action* action, float endTime) {
    _nodes.emplace_back(node);
    _actions.emplace_back(action);
    // End times of 0.5, 2 and 1 leave a duration of 2, whatever their order.
    _duration = std::max(_duration, endTime);
}

void RKJsonAnimation::playAnimation(bool stopAll) {
    for (std::size_t i = 0; i < _nodes.size(); ++i) {
        engine::Node* node = _nodes[i].get();
        if (!node) {
            continue;
        }
        engine::Action* action = _actions[i].get();
        // The action itself first: stopping by tag alone could stop another action of that tag and
        // leave this one running while it is started again.
        node->stopAction(action);
        if (stopAll) {
            node->stopAllActions();
        } else {
            node->stopActionByTag(action->getTag());
        }
        // Started last, because either stop above would also end an action that was already
        // running again.
        node->runAction(action);
    }
}

void RKJsonAnimation::stopAnimation() {
    for (std::size_t i = 0; i < _nodes.size(); ++i) {
        if (engine::Node* node = _nodes[i].get()) {
            node->stopActionByTag(_actions[i]->getTag());
        }
    }
}

bool RKJsonAnimation::isAnimationPlaying() const {
    for (std::size_t i = 0; i < _nodes.size(); ++i) {
        engine::Node* node = _nodes[i].get();
        if (node && node->getActionByTag(_actions[i]->getTag())) {
            return true;
        }
    }
    return false;
}

engine::Node* RKJsonAnimation::getNode(std::size_t index) const {
    return index < _nodes.size() ? _nodes[index].get() : nullptr;
}

engine::Action* RKJsonAnimation::getAction(std::size_t index) const {
    return index < _actions.size() ? _actions[index].get() : nullptr;
}
