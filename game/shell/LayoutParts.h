#pragma once

#include <string>

namespace engine {
class Node;
}

class RKLayer;
class RKLayerJson;
class RKSkeletonAnimation;
class RKSprite;

// The scenes' one way to reach the parts of their layouts by name. A part that is missing, or of
// another kind, answers null with one line naming the key and the layout (the layout's own getters say
// nothing), so every scene skips the step that needs it the same way instead of crashing. Main thread;
// keeps nothing.
class LayoutParts {
public:
    LayoutParts() = delete;

    // The part as a T (any node class the layout makes), or null with the line.
    template <typename T = engine::Node>
    static T* find(const RKLayerJson* layout, const std::string& key);

    static RKSprite* sprite(const RKLayerJson* layout, const std::string& key);
    static RKSkeletonAnimation* skeleton(const RKLayerJson* layout, const std::string& key);
    static RKLayer* layer(const RKLayerJson* layout, const std::string& key);
    // A nested layout ("project" node) of the layout.
    static RKLayerJson* subLayout(const RKLayerJson* layout, const std::string& key);

private:
    static engine::Node* lookUp(const RKLayerJson* layout, const std::string& key);
    static void reportMissing(const RKLayerJson* layout, const std::string& key, bool foundOfAnotherKind);
};

template <typename T>
T* LayoutParts::find(const RKLayerJson* layout, const std::string& key) {
    engine::Node* node = lookUp(layout, key);
    T* part = dynamic_cast<T*>(node);
    if (!part) {
        reportMissing(layout, key, node != nullptr);
    }
    return part;
}
