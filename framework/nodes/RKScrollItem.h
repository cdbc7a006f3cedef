#pragma once

#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"
#include "engine/core/Vector.h"

#include <string>
#include <vector>

namespace engine {
class Node;
}

class RKBase;

// One item of a scroll list: a framework node and the length it takes along a horizontal list (its
// width) or a vertical one (its height), unscaled. The item keeps its node alive, so a list that is
// rebuilt from its own items, or an item waiting to be inserted, never points at a freed node.
class RKScrollItem : public engine::Ref {
public:
    // Null when there is no content.
    static RKScrollItem* create(RKBase* content, float width, float height);
    // One item per image file that can be loaded, in order: a framework sprite tagged with the file's
    // index, placed at (x, y), scaled, and as large as its scaled content.
    static engine::Vector<RKScrollItem> create(const std::vector<std::string>& files, float x, float y,
                                               float scale);

    RKBase* getContentBase() const { return _content; }
    engine::Node* getContentNode() const { return _node.get(); }
    float getWidth() const { return _width; }
    float getHeight() const { return _height; }

private:
    RKScrollItem(RKBase* content, engine::Node* node, float width, float height);

    RKBase* _content;
    engine::RefPtr<engine::Node> _node;
    float _width;
    float _height;
};
