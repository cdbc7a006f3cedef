#pragma once

#include "engine/core/Rect.h"
#include "engine/core/Value.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pugi {
class xml_node;
}

namespace engine {

// Flip bits in the high part of a tile's global id, as map editors write them.
enum TMXTileFlags : std::uint32_t {
    TMX_TILE_HORIZONTAL_FLAG = 0x80000000u,
    TMX_TILE_VERTICAL_FLAG = 0x40000000u,
    TMX_TILE_DIAGONAL_FLAG = 0x20000000u,
    TMX_TILE_FLIPPED_ALL = 0xE0000000u,
    TMX_TILE_GID_MASK = 0x1FFFFFFFu,
};

struct TMXTilesetInfo {
    std::string name;
    std::uint32_t firstGid = 1;
    Size tileSize;
    int spacing = 0;
    int margin = 0;
    std::string imageSource; // path of the atlas picture, relative to the resource roots or absolute
    Size imageSize;          // as the file states it; 0 when absent
    ValueMapIntKey tileProperties; // global id -> properties

    // The tile's rectangle in the atlas (pixels, origin top left), for a global id without flip bits.
    // columns is the number of tiles in one atlas row.
    Rect getRectForGID(std::uint32_t gid, int columns) const;
    // Tiles in one row of an atlas of the given width.
    int columnsFor(float atlasWidth) const;
};

struct TMXLayerInfo {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> tiles; // row by row from the top, global ids with flip bits; 0 = none
    bool visible = true;
    std::uint8_t opacity = 255;
    Vec2 offset; // pixels, y down as in the file
    ValueMap properties;
};

struct TMXObjectGroup {
    std::string name;
    ValueMap properties;
    // One ValueMap per object: "name", "type", "x", "y", "width", "height", "id" and its properties.
    // y is measured up from the bottom of the map to the object's bottom edge.
    ValueVector objects;
};

// An orthogonal tiled map in the usual XML map format: tilesets (inline or external), tile layers in
// CSV, base64 (raw, zlib or gzip) or XML, object groups and properties. Maps that are too large, of
// another orientation, or damaged are refused.
class TMXMapInfo {
public:
    static constexpr std::int64_t kMaxTilesPerLayer = 1 << 22;
    static constexpr std::int64_t kMaxTilesInMap = 1 << 24;
    static constexpr float kMaxTileSide = 4096;

    // Null, with a log line, when the file is missing or refused.
    static std::unique_ptr<TMXMapInfo> create(const std::string& tmxFile);
    // directory: the folder of the map file ("" or ending with "/"), for tilesets and pictures.
    static std::unique_ptr<TMXMapInfo> parse(std::string_view xml, const std::string& directory);

    Size getMapSize() const { return _mapSize; } // in tiles
    Size getTileSize() const { return _tileSize; }
    const std::vector<TMXTilesetInfo>& getTilesets() const { return _tilesets; }
    const std::vector<TMXLayerInfo>& getLayers() const { return _layers; }
    const std::vector<TMXObjectGroup>& getObjectGroups() const { return _objectGroups; }
    const ValueMap& getProperties() const { return _properties; }

private:
    bool parseMap(const pugi::xml_node& map, const std::string& directory);
    bool parseTileset(const pugi::xml_node& node, const std::string& directory);
    bool parseLayer(const pugi::xml_node& node);
    void parseObjectGroup(const pugi::xml_node& node);

    Size _mapSize;
    Size _tileSize;
    std::int64_t _tileCount = 0;
    std::vector<TMXTilesetInfo> _tilesets;
    std::vector<TMXLayerInfo> _layers;
    std::vector<TMXObjectGroup> _objectGroups;
    ValueMap _properties;
};

} // namespace engine
