/*
 * Turns a layer's grid of raw tile values into quads once, at init, and afterwards only recolours
 * and draws them. initWithLayer walks the cells, asks batchFor for the tileset that owns a tile
 * and appends a quad to that tileset's batch. Tilesets left without a batch are dropped, so the
 * later methods can follow every batch pointer. _tiles keeps the raw values for lookups by
 * coordinate.
 */
#include "engine/nodes/TMXLayer.h"

#include "engine/core/Log.h"
#include "engine/render/TextureCache.h"

#include <algorithm>
#include <utility>

namespace engine {

namespace {

// Map editors flip diagonally first (swapping the axes), then horizontally, then vertically.
void applyFlips(V3F_C4B_T2F_Quad& quad, std::uint32_t flags) {
    // Swapping these two corners mirrors the picture about its top-left to bottom-right diagonal.
    // Followed by the horizontal swap it gives a quarter turn clockwise: the top-left corner then
    // shows the picture's bottom left.
    if (flags & TMX_TILE_DIAGONAL_FLAG) {
        std::swap(quad.tr.texCoords, quad.bl.texCoords);
    }
    if (flags & TMX_TILE_HORIZONTAL_FLAG) {
        std::swap(quad.tl.texCoords, quad.tr.texCoords);
        std::swap(quad.bl.texCoords, quad.br.texCoords);
    }
    if (flags & TMX_TILE_VERTICAL_FLAG) {
        std::swap(quad.tl.texCoords, quad.bl.texCoords);
        std::swap(quad.tr.texCoords, quad.br.texCoords);
    }
}

} // namespace

TMXLayer* TMXLayer::create(const TMXLayerInfo& layer, const std::vector<TMXTilesetInfo>& tilesets,
                           const Size& mapTileSize) {
    auto* node = new TMXLayer();
    if (!node->initWithLayer(layer, tilesets, mapTileSize)) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

bool TMXLayer::initWithLayer(const TMXLayerInfo& layer, const std::vector<TMXTilesetInfo>& tilesets,
                             const Size& mapTileSize) {
    if (!Node::init()) {
        return false;
    }
    _layerName = layer.name;
    setName(layer.name);
    _width = layer.width;
    _height = layer.height;
    _tiles = layer.tiles;
    _properties = layer.properties;
    for (const TMXTilesetInfo& tileset : tilesets) {
        _batches.push_back({tileset, 1, nullptr});
    }
    std::sort(_batches.begin(), _batches.end(),
              [](const TilesetBatch& a, const TilesetBatch& b) { return a.tileset.firstGid < b.tileset.firstGid; });

    for (int row = 0; row < _height; ++row) {
        for (int col = 0; col < _width; ++col) {
            // layer.tiles must hold width * height entries; parseLayer refuses layers of another
            // length.
            std::uint32_t raw = _tiles[static_cast<std::size_t>(row) * static_cast<std::size_t>(_width) +
                                       static_cast<std::size_t>(col)];
            // The flip bits are masked off first, so a cell with only those bits set is still
            // empty.
            if ((raw & TMX_TILE_GID_MASK) == 0) {
                continue;
            }
            TilesetBatch* entry = batchFor(raw & TMX_TILE_GID_MASK);
            if (!entry) {
                return false;
            }
            const Size& tile = entry->tileset.tileSize;
            // Rows count from the top but node y runs upwards: in a layer 10 rows high with
            // 32-pixel cells and no offset, row 0 lands at y = 288. The layer offset counts
            // downwards, hence the minus.
            Rect dest(static_cast<float>(col) * mapTileSize.width + layer.offset.x,
                      static_cast<float>(_height - row - 1) * mapTileSize.height - layer.offset.y, tile.width,
                      tile.height);
            entry->batch->addQuad(dest, entry->tileset.getRectForGID(raw, entry->columns), Color4B::WHITE);
            // Flips exchange texture coordinates of the quad just added, so this must directly
            // follow addQuad.
            applyFlips(entry->batch->quads().back(), raw & TMX_TILE_FLIPPED_ALL);
        }
    }
    // Must come before updateColor, which follows every batch pointer.
    std::erase_if(_batches, [](const TilesetBatch& entry) { return !entry.batch; });
    setContentSize(Size(static_cast<float>(_width) * mapTileSize.width, static_cast<float>(_height) * mapTileSize.height));
    setVisible(layer.visible);
    setOpacity(layer.opacity);
    updateColor();
    return true;
}

TMXLayer::TilesetBatch* TMXLayer::batchFor(std::uint32_t gid) {
    // Thanks to the sort by first id, this finds the last tileset starting at or below the id:
    // with first ids 1 and 101, tile 150 belongs to the second and tile 50 to the first.
    auto it = std::find_if(_batches.rbegin(), _batches.rend(),
                           [gid](const TilesetBatch& entry) { return entry.tileset.firstGid <= gid; });
    if (it == _batches.rend()) {
        Log::debugf("TMX", "layer %s uses tile %u of no tileset", _layerName.c_str(), gid);
        return nullptr;
    }
    // Loaded only when a tile needs it, so a missing picture of an unused tileset does not fail
    // the layer.
    if (!it->batch) {
        Texture2D* texture = TextureCache::getInstance()->addImage(it->tileset.imageSource);
        if (!texture) {
            Log::debugf("TMX", "tileset picture missing: %s", it->tileset.imageSource.c_str());
            return nullptr;
        }
        it->batch = std::make_unique<QuadBatch>();
        it->batch->setTexture(texture);
        it->batch->setBlendFunc(QuadBatch::defaultBlendFor(texture));
        float atlasWidth = it->tileset.imageSize.width > 0 ? it->tileset.imageSize.width
                                                            : static_cast<float>(texture->getPixelsWide());
        it->columns = it->tileset.columnsFor(atlasWidth);
    }
    return &*it;
}

std::uint32_t TMXLayer::rawTileAt(const Vec2& tileCoordinate) const {
    // The casts drop the fraction, so (2.9, 0) is column 2. Zero outside the layer reads as an
    // empty tile in both getters below.
    auto col = static_cast<long>(tileCoordinate.x), row = static_cast<long>(tileCoordinate.y);
    if (col < 0 || row < 0 || col >= _width || row >= _height) {
        return 0;
    }
    return _tiles[static_cast<std::size_t>(row * _width + col)];
}

std::uint32_t TMXLayer::getTileGIDAt(const Vec2& tileCoordinate) const {
    return rawTileAt(tileCoordinate) & TMX_TILE_GID_MASK;
}

std::uint32_t TMXLayer::getTileFlagsAt(const Vec2& tileCoordinate) const {
    return rawTileAt(tileCoordinate) & TMX_TILE_FLIPPED_ALL;
}

Value TMXLayer::getProperty(const std::string& name) const {
    auto found = _properties.find(name);
    return found == _properties.end() ? Value() : found->second;
}

std::size_t TMXLayer::getQuadCount() const {
    std::size_t count = 0;
    for (const TilesetBatch& entry : _batches) {
        count += entry.batch->quads().size();
    }
    return count;
}

void TMXLayer::updateColor() {
    for (TilesetBatch& entry : _batches) {
        entry.batch->setColor(entry.batch->vertexColor(_displayedColor, _displayedOpacity));
    }
}

void TMXLayer::draw(Renderer* renderer, const Mat4& transform, std::uint32_t /*flags*/) {
    // Batches draw in ascending first id, so where tiles of different tilesets overlap, the later
    // tileset is submitted last.
    for (TilesetBatch& entry : _batches) {
        entry.batch->draw(renderer, transform, _globalZOrder, _glProgramState.get());
    }
}

} // namespace engine
