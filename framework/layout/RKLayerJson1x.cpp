/*
 * Builds a node tree from a parsed layout document, with the layout object itself as the root, and
 * plays the key-frame animations stored beside that tree. initFromJson fixes the order: atlases
 * first, since they decide how images are looked up; then the widgets, which register under their
 * names; then the animations, which find their nodes by those names. Within a widget the options
 * come before the children, because a child's position is shifted by its parent's size and anchor.
 * The finished animations live in one map keyed by name, which the play, stop and query methods
 * share.
 */
#include "framework/layout/RKLayerJson1x.h"

#include "engine/actions/Actions.h"
#include "engine/nodes/Label.h"
#include "engine/render/SpriteFrameCache.h"
#include "framework/layout/RKSkeletonAnimation.h"
#include "framework/nodes/RKButton.h"
#include "framework/nodes/RKScrollLayer.h"
#include "framework/nodes/RKSprite.h"
#include "framework/platform/RKUtils.h"

#include <algorithm>
#include <cstring>

using engine::Json;
using engine::Node;

namespace {

// Compared exactly, upper and lower case included. A child widget whose class is not in the table
// is dropped together with its own children.
const struct {
    const char* className;
    JsonNodeType type;
} kClassNames[] = {
    {"Panel", JsonNodeType::Layer},          {"ImageView", JsonNodeType::Sprite},
    {"Button", JsonNodeType::Button},        {"Label", JsonNodeType::Label},
    {"KVOsseView", JsonNodeType::Skeleton},  {"LabelBMFont", JsonNodeType::BMFontLabel},
    {"ScrollView", JsonNodeType::ScrollView}, {"ListView", JsonNodeType::ListView},
    {"PageView", JsonNodeType::PageView},
};

// Kinds whose node the option reader makes, because their options choose it.
bool makesOwnNode(JsonNodeType type) {
    switch (type) {
    case JsonNodeType::Skeleton:
    case JsonNodeType::ScrollView:
    case JsonNodeType::ListView:
    case JsonNodeType::PageView:
        return true;
    default:
        return false;
    }
}

// The distance from a node's origin to its anchor point, which turns a position in the file into
// one for setPosition. A 200 by 100 parent anchored at (0.5, 0.5) gives (100, 50); no parent gives
// zero.
engine::Vec2 anchorOffsetOf(const Node* parent) {
    if (!parent) {
        return engine::Vec2();
    }
    const engine::Size& size = parent->getContentSize();
    const engine::Vec2& anchor = parent->getAnchorPoint();
    return engine::Vec2(size.width * anchor.x, size.height * anchor.y);
}

} // namespace

// ---- creation

RKLayerJson1x* RKLayerJson1x::create(const std::string& path) {
    auto* layout = new RKLayerJson1x();
    // Until autorelease() the layout belongs to this function alone, so a failed read has to
    // delete it here.
    if (!layout->initFromJsonFile(path)) {
        delete layout;
        return nullptr;
    }
    layout->autorelease();
    return layout;
}

RKLayerJson1x::~RKLayerJson1x() = default;

bool RKLayerJson1x::initFromJsonFile(const std::string& path) {
    std::unique_ptr<Json> document = readJsonFromFile(path);
    if (!document) {
        return false;
    }
    const bool read = initFromJson(document.get(), path);
    // The document must outlive the whole read, so the result is kept in a variable and the tree
    // is given up only afterwards. The map keys made during the read are copies and do not point
    // into it.
    disposeJson(std::move(document));
    return read;
}

