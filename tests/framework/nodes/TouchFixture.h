#pragma once

#include "engine/nodes/Scene.h"
#include "framework/nodes/RKBase.h"
#include "tests/support/DirectorFixture.h"
#include "tests/support/TestTouchNode.h"

#include <string>
#include <vector>

// A running scene on the 768 x 1363 design, with helpers that add framework test nodes and record the
// callbacks they receive as "<name>:<callback>".
class TouchFixture : public engine::test::DirectorFixture {
protected:
    void SetUp() override {
        DirectorFixture::SetUp();
        RKBase::globalMovingTouchId = -1;
        scene = runScene();
    }
    void TearDown() override {
        RKBase::globalMovingTouchId = -1;
        DirectorFixture::TearDown();
    }

    // A 100 x 100 node with its lower left corner at `at`.
    TestTouchNode* addNode(const engine::Vec2& at, engine::Node* parent = nullptr, int z = 0) {
        TestTouchNode* node = TestTouchNode::create();
        node->setPosition(at);
        (parent ? parent : scene)->addChild(node, z);
        return node;
    }

    // Installs every touch callback, each logging under the name.
    void record(RKBase* node, const std::string& name) {
        auto log = [this, name](const char* what) {
            return [this, name, what](engine::Node*, RKTouchEvent*) { calls.push_back(name + ":" + what); };
        };
        node->setOnTouchAble([this, name](engine::Node*, RKTouchEvent*) {
            calls.push_back(name + ":able");
            return true;
        });
        node->setOnClick(log("click"));
        node->setOnTouchEnded(log("ended"));
        node->setOnTouchCancelled(log("cancelled"));
    }
    void recordDrag(RKBase* node, const std::string& name) {
        node->setOnWillMoveTo([this, name](engine::Node*, RKTouchEvent*) {
            calls.push_back(name + ":will");
            return true;
        });
        node->setOnMoving([this, name](engine::Node*, RKTouchEvent*) { calls.push_back(name + ":moving"); });
        node->setOnMoveEnded([this, name](engine::Node*, RKTouchEvent*) { calls.push_back(name + ":moveEnded"); });
    }

    engine::Scene* scene = nullptr;
    std::vector<std::string> calls;
};
