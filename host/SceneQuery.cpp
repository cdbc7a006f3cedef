/*
 * Answers questions about a node tree by flattening it or walking it. A search lists the tree in
 * drawing order, sorts that list by global z and reads it backwards, so what is drawn last comes
 * out first; hidden or stopped nodes are dropped on the way. The text dump walks the tree itself
 * instead, and so shows hidden nodes too. Nothing is cached: each call looks at the tree as it is
 * then.
 */
#include "host/SceneQuery.h"

#include "engine/nodes/Node.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <typeinfo>
#include <vector>

namespace host {

namespace {

using engine::Node;

// Sorts a copy, so the node's own child list keeps its order. The sort is stable: children that
// compare equal stay in list order.
std::vector<Node*> childrenInDrawingOrder(const Node* node) {
    std::vector<Node*> children(node->getChildren().begin(), node->getChildren().end());
    std::stable_sort(children.begin(), children.end(), &Node::drawsBefore);
    return children;
}

// Nodes in the order they are drawn: children below z 0, the node, the other children; then by global z.
void collectInDrawingOrder(Node* node, std::vector<Node*>& out) {
    std::vector<Node*> children = childrenInDrawingOrder(node);
    // Relies on the children being sorted by local z. With children at z -1, 0 and 2 the output is
    // -1, the node, 0, 2: a child at exactly 0 is drawn over its parent.
    auto firstAbove = std::find_if(children.begin(), children.end(),
                                   [](const Node* child) { return child->getLocalZOrder() >= 0; });
    for (auto it = children.begin(); it != firstAbove; ++it) {
        collectInDrawingOrder(*it, out);
    }
    out.push_back(node);
    for (auto it = firstAbove; it != children.end(); ++it) {
        collectInDrawingOrder(*it, out);
    }
}

bool isShown(const Node* node) {
    for (; node; node = node->getParent()) {
        if (!node->isVisible()) {
            return false;
        }
    }
    return true;
}

void dumpNode(const Node* node, int depth, std::string& out) {
    char line[256];
    const engine::Vec2& position = node->getPosition();
    const engine::Size& size = node->getContentSize();
    std::snprintf(line, sizeof line, " tag=%d pos=(%g, %g) size=(%g, %g) visible=%d opacity=%d\n", node->getTag(),
                  static_cast<double>(position.x), static_cast<double>(position.y),
                  static_cast<double>(size.width), static_cast<double>(size.height), node->isVisible() ? 1 : 0,
                  static_cast<int>(node->getOpacity()));
    // Name and class can be of any length, so they are joined as strings and only the numbers go
    // through the fixed buffer.
    out += std::string(static_cast<std::size_t>(depth) * 2, ' ') + SceneQuery::className(node) + " \"" + node->getName() + "\"" +
           line;
    for (const Node* child : childrenInDrawingOrder(node)) {
        dumpNode(child, depth + 1, out);
    }
}

} // namespace

Node* SceneQuery::findFrontMost(Node* root, const std::string& name) {
    std::vector<Node*> named = findShown(root, [&name](const Node* node) { return node->getName() == name; });
    return named.empty() ? nullptr : named.front();
}

std::vector<Node*> SceneQuery::findShown(Node* root, const std::function<bool(const Node*)>& test) {
    std::vector<Node*> order;
    if (root) {
        collectInDrawingOrder(root, order);
    }
    // Must be stable: nodes with the same global z have to keep the tree order collected above.
    std::stable_sort(order.begin(), order.end(), [](const Node* a, const Node* b) {
        return a->getGlobalZOrder() < b->getGlobalZOrder();
    });
    std::vector<Node*> shown;
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        // The test comes last, so it is asked only about nodes that are running and shown.
        if ((*it)->isRunning() && isShown(*it) && test(*it)) {
            shown.push_back(*it);
        }
    }
    return shown;
}

engine::Vec2 SceneQuery::centreOf(const Node* node) {
    const engine::Size& size = node->getContentSize();
    return node->convertToWorldSpace(engine::Vec2{size.width / 2, size.height / 2});
}

std::string SceneQuery::className(const Node* node) {
    const char* mangled = typeid(*node).name();
    int status = 0;
    // The demangler returns memory from malloc, hence std::free as the deleter. If it fails, the
    // mangled name is used.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    const std::string enginePrefix = "engine::";
    if (name.rfind(enginePrefix, 0) == 0) {
        name.erase(0, enginePrefix.size());
    }
    return name;
}

std::string SceneQuery::dumpTree(const Node* root) {
    std::string out;
    if (root) {
        dumpNode(root, 0, out);
    }
    return out;
}

} // namespace host