bool RKLayerJson1x::initFromJson(const Json* document, const std::string& path) {
    if (!document || !init()) {
        return false;
    }
    RKLayerJson::initFromJson(document, path);
    // Reading again starts afresh: the old animations refer to the nodes just removed.
    _animations.clear();
    // loadAtlases only ever sets this to true. Without the reset, a second file that has no
    // atlases would have its images looked up by frame name.
    _framesLoaded = false;
    loadAtlases(document, path);
    // Passing the layout as the node makes the root widget's options apply to this object, so no
    // new node is made for it. A document without a widget tree still counts as read.
    readJsonNode(document->getItem("widgetTree"), this);
    // Key frames take their offset from the node's parent, so the nodes must be attached as well
    // as registered by now.
    readAllJsonAnimation(document->getItem("animation"));
    return true;
}

void RKLayerJson1x::loadAtlases(const Json* document, const std::string& path) {
    const AtlasLists atlases = atlasListsOf(document);
    // Lists of unequal length are ignored as a whole: two plists with one image load nothing, and
    // images are then read from their own files.
    if (!atlases.usable()) {
        return;
    }
    _framesLoaded = true;
    const std::string folder = RKUtils::getFilePath(path.c_str());
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    // usable() has shown the lists to be equally long, so one index serves both.
    for (std::size_t i = 0; i < atlases.plists.size(); ++i) {
        frames->addSpriteFramesWithFile(folder + atlases.plists[i], folder + atlases.images[i]);
    }
}

JsonNodeType RKLayerJson1x::getJsonNodeType(const Json* widget) {
    const char* className = widget ? widget->getString("classname", "") : "";
    for (const auto& entry : kClassNames) {
        if (std::strcmp(entry.className, className) == 0) {
            return entry.type;
        }
    }
    // Also the answer for a missing widget or a missing class name, so callers need no null test
    // of their own.
    return JsonNodeType::None;
}

std::string RKLayerJson1x::getJsonOptionsPath(const Json* options, const char* member) {
    const Json* reference = options ? options->getItem(member) : nullptr;
    return reference ? reference->getString("path", "") : "";
}

Node* RKLayerJson1x::createJsonNodeByType(const std::string& name, JsonNodeType type, const std::string& firstFile,
                                          const std::string& secondFile, bool horizontal) {
    Node* node = RKLayerJson::createJsonNodeByType(name, type, firstFile, secondFile, horizontal);
    // Cascading lets a colour or opacity set on this node reach its children, so the fade in a
    // panel's key frame also fades what the panel holds.
    if (node) {
        node->setCascadeColorEnabled(true);
        node->setCascadeOpacityEnabled(true);
    }
    return node;
}

// ---- the widget tree

Node* RKLayerJson1x::createAndReadJsonNode(const Json* widget) {
    const JsonNodeType type = getJsonNodeType(widget);
    if (type == JsonNodeType::None) {
        return nullptr;
    }
    const std::string name = optionsOf(widget)->getString("name", "");
    // Scroll kinds need their direction and skeletons their files before a node can exist. They
    // start as null here, and the value returned by readJsonNode supplies the node.
    Node* node = makesOwnNode(type) ? nullptr : createJsonNodeByType(name, type, "", "", false);
    // For the self-made kinds null is expected at this point; for the others it means the factory
    // failed, and the widget is not read further.
    if (node || makesOwnNode(type)) {
        node = readJsonNode(widget, node);
    }
    // Called after the whole subtree has been read, and with null when the widget gave no node.
    readJsonNodeCompleted(name, node);
    return node;
}

Node* RKLayerJson1x::readJsonNode(const Json* widget, Node* node) {
    if (!widget) {
        return nullptr;
    }
    const JsonNodeType type = getJsonNodeType(widget);
    // The returned pointer replaces the one passed in, since the scroll and skeleton readers may
    // have made the node.
    node = readJsonNodeOptions(optionsOf(widget), node, type);
    if (!node) {
        return nullptr;
    }
    readChildren(widget, node);
    // Comes after readChildren, so the list already holds its items when it is fitted.
    if (type == JsonNodeType::ListView) {
        fitListToTop(node);
    }
    return node;
}

