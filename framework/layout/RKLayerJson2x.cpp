/*
 * Turns a layout document into a tree of engine nodes, lists the files such a document refers to
 * without making nodes, and plays the document's timeline. Building starts at the file, reads the
 * root into the layout itself, then recurses: an object's kind selects its option reader, the
 * general options follow, and its children come last. A process-wide stack of open files stops a
 * layout from nesting inside itself. The timeline read at the end of building is kept as a pattern
 * that the play methods clone, so they return null until a document with a timeline has been read.
 */
#include "framework/layout/RKLayerJson2x.h"

#include "engine/nodes/Label.h"
#include "engine/nodes/LayerColor.h"
#include "engine/nodes/LayerGradient.h"
#include "engine/nodes/ParticleSystemQuad.h"
#include "engine/nodes/Scale9Sprite.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/TMXTiledMap.h"
#include "engine/storage/FileUtils.h"
#include "framework/layout/PreloadJsonResourceInfo.h"
#include "framework/layout/RKLayerJsonPreload.h"
#include "framework/layout/RKSkeletonAnimation.h"
#include "framework/nodes/RKButton.h"
#include "framework/nodes/RKScrollLayer.h"
#include "framework/nodes/RKSpriteImageView.h"
#include "framework/platform/RKUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

using engine::Json;
using engine::Node;

namespace {

// Children get z-orders 10, 20, 30 and so on, which leaves nine free values between neighbours for
// nodes added later.
constexpr int ChildZOrderStep = 10;

// The image view has no empty creation function of its own; a layout's image views are plain ones.
class LayoutImageView final : public RKSpriteImageView {
public:
    static LayoutImageView* create() {
        // Until autorelease is called nothing else owns the view, so a failed init has to delete
        // it here.
        auto* view = new LayoutImageView();
        if (!view->init()) {
            delete view;
            return nullptr;
        }
        view->autorelease();
        return view;
    }
};

// The layout files being read, outermost first (main thread only): a layout nested inside itself stops
// at the repeat.
std::vector<std::string>& layoutsBeingRead() {
    // One list is shared by all layouts, because a nested layout is a separate object and must
    // still see the files its parents have open.
    static std::vector<std::string> paths;
    return paths;
}

// Resolving to the full path makes two spellings of one file compare equal. A path that cannot be
// resolved stands for itself.
std::string layoutIdentity(const std::string& path) {
    std::string full = engine::FileUtils::getInstance()->fullPathForFilename(path);
    return full.empty() ? path : full;
}

bool isBeingRead(const std::string& path) {
    const std::vector<std::string>& reading = layoutsBeingRead();
    return std::find(reading.begin(), reading.end(), layoutIdentity(path)) != reading.end();
}

// Keeps the list balanced on whichever path the reader leaves by. Scopes close in the reverse
// order of opening, so popping the last entry removes the scope's own. A copy would pop a second
// time, hence the deleted copy operations.
class ReadingScope {
public:
    explicit ReadingScope(const std::string& path) { layoutsBeingRead().push_back(layoutIdentity(path)); }
    ~ReadingScope() { layoutsBeingRead().pop_back(); }
    ReadingScope(const ReadingScope&) = delete;
    ReadingScope& operator=(const ReadingScope&) = delete;
};

// The useful part sits two levels down, as in {"Content": {"Content": {...}}}. The result is null
// when the document or either level is missing.
const Json* layoutContent(const Json* document) {
    const Json* outer = document ? document->getItem("Content") : nullptr;
    return outer ? outer->getItem("Content") : nullptr;
}

// Calls the function for each element of the member when it is an array.
template <typename Function>
void forEachElement(const Json* object, const char* member, Function function) {
    // A missing object, a missing member and a member that is not an array all count as an empty
    // list.
    const Json* array = object ? object->getItem(member) : nullptr;
    if (!array || array->type() != Json::Type::Array) {
        return;
    }
    for (const Json* element = array->child(); element; element = element->next()) {
        function(element);
    }
}

// Clamping comes before the cast because a bare cast wraps: 300 would become 44, whereas here it
// becomes 255, and -5 becomes 0.
std::uint8_t byteOf(int value) {
    return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}

// The object itself must not be null. A missing member is fine and gives an empty path.
std::string filePathOf(const Json* object, const char* member) {
    return RKLayerJson2x::parseJsonFilePath(object->getItem(member));
}

bool fileExists(const std::string& path) {
    return !path.empty() && engine::FileUtils::getInstance()->isFileExist(path);
}

// A font that cannot be found falls back to the default one.
std::string usableFont(const std::string& path) {
    return fileExists(path) ? path : engine::Label::kSystemFontFile;
}

bool isScrollKind(JsonNodeType type) {
    return type == JsonNodeType::ScrollView || type == JsonNodeType::ListView || type == JsonNodeType::PageView;
}

// Kinds whose option readers make the node themselves.
bool makesOwnNode(JsonNodeType type) {
    // These kinds need a file name or a scroll direction at creation, which only their option
    // readers know. createAndReadJsonNode therefore passes them a null node instead of making one
    // first.
    return type == JsonNodeType::Skeleton || isScrollKind(type) || type == JsonNodeType::Particle ||
           type == JsonNodeType::TMXTiledMap;
}

// Tests the same two flags as readStandIn but makes no node, so the preload scan can use it.
bool droppedOrStandIn(const Json* object) {
    return RKLayerJson::Json_getBool(object, "EditorOnly", false) ||
           RKLayerJson::Json_getBool(object, "LayoutOnly", false);
}

// Editor-only nodes are dropped; layout-only ones become a plain node. Null when neither applies.
bool readStandIn(const Json* object, Node** node) {
    // EditorOnly is tested first and wins when both flags are set. A true result means the caller
    // must return the node as it now is, null included; on false the node is untouched.
    if (RKLayerJson::Json_getBool(object, "EditorOnly", false)) {
        *node = nullptr;
        return true;
    }
    if (RKLayerJson::Json_getBool(object, "LayoutOnly", false)) {
        *node = Node::create();
        return true;
    }
    return false;
}

engine::Rect capInsetsOf(const Json* object) {
    return {object->getFloat("Scale9OriginX", 0), object->getFloat("Scale9OriginY", 0),
            object->getFloat("Scale9Width", 0), object->getFloat("Scale9Height", 0)};
}

// An empty or missing file is ignored, so the scan can pass on references without checking them.
void addImageIfExists(const std::string& path, PreloadJsonResourceInfo* result, bool skipImages) {
    if (!skipImages && fileExists(path)) {
        result->images.insert(path);
    }
}

} // namespace

