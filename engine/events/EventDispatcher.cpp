/*
 * Keeps the registered listeners in one list in registration order and works out the call order
 * afresh for each event. dispatchEvent picks a path by event type; each path takes an ordered copy
 * of the matching listeners from orderedListeners and calls their callbacks. Since callbacks may
 * add or remove listeners, the copy keeps the listeners alive while flags on them, set by
 * registerListener and cleared by unregister, tell whether they may still be called. Touches also
 * pass through claims, which tie a touch to the listeners that accepted its beginning.
 */
#include "engine/events/EventDispatcher.h"

#include "engine/core/Log.h"
#include "engine/events/EventCustom.h"
#include "engine/events/EventKeyboard.h"
#include "engine/events/EventListenerCustom.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/EventListenerTouchAllAtOnce.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/EventTouch.h"
#include "engine/nodes/Node.h"

#include <algorithm>
#include <unordered_map>

namespace engine {

namespace {

using DrawOrder = std::unordered_map<const Node*, std::size_t>;

// Numbers the running nodes under `node` in the order a visit draws them: children with negative z,
// the node itself, then the other children.
void numberInDrawingOrder(const Node* node, DrawOrder& order) {
    // Sorting works on a copy, so the node's own child list keeps its order.
    std::vector<Node*> children(node->getChildren().begin(), node->getChildren().end());
    std::sort(children.begin(), children.end(), &Node::drawsBefore);
    auto child = children.begin();
    // This loop stops at the first child whose z isn't negative, so it relies on the sort putting
    // the negative ones first. A child that isn't running is skipped with its whole subtree.
    for (; child != children.end() && (*child)->getLocalZOrder() < 0; ++child) {
        if ((*child)->isRunning()) {
            numberInDrawingOrder(*child, order);
        }
    }
    // The map's size serves as the next number. A node with one child at z -1 and one at z 2, both
    // running and childless, gives the first child 0, the node 1 and the second child 2.
    order.emplace(node, order.size());
    for (; child != children.end(); ++child) {
        if ((*child)->isRunning()) {
            numberInDrawingOrder(*child, order);
        }
    }
}

// Whether a listener hears a new event as the dispatch reaches it. A scene-graph listener needs its
// node still running: a listener in front may have taken that node off the stage.
bool hearsNewEvents(const EventListener& listener) {
    // Fixed-priority listeners have no node, so the running test doesn't apply to them.
    const Node* node = listener.getAssociatedNode();
    return listener.isRegistered() && listener.isEnabled() && (!node || node->isRunning());
}

bool byFixedPriority(const RefPtr<EventListener>& a, const RefPtr<EventListener>& b) {
    return a->getFixedPriority() < b->getFixedPriority();
}

} // namespace

EventDispatcher* EventDispatcher::getInstance() {
    // Never destroyed: nodes released during static destruction still unregister here.
    static auto* instance = new EventDispatcher();
    return instance;
}

// Shared by both ways of adding. A listener stores a single node and priority, so a second
// registration is refused until it has been removed. The list's RefPtr then keeps the listener
// alive.
bool EventDispatcher::registerListener(EventListener* listener, Node* node, int fixedPriority) {
    if (!listener) {
        return false;
    }
    if (listener->_registered) {
        Log::debug("EventDispatcher", "a listener can be added only once");
        return false;
    }
    listener->_registered = true;
    listener->_node = node;
    listener->_fixedPriority = fixedPriority;
    listener->_sequence = _nextSequence++;
    _listeners.emplace_back(listener);
    return true;
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!node) {
        Log::debug("EventDispatcher", "a scene-graph listener needs a node");
        return;
    }
    // The 0 is a placeholder: ordering looks at the node first and doesn't read the priority of a
    // listener that has one.
    registerListener(listener, node, 0);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority) {
    if (fixedPriority == 0) {
        Log::debug("EventDispatcher", "fixed priority 0 is the scene graph's");
        return;
    }
    registerListener(listener, nullptr, fixedPriority);
}

EventListenerCustom* EventDispatcher::addCustomEventListener(const std::string& eventName,
                                                             std::function<void(EventCustom*)> callback) {
    EventListenerCustom* listener = EventListenerCustom::create(eventName, std::move(callback));
    // Priority 1 is positive, so this listener is called after the scene-graph ones.
    addEventListenerWithFixedPriority(listener, 1);
    return listener;
}

