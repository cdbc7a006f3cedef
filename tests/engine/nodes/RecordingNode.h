/*
 * Provides a node for tests that logs each lifecycle step and draw to a journal owned by the test.
 * Each lifecycle override notes its step before passing it on to Node, so a parent's line precedes
 * those its children write during the base call.
 */
#pragma once

#include "engine/nodes/Node.h"

#include <string>
#include <vector>

namespace engine::test {

// A node that writes its lifecycle steps and draws, as "<name> <step>", into a shared journal.
class RecordingNode : public Node {
public:
    static RecordingNode* create(const std::string& name, std::vector<std::string>* journal) {
        auto* node = new RecordingNode(journal);
        node->init();
        node->setName(name);
        // The caller gets a pointer it does not own and must retain the node or add it to a parent
        // to keep it.
        node->autorelease();
        return node;
    }

    void onEnter() override { note("enter"); Node::onEnter(); }
    void onEnterTransitionDidFinish() override { note("entered"); Node::onEnterTransitionDidFinish(); }
    void onExitTransitionDidStart() override { note("exiting"); Node::onExitTransitionDidStart(); }
    void onExit() override { note("exit"); Node::onExit(); }
    void cleanup() override { note("cleanup"); Node::cleanup(); }
    void draw(Renderer*, const Mat4&, std::uint32_t) override { note("draw"); }

private:
    explicit RecordingNode(std::vector<std::string>* journal) : _journal(journal) {}
    void note(const std::string& step) { _journal->push_back(getName() + " " + step); }

    // Not owned: the journal must outlive each call that notes a step.
    std::vector<std::string>* _journal;
};

} // namespace engine::test