// ---- creation

RKLayerJson2x* RKLayerJson2x::create(const std::string& path) {
    // Gives null when init fails, when the file cannot be read, or when the file is already being
    // read further out. The layout is not yet in the autorelease pool at that point, so it is
    // deleted directly.
    auto* layout = new RKLayerJson2x();
    if (!layout->initFromJsonFile(path)) {
        delete layout;
        return nullptr;
    }
    layout->autorelease();
    return layout;
}

RKLayerJson2x::~RKLayerJson2x() = default;

bool RKLayerJson2x::initFromJsonFile(const std::string& path) {
    // Tested before the file is opened. If A nests B and B nests A again, the list holds A and B
    // when the inner A is asked for, and that one fails here with its layout left as it was.
    if (isBeingRead(path)) {
        return false;
    }
    std::unique_ptr<Json> document = readJsonFromFile(path);
    return document && initFromJson(document.get(), path);
}

bool RKLayerJson2x::initFromJson(const Json* document, const std::string& path) {
    if (!init()) {
        return false;
    }
    RKLayerJson::initFromJson(document, path);
    // Forget the timeline of an earlier read, or a document without one would leave the old one
    // playable.
    _timeline.reset();
    // Must be open before the root is read, since nested layouts are read from inside readJsonNode
    // and check the list there.
    ReadingScope reading(path);
    const Json* content = layoutContent(document);
    if (const Json* root = content ? content->getItem("ObjectData") : nullptr) {
        // Passing the layout itself as the node is how readJsonNodeOptions recognises the root.
        readJsonNode(root, this);
    }
    // Read after the node tree, because gotoFrame is given the finished layout. The stored
    // timeline is a pattern: play runs clones of it.
    if (RKActionTimeline* timeline = RKActionTimeline::createActionTimeline(content)) {
        timeline->setTag(LayoutTimelineActionTag);
        _timeline = timeline;
        timeline->gotoFrame(this);
    }
    return true;
}

// ---- the node tree

JsonNodeType RKLayerJson2x::getJsonNodeType(const Json* object) {
    // Matching is exact and case-sensitive, and several names may share one kind. A null object or
    // an unlisted name ends as None.
    static const std::pair<const char*, JsonNodeType> kinds[] = {
        {"PanelObjectData", JsonNodeType::Layer},
        {"LayerObjectData", JsonNodeType::Layer},
        {"SingleNodeObjectData", JsonNodeType::Layer},
        {"SpriteObjectData", JsonNodeType::Sprite},
        {"KVSpriteObjectData", JsonNodeType::Sprite},
        {"ButtonObjectData", JsonNodeType::Button},
        {"TextObjectData", JsonNodeType::Label},
        {"KVOsseObjectData", JsonNodeType::Skeleton},
        {"TextBMFontObjectData", JsonNodeType::BMFontLabel},
        {"ScrollViewObjectData", JsonNodeType::ScrollView},
        {"ListViewObjectData", JsonNodeType::ListView},
        {"PageViewObjectData", JsonNodeType::PageView},
        {"ImageViewObjectData", JsonNodeType::ImageView},
        {"ParticleObjectData", JsonNodeType::Particle},
        {"ProjectNodeObjectData", JsonNodeType::LayerJson},
        {"GameMapObjectData", JsonNodeType::TMXTiledMap},
    };
    const char* ctype = object ? object->getString("ctype", "") : "";
    for (const auto& [name, type] : kinds) {
        if (std::strcmp(name, ctype) == 0) {
            return type;
        }
    }
    return JsonNodeType::None;
}

// An object of kind None is skipped along with everything below it. The kind is handed back so
// that readChildren can finish scroll layers without looking it up again.
Node* RKLayerJson2x::createAndReadJsonNode(const Json* object, JsonNodeType* type) {
    *type = getJsonNodeType(object);
    if (*type == JsonNodeType::None) {
        return nullptr;
    }
    const std::string name = object->getString("Name", "");
    Node* node = nullptr;
    if (!makesOwnNode(*type)) {
        node = createJsonNodeByType(name, *type, "", "", false);
        if (!node) {
            return nullptr;
        }
    }
    node = readJsonNode(object, node);
    if (node) {
        readJsonNodeCompleted(name, node);
    }
    return node;
}

// Works from the node down: options first, then children, so a parent has its size and place
// before anything is added to it. A null from the options drops the children as well.
Node* RKLayerJson2x::readJsonNode(const Json* object, Node* node) {
    JsonNodeType type = JsonNodeType::None;
    node = readJsonNodeOptions(object, node, &type);
    if (!node) {
        return nullptr;
    }
    readChildren(object, node);
    // Fitting the list waits until its children have been added.
    if (type == JsonNodeType::ListView) {
        fitListToTop(node);
    }
    return node;
}