// Clears the listener's state but leaves _listeners to the caller. A dispatch that still holds the
// listener in its copy sees the cleared flag and skips it. Claims are dropped too, so none remain
// if the listener is registered again.
void EventDispatcher::unregister(EventListener* listener) {
    listener->_registered = false;
    listener->_node = nullptr;
    if (listener->_type == EventListener::Type::TOUCH_ONE_BY_ONE) {
        static_cast<EventListenerTouchOneByOne*>(listener)->releaseAllClaims();
    }
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener || !listener->_registered) {
        return;
    }
    // If the list held the last reference, erasing would destroy the listener in the middle of
    // erase_if; this reference delays that until the list is settled.
    RefPtr<EventListener> keep(listener);
    unregister(listener);
    std::erase_if(_listeners, [listener](const RefPtr<EventListener>& l) { return l.get() == listener; });
}

void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive) {
    if (!node) {
        return;
    }
    // Matches are moved out first and unregistered afterwards, so _listeners isn't being
    // rearranged while claims are released, and the references here keep the listeners alive
    // meanwhile.
    ListenerList removed;
    std::erase_if(_listeners, [&](const RefPtr<EventListener>& l) {
        if (l->_node != node) {
            return false;
        }
        removed.push_back(l);
        return true;
    });
    for (const RefPtr<EventListener>& listener : removed) {
        unregister(listener.get());
    }
    if (recursive) {
        for (Node* child : node->getChildren()) {
            removeEventListenersForTarget(child, true);
        }
    }
}

void EventDispatcher::removeCustomEventListeners(const std::string& eventName) {
    ListenerList removed;
    std::erase_if(_listeners, [&](const RefPtr<EventListener>& l) {
        // Matches by event name whether the listener has a node or a fixed priority.
        if (l->_type != EventListener::Type::CUSTOM || l->_listenerId != eventName) {
            return false;
        }
        removed.push_back(l);
        return true;
    });
    for (const RefPtr<EventListener>& listener : removed) {
        unregister(listener.get());
    }
}

void EventDispatcher::removeAllEventListeners() {
    ListenerList removed;
    // The swap empties the registered list before any listener is unregistered.
    removed.swap(_listeners);
    for (const RefPtr<EventListener>& listener : removed) {
        unregister(listener.get());
    }
}

void EventDispatcher::setPriority(EventListener* listener, int fixedPriority) {
    // A listener with a node is ordered by the scene graph, so it is left alone.
    if (!listener || !listener->_registered || listener->_node) {
        return;
    }
    if (fixedPriority == 0) {
        Log::debug("EventDispatcher", "fixed priority 0 is the scene graph's");
        return;
    }
    // No re-sorting is needed, because the order is built for each event; a dispatch already under
    // way keeps its old order.
    listener->_fixedPriority = fixedPriority;
}

// The scene is held through a WeakPtr, so it isn't kept alive from here and reads as null once it
// is being destroyed.
void EventDispatcher::setRunningScene(Node* scene) { _runningScene = scene; }

void EventDispatcher::reset() {
    removeAllEventListeners();
    _touchAndKeyEnabled = true;
    _runningScene = nullptr;
}

