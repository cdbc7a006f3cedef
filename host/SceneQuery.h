#pragma once

#include "engine/core/Vec2.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Node;
}

namespace host {

// Read-only questions a script asks about the running scene.
class SceneQuery {
public:
    // The front-most node of that name that is running and visible (with every ancestor), or null.
    // Front-most: drawn last (global z, then the drawing order of the scene graph).
    static engine::Node* findFrontMost(engine::Node* root, const std::string& name);
    // Every running node that is visible (with every ancestor) and passes the test, front-most first.
    static std::vector<engine::Node*> findShown(engine::Node* root, const std::function<bool(const engine::Node*)>& test);
    // The centre of the node's content in world (design) units.
    static engine::Vec2 centreOf(const engine::Node* node);
    // The node's class without the engine's namespace ("Sprite", "P010").
    static std::string className(const engine::Node* node);
    // The tree as indented text, children in drawing order, one node a line: class, name, tag,
    // position, size, visible, opacity.
    static std::string dumpTree(const engine::Node* root);
};

} // namespace host