void RKLayerJson2x::readChildren(const Json* object, Node* node) {
    // Counts the children actually made, not the elements seen. If the second of three is dropped,
    // the other two get z-orders 10 and 20, with no gap.
    int made = 0;
    forEachElement(object, "Children", [&](const Json* childObject) {
        JsonNodeType type = JsonNodeType::None;
        Node* child = createAndReadJsonNode(childObject, &type);
        if (!child) {
            return;
        }
        node->addChild(child, ChildZOrderStep * ++made);
        // The properties are saved once the child's options are read and it has its parent, so the
        // saved state is the one the file describes.
        if (RKBase* base = RKBase::convertToRKBase(child)) {
            base->saveCurrentProperties();
        }
        // A scroll layer takes over its sub nodes only now, when readJsonNode has already filled
        // it with its children.
        auto* scroll = isScrollKind(type) ? dynamic_cast<RKScrollLayer*>(child) : nullptr;
        if (scroll) {
            scroll->initWithSubNodes(scroll->isClipAreaEnabled());
        }
    });
}

Node* RKLayerJson2x::readJsonNodeOptions(const Json* object, Node* node, JsonNodeType* type) {
    *type = getJsonNodeType(object);
    const std::string name = object->getString("Name", "");
    if (node == this) {
        // The root is read into the layout itself, whatever kind the file gives it.
        if (*type == JsonNodeType::None) {
            // A root of unknown kind takes no options, yet it is returned non-null so that its
            // children are still read.
            return node;
        }
        readJsonNodeOptionsLayer(object, this);
        setName(name);
        // The root is treated as a Layer here even if the file calls it something else, which
        // matters for the anchor rule in the general options.
        readJsonNodeOptionsGeneral(object, this, JsonNodeType::Layer);
        return node;
    }
    node = dispatchOptions(object, node, name, *type);
    if (!node) {
        return nullptr;
    }
    node->setName(name);
    // Runs after the kind's own reader because the touch rectangle is taken from the content size,
    // which that reader may set. The name and the sub node entry likewise go to the node
    // dispatchOptions returned, not to one it replaced.
    readJsonNodeOptionsGeneral(object, node, *type);
    addSubNode(name, node);
    return node;
}

// Readers that get a node fill in one already created; those that get a name create their own.
// With no default label, a compiler that checks enum switches can report a kind left out.
Node* RKLayerJson2x::dispatchOptions(const Json* object, Node* node, const std::string& name, JsonNodeType type) {
    switch (type) {
    case JsonNodeType::Layer:
        return readJsonNodeOptionsLayer(object, node);
    case JsonNodeType::Sprite:
        return readJsonNodeOptionsSprite(object, node);
    case JsonNodeType::Button:
        return readJsonNodeOptionsButton(object, node);
    case JsonNodeType::Label:
        return readJsonNodeOptionsLabel(object, node);
    case JsonNodeType::Skeleton:
        return readJsonNodeOptionsOsse(object, name);
    case JsonNodeType::BMFontLabel:
        return readJsonNodeOptionsBMFont(object, node);
    case JsonNodeType::ScrollView:
    case JsonNodeType::ListView:
    case JsonNodeType::PageView:
        return readJsonNodeOptionsScrollLayer(object, name, type);
    case JsonNodeType::ImageView:
        return readJsonNodeOptionsImageView(object, node);
    case JsonNodeType::Particle:
        return readJsonNodeOptionsParticle(object, name);
    case JsonNodeType::LayerJson:
        return readJsonNodeOptionsLayerJson(object, node);
    case JsonNodeType::TMXTiledMap:
        return readJsonNodeOptionsTMXTiledMap(object, name);
    case JsonNodeType::None:
        break;
    }
    return node;
}

// Handles the kinds this format adds or treats differently and leaves the others to the base
// class. Callers must expect null, for instance when a particle or map file does not exist.
Node* RKLayerJson2x::createJsonNodeByType(const std::string& name, JsonNodeType type, const std::string& firstFile,
                                          const std::string& secondFile, bool horizontal) {
    Node* node = nullptr;
    switch (type) {
    case JsonNodeType::ImageView:
        node = LayoutImageView::create();
        break;
    case JsonNodeType::Particle:
        node = fileExists(firstFile) ? engine::ParticleSystemQuad::create(firstFile) : nullptr;
        break;
    case JsonNodeType::LayerJson: {
        // The nested layout is only initialised here. Its document is read later, in
        // readJsonNodeOptionsLayerJson, where the file name is known.
        auto* nested = new RKLayerJson2x();
        if (nested->init()) {
            nested->autorelease();
            node = nested;
        } else {
            delete nested;
        }
        break;
    }
    case JsonNodeType::TMXTiledMap:
        node = fileExists(firstFile) ? engine::TMXTiledMap::create(firstFile) : nullptr;
        break;
    default:
        node = RKLayerJson::createJsonNodeByType(name, type, firstFile, secondFile, horizontal);
        break;
    }
    if (node) {
        // Cascading lets a parent's colour and opacity reach its children, so fading a panel fades
        // what it holds.
        node->setCascadeColorEnabled(true);
        node->setCascadeOpacityEnabled(true);
    }
    return node;
}

// ---- options

