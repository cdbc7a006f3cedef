/*
 * Turns a map file into a node with layer children and answers lookups about it afterwards.
 * Loading parses the file, builds a child for each parsed layer and stores the parsed map in _info
 * as its last step. getLayer searches the children, while the other lookups read _info and so need
 * an init that has returned true.
 */
#include "engine/nodes/TMXTiledMap.h"

namespace engine {

TMXTiledMap* TMXTiledMap::create(const std::string& tmxFile) {
    auto* map = new TMXTiledMap();
    if (!map->initWithTMXFile(tmxFile)) {
        delete map;
        return nullptr;
    }
    map->autorelease();
    return map;
}

bool TMXTiledMap::initWithTMXFile(const std::string& tmxFile) {
    if (!Node::init()) {
        return false;
    }
    auto info = TMXMapInfo::create(tmxFile);
    if (!info) {
        return false;
    }
    int z = 0;
    for (const TMXLayerInfo& layerInfo : info->getLayers()) {
        TMXLayer* layer = TMXLayer::create(layerInfo, info->getTilesets(), info->getTileSize());
        if (!layer) {
            // Drops the layers added so far, so that a failed load leaves no half-built map
            // behind.
            removeAllChildrenWithCleanup(true);
            return false;
        }
        addChild(layer, z++, layerInfo.name);
    }
    const Size mapSize = info->getMapSize(), tileSize = info->getTileSize();
    setContentSize(Size(mapSize.width * tileSize.width, mapSize.height * tileSize.height));
    _info = std::move(info);
    return true;
}

TMXLayer* TMXTiledMap::getLayer(const std::string& name) const {
    for (Node* child : getChildren()) {
        // Children of other types are skipped; with duplicate names the first match wins.
        auto* layer = dynamic_cast<TMXLayer*>(child);
        if (layer && layer->getLayerName() == name) {
            return layer;
        }
    }
    return nullptr;
}

const TMXObjectGroup* TMXTiledMap::getObjectGroup(const std::string& name) const {
    for (const TMXObjectGroup& group : _info->getObjectGroups()) {
        if (group.name == name) {
            return &group;
        }
    }
    return nullptr;
}

Value TMXTiledMap::getProperty(const std::string& name) const {
    auto found = _info->getProperties().find(name);
    return found == _info->getProperties().end() ? Value() : found->second;
}

Value TMXTiledMap::getPropertiesForGID(std::uint32_t gid) const {
    for (const TMXTilesetInfo& tileset : _info->getTilesets()) {
        // Flip bits are ignored: 0x80000005 is looked up as 5, and a masked id always fits in an
        // int.
        auto found = tileset.tileProperties.find(static_cast<int>(gid & TMX_TILE_GID_MASK));
        if (found != tileset.tileProperties.end()) {
            return found->second;
        }
    }
    return Value();
}

} // namespace engine
