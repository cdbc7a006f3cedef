#pragma once

#include "engine/nodes/Node.h"
#include "engine/nodes/TMXLayer.h"
#include "engine/nodes/TMXMapInfo.h"

#include <memory>
#include <string>

namespace engine {

// An orthogonal tiled map: one TMXLayer child per tile layer (in file order, named after it), its
// object groups and properties. The content size is the map's size in points.
class TMXTiledMap : public Node {
public:
    // Null (and a log line) when the file is missing, refused, or a tileset picture is missing.
    static TMXTiledMap* create(const std::string& tmxFile);
    bool initWithTMXFile(const std::string& tmxFile);

    TMXLayer* getLayer(const std::string& name) const;
    // Null when the map has no group of that name.
    const TMXObjectGroup* getObjectGroup(const std::string& name) const;
    const std::vector<TMXObjectGroup>& getObjectGroups() const { return _info->getObjectGroups(); }
    const ValueMap& getProperties() const { return _info->getProperties(); }
    Value getProperty(const std::string& name) const;
    // The properties of a tile; null when it has none.
    Value getPropertiesForGID(std::uint32_t gid) const;
    Size getMapSize() const { return _info->getMapSize(); }
    Size getTileSize() const { return _info->getTileSize(); }

protected:
    TMXTiledMap() = default;

private:
    std::unique_ptr<TMXMapInfo> _info;
};

} // namespace engine