void RKLayerJson2x::readJsonNodeOptionsGeneral(const Json* object, Node* node, JsonNodeType type) {
    node->setTag(object->getInt("Tag", Node::INVALID_TAG));
    const engine::Vec2 anchor = parseJsonAnchorPoint(object->getItem("AnchorPoint"));
    node->setAnchorPoint(anchor);
    // With a zero anchor the node lands in the same place either way, so only a non-zero anchor
    // has to be made to count for a layer's position.
    if (type == JsonNodeType::Layer && anchor != engine::Vec2::ZERO) {
        node->setIgnoreAnchorPointForPosition(false);
    }
    node->setPosition(parseJsonPosition(object->getItem("Position")));
    const engine::Vec2 scale = parseJsonScale(object->getItem("Scale"));
    node->setScaleX(scale.x);
    node->setScaleY(scale.y);
    node->setRotation(readTruncatedFloat(object, "Rotation", 0));
    // A file that gives only "Rotation" keeps it; the skews replace it when given.
    if (object->getItem("RotationSkewX") || object->getItem("RotationSkewY")) {
        // If only one skew is given the other becomes 0, not the "Rotation" value: "RotationSkewX"
        // of 30 alone gives 30 and 0.
        const float skewX = readTruncatedFloat(object, "RotationSkewX", 0);
        const float skewY = readTruncatedFloat(object, "RotationSkewY", 0);
        node->setRotationSkewX(skewX);
        // Skews closer than a quarter of a degree are made equal, which gives a pure rotation: 30
        // and 30.2 become 30 and 30, while 30 and 31 stay as they are.
        node->setRotationSkewY(std::abs(skewX - skewY) < 0.25f ? skewX : skewY);
    }
    // A label has already taken CColor as its text colour. Setting it on the node too would apply
    // the same colour twice.
    if (type != JsonNodeType::Label) {
        node->setColor(parseJsonColor(object->getItem("CColor")));
    }
    node->setVisible(Json_getBool(object, "VisibleForFrame", true));
    node->setOpacity(byteOf(object->getInt("Alpha", 255)));
    const int actionTag = object->getInt("ActionTag", 0);
    RKBase* base = RKBase::convertToRKBase(node);
    if (!base) {
        // A plain node has no field for the tag, so the number itself is stored in the user data
        // pointer. It is not an address and must never be dereferenced or freed.
        node->setUserData(reinterpret_cast<void*>(static_cast<std::intptr_t>(actionTag)));
        return;
    }
    base->setAnimationActionTag(actionTag);
    base->setUserString(object->getString("UserData", ""));
    const Json* callback = object->getItem("CallBackName");
    // Only the type is tested, so an empty callback name still makes the node clickable.
    if (callback && callback->type() == Json::Type::String) {
        base->setTouchSwallowsTouches(true);
        base->setClickAble(true);
        base->noClickMoveEffect();
        const engine::Size& size = node->getContentSize();
        // The rectangle is in the node's own space and is a snapshot: it covers the content size
        // as it is now, so a later resize needs a new rectangle.
        base->setCustomizeTouchRect(engine::Rect(0, 0, size.width, size.height), true);
    }
}

// Also serves the root and the scroll layers, not just plain panels. A node that is not an RKLayer
// is returned unchanged.
Node* RKLayerJson2x::readJsonNodeOptionsLayer(const Json* object, Node* node) {
    auto* layer = dynamic_cast<RKLayer*>(node);
    if (!layer) {
        return node;
    }
    // The size comes first because the clip rectangle and the backgrounds are measured from it.
    // Without a "Size" the layer keeps the size it has.
    if (std::optional<engine::Size> size = parseJsonSize(object->getItem("Size"))) {
        layer->setContentSize(*size);
    }
    if (Json_getBool(object, "ClipAble", false)) {
        const engine::Size& size = layer->getContentSize();
        layer->setClipArea(engine::Rect(0, 0, size.width, size.height), false);
    }
    addLayerBackgrounds(object, layer);
    return node;
}

// Colour and image are independent and a layer may have both. They share z-order 0, so the order
// of adding decides and the image is drawn over the colour. Both go into the protected node, apart
// from the children the file lists.
void RKLayerJson2x::addLayerBackgrounds(const Json* object, RKLayer* layer) {
    const engine::Size size = layer->getContentSize();
    const engine::Vec2 centre(size.width / 2, size.height / 2);
    const std::uint8_t alpha = byteOf(object->getInt("BackColorAlpha", 255));
    engine::LayerColor* colour = nullptr;
    // 1 selects a single colour and 2 a gradient; any other value, or none, means no colour layer.
    switch (object->getInt("ComboBoxIndex", 0)) {
    case 1:
        colour = engine::LayerColor::create(engine::Color4B(parseJsonColor(object->getItem("SingleColor")), alpha),
                                            size.width, size.height);
        break;
    case 2:
        // The gradient's direction is read with parseJsonScale, so its parts are named "ScaleX"
        // and "ScaleY" and default to 1 each. This way of creating it takes no size, which is why
        // the size is set afterwards.
        colour = engine::LayerGradient::create(engine::Color4B(parseJsonColor(object->getItem("FirstColor")), alpha),
                                               engine::Color4B(parseJsonColor(object->getItem("EndColor")), alpha),
                                               parseJsonScale(object->getItem("ColorVector")));
        if (colour) {
            colour->setContentSize(size);
        }
        break;
    default:
        break;
    }
    if (colour) {
        // A colour layer must stop ignoring its anchor, or its corner instead of its middle would
        // be placed at the centre.
        colour->setIgnoreAnchorPointForPosition(false);
        colour->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        colour->setPosition(centre);
        layer->getProtectedNode()->addChild(colour, 0, LayoutBackgroundTag);
    }
    const std::string image = filePathOf(object, "FileData");
    if (image.empty()) {
        return;
    }
    Node* picture = nullptr;
    // A nine-slice image is stretched to the layer's size. A plain sprite keeps its own size and
    // is only centred.
    if (Json_getBool(object, "Scale9Enable", false)) {
        if (engine::Scale9Sprite* scale9 = engine::Scale9Sprite::create(image)) {
            scale9->setScale9Enabled(true);
            scale9->setContentSize(size);
            scale9->setCapInsets(capInsetsOf(object));
            picture = scale9;
        }
    } else {
        picture = engine::Sprite::create(image);
    }
    if (picture) {
        picture->setPosition(centre);
        layer->getProtectedNode()->addChild(picture, 0, LayoutBackgroundTag);
    }
}

