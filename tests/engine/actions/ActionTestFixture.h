#pragma once

#include "engine/core/Clock.h"
#include "engine/actions/ActionManager.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/core/RefPtr.h"
#include "engine/nodes/Node.h"
#include "engine/scheduler/Scheduler.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine::test {

// A running parent node (on the stage, as far as its children can tell) and ticks of the director's
// exact 1/60 s sequence, without a director.
class ActionTestFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ActionManager::getInstance();
        Scheduler::getInstance()->reset();
        parent = RefPtr<Node>(Node::create());
        parent->onEnter();
    }
    void TearDown() override {
        parent->onExit();
        parent->cleanup();
        parent = nullptr;
        AutoreleasePool::current().drain();
        ActionManager::getInstance()->reset();
        Scheduler::getInstance()->reset();
    }

    // A running child that only the parent holds once the pool is drained.
    Node* addChild() {
        Node* child = Node::create();
        parent->addChild(child);
        return child;
    }

    void step(int ticks = 1) {
        for (int i = 0; i < ticks; ++i) {
            Scheduler::getInstance()->tick(Clock::fixedStepMicros(tickNumber++));
        }
    }
    // The tick that is running, or the last one between ticks (the first tick is 1).
    int currentTick() const { return static_cast<int>(tickNumber); }

    // For positions part-way through an action (whole microseconds over float progress).
    static constexpr float kClose = 1e-3f;

    RefPtr<Node> parent;
    long long tickNumber = 0;
};

} // namespace engine::test