void RKLayerJson1x::readChildren(const Json* widget, Node* node) {
    const Json* children = widget->getItem("children");
    if (!children || children->type() != Json::Type::Array) {
        return;
    }
    // Correct only once the parent's own options have been applied: before that its size and
    // anchor are not the file's.
    const engine::Vec2 offset = anchorOffsetOf(node);
    for (const Json* childWidget = children->child(); childWidget; childWidget = childWidget->next()) {
        Node* child = createAndReadJsonNode(childWidget);
        // A child that could not be made is left out with its subtree, while its siblings are
        // still read.
        if (!child) {
            continue;
        }
        // The order was set from the child's own options; handing it back keeps it when the child
        // is added.
        node->addChild(child, child->getLocalZOrder());
        // With a 200 by 100 parent anchored at its centre, a child at (10, -20) in the file ends
        // at (110, 30).
        child->setPosition(child->getPosition() + offset);
        // The child's properties were saved before the shift above, so the position is saved
        // again; otherwise the stored one would lack the offset.
        if (RKBase* base = RKBase::convertToRKBase(child)) {
            base->saveCurrentPosition();
        }
        // Only now does the scroll layer have its size, its children and its final position. The
        // flag passed on carries the clipping choice made in readScrollOptions.
        if (auto* scroll = dynamic_cast<RKScrollLayer*>(child)) {
            scroll->initWithSubNodes(scroll->isClipAreaEnabled());
        }
    }
}

Node* RKLayerJson1x::readJsonNodeOptions(const Json* options, Node* node, JsonNodeType type) {
    // The readers of the other kinds use the node without testing it, so null may pass only for
    // kinds whose reader can make one.
    if (!node && !makesOwnNode(type)) {
        return nullptr;
    }
    // With an empty object in place of null each getter falls back to its default, and the readers
    // need no null test.
    options = options ? options : emptyObject();
    const std::string name = options->getString("name", "");
    switch (type) {
    case JsonNodeType::Sprite:
        // Loading an image runs one of the sprite's initialisers, so colour, opacity, flipping and
        // size are applied after it. The button case keeps the same order.
        loadImage(node, getJsonOptionsPath(options, "fileNameData"));
        readSpriteLookOptions(options, node);
        break;
    case JsonNodeType::Button:
        readButtonOptions(options, node);
        readSpriteLookOptions(options, node);
        break;
    case JsonNodeType::Layer:
        readPanelOptions(options, node);
        break;
    case JsonNodeType::ScrollView:
    case JsonNodeType::ListView:
    case JsonNodeType::PageView:
        node = readScrollOptions(options, node, name, type);
        break;
    case JsonNodeType::Label:
        readLabelOptions(options, node);
        break;
    case JsonNodeType::Skeleton:
        node = readSkeletonOptions(options, node, name);
        break;
    case JsonNodeType::BMFontLabel:
        readBMFontOptions(options, node);
        break;
    // When the root widget has an unlisted class, the layout itself arrives here and still
    // receives the common members below.
    default:
        break;
    }
    if (!node) {
        return nullptr;
    }
    readCommonOptions(options, node);
    // The touch size is measured from the anchor point, so it follows the common members.
    auto* skeleton = type == JsonNodeType::Skeleton ? dynamic_cast<RKSkeletonAnimation*>(node) : nullptr;
    if (skeleton && !Json_getBool(options, "ignoreSize", true)) {
        skeleton->setTouchAbleSize(sizeOf(options));
    }
    if (RKBase* base = RKBase::convertToRKBase(node)) {
        base->saveCurrentProperties();
    }
    // The root widget is read into the layout, which keeps its own name and is not entered among
    // its own sub nodes.
    if (node != this) {
        node->setName(name);
        addSubNode(name, node);
    }
    return node;
}