Node* RKLayerJson2x::readJsonNodeOptionsScrollLayer(const Json* object, const std::string& name, JsonNodeType type) {
    const char* directionMember = type == JsonNodeType::ScrollView ? "ScrollDirectionType" : "DirectionType";
    // Only the exact word "Vertical" gives a vertical layer; a missing or different value means
    // horizontal. The direction has to be known before the node is created.
    const bool horizontal = std::strcmp(object->getString(directionMember, ""), "Vertical") != 0;
    Node* node = createJsonNodeByType(name, type, "", "", horizontal);
    auto* scroll = dynamic_cast<RKScrollLayer*>(node);
    if (!scroll) {
        return node;
    }
    readJsonNodeOptionsLayer(object, scroll);
    // Asked after the layer options, since those are what put backgrounds into the protected node.
    if (scroll->hasProtectedNode()) {
        scroll->lockLayerJsonBackground();
    }
    scroll->setPageMode(type == JsonNodeType::PageView);
    return node;
}

Node* RKLayerJson2x::readJsonNodeOptionsSprite(const Json* object, Node* node) {
    if (readStandIn(object, &node)) {
        return node;
    }
    auto* sprite = dynamic_cast<RKSprite*>(node);
    if (!sprite) {
        return node;
    }
    const std::string image = filePathOf(object, "FileData");
    // Without an image the sprite stays as created, but flips and blending still apply. They come
    // after loading so that nothing set while loading can override them.
    if (!image.empty()) {
        sprite->initWithFile(image, true);
    }
    sprite->setFlippedX(Json_getBool(object, "FlipX", false));
    sprite->setFlippedY(Json_getBool(object, "FlipY", false));
    sprite->setBlendFunc(parseJsonBlendFunc(object->getItem("BlendFunc")));
    return node;
}

Node* RKLayerJson2x::readJsonNodeOptionsImageView(const Json* object, Node* node) {
    node = readJsonNodeOptionsSprite(object, node);
    auto* view = dynamic_cast<RKSpriteImageView*>(node);
    if (!view) {
        return node;
    }
    // Applied after the image, so a size given in the file has the last word over the picture's
    // own.
    if (std::optional<engine::Size> size = parseJsonSize(object->getItem("Size"))) {
        view->setContentSize(*size);
    }
    if (Json_getBool(object, "Scale9Enable", false)) {
        view->setCapInsets(capInsetsOf(object));
        view->setScale9Enabled(true);
    }
    return node;
}

// Builds on the image view reader, so the flips, size and nine-slice settings are handled before
// the button's own images.
Node* RKLayerJson2x::readJsonNodeOptionsButton(const Json* object, Node* node) {
    node = readJsonNodeOptionsImageView(object, node);
    auto* button = dynamic_cast<RKButton*>(node);
    if (!button) {
        return node;
    }
    const std::string normal = filePathOf(object, "NormalFileData");
    if (!normal.empty()) {
        button->initWithFile(normal, true);
        button->setNormalFileName(normal);
    }
    const std::string disabled = filePathOf(object, "DisabledFileData");
    if (!disabled.empty()) {
        button->setDisabledFileName(disabled.c_str());
    }
    const std::string pressed = filePathOf(object, "PressedFileData");
    if (!pressed.empty()) {
        button->setSelectedFileName(pressed.c_str());
        // A pressed image that differs from the normal one already shows the click, so the move
        // effect is switched off. With the same image for both, or no normal image, this step
        // leaves the effect alone.
        if (!normal.empty() && pressed != normal) {
            button->noClickMoveEffect();
        }
    }
    readButtonTitle(object, button);
    // The enabled state is set last, when the disabled image and the title are already in place.
    button->setEnabled(Json_getBool(object, "DisplayState", true), true);
    return node;
}

void RKLayerJson2x::readButtonTitle(const Json* object, RKButton* button) {
    const char* text = object->getString("ButtonText", "");
    const std::string font = filePathOf(object, "FontResource");
    const engine::Color3B colour = parseJsonColor(object->getItem("TextColor"));
    const auto fontSize = static_cast<float>(object->getInt("FontSize", 14));
    // A font that is named but missing still takes this branch, with the default font file in its
    // place. Only a title with no font reference keeps the font the button already has.
    if (!font.empty()) {
        button->setTitle(text, usableFont(font), fontSize, colour);
        return;
    }
    button->setTitle(text);
    button->setTitleFontSize(fontSize);
    button->setTitleColor(colour);
}

Node* RKLayerJson2x::readJsonNodeOptionsLabel(const Json* object, Node* node) {
    auto* label = dynamic_cast<engine::Label*>(node);
    if (!label) {
        return node;
    }
    // Without "IsCustomSize" the "Size" in the file is ignored and no fixed dimensions are set, so
    // the text decides how large the label is.
    if (Json_getBool(object, "IsCustomSize", false)) {
        if (std::optional<engine::Size> size = parseJsonSize(object->getItem("Size"))) {
            label->setDimensions(size->width, size->height);
        }
    }
    label->setHorizontalAlignment(parseJsonTextHAlignment(object));
    label->setVerticalAlignment(parseJsonTextVAlignment(object));
    readLabelFont(object, label);
    if (Json_getBool(object, "ShadowEnabled", false)) {
        const engine::Size offset(static_cast<float>(object->getInt("ShadowOffsetX", 2)),
                                  static_cast<float>(object->getInt("ShadowOffsetY", -2)));
        label->enableShadow(engine::Color4B(parseJsonColor(object->getItem("ShadowColor")), 255), offset, 0);
    }
    // CColor serves as the text colour at full opacity; the label's transparency comes from
    // "Alpha" in the general options.
    label->setTextColor(engine::Color4B(parseJsonColor(object->getItem("CColor")), 255));
    const Json* text = object->getItem("LabelText");
    // A missing or non-string text leaves the label's string alone, while an empty string does
    // replace it.
    if (text && text->type() == Json::Type::String) {
        label->setString(text->valueString());
    }
    return node;
}

