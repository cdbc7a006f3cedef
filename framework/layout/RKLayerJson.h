#pragma once

#include "engine/core/WeakPtr.h"
#include "engine/json/Json.h"
#include "framework/layout/JsonNodeType.h"
#include "framework/nodes/RKBase.h"
#include "framework/nodes/RKLayer.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Label;
class Node;
class ParticleSystemQuad;
class TMXTiledMap;
} // namespace engine

class RKActionTimeline;
class RKButton;
class RKScrollLayer;
class RKSkeletonAnimation;
class RKSprite;
class RKSpriteImageView;

// A screen built from a layout file: a framework layer whose children are the file's node tree, with a
// table from the names given in the editor to the nodes, and the file's animations. The readers of the
// two file formats derive from it. The table refers to the nodes weakly (the scene graph owns them), so
// a node that scene code destroyed is never answered. Layouts never log: a missing member takes its
// default, a node that cannot be made is skipped with its subtree, and an unreadable file makes create
// answer null. Main thread only, except the static file helpers, which keep no state and also run on the
// preloader's workers.
class RKLayerJson : public RKLayer {
public:
    // Called with the started timeline before it starts playing.
    using TimelineHook = std::function<void(RKActionTimeline*)>;

    // The layout of the file (autoreleased), read by the reader of its format; null when the file cannot
    // be read or parsed.
    static RKLayerJson* create(const std::string& path);

    // ---- file access; worker-safe
    // The whole file, found through the resource folders; empty when it does not exist.
    static std::vector<unsigned char> readJsonFileData(const std::string& path);
    // Null for a missing, empty or unparsable file.
    static std::unique_ptr<engine::Json> readJsonFromFile(const std::string& path);
    static void disposeJson(std::unique_ptr<engine::Json> document);
    // The first format: the root object has a member "widgetTree".
    static bool isJson1x(const engine::Json* document);
    // The index-th child of an object or array; a negative index gives the first; null past the end.
    static const engine::Json* Json_getItemAt(const engine::Json* parent, int index);
    // The default when the member is absent; otherwise true only for the literal true.
    static bool Json_getBool(const engine::Json* object, const char* name, bool def);

    // ---- the name table; lookups answer the first entry of a key, compared byte for byte
    int getSubNodeCount() const { return static_cast<int>(_subNodeKeys.size()); }
    int getSubNodeIndexByKey(const std::string& key) const;
    // Null outside the table, and for an entry whose node is gone.
    engine::Node* getSubNodeByIndex(int index) const;
    const char* getSubKeyByIndex(int index) const;
    const char* getSubKeyByNode(const engine::Node* node) const;
    // A dead entry answers null, never a later entry of the same key.
    engine::Node* getSubNode(const std::string& key) const;
    RKBase* getSubBase(const std::string& key) const;
    RKSprite* getSubSprite(const std::string& key) const;
    RKSpriteImageView* getSubImageView(const std::string& key) const;
    RKLayer* getSubLayer(const std::string& key) const;
    RKButton* getSubButton(const std::string& key) const;
    engine::Label* getSubLabel(const std::string& key) const;
    RKSkeletonAnimation* getSubSkeleton(const std::string& key) const;
    RKScrollLayer* getSubScrollLayer(const std::string& key) const;
    engine::ParticleSystemQuad* getSubParticle(const std::string& key) const;
    RKLayerJson* getSubLayerJson(const std::string& key) const;
    engine::TMXTiledMap* getSubTMXTiledMap(const std::string& key) const;

    // Puts the new node where the key's node is: same name, parent, z-order and tag (optionally its
    // position, scale, rotation, opacity and colour too); the old node leaves its parent with cleanup.
    // An old node without a parent (or already gone) is only replaced in the table.
    void replaceSubNode(const std::string& key, engine::Node* node, bool copyProperties);
    // Removes the key's node from its parent and its entry from the table.
    void removeSubNode(const std::string& key, bool cleanup);
    // Table only; the scene graph is not touched.
    void addSubNode(const std::string& key, engine::Node* node);
    void setSubNode(const std::string& key, engine::Node* node);
    // Makes the key's node clickable: effect mode 0 turns the pressed effect off, 1 on, others leave it.
    // Null, changing nothing, when the key is absent or its node carries no RKBase.
    RKBase* setSubNodeOnClick(const std::string& key, RKBase::TouchCallback callback, int effectMode,
                              int touchPriority, bool swallows);

    // The path as it was given to create or initFromJson.
    const std::string& getJsonFileName() const { return _jsonFileName; }

    // ---- operations of the readers
    // The node of a kind, autoreleased, or null. firstFile and secondFile are the skeleton's JSON and
    // atlas files (the first names the particle plist or map of the kinds that need one); horizontal
    // chooses the scroll direction.
    virtual engine::Node* createJsonNodeByType(const std::string& name, JsonNodeType type, const std::string& firstFile,
                                               const std::string& secondFile, bool horizontal);
    // After a node and its subtree are read, before the node joins its parent.
    virtual void readJsonNodeCompleted(const std::string& name, engine::Node* node);
    // Animation names: null means no name, which differs from the empty name for some forms.
    virtual RKActionTimeline* playAllAnimation(bool stopOthers, bool loop, engine::Node* target, TimelineHook hook) = 0;
    virtual RKActionTimeline* playAnimation(const char* name, bool stopOthers, bool loop, engine::Node* target,
                                            TimelineHook hook) = 0;
    virtual RKActionTimeline* playAnimationOnly(const char* name, bool stopOthers, bool loop, engine::Node* target,
                                                TimelineHook hook);
    virtual RKActionTimeline* playAnimationFramesOnly(const char* name, bool stopOthers, bool loop,
                                                      engine::Node* target, TimelineHook hook);
    virtual RKActionTimeline* playAnimationRelative(engine::Node* target, const char* name, bool stopOthers, bool loop,
                                                    TimelineHook hook);
    virtual void stopAllAnimation() = 0;
    virtual float getAnimationDuration(const char* name) = 0;
    virtual RKActionTimeline* getActionTimeline();
    // Records the path and empties the layout (children and table), so reading again starts afresh.
    virtual bool initFromJson(const engine::Json* document, const std::string& path);

protected:
    RKLayerJson() = default;

    // A vertical list whose first item sticks out above it moves all its items down to fit (both
    // formats read lists this way).
    static void fitListToTop(engine::Node* list);

private:
    template <typename T>
    T* subNodeAs(const std::string& key) const;

    std::string _jsonFileName;
    std::vector<std::string> _subNodeKeys;
    std::vector<engine::WeakPtr<engine::Node>> _subNodes;
};
