/*
 * Turns a layout file into a node tree and answers lookups of its nodes by key. create parses the
 * file, picks the reader class from the root object and hands the document to initFromJson; the
 * document dies when create returns, so a reader must not keep pointers into it. Keys and nodes
 * lie in two parallel vectors that have to change together, since one index serves both. The typed
 * getters go through getSubNode and a dynamic_cast, so a node of another type answers null just as
 * an absent key does.
 */
#include "framework/layout/RKLayerJson.h"

#include "engine/nodes/Label.h"
#include "engine/nodes/ParticleSystemQuad.h"
#include "engine/nodes/TMXTiledMap.h"
#include "engine/storage/FileUtils.h"
#include "framework/layout/RKActionTimeline.h"
#include "framework/layout/RKLayerJson1x.h"
#include "framework/layout/RKLayerJson2x.h"
#include "framework/layout/RKSkeletonAnimation.h"
#include "framework/layout/RKSkeletonDataCache.h"
#include "framework/nodes/RKButton.h"
#include "framework/nodes/RKHScrollLayer.h"
#include "framework/nodes/RKScrollLayer.h"
#include "framework/nodes/RKSprite.h"
#include "framework/nodes/RKSpriteImageView.h"
#include "framework/nodes/RKVScrollLayer.h"

#include <algorithm>

namespace {

// The framework layer has no creation function of its own; a layout's panels are plain framework layers.
class LayoutPanel final : public RKLayer {
public:
    static LayoutPanel* create() {
        auto* panel = new LayoutPanel();
        // init runs before autorelease, so a failed panel can be deleted at once; a delete after
        // autorelease would leave the pool a dead pointer.
        if (!panel->init()) {
            delete panel;
            return nullptr;
        }
        panel->autorelease();
        return panel;
    }
};

// Data already cached under the JSON path is shared instead of loading the files again. On that
// path both file names are set by hand, because createWithData receives only the data. If it
// answers null, so does this function, without falling back to the files.
engine::Node* createSkeleton(const std::string& jsonFile, const std::string& atlasFile) {
    if (RKSkeletonData* cached = RKSkeletonDataCache::getInstance()->getSkeletonData(jsonFile)) {
        RKSkeletonAnimation* skeleton = RKSkeletonAnimation::createWithData(cached);
        if (skeleton) {
            skeleton->setSkeletonDataFile(jsonFile);
            skeleton->setAtlasFile(atlasFile);
        }
        return skeleton;
    }
    return RKSkeletonAnimation::createWithFile(jsonFile, atlasFile, 1.0f);
}

engine::Node* createScrollLayer(bool horizontal) {
    if (horizontal) {
        return RKHScrollLayer::create();
    }
    return RKVScrollLayer::create();
}

} // namespace

// ---- creation and file access

RKLayerJson* RKLayerJson::create(const std::string& path) {
    std::unique_ptr<engine::Json> document = readJsonFromFile(path);
    if (!document) {
        return nullptr;
    }
    RKLayerJson* layout = nullptr;
    // Whatever parses but has no root member "widgetTree", even an array, goes to the second
    // reader.
    if (isJson1x(document.get())) {
        layout = new RKLayerJson1x();
    } else {
        layout = new RKLayerJson2x();
    }
    // The call is virtual and reaches the chosen reader. The layout is not yet autoreleased here,
    // so deleting it on failure is the only release.
    if (!layout->initFromJson(document.get(), path)) {
        delete layout;
        return nullptr;
    }
    layout->autorelease();
    return layout;
}

std::vector<unsigned char> RKLayerJson::readJsonFileData(const std::string& path) {
    return engine::FileUtils::getInstance()->getDataFromFile(path);
}