void RKLayerJson2x::readLabelFont(const Json* object, engine::Label* label) {
    const auto fontSize = static_cast<float>(object->getInt("FontSize", 14));
    const std::string font = filePathOf(object, "FontResource");
    // With no font file the label keeps the system font and only its size changes. The early
    // return also means that an outline is read only for labels with a font file.
    if (font.empty()) {
        label->setSystemFontSize(fontSize);
        return;
    }
    // Starts from the label's current configuration so that fields not set here keep their values.
    engine::TTFConfig config = label->getTTFConfig();
    config.fontFilePath = usableFont(font);
    config.fontSize = fontSize;
    label->setTTFConfig(config);
    if (Json_getBool(object, "OutlineEnabled", false)) {
        label->enableOutline(engine::Color4B(parseJsonColor(object->getItem("OutlineColor")), 255),
                             object->getInt("OutlineSize", 1));
    }
}

Node* RKLayerJson2x::readJsonNodeOptionsBMFont(const Json* object, Node* node) {
    auto* label = dynamic_cast<engine::Label*>(node);
    if (!label) {
        return node;
    }
    const std::string font = filePathOf(object, "LabelBMFontFile_CNB");
    // If the font file is missing the label keeps the font it was created with, and the text is
    // still set.
    if (fileExists(font)) {
        label->setBMFontFilePath(font, engine::Vec2::ZERO);
    }
    const Json* text = object->getItem("LabelText");
    if (text && text->type() == Json::Type::String) {
        label->setString(text->valueString());
    }
    return node;
}

// Makes its own node, so a null result drops the object and its children. That happens for an
// editor-only object, an empty "JsonFile" or a failed creation.
Node* RKLayerJson2x::readJsonNodeOptionsOsse(const Json* object, const std::string& name) {
    Node* standIn = nullptr;
    if (readStandIn(object, &standIn)) {
        return standIn;
    }
    const std::string skeletonFile = filePathOf(object, "JsonFile");
    if (skeletonFile.empty()) {
        return nullptr;
    }
    // The file names only the skeleton; the atlas is expected beside it under the same name, so
    // "hero.json" goes with "hero.atlas". The preload scan derives the same pair, and the two must
    // stay in step.
    const std::string atlasFile = RKUtils::replace(skeletonFile.c_str(), ".json", ".atlas");
    auto* skeleton =
        dynamic_cast<RKSkeletonAnimation*>(createJsonNodeByType(name, JsonNodeType::Skeleton, skeletonFile, atlasFile, false));
    if (!skeleton) {
        return nullptr;
    }
    const std::string skin = object->getString("Skin", "");
    if (!skin.empty()) {
        skeleton->setSkin(skin);
    }
    const std::string animation = object->getString("Animation", "");
    // AutoPlay and Loop both default to true, so naming an animation is enough to have it start
    // and repeat. The skin is already set by then.
    if (Json_getBool(object, "AutoPlay", true) && !animation.empty()) {
        skeleton->playAnimation(animation, Json_getBool(object, "Loop", true), 0);
    }
    return skeleton;
}

Node* RKLayerJson2x::readJsonNodeOptionsParticle(const Json* object, const std::string& name) {
    // An empty or missing file gives null from createJsonNodeByType, and the object is then left
    // out together with its children.
    Node* node = createJsonNodeByType(name, JsonNodeType::Particle, filePathOf(object, "FileData"), "", false);
    if (auto* particle = dynamic_cast<engine::ParticleSystemQuad*>(node)) {
        particle->setBlendFunc(parseJsonBlendFunc(object->getItem("BlendFunc")));
    }
    return node;
}

Node* RKLayerJson2x::readJsonNodeOptionsTMXTiledMap(const Json* object, const std::string& name) {
    return createJsonNodeByType(name, JsonNodeType::TMXTiledMap, filePathOf(object, "FileData"), "", false);
}

Node* RKLayerJson2x::readJsonNodeOptionsLayerJson(const Json* object, Node* node) {
    auto* nested = dynamic_cast<RKLayerJson2x*>(node);
    const std::string file = filePathOf(object, "FileData");
    // The nested file's root is read into this node first. When this returns, readJsonNodeOptions
    // applies the outer object's name, position and other general options, which replace those the
    // nested root gave itself.
    if (nested && !file.empty()) {
        // Not tested: a file that cannot be read leaves the nested layout empty.
        nested->initFromJsonFile(file);
    }
    return node;
}

// ---- small objects

float RKLayerJson2x::readTruncatedFloat(const Json* object, const char* name, float def) {
    const Json* item = object ? object->getItem(name) : nullptr;
    if (!item || item->type() != Json::Type::Number) {
        return def;
    }
    // The nudge keeps what the editor wrote: 0.29 is 28.999... times 100 in binary.
    const double value = item->valueDouble();
    // Cuts to two decimals towards zero: 1.239 becomes 1.23 and -1.239 becomes -1.23. The nudge
    // takes the sign of the value so that negative numbers work alike: -0.29 goes to about
    // -29.0001, is cut to -29 and comes back as -0.29.
    return static_cast<float>(std::trunc(value * 100 + std::copysign(1e-4, value)) / 100);
}

engine::Vec2 RKLayerJson2x::parseJsonPosition(const Json* object) {
    return {readTruncatedFloat(object, "X", 0), readTruncatedFloat(object, "Y", 0)};
}

// No object means no size, so the caller keeps what it has. An object that lacks "X" or "Y" still
// counts as a size, with 0 for the missing part.
std::optional<engine::Size> RKLayerJson2x::parseJsonSize(const Json* object) {
    if (!object) {
        return std::nullopt;
    }
    return engine::Size(readTruncatedFloat(object, "X", 0), readTruncatedFloat(object, "Y", 0));
}

engine::Vec2 RKLayerJson2x::parseJsonScale(const Json* object) {
    // A missing part means unscaled, so the default is 1.
    return {readTruncatedFloat(object, "ScaleX", 1), readTruncatedFloat(object, "ScaleY", 1)};
}