Node* RKLayerJson1x::readScrollOptions(const Json* options, Node* node, const std::string& name, JsonNodeType type) {
    // Only 1 means vertical. A missing direction reads as 2 and is therefore horizontal, as is any
    // other number.
    const bool horizontal = options->getInt("direction", 2) != 1;
    // If the layout itself is the root it arrives as the node and is kept, and the direction then
    // has no effect.
    if (!node) {
        node = createJsonNodeByType(name, type, "", "", horizontal);
    }
    if (!node) {
        return nullptr;
    }
    node->setContentSize(sizeOf(options));
    // The zero rectangle only says "clip": the parent's reader gives the list its real clip rectangle.
    auto* layer = dynamic_cast<RKLayer*>(node);
    if (layer && Json_getBool(options, "editorClipAble", false)) {
        layer->setClipArea(engine::Rect::ZERO, false);
    }
    if (auto* scroll = dynamic_cast<RKScrollLayer*>(node)) {
        // Set for all three kinds, so scroll and list views have page mode switched off
        // explicitly.
        scroll->setPageMode(type == JsonNodeType::PageView);
    }
    return node;
}

Node* RKLayerJson1x::readSkeletonOptions(const Json* options, Node* node, const std::string& name) {
    if (node) {
        // A node already made (the layout itself) cannot become a skeleton.
        return node;
    }
    const SkeletonFiles files = skeletonFilesOf(options);
    // Without both files there is nothing to build from, and the null makes readJsonNode stop
    // before the widget's children.
    if (!files.present) {
        return nullptr;
    }
    node = createJsonNodeByType(name, JsonNodeType::Skeleton, files.jsonFile, files.atlasFile, false);
    auto* skeleton = dynamic_cast<RKSkeletonAnimation*>(node);
    // The factory may have returned null or another kind of node; either goes back as it is, and
    // readJsonNodeOptions tests for null.
    if (!skeleton) {
        return node;
    }
    if (const Json* skin = memberOfType(options, "Skin", Json::Type::String)) {
        skeleton->setSkin(skin->valueString());
    }
    if (const Json* animation = memberOfType(options, "Animation", Json::Type::String)) {
        skeleton->playAnimation(animation->valueString(), Json_getBool(options, "AniLoop", false), 0);
    }
    return node;
}

// ---- animations

void RKLayerJson1x::readAllJsonAnimation(const Json* animation) {
    const Json* list = animation ? animation->getItem("actionlist") : nullptr;
    if (!list || list->type() != Json::Type::Array) {
        return;
    }
    for (const Json* item = list->child(); item; item = item->next()) {
        if (item->type() == Json::Type::Object) {
            readJsonAnimation(item);
        }
    }
}

void RKLayerJson1x::readJsonAnimation(const Json* animation) {
    const Json* name = memberOfType(animation, "name", Json::Type::String);
    const Json* nodeActions = memberOfType(animation, "actionnodelist", Json::Type::Array);
    // Such an entry is not stored, so asking for it later is answered like any unknown name.
    if (!name || !nodeActions || nodeActions->size() == 0) {
        return;
    }
    const bool loop = Json_getBool(animation, "loop", false);
    // The seconds between two neighbouring frame numbers: at the default of 0.1, frame 30 lies 3
    // seconds in.
    const float unitTime = animation->getFloat("unittime", 0.1f);
    auto result = std::make_unique<RKJsonAnimation>(loop);
    for (const Json* nodeAction = nodeActions->child(); nodeAction; nodeAction = nodeAction->next()) {
        const Json* nodeName = memberOfType(nodeAction, "name", Json::Type::String);
        Node* node = nodeName ? getSubNode(nodeName->valueString()) : nullptr;
        // Only this node's frames are lost. An animation whose nodes are all missing is still
        // stored, without actions.
        if (!node) {
            continue;
        }
        // Starts at zero for each node, so every action is stored with its own end time and not
        // with the longest one so far.
        float endTime = 0;
        if (engine::Action* action = readJsonNodeAnimation(node, nodeAction, loop, unitTime, &endTime)) {
            result->addNodeAction(node, action, endTime);
        }
    }
    // A later animation of the same name replaces (and frees) the earlier one.
    _animations[name->valueString()] = std::move(result);
}

