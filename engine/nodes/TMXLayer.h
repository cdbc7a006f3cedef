#pragma once

#include "engine/nodes/Node.h"
#include "engine/nodes/QuadBatch.h"
#include "engine/nodes/TMXMapInfo.h"

#include <memory>
#include <vector>

namespace engine {

// One tile layer of a tiled map, drawn as one quad batch per tileset it uses. Tile coordinates
// count columns from the left and rows from the top, as map files do.
class TMXLayer : public Node {
public:
    // Null (and a log line) when a tileset's picture cannot be loaded.
    static TMXLayer* create(const TMXLayerInfo& layer, const std::vector<TMXTilesetInfo>& tilesets,
                            const Size& mapTileSize);

    const std::string& getLayerName() const { return _layerName; }
    Size getLayerSize() const { return Size(static_cast<float>(_width), static_cast<float>(_height)); }
    const ValueMap& getProperties() const { return _properties; }
    Value getProperty(const std::string& name) const;
    // The global id at a tile (without flip bits); 0 for an empty tile or outside the layer.
    std::uint32_t getTileGIDAt(const Vec2& tileCoordinate) const;
    // The flip bits at a tile.
    std::uint32_t getTileFlagsAt(const Vec2& tileCoordinate) const;
    std::size_t getQuadCount() const;

    void draw(Renderer* renderer, const Mat4& transform, std::uint32_t flags) override;

protected:
    TMXLayer() = default;
    void updateColor() override;

private:
    struct TilesetBatch {
        TMXTilesetInfo tileset; // a copy: a layer may outlive its map
        int columns;
        std::unique_ptr<QuadBatch> batch;
    };

    bool initWithLayer(const TMXLayerInfo& layer, const std::vector<TMXTilesetInfo>& tilesets, const Size& mapTileSize);
    // The batch of the tileset that holds the global id; null when none does.
    TilesetBatch* batchFor(std::uint32_t gid);
    std::uint32_t rawTileAt(const Vec2& tileCoordinate) const;

    std::string _layerName;
    int _width = 0;
    int _height = 0;
    std::vector<std::uint32_t> _tiles;
    ValueMap _properties;
    std::vector<TilesetBatch> _batches; // ascending first global id
};

} // namespace engine