engine::Vec2 RKLayerJson2x::parseJsonAnchorPoint(const Json* object) {
    // Anchors use the same member names as scales, but a missing part here means 0. The two
    // readers are not interchangeable.
    return {readTruncatedFloat(object, "ScaleX", 0), readTruncatedFloat(object, "ScaleY", 0)};
}

engine::Color3B RKLayerJson2x::parseJsonColor(const Json* object) {
    // A missing colour is white, and a missing channel is 255, so a file that gives only "R" as 0
    // yields cyan. Channels outside 0 to 255 are clamped.
    if (!object) {
        return engine::Color3B::WHITE;
    }
    return {byteOf(object->getInt("R", 255)), byteOf(object->getInt("G", 255)), byteOf(object->getInt("B", 255))};
}

std::string RKLayerJson2x::parseJsonFilePath(const Json* object) {
    return object ? object->getString("Path", "") : "";
}

engine::BlendFunc RKLayerJson2x::parseJsonBlendFunc(const Json* object) {
    // This default applies only when the whole object is absent. An object that gives just one
    // factor gets the number below for the other.
    if (!object) {
        return engine::BlendFunc::ALPHA_PREMULTIPLIED;
    }
    return {static_cast<unsigned int>(object->getInt("Src", 1)), static_cast<unsigned int>(object->getInt("Dst", 771))};
}

engine::TextHAlignment RKLayerJson2x::parseJsonTextHAlignment(const Json* label) {
    const Json* item = label ? label->getItem("HorizontalAlignmentType") : nullptr;
    // Left is expressed by leaving the member out. Once it is present, "HT_Center" means centre
    // and any other text means right.
    if (!item) {
        return engine::TextHAlignment::LEFT;
    }
    return item->valueString() == "HT_Center" ? engine::TextHAlignment::CENTER : engine::TextHAlignment::RIGHT;
}

engine::TextVAlignment RKLayerJson2x::parseJsonTextVAlignment(const Json* label) {
    const Json* item = label ? label->getItem("VerticalAlignmentType") : nullptr;
    // Follows the same pattern as the horizontal case: absent means top, "VT_Center" centre, and
    // any other text bottom.
    if (!item) {
        return engine::TextVAlignment::TOP;
    }
    return item->valueString() == "VT_Center" ? engine::TextVAlignment::CENTER : engine::TextVAlignment::BOTTOM;
}

// ---- the preload scan

void RKLayerJson2x::parseJsonPreloadRoot(PreloadJsonResourceInfo* result, const Json* document) {
    const Json* content = layoutContent(document);
    // A document without the inner content, or a missing result, leaves nothing to collect and is
    // not an error.
    if (!content || !result) {
        return;
    }
    parseJsonPreloadNode(content->getItem("ObjectData"), result, false);
    const Json* animation = content->getItem("Animation");
    // Timelines are scanned as well because their frames can switch in images that no node names.
    parseJsonPreloadNodeAnimations(animation ? animation->getItem("Timelines") : nullptr, result);
}

// Mirrors the option readers by kind but only records files, then walks the children. It makes no
// nodes and does not touch the list of layouts being read, which belongs to the main thread.
void RKLayerJson2x::parseJsonPreloadNode(const Json* object, PreloadJsonResourceInfo* result, bool skipImages) {
    if (!object) {
        return;
    }
    const JsonNodeType type = getJsonNodeType(object);
    if ((type == JsonNodeType::Sprite || type == JsonNodeType::Skeleton) && droppedOrStandIn(object)) {
        return;
    }
    switch (type) {
    case JsonNodeType::Layer:
    case JsonNodeType::Sprite:
    case JsonNodeType::ImageView:
        parseJsonPreloadNodeFilePath(object->getItem("FileData"), result, skipImages);
        break;
    case JsonNodeType::Button:
        parseJsonPreloadNodeFilePath(object->getItem("NormalFileData"), result, skipImages);
        parseJsonPreloadNodeFilePath(object->getItem("PressedFileData"), result, skipImages);
        parseJsonPreloadNodeFilePath(object->getItem("DisabledFileData"), result, skipImages);
        break;
    case JsonNodeType::Skeleton: {
        const std::string skeletonFile = filePathOf(object, "JsonFile");
        const std::string atlasFile = RKUtils::replace(skeletonFile.c_str(), ".json", ".atlas");
        // The atlas parser also receives the result. The pair is added only when it succeeds, with
        // the same names readJsonNodeOptionsOsse will pass on.
        if (!skeletonFile.empty() && RKLayerJsonPreload::parseAtlasFile(atlasFile, result)) {
            result->skeletons.emplace(skeletonFile, atlasFile);
        }
        break;
    }
    case JsonNodeType::BMFontLabel:
        // The page image is assumed to sit beside the font under the same name, so "score.fnt"
        // leads to "score.png".
        addImageIfExists(RKUtils::replace(filePathOf(object, "LabelBMFontFile_CNB").c_str(), ".fnt", ".png"), result,
                         skipImages);
        break;
    case JsonNodeType::LayerJson: {
        const std::string file = filePathOf(object, "FileData");
        if (!file.empty()) {
            // The nested file is recorded but not opened, so a layout that nests itself cannot
            // send this scan round in circles.
            result->nestedLayouts.insert(file);
        }
        break;
    }
    default:
        break;
    }
    forEachElement(object, "Children",
                   [&](const Json* child) { parseJsonPreloadNode(child, result, skipImages); });
}

void RKLayerJson2x::parseJsonPreloadNodeFilePath(const Json* fileReference, PreloadJsonResourceInfo* result,
                                                 bool skipImages) {
    addImageIfExists(parseJsonFilePath(fileReference), result, skipImages);
}

