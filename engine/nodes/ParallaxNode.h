#pragma once

#include "engine/nodes/Node.h"

#include <vector>

namespace engine {

// Places each child added with a ratio and an offset at offset + (ratio - 1) x the node's absolute
// position (its own position plus its ancestors'), so children scroll at their own speed as the node
// moves. A settable offset, shared by every parallax node, is added to that absolute position while
// placing: screen captures set it to undo a move of the captured node.
class ParallaxNode : public Node {
public:
    static ParallaxNode* create();

    using Node::addChild;
    void addChild(Node* child, int localZOrder, const Vec2& ratio, const Vec2& offset);
    void removeChild(Node* child, bool cleanup = true) override;

    static void setVisitOffset(const Vec2& offset);
    static const Vec2& getVisitOffset();

    using Node::visit;
    void visit(Renderer* renderer, const Mat4& parentTransform, std::uint32_t parentFlags) override;

protected:
    ParallaxNode() = default;

private:
    struct Placement {
        Node* child; // a child of this node: removeChild drops the placement with it
        Vec2 ratio;
        Vec2 offset;
    };

    Vec2 absolutePosition() const;
    void placeChildren(const Vec2& position);

    std::vector<Placement> _placements;
    Vec2 _lastPosition;
    bool _placed = false;
};

} // namespace engine
