#pragma once

#include "engine/nodes/Node.h"
#include "framework/nodes/RKBase.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

// A plain engine node carrying RKBase the way the framework's node classes do: its hit area is its
// own rectangle, and it records the image swaps the pressed look asks for. `kind` lets it pass for a
// framework layer or sprite. Header only: the tests that use it link the framework's nodes.
class TestTouchNode : public engine::Node, public RKBase {
public:
    static TestTouchNode* create(const engine::Size& size = {100, 100}, int kind = INSTANCE_NONE) {
        return initialised(new TestTouchNode(kind), size);
    }

    void onEnter() override {
        doOnEnter();
        Node::onEnter();
    }
    void onExit() override {
        doOnExit();
        Node::onExit();
    }

    void loadSpriteTexture(bool) override {}
    void unloadSpriteTexture() override {}
    engine::Size getContentScaleSize() override { return getContentRectInWorld().size; }
    engine::Rect getContentRectInWorld() override {
        engine::Vec2 a = convertToWorldSpace({0, 0});
        engine::Vec2 b = convertToWorldSpace({getContentSize().width, getContentSize().height});
        return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
    }
    engine::Rect getContentRectInNode() override { return {0, 0, getContentSize().width, getContentSize().height}; }
    RKBase* clone(bool withTouch, bool deep) override {
        TestTouchNode* copy = create(getContentSize(), _kind);
        copyProperties(this, copy, withTouch);
        cloneSubNodes(this, copy, withTouch, deep);
        return copy;
    }
    void loadSpriteTextureAddSuffix(const std::string& suffix, const std::string& second, bool) override {
        swaps.push_back("+" + suffix + second);
    }
    void loadSpriteTextureRemoveSuffix(const std::string& suffix, bool) override { swaps.push_back("-" + suffix); }

    std::vector<std::string> swaps;

protected:
    explicit TestTouchNode(int kind) : _kind(kind) {}

    // The second phase of creation, for this class and its subclasses.
    template <typename NodeType>
    static NodeType* initialised(NodeType* node, const engine::Size& size) {
        node->init();
        node->setContentSize(size);
        node->autorelease();
        return node;
    }

    int instanceType() const override { return _kind; }

private:
    int _kind;
};