std::unique_ptr<engine::Json> RKLayerJson::readJsonFromFile(const std::string& path) {
    std::vector<unsigned char> bytes = readJsonFileData(path);
    // A missing file and an empty one look the same from here on.
    if (bytes.empty()) {
        return nullptr;
    }
    // The length is passed along because nothing here adds a terminating zero to the bytes.
    return engine::Json::parse(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// Taken by value, so the caller has to move the document in and is left with null; pointers into
// its tree are dead afterwards.
void RKLayerJson::disposeJson(std::unique_ptr<engine::Json> document) {
    document.reset();
}

bool RKLayerJson::isJson1x(const engine::Json* document) {
    return document && document->type() == engine::Json::Type::Object && document->getItem("widgetTree");
}

const engine::Json* RKLayerJson::Json_getItemAt(const engine::Json* parent, int index) {
    if (!parent) {
        return nullptr;
    }
    const engine::Json* item = parent->child();
    // Children form a linked list, so index 2 follows next() twice and the cost grows with the
    // index. Running out of items ends the loop early with null.
    for (int i = 0; item && i < index; ++i) {
        item = item->next();
    }
    return item;
}

bool RKLayerJson::Json_getBool(const engine::Json* object, const char* name, bool def) {
    const engine::Json* item = object ? object->getItem(name) : nullptr;
    if (!item) {
        return def;
    }
    // A member that is present overrides the default whatever its type: the number 1 or the string
    // "true" reads as false even when def is true.
    return item->type() == engine::Json::Type::True;
}

// ---- the name table

int RKLayerJson::getSubNodeIndexByKey(const std::string& key) const {
    // With the keys a, b, b, looking up b gives 1; the second b is reached only by index or by
    // node.
    auto found = std::find(_subNodeKeys.begin(), _subNodeKeys.end(), key);
    return found == _subNodeKeys.end() ? -1 : static_cast<int>(found - _subNodeKeys.begin());
}

engine::Node* RKLayerJson::getSubNodeByIndex(int index) const {
    // Also takes the -1 of a failed key lookup, which is why getSubNode can pass its index on
    // unchecked.
    if (index < 0 || index >= getSubNodeCount()) {
        return nullptr;
    }
    return _subNodes[static_cast<std::size_t>(index)].get();
}

const char* RKLayerJson::getSubKeyByIndex(int index) const {
    if (index < 0 || index >= getSubNodeCount()) {
        return nullptr;
    }
    // Points into the table's own string, so it must not be kept across a change of the table.
    return _subNodeKeys[static_cast<std::size_t>(index)].c_str();
}

const char* RKLayerJson::getSubKeyByNode(const engine::Node* node) const {
    // Without this check a null node would match the first entry whose node is gone and answer
    // that entry's key.
    if (!node) {
        return nullptr;
    }
    for (std::size_t i = 0; i < _subNodes.size(); ++i) {
        if (_subNodes[i].get() == node) {
            return _subNodeKeys[i].c_str();
        }
    }
    return nullptr;
}

engine::Node* RKLayerJson::getSubNode(const std::string& key) const {
    return getSubNodeByIndex(getSubNodeIndexByKey(key));
}

template <typename T>
T* RKLayerJson::subNodeAs(const std::string& key) const {
    return dynamic_cast<T*>(getSubNode(key));
}

RKBase* RKLayerJson::getSubBase(const std::string& key) const {
    return RKBase::convertToRKBase(getSubNode(key));
}

RKSprite* RKLayerJson::getSubSprite(const std::string& key) const { return subNodeAs<RKSprite>(key); }

RKSpriteImageView* RKLayerJson::getSubImageView(const std::string& key) const {
    return subNodeAs<RKSpriteImageView>(key);
}

RKLayer* RKLayerJson::getSubLayer(const std::string& key) const { return subNodeAs<RKLayer>(key); }

RKButton* RKLayerJson::getSubButton(const std::string& key) const { return subNodeAs<RKButton>(key); }

engine::Label* RKLayerJson::getSubLabel(const std::string& key) const { return subNodeAs<engine::Label>(key); }

RKSkeletonAnimation* RKLayerJson::getSubSkeleton(const std::string& key) const {
    return subNodeAs<RKSkeletonAnimation>(key);
}

RKScrollLayer* RKLayerJson::getSubScrollLayer(const std::string& key) const {
    return subNodeAs<RKScrollLayer>(key);
}

engine::ParticleSystemQuad* RKLayerJson::getSubParticle(const std::string& key) const {
    return subNodeAs<engine::ParticleSystemQuad>(key);
}

RKLayerJson* RKLayerJson::getSubLayerJson(const std::string& key) const { return subNodeAs<RKLayerJson>(key); }

engine::TMXTiledMap* RKLayerJson::getSubTMXTiledMap(const std::string& key) const {
    return subNodeAs<engine::TMXTiledMap>(key);
}

void RKLayerJson::replaceSubNode(const std::string& key, engine::Node* node, bool copyProperties) {
    const int index = getSubNodeIndexByKey(key);
    if (index < 0 || !node) {
        return;
    }
    engine::WeakPtr<engine::Node>& entry = _subNodes[static_cast<std::size_t>(index)];
    engine::Node* old = entry.get();
    // Going on with the same node would add it to its parent again and then remove it.
    if (old == node) {
        return;
    }
    // Holds the new node for the whole exchange. The table entry is weak, so when the old node has
    // no parent to hand over, the caller must keep the new node alive itself.
    engine::RefPtr<engine::Node> keepNew(node);
    if (old) {
        node->setName(old->getName());
        if (copyProperties) {
            node->setPosition(old->getPosition());
            node->setScaleX(old->getScaleX());
            node->setScaleY(old->getScaleY());
            node->setRotationSkewX(old->getRotationSkewX());
            node->setRotationSkewY(old->getRotationSkewY());
            node->setOpacity(old->getOpacity());
            node->setColor(old->getColor());
        }
        if (engine::Node* parent = old->getParent()) {
            // The new node joins while the old one can still give its z-order and tag; the removal
            // after it may destroy the old node, which is not touched again.
            parent->addChild(node, old->getLocalZOrder(), old->getTag());
            old->removeFromParentAndCleanup(true);
        }
    }
    entry = node;
}

void RKLayerJson::removeSubNode(const std::string& key, bool cleanup) {
    const int index = getSubNodeIndexByKey(key);
    if (index < 0) {
        return;
    }
    const auto at = static_cast<std::ptrdiff_t>(index);
    // A copy is taken because the entry is erased before the node leaves its parent, so code run
    // by that removal no longer meets the entry. Erasing moves later entries down by one, which
    // makes indices obtained earlier stale.
    engine::WeakPtr<engine::Node> node = _subNodes[static_cast<std::size_t>(index)];
    _subNodeKeys.erase(_subNodeKeys.begin() + at);
    _subNodes.erase(_subNodes.begin() + at);
    if (engine::Node* alive = node.get()) {
        alive->removeFromParentAndCleanup(cleanup);
    }
}

// Does not look for the key: a duplicate goes to the end and stays hidden from key lookups behind
// the earlier entry. setSubNode overwrites the first entry instead.
void RKLayerJson::addSubNode(const std::string& key, engine::Node* node) {
    _subNodeKeys.push_back(key);
    _subNodes.emplace_back(node);
}

void RKLayerJson::setSubNode(const std::string& key, engine::Node* node) {
    const int index = getSubNodeIndexByKey(key);
    if (index < 0) {
        addSubNode(key, node);
        return;
    }
    _subNodes[static_cast<std::size_t>(index)] = node;
}

RKBase* RKLayerJson::setSubNodeOnClick(const std::string& key, RKBase::TouchCallback callback, int effectMode,
                                       int touchPriority, bool swallows) {
    RKBase* base = getSubBase(key);
    if (!base) {
        return nullptr;
    }
    base->setOnClick(std::move(callback));
    if (effectMode == 0) {
        base->noClickMoveEffect();
    } else if (effectMode == 1) {
        base->defaultClickMoveEffect();
    }
    base->setTouchSwallowsTouches(swallows);
    base->setTouchPriority(touchPriority);
    return base;
}

// ---- operations of the readers

engine::Node* RKLayerJson::createJsonNodeByType(const std::string& /*name*/, JsonNodeType type,
                                                const std::string& firstFile, const std::string& secondFile,
                                                bool horizontal) {
    switch (type) {
    case JsonNodeType::Layer:
        return LayoutPanel::create();
    case JsonNodeType::Sprite:
        return RKSprite::create();
    case JsonNodeType::Button:
        return RKButton::create();
    case JsonNodeType::Label:
    case JsonNodeType::BMFontLabel:
        return engine::Label::create();
    case JsonNodeType::Skeleton:
        return createSkeleton(firstFile, secondFile);
    case JsonNodeType::ScrollView:
    case JsonNodeType::ListView:
    case JsonNodeType::PageView:
        return createScrollLayer(horizontal);
    // Kinds without a case answer null here, leaving them to a reader's override.
    default:
        return nullptr;
    }
}

void RKLayerJson::readJsonNodeCompleted(const std::string& /*name*/, engine::Node* /*node*/) {}

// This form and the two below play nothing and never call the hook unless a reader overrides them,
// so callers must expect null.
RKActionTimeline* RKLayerJson::playAnimationOnly(const char* /*name*/, bool /*stopOthers*/, bool /*loop*/,
                                                 engine::Node* /*target*/, TimelineHook /*hook*/) {
    return nullptr;
}

RKActionTimeline* RKLayerJson::playAnimationFramesOnly(const char* /*name*/, bool /*stopOthers*/, bool /*loop*/,
                                                       engine::Node* /*target*/, TimelineHook /*hook*/) {
    return nullptr;
}

RKActionTimeline* RKLayerJson::playAnimationRelative(engine::Node* /*target*/, const char* /*name*/,
                                                     bool /*stopOthers*/, bool /*loop*/, TimelineHook /*hook*/) {
    return nullptr;
}

RKActionTimeline* RKLayerJson::getActionTimeline() {
    // RKInnerActionFrame takes null as a nested layout with nothing to start.
    return nullptr;
}

// Only resets; the document is not looked at. An overriding reader has to call this before it adds
// nodes, or its own children and entries would be thrown away.
bool RKLayerJson::initFromJson(const engine::Json* /*document*/, const std::string& path) {
    _jsonFileName = path;
    removeAllChildrenWithCleanup(true);
    _subNodeKeys.clear();
    _subNodes.clear();
    return true;
}

void RKLayerJson::fitListToTop(engine::Node* list) {
    auto* scroll = dynamic_cast<RKScrollLayer*>(list);
    // The child count is tested here because front() below needs at least one child.
    if (!scroll || scroll->isHScrollbox() || scroll->getChildrenCount() == 0) {
        return;
    }
    const engine::Node* first = scroll->getChildren().front();
    // The top edge of the first item minus the list's height. An item at y 380, 100 high with
    // anchor 0.5, has its top at 430; in a list 400 high that is 30 too far, so every item moves
    // down by 30. Only the first child is measured, and its scale is not counted. A second call
    // finds 0 over and changes nothing.
    const float over = first->getPositionY() + first->getContentSize().height * (1 - first->getAnchorPoint().y) -
                       scroll->getContentSize().height;
    if (over <= 0) {
        return;
    }
    for (engine::Node* child : scroll->getChildren()) {
        child->setPositionY(child->getPositionY() - over);
        if (RKBase* base = RKBase::convertToRKBase(child)) {
            // Saved again after the move, so that the position the RKBase keeps is the shifted
            // one.
            base->saveCurrentPosition();
        }
    }
}
