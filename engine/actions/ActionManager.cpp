/*
 * Keeps running actions in slots grouped by target and steps them from the scheduler's pre-update
 * hook. An action enters through addAction, goes through stepSlot and finishStep on each update,
 * and leaves through removeSlot or finishStep. Removal only marks a slot; compact erases marked
 * slots and emptied targets once no call is still walking the lists. _currentAction names the
 * action in mid-step, whose stop or restart waits for finishStep.
 */
#include "engine/actions/ActionManager.h"

#include "engine/actions/Action.h"
#include "engine/core/Log.h"
#include "engine/nodes/Node.h"
#include "engine/scheduler/Scheduler.h"

#include <algorithm>

namespace engine {

// Scopes nest: a stop or a step may call back into the manager, and only the outermost scope
// compacts. Inner calls therefore never erase slots that an outer loop still indexes.
class ActionManager::BusyScope {
public:
    explicit BusyScope(ActionManager& manager) : _manager(manager) { ++_manager._busy; }
    ~BusyScope() {
        if (--_manager._busy == 0) {
            _manager.compact();
        }
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    ActionManager& _manager;
};

namespace {

// Nodes count down to zero before their destructor runs, which removes their actions.
bool isBeingDestroyed(const Node* node) { return node->getReferenceCount() == 0; }

} // namespace

ActionManager* ActionManager::getInstance() {
    // Never destroyed: nodes still alive at exit release their actions into it.
    static ActionManager* instance = new ActionManager();
    return instance;
}

ActionManager::ActionManager() {
    Scheduler::getInstance()->setPreUpdateHook([this](float dt) { update(dt); });
}

ActionManager::TargetActions* ActionManager::find(const Node* target) const {
    auto found = _byTarget.find(target);
    return found == _byTarget.end() ? nullptr : found->second;
}

ActionManager::TargetActions& ActionManager::findOrAdd(Node* target) {
    if (TargetActions* entry = find(target)) {
        return *entry;
    }
    // Each entry has its own allocation, so the pointers in _byTarget and the references held
    // during a step stay valid when _targets grows.
    _targets.push_back(std::make_unique<TargetActions>());
    TargetActions& entry = *_targets.back();
    entry.target = target;
    _byTarget[target] = &entry;
    return entry;
}

ActionManager::Slot* ActionManager::findSlot(TargetActions& entry, const Action* action) {
    auto found = std::find_if(entry.slots.begin(), entry.slots.end(),
                              [action](const Slot& slot) { return slot.action.get() == action; });
    return found == entry.slots.end() ? nullptr : &*found;
}

// The null check matters between steps: without it, a slot already emptied of its action would
// match the null _currentAction.
bool ActionManager::isCurrent(const Slot& slot) const {
    return _currentAction != nullptr && slot.action.get() == _currentAction;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) {
        return;
    }
    BusyScope busy(*this);
    // Holds the action through the call, since removing it from its former node may drop the last
    // other reference.
    RefPtr<Action> keep(action);
    for (Node* owner : {target, action->getOriginalTarget()}) {
        TargetActions* entry = owner ? find(owner) : nullptr;
        Slot* slot = entry ? findSlot(*entry, action) : nullptr;
        // A removed slot still counts while its action is being stepped: the action has not been
        // stopped yet, so the slot can be revived or handed over.
        if (!slot || (slot->removed && !isCurrent(*slot))) {
            continue;
        }
        // Found on another node: it is taken off there before being added to the new target, so it
        // never runs on two nodes at once.
        if (owner != target) {
            removeSlot(*slot, false);
            break;
        }
        // Still running here: start it again in place instead of adding it twice.
        slot->paused = paused;
        slot->removed = false;
        slot->addedInUpdate = _updateNumber;
        // Restarting in mid-step would let the rest of that step act on fresh state, so finishStep
        // does it after the step returns.
        if (isCurrent(*slot)) {
            slot->restartPending = true;
        } else {
            action->startWithTarget(target);
        }
        return;
    }
    // The slot is listed before the action starts, so calls made from its start already find it.
    // The stamp delays the first step: added during update 7, or after it, the action is first
    // stepped in update 8.
    findOrAdd(target).slots.push_back(Slot{keep, _updateNumber, paused, false, false});
    action->startWithTarget(target);
}

void ActionManager::removeSlot(Slot& slot, bool targetDying) {
    if (slot.removed && !slot.restartPending) {
        return;
    }
    slot.removed = true;
    slot.restartPending = false;
    _hasRemoved = true;
    if (isCurrent(slot)) {
        return;
    }
    // The action leaves the slot before stop runs, so a nested call cannot stop it twice. The slot
    // is not used after this, because stop may append to the list and move its elements.
    RefPtr<Action> action = std::move(slot.action);
    if (targetDying) {
        action->setTarget(nullptr);
    } else {
        action->stop();
    }
}

void ActionManager::removeAction(Action* action) {
    if (!action || !action->getOriginalTarget()) {
        return;
    }
    // Looked up by the original target, because a direct stop clears the working target while the
    // slot is still listed here.
    TargetActions* entry = find(action->getOriginalTarget());
    Slot* slot = entry ? findSlot(*entry, action) : nullptr;
    if (slot) {
        BusyScope busy(*this);
        removeSlot(*slot, false);
    }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    TargetActions* entry = target ? find(target) : nullptr;
    if (!entry) {
        return;
    }
    BusyScope busy(*this);
    for (Slot& slot : entry->slots) {
        if (!slot.removed && slot.action->getTag() == tag) {
            removeSlot(slot, false);
            return;
        }
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    TargetActions* entry = target ? find(target) : nullptr;
    if (!entry) {
        return;
    }
    BusyScope busy(*this);
    // A node whose count is zero is already on its way out, so its actions are detached without a
    // stop that could touch it.
    const bool dying = isBeingDestroyed(target);
    // Indexes, not references: a stop may run actions that are appended to this list.
    const std::size_t count = entry->slots.size();
    for (std::size_t i = 0; i < count; ++i) {
        removeSlot(entry->slots[i], dying);
    }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    TargetActions* entry = target ? find(target) : nullptr;
    if (!entry) {
        return nullptr;
    }
    for (const Slot& slot : entry->slots) {
        if (!slot.removed && slot.action->getTag() == tag) {
            return slot.action.get();
        }
    }
    return nullptr;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    TargetActions* entry = target ? find(target) : nullptr;
    if (!entry) {
        return 0;
    }
    return static_cast<std::size_t>(
        std::count_if(entry->slots.begin(), entry->slots.end(), [](const Slot& slot) { return !slot.removed; }));
}

void ActionManager::pauseTarget(Node* target) {
    if (TargetActions* entry = target ? find(target) : nullptr) {
        for (Slot& slot : entry->slots) {
            slot.paused = true;
        }
    }
}

void ActionManager::resumeTarget(Node* target) {
    if (TargetActions* entry = target ? find(target) : nullptr) {
        for (Slot& slot : entry->slots) {
            slot.paused = false;
        }
    }
}

void ActionManager::update(float dt) {
    BusyScope busy(*this);
    // Counted up before the walk, so that actions added by a step carry this number and are passed
    // over until the next update.
    ++_updateNumber;
    // Indexes throughout: steps may add targets and actions (they wait for the next update).
    for (std::size_t t = 0; t < _targets.size(); ++t) {
        TargetActions& entry = *_targets[t];
        for (std::size_t i = 0; i < entry.slots.size(); ++i) {
            stepSlot(entry, i, dt);
        }
    }
}

void ActionManager::stepSlot(TargetActions& entry, std::size_t index, float dt) {
    Slot& slot = entry.slots[index];
    if (slot.removed || slot.paused || slot.addedInUpdate == _updateNumber) {
        return;
    }
    // Both stay alive until the step returns, whatever the step does to them.
    RefPtr<Node> target(entry.target);
    RefPtr<Action> action = slot.action;
    if (!action) {
        return;
    }
    if (!action->getTarget()) {
        // Stopped directly rather than through the manager: it has nothing left to act on.
        removeSlot(slot, true);
        return;
    }
    _currentAction = action.get();
    action->step(dt);
    _currentAction = nullptr;
    // Passes the index, not the slot: the step may have added actions to this target and
    // reallocated the list, leaving the earlier reference dangling.
    finishStep(entry, index);
}

void ActionManager::finishStep(TargetActions& entry, std::size_t index) {
    Slot& slot = entry.slots[index];
    RefPtr<Action> action = slot.action;
    // A restart wins over being done: the action starts afresh, keeps its slot and is stepped
    // again in the next update.
    if (slot.restartPending) {
        slot.restartPending = false;
        action->startWithTarget(entry.target);
        return;
    }
    if (slot.removed || action->isDone()) {
        slot.removed = true;
        _hasRemoved = true;
        // Emptied before stop, so calls made from stop do not find the action here; the local
        // reference keeps it alive until the end.
        slot.action = nullptr;
        // Unless its step started it on another node, which now owns it.
        if (action->getTarget() == entry.target) {
            action->stop();
        }
    }
}

void ActionManager::reset() {
    if (_busy > 0) {
        Log::debug("actions", "reset refused inside an update");
        return;
    }
    // Taken out first: releasing an action may destroy a node, whose destructor calls back in.
    std::vector<std::unique_ptr<TargetActions>> targets = std::move(_targets);
    _targets.clear();
    // Cleared before the old entries are released, so destructors that call back find no actions.
    _byTarget.clear();
    _hasRemoved = false;
    for (auto& entry : targets) {
        for (Slot& slot : entry->slots) {
            if (slot.action) {
                slot.action->setTarget(nullptr);
            }
        }
    }
}

void ActionManager::compact() {
    if (!_hasRemoved) {
        return;
    }
    _hasRemoved = false;
    for (auto& entry : _targets) {
        std::erase_if(entry->slots, [](const Slot& slot) { return slot.removed; });
    }
    std::erase_if(_targets, [this](const std::unique_ptr<TargetActions>& entry) {
        if (!entry->slots.empty()) {
            return false;
        }
        // The target serves purely as a key and is not dereferenced, since the node may already be
        // gone by now.
        _byTarget.erase(entry->target);
        return true;
    });
}

} // namespace engine