engine::Action* RKLayerJson1x::readJsonNodeAnimation(Node* node, const Json* nodeAction, bool loop, float unitTime,
                                                     float* longestEnd) {
    const Json* frames = memberOfType(nodeAction, "actionframelist", Json::Type::Array);
    if (!frames || frames->size() == 0) {
        return nullptr;
    }
    engine::Vector<engine::FiniteTimeAction> steps;
    // The latest frame reached so far: a frame numbered below it takes no time.
    int reached = 0;
    for (const Json* frame = frames->child(); frame; frame = frame->next()) {
        const int frameId = frame->getInt("frameid", 0);
        // At 0.1 per frame, the frames 0, 10, 5, 20 last 0, 1, 0 and 1 seconds: 5 lies below the
        // 10 already reached, and 20 is counted from 10. A first frame numbered 5 takes half a
        // second to move from wherever the node stands.
        const float duration = std::max(0.0f, static_cast<float>(frameId - reached) * unitTime);
        reached = std::max(reached, frameId);
        if (engine::FiniteTimeAction* step = readJsonNodeAnimationFrame(node, frame, duration)) {
            steps.pushBack(step);
        }
    }
    if (steps.size() == 0) {
        return nullptr;
    }
    engine::ActionInterval* sequence = engine::Sequence::create(steps);
    engine::Action* action = loop ? static_cast<engine::Action*>(engine::RepeatForever::create(sequence)) : sequence;
    if (!action) {
        return nullptr;
    }
    // The tag goes on the outermost action, the one handed to the animation, and not on the
    // sequence inside a loop.
    action->setTag(nodeAction->getInt("ActionTag", 0));
    *longestEnd = std::max(*longestEnd, std::max(0.0f, static_cast<float>(reached) * unitTime));
    return action;
}

engine::FiniteTimeAction* RKLayerJson1x::readJsonNodeAnimationFrame(Node* node, const Json* frame, float duration) {
    // Shifted just as readChildren shifts the widget, so a key frame with the widget's own x and y
    // leaves the node where the layout put it.
    const engine::Vec2 target =
        engine::Vec2(frame->getFloat("positionx", 0), frame->getFloat("positiony", 0)) + anchorOffsetOf(node->getParent());
    // Each member is eased on its own: a group driven by an easing only moves forward, which would
    // flatten the curves that swing back (elastic, back, bounce).
    const int tweenType = frame->getInt("tweenType", 0);
    // The four parts run side by side and head for absolute values, so playing again does not add
    // up. Missing members mean the parent's anchor point, no rotation, full scale and full
    // opacity.
    return engine::Spawn::create(
        easeByTweenType(tweenType, engine::MoveTo::create(duration, target)),
        easeByTweenType(tweenType, engine::RotateTo::create(duration, frame->getFloat("rotation", 0))),
        easeByTweenType(tweenType,
                        engine::ScaleTo::create(duration, frame->getFloat("scalex", 1), frame->getFloat("scaley", 1))),
        easeByTweenType(tweenType, engine::FadeTo::create(duration, clampToByte(frame->getInt("opacity", 255)))));
}