void RKLayerJson2x::parseJsonPreloadNodeAnimations(const Json* timelines, PreloadJsonResourceInfo* result) {
    if (!timelines || timelines->type() != Json::Type::Array) {
        return;
    }
    for (const Json* track = timelines->child(); track; track = track->next()) {
        // Other tracks animate things such as position and carry no files. In a "FileData" track
        // the image of a frame is under "TextureFile".
        if (std::strcmp(track->getString("Property", ""), "FileData") != 0) {
            continue;
        }
        forEachElement(track, "Frames", [&](const Json* frame) {
            parseJsonPreloadNodeFilePath(frame->getItem("TextureFile"), result, false);
        });
    }
}

// ---- animations

struct RKLayerJson2x::PlayRequest {
    // Null means the whole timeline, played from frame 0.
    const char* name = nullptr;
    bool stopOthers = false;
    bool loop = false;
    // Null means the layout itself runs the timeline. It must be set when relative is, because
    // play then uses it without a test.
    Node* target = nullptr;
    // Borrowed from the public method's own parameter. It need only live until play returns, as
    // play calls it at once and does not keep it.
    const TimelineHook* hook = nullptr;
    // Drop the tracks outside the named range (and, with removeFrames, the frames outside it).
    bool prune = false;
    bool removeFrames = false;
    // Position frames relative to the target, and stopping others stops the target's actions.
    bool relative = false;
};

// The shared path of the public play methods, which differ only in the request they fill in.
// Returns the running clone, or null when the layout has no timeline.
RKActionTimeline* RKLayerJson2x::play(const PlayRequest& request) {
    if (!_timeline) {
        return nullptr;
    }
    // Stopping comes before the new clone is run, or the clone would be stopped along with the
    // others.
    if (request.stopOthers) {
        if (request.relative) {
            request.target->stopAllActions();
        } else {
            stopAllAnimation();
            _timeline->stopAllNodeAction(this);
        }
    }
    // Running and pruning change a timeline, so both are done on a clone and the stored one stays
    // whole for the next call. The tag is what lets stopAllAnimation find the clone later.
    RKActionTimeline* timeline = _timeline->clone();
    timeline->setTag(LayoutTimelineActionTag);
    if (request.prune && request.name) {
        timeline->removeOtherAnimationTimeline(request.name, request.removeFrames);
    }
    if (request.relative) {
        timeline->setPositionFrameRelative(request.target);
    }
    if (request.target) {
        timeline->setAnimationTarget(request.target);
        request.target->runAction(timeline);
    } else {
        runAction(timeline);
    }
    // The hook runs after the clone has its target but before playback is started, so whatever it
    // sets up is in place for the first frame.
    if (request.hook && *request.hook) {
        (*request.hook)(timeline);
    }
    // A name the timeline does not know starts no playback, but the clone is still returned to the
    // caller.
    if (!request.name) {
        timeline->gotoFrameAndPlay(0, request.loop);
    } else if (timeline->isAnimationInfoExists(request.name)) {
        timeline->play(request.name, request.loop);
    }
    return timeline;
}

RKActionTimeline* RKLayerJson2x::playAllAnimation(bool stopOthers, bool loop, Node* target, TimelineHook hook) {
    // The hook is passed by address, which is sound because this parameter outlives the call to
    // play.
    return play({.stopOthers = stopOthers, .loop = loop, .target = target, .hook = &hook});
}

RKActionTimeline* RKLayerJson2x::playAnimation(const char* name, bool stopOthers, bool loop, Node* target,
                                               TimelineHook hook) {
    // A null or empty name falls back to playing the whole timeline.
    if (!name || !*name) {
        return playAllAnimation(stopOthers, loop, target, std::move(hook));
    }
    return play({.name = name, .stopOthers = stopOthers, .loop = loop, .target = target, .hook = &hook});
}

RKActionTimeline* RKLayerJson2x::playAnimationOnly(const char* name, bool stopOthers, bool loop, Node* target,
                                                   TimelineHook hook) {
    // Prunes the other tracks but keeps the frames outside the named range.
    return playAnimationFramesOnly(name, stopOthers, loop, target, std::move(hook), false);
}

RKActionTimeline* RKLayerJson2x::playAnimationFramesOnly(const char* name, bool stopOthers, bool loop, Node* target,
                                                         TimelineHook hook) {
    // Prunes both the other tracks and the frames outside the named range.
    return playAnimationFramesOnly(name, stopOthers, loop, target, std::move(hook), true);
}

RKActionTimeline* RKLayerJson2x::playAnimationFramesOnly(const char* name, bool stopOthers, bool loop, Node* target,
                                                         TimelineHook hook, bool removeFrames) {
    // Unlike playAnimation, a null name plays nothing here, since there would be no range to prune
    // to.
    if (!name) {
        return nullptr;
    }
    return play({.name = name, .stopOthers = stopOthers, .loop = loop, .target = target, .hook = &hook,
                 .prune = true, .removeFrames = removeFrames});
}

RKActionTimeline* RKLayerJson2x::playAnimationRelative(Node* target, const char* name, bool stopOthers, bool loop,
                                                       TimelineHook hook) {
    // There is no fallback to the layout here, because positions are taken relative to the target.
    if (!target) {
        return nullptr;
    }
    // The name may be null: play then skips the pruning and runs the whole timeline relative to
    // the target.
    return play({.name = name, .stopOthers = stopOthers, .loop = loop, .target = target, .hook = &hook,
                 .prune = true, .removeFrames = true, .relative = true});
}

void RKLayerJson2x::stopAllAnimation() {
    // Several clones can run at once under the same tag when earlier calls did not stop the
    // others. Stopping by tag removes one action at a time, hence the loop.
    while (getActionByTag(LayoutTimelineActionTag)) {
        stopActionByTag(LayoutTimelineActionTag);
    }
}

float RKLayerJson2x::getAnimationDuration(const char* name) {
    // A layout without a timeline reports 0, so callers need not check for one first.
    return _timeline ? _timeline->getAnimationDuration(name) : 0.0f;
}
