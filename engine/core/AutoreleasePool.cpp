/*
 * Keeps a stack of pools whose top one collects autoreleased objects. The stack is built on first
 * use with one pool in it, and pop leaves that last pool in place, so current has a pool to
 * answer.
 */
#include "engine/core/AutoreleasePool.h"

#include "engine/core/Ref.h"

#include <algorithm>
#include <memory>

namespace engine {

namespace {

std::vector<std::unique_ptr<AutoreleasePool>>& poolStack() {
    static std::vector<std::unique_ptr<AutoreleasePool>> stack = [] {
        std::vector<std::unique_ptr<AutoreleasePool>> pools;
        pools.push_back(std::make_unique<AutoreleasePool>());
        return pools;
    }();
    return stack;
}

} // namespace

AutoreleasePool& AutoreleasePool::current() { return *poolStack().back(); }

void AutoreleasePool::push() { poolStack().push_back(std::make_unique<AutoreleasePool>()); }

void AutoreleasePool::pop() {
    auto& stack = poolStack();
    if (stack.size() > 1) {
        // Drained while still on the stack, so that objects autoreleased by these releases land in
        // this pool and go in the same drain.
        stack.back()->drain();
        stack.pop_back();
    }
}

void AutoreleasePool::addObject(Ref* object) {
    std::lock_guard lock(_mutex);
    _objects.push_back(object);
}

void AutoreleasePool::drain() {
    for (;;) {
        std::vector<Ref*> batch;
        {
            // The lock covers the swap only: a release may run a destructor that calls addObject,
            // which would deadlock on this mutex.
            std::lock_guard lock(_mutex);
            batch.swap(_objects);
        }
        if (batch.empty()) {
            return;
        }
        for (Ref* object : batch) {
            object->release();
        }
    }
}

bool AutoreleasePool::contains(const Ref* object) const {
    std::lock_guard lock(_mutex);
    return std::find(_objects.begin(), _objects.end(), object) != _objects.end();
}

std::size_t AutoreleasePool::size() const {
    std::lock_guard lock(_mutex);
    return _objects.size();
}

} // namespace engine
