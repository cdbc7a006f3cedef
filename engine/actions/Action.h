#pragma once

#include "engine/core/Ref.h"

#include <cstdint>

namespace engine {

class Node;

// Something that changes a node over time. The action manager starts it on its target, steps it once
// per tick and removes it when isDone answers true after a step. Subclasses override startWithTarget,
// update, step, stop, isDone and clone.
class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    // An autoreleased copy that has not been started.
    virtual Action* clone() const = 0;
    virtual void startWithTarget(Node* target);
    // Ends the action; it may be started again afterwards.
    virtual void stop();
    virtual bool isDone() const;
    // Advances by dt seconds of frame time.
    virtual void step(float dt);
    // Applies progress t (0 at the start, 1 at the end; eased values may lie outside).
    virtual void update(float t);

    Node* getTarget() const { return _target; }
    void setTarget(Node* target) { _target = target; }
    Node* getOriginalTarget() const { return _originalTarget; }
    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }

    // Frame time in whole microseconds, for actions that count in the clock's unit.
    static std::int64_t toMicros(float seconds);

protected:
    Action() = default;

    // The end of every static create: the object autoreleased when its init succeeded, else deleted.
    template <typename T>
    static T* finishCreate(T* action, bool initialized) {
        if (!initialized) {
            delete action;
            return nullptr;
        }
        action->autorelease();
        return action;
    }

    Node* _target = nullptr;
    Node* _originalTarget = nullptr;
    int _tag = INVALID_TAG;
};

} // namespace engine