// Sorts matching listeners into four groups and joins them: negative priorities, scene graph front
// to back, kept off-stage listeners, positive priorities. With fixed priorities 3, -5 and 1 plus
// one on-stage node listener, the order is -5, the node's, 1, 3. The returned RefPtrs keep the
// listeners alive through the dispatch.
EventDispatcher::ListenerList EventDispatcher::orderedListeners(
    EventListener::Type type, const std::string& listenerId,
    const std::function<bool(const EventListener*)>& keep) const {
    ListenerList before, sceneGraph, after, offStage;
    for (const RefPtr<EventListener>& l : _listeners) {
        if (l->_type != type || l->_listenerId != listenerId) {
            continue;
        }
        if (l->_node) {
            sceneGraph.push_back(l);
        } else {
            (l->_fixedPriority < 0 ? before : after).push_back(l);
        }
    }
    // _listeners is in registration order, so a stable sort keeps it among equal priorities.
    std::stable_sort(before.begin(), before.end(), &byFixedPriority);
    std::stable_sort(after.begin(), after.end(), &byFixedPriority);

    // Walking the scene costs time, so it is done only when a matching listener has a node.
    if (!sceneGraph.empty()) {
        DrawOrder order;
        Node* scene = _runningScene.get();
        // Without a running scene the numbering stays empty, and each scene-graph listener then
        // depends on keep alone.
        if (scene && scene->isRunning()) {
            numberInDrawingOrder(scene, order);
        }
        ListenerList onStage;
        for (const RefPtr<EventListener>& l : sceneGraph) {
            if (order.count(l->_node)) {
                onStage.push_back(l);
            } else if (keep && keep(l.get())) {
                offStage.push_back(l);
            }
        }
        // Front comes first: the higher global z wins, then the node drawn later. Listeners on the
        // same node compare equal and stay in registration order.
        std::stable_sort(onStage.begin(), onStage.end(), [&order](const auto& a, const auto& b) {
            if (a->_node->getGlobalZOrder() != b->_node->getGlobalZOrder()) {
                return a->_node->getGlobalZOrder() > b->_node->getGlobalZOrder();
            }
            // at() finds both nodes, because onStage holds just listeners whose node was numbered.
            return order.at(a->_node) > order.at(b->_node);
        });
        sceneGraph.swap(onStage);
    }

    ListenerList result;
    result.reserve(before.size() + sceneGraph.size() + offStage.size() + after.size());
    for (ListenerList* part : {&before, &sceneGraph, &offStage, &after}) {
        result.insert(result.end(), part->begin(), part->end());
    }
    return result;
}

// The type tag alone decides the cast, so an event's type must match its real class.
void EventDispatcher::dispatchEvent(Event* event) {
    if (!event) {
        return;
    }
    switch (event->getType()) {
    case Event::Type::TOUCH:
        if (_touchAndKeyEnabled) {
            dispatchTouchEvent(static_cast<EventTouch*>(event));
        }
        break;
    case Event::Type::KEYBOARD:
        if (_touchAndKeyEnabled) {
            dispatchKeyboardEvent(static_cast<EventKeyboard*>(event));
        }
        break;
    case Event::Type::CUSTOM:
        dispatchCustom(static_cast<EventCustom*>(event));
        break;
    }
}

void EventDispatcher::dispatchCustomEvent(const std::string& eventName, void* userData) {
    // The event lives on this stack frame, so listeners must not keep a pointer to it after their
    // callback returns.
    EventCustom event(eventName, userData);
    dispatchEvent(&event);
}

void EventDispatcher::dispatchCustom(EventCustom* event) {
    // A custom event reaches running nodes even outside the running scene (the scenes of a transition).
    auto running = [](const EventListener* l) { return l->getAssociatedNode()->isRunning(); };
    // orderedListeners calls the predicate just for listeners that have a node, so it can use the
    // node without a null test.
    for (const RefPtr<EventListener>& l : orderedListeners(EventListener::Type::CUSTOM, event->getEventName(), running)) {
        auto* listener = static_cast<EventListenerCustom*>(l.get());
        // Checked right before each call, because an earlier callback may have removed or disabled
        // this listener or stopped its node.
        if (hearsNewEvents(*listener) && listener->onEvent) {
            event->setCurrentTarget(listener->_node);
            listener->onEvent(event);
        }
    }
    event->setCurrentTarget(nullptr);
}

void EventDispatcher::dispatchKeyboardEvent(EventKeyboard* event) {
    // With no keep function, node listeners outside the running scene are left out. Keys can't be
    // claimed or swallowed here, so each listener that qualifies gets the event.
    for (const RefPtr<EventListener>& l : orderedListeners(EventListener::Type::KEYBOARD, "", nullptr)) {
        auto* listener = static_cast<EventListenerKeyboard*>(l.get());
        if (!hearsNewEvents(*listener)) {
            continue;
        }
        const auto& callback = event->isPressed() ? listener->onKeyPressed : listener->onKeyReleased;
        if (callback) {
            event->setCurrentTarget(listener->_node);
            callback(event->getKeyCode(), event);
        }
    }
    event->setCurrentTarget(nullptr);
}

