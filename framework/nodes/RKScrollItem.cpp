/*
 * Pairs a framework object with its engine node and a length for a scroll list. The plain content
 * pointer relies on the node reference held beside it, so both are taken from the same object at
 * creation.
 */
#include "framework/nodes/RKScrollItem.h"

#include "engine/nodes/Node.h"
#include "framework/nodes/RKBase.h"
#include "framework/nodes/RKSprite.h"

RKScrollItem::RKScrollItem(RKBase* content, engine::Node* node, float width, float height)
    : _content(content), _node(node), _width(width), _height(height) {}

RKScrollItem* RKScrollItem::create(RKBase* content, float width, float height) {
    engine::Node* node = content ? content->nodeInstance() : nullptr;
    if (!node) {
        return nullptr;
    }
    auto* item = new RKScrollItem(content, node, width, height);
    item->autorelease();
    return item;
}

engine::Vector<RKScrollItem> RKScrollItem::create(const std::vector<std::string>& files, float x, float y,
                                                  float scale) {
    engine::Vector<RKScrollItem> items;
    for (std::size_t i = 0; i < files.size(); ++i) {
        RKSprite* sprite = RKSprite::create(files[i], true);
        if (!sprite) {
            continue;
        }
        // The tag is the index in files, not in the result: if the second of three files fails to
        // load, the tags are 0 and 2.
        sprite->setTag(static_cast<int>(i));
        sprite->setPosition(x, y);
        sprite->setScale(scale);
        // Read after setScale, so that the size includes the scale.
        const engine::Size size = sprite->getContentScaleSize();
        items.pushBack(create(sprite, size.width, size.height));
    }
    return items;
}
