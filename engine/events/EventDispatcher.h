#pragma once

#include "engine/core/RefPtr.h"
#include "engine/core/WeakPtr.h"
#include "engine/events/EventListener.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {

class Event;
class EventCustom;
class EventKeyboard;
class EventListenerCustom;
class EventTouch;
class Node;

// Delivers touches, keys and custom events to registered listeners, on the main thread.
// Listeners added during a dispatch take part from the next event; listeners removed during a
// dispatch, or whose node stops running during it, are not called again (a touch one of them has
// claimed still reaches it).
class EventDispatcher {
public:
    static EventDispatcher* getInstance();

    // The node must be running in the running scene to hear touches and keys; it hears them in
    // front-to-back order of the scene graph (global z, then drawing order; hidden nodes included).
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // Priority 0 belongs to the scene graph and is refused.
    void addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority);
    // A fixed-priority (1) listener of the named custom event.
    EventListenerCustom* addCustomEventListener(const std::string& eventName,
                                                std::function<void(EventCustom*)> callback);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* node, bool recursive = false);
    void removeCustomEventListeners(const std::string& eventName);
    void removeAllEventListeners();
    // Changes a registered fixed-priority listener's priority (0 is refused).
    void setPriority(EventListener* listener, int fixedPriority);

    void dispatchEvent(Event* event);
    void dispatchCustomEvent(const std::string& eventName, void* userData = nullptr);

    // Off while a scene transition runs; custom events are always delivered.
    void setTouchAndKeyDispatchEnabled(bool enabled) { _touchAndKeyEnabled = enabled; }
    bool isTouchAndKeyDispatchEnabled() const { return _touchAndKeyEnabled; }

    // The scene whose nodes take part in scene-graph priority; the director keeps it current.
    void setRunningScene(Node* scene);

    // Tests: forgets every listener and the running scene, and enables dispatch.
    void reset();

private:
    using ListenerList = std::vector<RefPtr<EventListener>>;

    EventDispatcher() = default;

    bool registerListener(EventListener* listener, Node* node, int fixedPriority);
    void unregister(EventListener* listener);
    // The registered listeners of a type (and custom event name) in dispatch order. Scene-graph
    // listeners whose node is not running in the running scene are left out, unless `keep` says
    // they must stay (touches they claimed).
    ListenerList orderedListeners(EventListener::Type type, const std::string& listenerId,
                                  const std::function<bool(const EventListener*)>& keep) const;
    void dispatchTouchEvent(EventTouch* event);
    void dispatchKeyboardEvent(EventKeyboard* event);
    void dispatchCustom(EventCustom* event);

    ListenerList _listeners;
    unsigned long _nextSequence = 0;
    bool _touchAndKeyEnabled = true;
    WeakPtr<Node> _runningScene;
};

} // namespace engine
