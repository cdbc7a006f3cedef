#pragma once

#include "engine/core/Ref.h"

#include <string>

namespace engine {

class Node;

// A registration with the event dispatcher. A listener belongs either to a node (scene-graph
// priority: the node drawn in front hears first) or to a fixed priority (lower first; negative
// ones before the scene graph, positive ones after).
class EventListener : public Ref {
public:
    enum class Type { TOUCH_ONE_BY_ONE, TOUCH_ALL_AT_ONCE, KEYBOARD, CUSTOM };

    Type getType() const { return _type; }
    // A disabled listener hears nothing new; a touch it claimed still reaches it.
    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }
    bool isRegistered() const { return _registered; }
    // Null for a fixed-priority listener.
    Node* getAssociatedNode() const { return _node; }
    // 0 for a scene-graph listener.
    int getFixedPriority() const { return _fixedPriority; }
    // The event name of a custom listener, "" otherwise.
    const std::string& getListenerId() const { return _listenerId; }

protected:
    EventListener(Type type, std::string listenerId) : _type(type), _listenerId(std::move(listenerId)) {}

private:
    friend class EventDispatcher;

    Type _type;
    std::string _listenerId;
    bool _enabled = true;
    bool _registered = false;
    Node* _node = nullptr;
    int _fixedPriority = 0;
    // Registration order, the tie-break among equal fixed priorities.
    unsigned long _sequence = 0;
};

} // namespace engine