engine::ActionInterval* RKLayerJson1x::easeByTweenType(int tweenType, engine::ActionInterval* action) {
    using namespace engine;
    // From 1 to 21 the numbers run in threes of in, out and in-out for one curve: 13, 14 and 15
    // are the quintic ones. The pattern breaks at 22.
    switch (tweenType) {
    case 1: return EaseSineIn::create(action);
    case 2: return EaseSineOut::create(action);
    case 3: return EaseSineInOut::create(action);
    case 4: return EaseQuadraticActionIn::create(action);
    case 5: return EaseQuadraticActionOut::create(action);
    case 6: return EaseQuadraticActionInOut::create(action);
    case 7: return EaseCubicActionIn::create(action);
    case 8: return EaseCubicActionOut::create(action);
    case 9: return EaseCubicActionInOut::create(action);
    case 10: return EaseQuarticActionIn::create(action);
    case 11: return EaseQuarticActionOut::create(action);
    case 12: return EaseQuarticActionInOut::create(action);
    case 13: return EaseQuinticActionIn::create(action);
    case 14: return EaseQuinticActionOut::create(action);
    case 15: return EaseQuinticActionInOut::create(action);
    case 16: return EaseExponentialIn::create(action);
    case 17: return EaseExponentialOut::create(action);
    case 18: return EaseExponentialInOut::create(action);
    case 19: return EaseCircleActionIn::create(action);
    case 20: return EaseCircleActionOut::create(action);
    case 21: return EaseCircleActionInOut::create(action);
    case 22: return EaseElasticIn::create(action);
    // The editor's number 23 is back out; this format has no back in.
    case 23: return EaseBackOut::create(action);
    case 24: return EaseBackInOut::create(action);
    case 25: return EaseBounceIn::create(action);
    case 26: return EaseBounceOut::create(action);
    case 27: return EaseBounceInOut::create(action);
    // Taken by 0, the value of a frame without a tween type, and by unknown numbers: the step then
    // runs at an even pace and is not lost.
    default: return action;
    }
}

RKJsonAnimation* RKLayerJson1x::findAnimation(const char* name) const {
    // The lookup builds a std::string from the name, which is not allowed for a null pointer.
    if (!name) {
        return nullptr;
    }
    auto found = _animations.find(name);
    return found == _animations.end() ? nullptr : found->second.get();
}

// The map keeps ownership: the pointer ends when the layout is read again or destroyed.
const RKJsonAnimation* RKLayerJson1x::getAnimation(const std::string& name) const {
    return findAnimation(name.c_str());
}

RKActionTimeline* RKLayerJson1x::playAllAnimation(bool stopOthers, bool /*loop*/, Node* /*target*/,
                                                 TimelineHook /*hook*/) {
    // The map is sorted, so animations start in the order of their names and not in the order of
    // the file.
    for (const auto& [name, animation] : _animations) {
        playAnimation(name.c_str(), stopOthers, true, nullptr, nullptr);
    }
    return nullptr;
}

RKActionTimeline* RKLayerJson1x::playAnimation(const char* name, bool stopOthers, bool /*loop*/, Node* /*target*/,
                                              TimelineHook /*hook*/) {
    if (RKJsonAnimation* animation = findAnimation(name)) {
        animation->playAnimation(stopOthers);
    }
    // Null whether or not the name was found, so the result does not tell if anything was started.
    return nullptr;
}

void RKLayerJson1x::stopAllAnimation() {
    // Stopping goes by name through the virtual method, so an override is honoured here too. The
    // layout must not be read again during the loop, since that clears the map being walked.
    for (const auto& [name, animation] : _animations) {
        stopAnimation(name.c_str());
    }
}

float RKLayerJson1x::getAnimationDuration(const char* name) {
    const RKJsonAnimation* animation = findAnimation(name);
    return animation ? animation->getDuration() : 0;
}

void RKLayerJson1x::stopAnimation(const char* name) {
    if (RKJsonAnimation* animation = findAnimation(name)) {
        animation->stopAnimation();
    }
}

bool RKLayerJson1x::isAnimationLoop(const char* name) {
    const RKJsonAnimation* animation = findAnimation(name);
    // False means either a single run or no such animation; getAnimation tells the two apart.
    return animation && animation->isLoop();
}

bool RKLayerJson1x::isAnimationPlaying(const char* name) {
    const RKJsonAnimation* animation = findAnimation(name);
    return animation && animation->isAnimationPlaying();
}
