#pragma once

#include "engine/core/AutoreleasePool.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/Scene.h"
#include "framework/nodes/RKBase.h"
#include "framework/nodes/RKHScrollLayer.h"
#include "framework/nodes/RKScrollItem.h"
#include "framework/nodes/RKVScrollLayer.h"
#include "tests/support/DirectorFixture.h"
#include "tests/support/TestTouchNode.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace scroll_test {

using engine::Rect;
using engine::Size;
using engine::Vec2;

// A test node that counts the image loads a list asks for; its scaled size is its own content size
// times its own scale, whatever its parents' scales.
class ItemNode : public TestTouchNode {
public:
    static ItemNode* create(const Size& size = {100, 100}, int kind = INSTANCE_NONE) {
        return initialised(new ItemNode(kind), size);
    }

    void loadSpriteTexture(bool) override { ++loads; }
    Size getContentScaleSize() override {
        return {getContentSize().width * getScaleX(), getContentSize().height * getScaleY()};
    }
    RKBase* clone(bool, bool) override { return create(getContentSize(), instanceType()); }

    int loads = 0;

private:
    explicit ItemNode(int kind) : TestTouchNode(kind) {}
};

// A running scene on the 768 x 1363 design (1 unit = 1 pixel) with helpers that build lists of
// ItemNodes and drag them with injected touches on the virtual clock.
class ScrollFixture : public engine::test::DirectorFixture {
protected:
    void SetUp() override {
        DirectorFixture::SetUp();
        RKBase::globalMovingTouchId = -1;
        RKScrollLayer::s_scheduleNo = 0;
        scene = runScene();
    }
    void TearDown() override {
        RKBase::globalMovingTouchId = -1;
        DirectorFixture::TearDown();
    }

    // `count` items of the given size and anchor.
    static engine::Vector<RKScrollItem> makeItems(int count, const Size& size = {100, 100}, const Vec2& anchor = {},
                                                  int kind = RKBase::INSTANCE_NONE) {
        engine::Vector<RKScrollItem> items;
        for (int i = 0; i < count; ++i) {
            ItemNode* node = ItemNode::create(size, kind);
            node->setAnchorPoint(anchor);
            items.pushBack(RKScrollItem::create(node, size.width, size.height));
        }
        return items;
    }

    // A list over `items` in `window`, not clickable, without a pressed look, added to the scene.
    template <typename List>
    List* addList(const engine::Vector<RKScrollItem>& items, const Rect& window, float spacing = 0,
                  bool clickAble = false) {
        List* list = List::create();
        list->initWithItems(items, window, nullptr, false, 255, engine::Color3B::WHITE, clickAble, false, false,
                            spacing, 0);
        scene->addChild(list);
        return list;
    }

    static ItemNode* node(RKScrollLayer* list, int index) {
        return dynamic_cast<ItemNode*>(list->getItem(index)->getContentNode());
    }

    // Press, `frames` moves one frame apart in equal steps, lift: the touch lasts frames / 60 s.
    void drag(const Vec2& from, const Vec2& to, int frames) {
        touchBegan(1, from);
        for (int k = 1; k <= frames; ++k) {
            step();
            touchMoved(1, from + (to - from) * (static_cast<float>(k) / static_cast<float>(frames)));
        }
        touchEnded(1, to);
    }

    engine::Scene* scene = nullptr;
};

} // namespace scroll_test
