#pragma once

#include "engine/core/Color.h"
#include "engine/core/Size.h"
#include "framework/layout/RKJsonAnimation.h"
#include "framework/layout/RKLayerJson.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class ActionInterval;
class FiniteTimeAction;
} // namespace engine

struct PreloadJsonResourceInfo;

// The reader of the layout editor's first format: the root's "widgetTree" is a widget tree read into
// the layout itself, "textures" and "texturesPng" name sprite-frame atlases beside the file (once they
// are loaded, images are taken by frame name), and "animation" -> "actionlist" holds named animations
// made of per-node key frames, built once into engine actions and run again on every play.
//
// A widget's "classname" decides both its node and the options read for it: options that name another
// class are read as the widget's own class, and what the node cannot take is passed over. A child's
// position is relative to its parent's anchor point; children keep their own "ZOrder"; numbers are used
// as written.
//
// The static preload scan lists what a parsed file needs, for the background preloader: the atlas
// images when the file has atlases, otherwise the images of its image views, buttons and bitmap-font
// labels, and the skeleton pairs (with their atlas pages) in either case.
class RKLayerJson1x : public RKLayerJson {
public:
    // Autoreleased, or null when the file cannot be read or parsed.
    static RKLayerJson1x* create(const std::string& path);
    ~RKLayerJson1x() override;

    bool initFromJson(const engine::Json* document, const std::string& path) override;

    static JsonNodeType getJsonNodeType(const engine::Json* widget);
    // The "path" of the named file reference; empty when there is none.
    static std::string getJsonOptionsPath(const engine::Json* options, const char* member);

    // The base factory, with cascading colour and opacity switched on.
    engine::Node* createJsonNodeByType(const std::string& name, JsonNodeType type, const std::string& firstFile,
                                       const std::string& secondFile, bool horizontal) override;

    // ---- animations by name; a name without an animation does nothing and answers false or 0. The
    // loop, target and hook arguments are not used: whether an animation repeats was fixed in the file.
    RKActionTimeline* playAllAnimation(bool stopOthers, bool loop, engine::Node* target, TimelineHook hook) override;
    RKActionTimeline* playAnimation(const char* name, bool stopOthers, bool loop, engine::Node* target,
                                    TimelineHook hook) override;
    void stopAllAnimation() override;
    float getAnimationDuration(const char* name) override;
    virtual void stopAnimation(const char* name);
    virtual bool isAnimationLoop(const char* name);
    virtual bool isAnimationPlaying(const char* name);
    virtual bool initFromJsonFile(const std::string& path);

    // Whether the file's atlases were given to the sprite-frame cache.
    bool isFramesLoaded() const { return _framesLoaded; }
    // Null when there is none of that name.
    const RKJsonAnimation* getAnimation(const std::string& name) const;

    // ---- the preload scan; worker-safe, writes only into the result
    static void parseJsonPreloadRoot(PreloadJsonResourceInfo* result, const engine::Json* document);
    static void parseJsonPreloadNode(const engine::Json* widget, PreloadJsonResourceInfo* result, bool skipImages);

protected:
    RKLayerJson1x() = default;

    // One child widget with its subtree; null when it is skipped.
    engine::Node* createAndReadJsonNode(const engine::Json* widget);
    // Options, then children.
    engine::Node* readJsonNode(const engine::Json* widget, engine::Node* node);
    // The options as the widget's kind reads them, then the members every kind has, the saved
    // properties and the registration. The node is made here for kinds 5 and 7 to 9 when none is given.
    engine::Node* readJsonNodeOptions(const engine::Json* options, engine::Node* node, JsonNodeType type);
    void readAllJsonAnimation(const engine::Json* animation);
    void readJsonAnimation(const engine::Json* animation);
    // The node's frames in sequence (repeated for ever when looping), tagged with its "ActionTag"; null
    // without frames. The node's end time raises the running maximum.
    engine::Action* readJsonNodeAnimation(engine::Node* node, const engine::Json* nodeAction, bool loop,
                                          float unitTime, float* longestEnd);
    // Moves, turns, scales and fades to the frame's values over the duration, under its easing.
    engine::FiniteTimeAction* readJsonNodeAnimationFrame(engine::Node* node, const engine::Json* frame,
                                                         float duration);
    // The easing of a "tweenType" number around the action; the action itself for none.
    static engine::ActionInterval* easeByTweenType(int tweenType, engine::ActionInterval* action);

private:
    friend class RKLayerJson;

    // The two atlas lists; usable only when they pair up: as many plists as images, at least one.
    struct AtlasLists {
        std::vector<std::string> plists;
        std::vector<std::string> images;
        bool usable() const { return !plists.empty() && plists.size() == images.size(); }
    };
    // The files a skeleton widget's "customProperty" names; present only when it names both.
    struct SkeletonFiles {
        std::string jsonFile;
        std::string atlasFile;
        bool present = false;
    };

    // ---- reading the members; an absent object reads as an empty one
    static const engine::Json* emptyObject();
    static const engine::Json* optionsOf(const engine::Json* widget);
    // The first member of the name when it is of that type, else null.
    static const engine::Json* memberOfType(const engine::Json* object, const char* name, engine::Json::Type type);
    static AtlasLists atlasListsOf(const engine::Json* document);
    static SkeletonFiles skeletonFilesOf(const engine::Json* options);
    static engine::Size sizeOf(const engine::Json* options);
    static engine::Color3B colorOf(const engine::Json* options, const char* red, const char* green,
                                   const char* blue);
    static std::uint8_t clampToByte(int value);
    // A width or height from the file, within 0 and a bound no layout reaches.
    static float clampToSide(float value);

    // ---- option readers by kind; each passes over what its node cannot take
    // By sprite-frame name once the atlases are loaded, else by file.
    void loadImage(engine::Node* node, const std::string& path) const;
    void readButtonOptions(const engine::Json* options, engine::Node* node) const;
    static void readSpriteLookOptions(const engine::Json* options, engine::Node* node);
    static void readPanelOptions(const engine::Json* options, engine::Node* node);
    static void readLabelOptions(const engine::Json* options, engine::Node* node);
    static void readBMFontOptions(const engine::Json* options, engine::Node* node);
    static void readCommonOptions(const engine::Json* options, engine::Node* node);
    engine::Node* readScrollOptions(const engine::Json* options, engine::Node* node, const std::string& name,
                                    JsonNodeType type);
    engine::Node* readSkeletonOptions(const engine::Json* options, engine::Node* node, const std::string& name);

    void loadAtlases(const engine::Json* document, const std::string& path);
    void readChildren(const engine::Json* widget, engine::Node* node);
    RKJsonAnimation* findAnimation(const char* name) const;

    bool _framesLoaded = false;
    std::map<std::string, std::unique_ptr<RKJsonAnimation>> _animations;
};
