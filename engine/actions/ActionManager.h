#pragma once

#include "engine/core/RefPtr.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

class Action;
class Node;

// Runs every action: retains it while it runs, steps it once per tick (first thing in the scheduler's
// tick) and removes it when it is done. The target is retained only while one of its actions steps, so
// a step may remove or destroy its own target. Stopping actions from inside a step is safe: the current
// step finishes and the action is not stepped again. Main thread only.
class ActionManager {
public:
    static ActionManager* getInstance();

    // Starts the action on the target inside the call; its first step is at the next tick. Adding an
    // action that is still running restarts it instead of adding it twice.
    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    // The first running action with the tag.
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    std::size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    // Suspends the actions the target has now; actions added later run unless added paused.
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    void update(float dt);
    // Tests, between ticks: drops every action, detached from its target without stop(). Refused
    // (with a log line) inside an update.
    void reset();

private:
    struct Slot {
        RefPtr<Action> action;
        std::uint64_t addedInUpdate = 0;
        bool paused = false;
        bool removed = false;
        bool restartPending = false;
    };
    struct TargetActions {
        Node* target = nullptr;
        std::vector<Slot> slots; // in the order the actions were run
    };
    // Marks the manager busy while it walks its lists, so that removals only mark slots until it is done.
    class BusyScope;

    ActionManager();

    TargetActions* find(const Node* target) const;
    TargetActions& findOrAdd(Node* target);
    static Slot* findSlot(TargetActions& entry, const Action* action);
    void stepSlot(TargetActions& entry, std::size_t index, float dt);
    void finishStep(TargetActions& entry, std::size_t index);
    // Stops the slot's action and drops it; the action being stepped is stopped when its step returns.
    // A target being destroyed is not touched: its actions are only detached.
    void removeSlot(Slot& slot, bool targetDying);
    bool isCurrent(const Slot& slot) const;
    void compact();

    std::vector<std::unique_ptr<TargetActions>> _targets; // in the order they got their first action
    std::unordered_map<const Node*, TargetActions*> _byTarget;
    const Action* _currentAction = nullptr;
    std::uint64_t _updateNumber = 0;
    int _busy = 0;
    bool _hasRemoved = false;
};

} // namespace engine
