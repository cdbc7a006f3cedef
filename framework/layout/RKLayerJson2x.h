#pragma once

#include "engine/core/Color.h"
#include "engine/core/RefPtr.h"
#include "engine/core/Size.h"
#include "engine/core/Vec2.h"
#include "engine/nodes/TextLayout.h"
#include "framework/layout/RKActionTimeline.h"
#include "framework/layout/RKLayerJson.h"

#include <optional>
#include <string>

struct PreloadJsonResourceInfo;

// The reader of the layout editor's second format: "Content" -> "Content" -> "ObjectData" is the root
// node, read into the layout itself, and "Content" -> "Content" -> "Animation" the timeline. Children get
// z-orders 10, 20, 30, ... in file order (only nodes that were made count); positions, sizes, scales,
// anchors and rotations are cut to two decimals toward zero as the editor wrote them. A layout that nests
// itself, directly or through others, stops at the repeat: that nested layout stays empty.
//
// The static preload scan lists what a parsed file names, for the background preloader: images (button
// states, sprite, image-view and layer pictures, bitmap-font pages, texture frames of the timeline, the
// page images of skeleton atlases), skeleton JSON and atlas pairs, and nested layout files.
class RKLayerJson2x : public RKLayerJson {
public:
    // Tag of every timeline a layout runs, and of its stored one.
    static constexpr int LayoutTimelineActionTag = 32019;
    // Tag of a layer's colour and image backgrounds in its protected node.
    static constexpr int LayoutBackgroundTag = 32020;

    // Autoreleased, or null when the file cannot be read or parsed.
    static RKLayerJson2x* create(const std::string& path);
    ~RKLayerJson2x() override;

    bool initFromJsonFile(const std::string& path);
    bool initFromJson(const engine::Json* document, const std::string& path) override;

    // ---- timeline plays; each answers the started clone, or null without a stored timeline
    RKActionTimeline* playAllAnimation(bool stopOthers, bool loop, engine::Node* target, TimelineHook hook) override;
    // Null or empty name: the whole timeline.
    RKActionTimeline* playAnimation(const char* name, bool stopOthers, bool loop, engine::Node* target,
                                    TimelineHook hook) override;
    // Only the tracks with key frames inside the named range play. Null name: nothing plays.
    RKActionTimeline* playAnimationOnly(const char* name, bool stopOthers, bool loop, engine::Node* target,
                                        TimelineHook hook) override;
    // As playAnimationOnly, and the key frames outside the range are dropped too.
    RKActionTimeline* playAnimationFramesOnly(const char* name, bool stopOthers, bool loop, engine::Node* target,
                                              TimelineHook hook) override;
    virtual RKActionTimeline* playAnimationFramesOnly(const char* name, bool stopOthers, bool loop,
                                                      engine::Node* target, TimelineHook hook, bool removeFrames);
    // Every track drives the target, its position frames taken relative to where it stands. Stopping
    // others stops the target's actions. Null target: null.
    RKActionTimeline* playAnimationRelative(engine::Node* target, const char* name, bool stopOthers, bool loop,
                                            TimelineHook hook) override;
    // Stops the timelines running on the layout itself.
    void stopAllAnimation() override;
    float getAnimationDuration(const char* name) override;
    // The stored timeline, never run itself; null when the file has none.
    RKActionTimeline* getActionTimeline() override { return _timeline.get(); }

    engine::Node* createJsonNodeByType(const std::string& name, JsonNodeType type, const std::string& firstFile,
                                       const std::string& secondFile, bool horizontal) override;

    static JsonNodeType getJsonNodeType(const engine::Json* object);

    // ---- small objects of the format; each may be absent
    static engine::Vec2 parseJsonPosition(const engine::Json* object);
    // Present or not: an absent size is not applied.
    static std::optional<engine::Size> parseJsonSize(const engine::Json* object);
    static engine::Vec2 parseJsonScale(const engine::Json* object);
    static engine::Vec2 parseJsonAnchorPoint(const engine::Json* object);
    static engine::Color3B parseJsonColor(const engine::Json* object);
    // The "Path" text; empty when absent.
    static std::string parseJsonFilePath(const engine::Json* object);
    static engine::BlendFunc parseJsonBlendFunc(const engine::Json* object);
    static engine::TextHAlignment parseJsonTextHAlignment(const engine::Json* label);
    static engine::TextVAlignment parseJsonTextVAlignment(const engine::Json* label);
    // A float member cut to two decimals toward zero, keeping what the editor wrote (0.29 stays 0.29).
    static float readTruncatedFloat(const engine::Json* object, const char* name, float def);

    // ---- the preload scan; worker-safe, writes only into the result
    static void parseJsonPreloadRoot(PreloadJsonResourceInfo* result, const engine::Json* document);
    static void parseJsonPreloadNode(const engine::Json* object, PreloadJsonResourceInfo* result, bool skipImages);
    // Adds the file reference's path when it is not empty, exists, and images are not skipped.
    static void parseJsonPreloadNodeFilePath(const engine::Json* fileReference, PreloadJsonResourceInfo* result,
                                             bool skipImages);
    static void parseJsonPreloadNodeAnimations(const engine::Json* timelines, PreloadJsonResourceInfo* result);

protected:
    friend class RKLayerJson;
    RKLayerJson2x() = default;

    // ---- per-kind option readers: each answers the node to use, null for none
    virtual void readJsonNodeOptionsGeneral(const engine::Json* object, engine::Node* node, JsonNodeType type);
    virtual engine::Node* readJsonNodeOptionsLayer(const engine::Json* object, engine::Node* node);
    virtual engine::Node* readJsonNodeOptionsSprite(const engine::Json* object, engine::Node* node);
    virtual engine::Node* readJsonNodeOptionsImageView(const engine::Json* object, engine::Node* node);
    virtual engine::Node* readJsonNodeOptionsButton(const engine::Json* object, engine::Node* node);
    virtual engine::Node* readJsonNodeOptionsParticle(const engine::Json* object, const std::string& name);
    virtual engine::Node* readJsonNodeOptionsOsse(const engine::Json* object, const std::string& name);
    virtual engine::Node* readJsonNodeOptionsLabel(const engine::Json* object, engine::Node* node);
    virtual engine::Node* readJsonNodeOptionsBMFont(const engine::Json* object, engine::Node* node);
    virtual engine::Node* readJsonNodeOptionsScrollLayer(const engine::Json* object, const std::string& name,
                                                         JsonNodeType type);
    virtual engine::Node* readJsonNodeOptionsTMXTiledMap(const engine::Json* object, const std::string& name);
    virtual engine::Node* readJsonNodeOptionsLayerJson(const engine::Json* object, engine::Node* node);

    // One child object with its subtree; null when it is skipped.
    engine::Node* createAndReadJsonNode(const engine::Json* object, JsonNodeType* type);
    // Options, then children.
    engine::Node* readJsonNode(const engine::Json* object, engine::Node* node);
    // Per-kind options, name, general options and registration.
    engine::Node* readJsonNodeOptions(const engine::Json* object, engine::Node* node, JsonNodeType* type);

private:
    struct PlayRequest;

    RKActionTimeline* play(const PlayRequest& request);
    engine::Node* dispatchOptions(const engine::Json* object, engine::Node* node, const std::string& name,
                                  JsonNodeType type);
    void readChildren(const engine::Json* object, engine::Node* node);
    static void addLayerBackgrounds(const engine::Json* object, RKLayer* layer);
    static void readLabelFont(const engine::Json* object, engine::Label* label);
    static void readButtonTitle(const engine::Json* object, RKButton* button);

    engine::RefPtr<RKActionTimeline> _timeline;
};