void EventDispatcher::dispatchTouchEvent(EventTouch* event) {
    using Code = EventTouch::EventCode;
    const Code code = event->getEventCode();
    const std::vector<Touch*>& touches = event->getTouches();

    // A claim holds whatever happened to the claimer's node since the touch began.
    auto claimsAny = [&touches](const EventListener* l) {
        auto* listener = static_cast<const EventListenerTouchOneByOne*>(l);
        // One claimed touch in the event is enough to keep the listener; the loop below still
        // checks each touch separately.
        return std::any_of(touches.begin(), touches.end(), [listener](Touch* t) { return listener->hasClaimed(t); });
    };
    // A beginning touch has no earlier claim to honour, so off-stage listeners are dropped. For
    // the later phases, a claimer stays in the list even after its node has left the scene.
    ListenerList oneByOne = orderedListeners(EventListener::Type::TOUCH_ONE_BY_ONE, "",
                                             code == Code::BEGAN ? std::function<bool(const EventListener*)>{}
                                                                 : claimsAny);
    // Both lists are taken before any callback runs, so a listener added by one waits for the next
    // event.
    ListenerList allAtOnce = orderedListeners(EventListener::Type::TOUCH_ALL_AT_ONCE, "", nullptr);

    std::vector<Touch*> unswallowed;
    // Each touch walks the one-by-one listeners on its own, so one finger can be swallowed while
    // another goes on.
    for (Touch* touch : touches) {
        bool swallowed = false;
        for (const RefPtr<EventListener>& l : oneByOne) {
            auto* listener = static_cast<EventListenerTouchOneByOne*>(l.get());
            // Just registration is tested here, because a disabled listener or one whose node has
            // stopped must still hear the rest of a touch it claimed. New touches get the full
            // test below.
            if (!listener->_registered) {
                continue;
            }
            event->setCurrentTarget(listener->_node);
            if (code == Code::BEGAN) {
                // Returning false from onTouchBegan declines the touch, which moves on to the next
                // listener.
                if (!hearsNewEvents(*listener) || !listener->onTouchBegan || !listener->onTouchBegan(touch, event)) {
                    continue;
                }
                // The callback may have removed its own listener, and a claim made after that
                // would outlast the cleanup in unregister.
                if (listener->_registered) {
                    listener->claim(touch);
                }
            } else {
                if (!listener->hasClaimed(touch)) {
                    continue;
                }
                // Ended and cancelled touches give up the claim before the callback, so it is gone
                // whatever the callback does.
                if (code != Code::MOVED) {
                    listener->releaseClaim(touch);
                }
                const auto& callback = code == Code::MOVED   ? listener->onTouchMoved
                                       : code == Code::ENDED ? listener->onTouchEnded
                                                             : listener->onTouchCancelled;
                if (callback) {
                    callback(touch, event);
                }
            }
            // Reached just for a listener that accepted or already held the touch, even if it has
            // no callback for this phase. Swallowing hides the touch from the listeners behind it
            // and from the all-at-once ones; otherwise several listeners can claim the same touch.
            if (listener->isSwallowTouches()) {
                swallowed = true;
                break;
            }
        }
        if (!swallowed) {
            unswallowed.push_back(touch);
        }
    }

    // All-at-once listeners get the leftover touches in one call: if A is swallowed and B isn't,
    // they see B alone. When nothing is left, they aren't called.
    if (!unswallowed.empty()) {
        for (const RefPtr<EventListener>& l : allAtOnce) {
            auto* listener = static_cast<EventListenerTouchAllAtOnce*>(l.get());
            // Tested again here because the one-by-one callbacks have already run and may have
            // changed this listener or its node.
            if (!hearsNewEvents(*listener)) {
                continue;
            }
            const auto& callback = code == Code::BEGAN   ? listener->onTouchesBegan
                                   : code == Code::MOVED ? listener->onTouchesMoved
                                   : code == Code::ENDED ? listener->onTouchesEnded
                                                         : listener->onTouchesCancelled;
            if (callback) {
                event->setCurrentTarget(listener->_node);
                callback(unswallowed, event);
            }
        }
    }
    // Clears the last listener's node, so the caller's event doesn't keep pointing at it after the
    // dispatch.
    event->setCurrentTarget(nullptr);
}

} // namespace engine
