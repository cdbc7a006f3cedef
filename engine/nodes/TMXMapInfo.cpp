/*
 * Reads a tiled map from XML into plain data: map size, tilesets, tile layers and object groups.
 * create finds and reads the file, parse builds the document and parseMap walks its elements in
 * order, handing the known kinds to their own methods. Map and tile sizes are stored first because
 * those methods use them as defaults and for turning y upwards. One refused tileset or layer
 * refuses the whole map, so a caller gets a complete result or null. The TMXTilesetInfo methods
 * work later, when layers are built, to find a tile in its atlas picture.
 */
#include "engine/nodes/TMXMapInfo.h"

#include "engine/core/Log.h"
#include "engine/nodes/DataCodec.h"
#include "engine/render/Image.h"
#include "engine/storage/FileUtils.h"

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace engine {

namespace {

const char* const kTag = "TMX";

// Keeps the trailing slash so that resolve can simply append: "maps/a.tmx" gives "maps/". A path
// without a slash gives an empty string, which leaves names unchanged.
std::string directoryOf(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string resolve(const std::string& directory, const std::string& name) {
    return !name.empty() && name.front() == '/' ? name : directory + name;
}

Value propertyValue(const pugi::xml_node& property) {
    std::string type = property.attribute("type").as_string("string");
    pugi::xml_attribute value = property.attribute("value");
    if (type == "int") {
        return Value(value.as_int());
    }
    if (type == "float") {
        return Value(value.as_float());
    }
    if (type == "bool") {
        return Value(value.as_bool());
    }
    // Unknown types are kept as text. A property without a value attribute takes its text from
    // inside the element.
    return Value(std::string(value ? value.as_string() : property.text().as_string()));
}

void readProperties(const pugi::xml_node& owner, ValueMap& into) {
    for (pugi::xml_node property : owner.child("properties").children("property")) {
        // When a name occurs twice, the later property replaces the earlier.
        into[property.attribute("name").as_string()] = propertyValue(property);
    }
}

bool parseCsv(std::string_view text, std::vector<std::uint32_t>& out, std::size_t expected) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t end = text.find(',', begin);
        std::string_view item = text.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin);
        std::size_t first = item.find_first_not_of(" \t\r\n");
        // Items of blanks only are skipped, so a trailing comma or a line break between rows adds
        // no tile: "1,2," gives two.
        if (first != std::string_view::npos) {
            item = item.substr(first, item.find_last_not_of(" \t\r\n") - first + 1);
            std::uint32_t gid = 0;
            auto [ptr, error] = std::from_chars(item.data(), item.data() + item.size(), gid);
            // The whole item must be a number that fits 32 bits: "12a" stops early and "-1" does
            // not parse. A tile beyond the expected count is refused before it is stored; too few
            // are left for parseLayer to notice.
            if (error != std::errc() || ptr != item.data() + item.size() || out.size() >= expected) {
                return false;
            }
            out.push_back(gid);
        }
        begin = end == std::string_view::npos ? text.size() : end + 1;
    }
    return true;
}

bool parseBase64(std::string_view text, const std::string& compression, std::vector<std::uint32_t>& out,
                 std::size_t expected) {
    auto raw = codec::base64Decode(text);
    if (!raw) {
        return false;
    }
    std::vector<std::uint8_t> bytes;
    if (compression.empty()) {
        bytes = std::move(*raw);
    } else if (compression == "zlib" || compression == "gzip") {
        auto inflated = codec::inflate(raw->data(), raw->size(), expected * 4);
        if (!inflated) {
            return false;
        }
        bytes = std::move(*inflated);
    } else {
        Log::debugf(kTag, "unsupported layer compression: %s", compression.c_str());
        return false;
    }
    // Four bytes a tile. The check covers both plain and inflated data and keeps the loop below
    // within the buffer.
    if (bytes.size() != expected * 4) {
        return false;
    }
    out.reserve(expected);
    for (std::size_t i = 0; i < expected; ++i) {
        const std::uint8_t* b = &bytes[i * 4];
        // Assembled low byte first, whatever the host's byte order: 1, 2, 0, 0 gives 1 + 512 =
        // 513. The casts come before the shifts so that the top byte is not shifted into the sign
        // of an int.
        out.push_back(static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
                      static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24);
    }
    return true;
}

bool parseXmlTiles(const pugi::xml_node& data, std::vector<std::uint32_t>& out, std::size_t expected) {
    for (pugi::xml_node tile : data.children("tile")) {
        if (out.size() >= expected) {
            return false;
        }
        // A tile without a gid counts as 0, the empty tile, so it still takes its place in the
        // grid.
        out.push_back(tile.attribute("gid").as_uint());
    }
    return true;
}

// Each factor is bounded before the product is formed, so the product cannot overflow.
bool saneTileCount(std::int64_t width, std::int64_t height) {
    return width > 0 && height > 0 && width <= TMXMapInfo::kMaxTilesPerLayer &&
           height <= TMXMapInfo::kMaxTilesPerLayer && width * height <= TMXMapInfo::kMaxTilesPerLayer;
}

// The atlas picture must be one the image loader accepts; 0 stands for "not stated".
bool saneImageSize(float width, float height) {
    auto side = [](float value) { return value >= 0 && value <= static_cast<float>(Image::kMaxFilePixels); };
    return side(width) && side(height) &&
           static_cast<double>(width) * static_cast<double>(height) <= static_cast<double>(Image::kMaxFilePixels);
}

bool saneTileSize(const Size& size) {
    return size.width > 0 && size.height > 0 && size.width <= TMXMapInfo::kMaxTileSide &&
           size.height <= TMXMapInfo::kMaxTileSide;
}

} // namespace

int TMXTilesetInfo::columnsFor(float atlasWidth) const {
    float step = tileSize.width + static_cast<float>(spacing);
    if (step <= 0) {
        return 1;
    }
    // n columns take n tiles, n - 1 gaps and two margins; adding one gap makes the width divide
    // evenly. With 32-pixel tiles, spacing 2, margin 1 and an atlas 136 wide: (136 - 2 + 2) / 34 =
    // 4.
    float columns = (atlasWidth - 2.0f * static_cast<float>(margin) + static_cast<float>(spacing)) / step;
    // Clamped as a float: tiny tiles on a wide atlas would leave the range of int.
    return static_cast<int>(std::clamp(columns, 1.0f, static_cast<float>(Image::kMaxFilePixels)));
}

Rect TMXTilesetInfo::getRectForGID(std::uint32_t gid, int columns) const {
    // gid must not be below firstGid, or the unsigned subtraction wraps. With firstGid 1, spacing
    // 2, margin 1, 32-pixel tiles and 4 columns, tile 6 has index 5, column 1 and row 1, so its
    // rectangle starts at (35, 35).
    std::uint32_t index = (gid & TMX_TILE_GID_MASK) - firstGid;
    auto column = static_cast<float>(index % static_cast<std::uint32_t>(std::max(1, columns)));
    auto row = static_cast<float>(index / static_cast<std::uint32_t>(std::max(1, columns)));
    return {static_cast<float>(margin) + column * (tileSize.width + static_cast<float>(spacing)),
            static_cast<float>(margin) + row * (tileSize.height + static_cast<float>(spacing)), tileSize.width,
            tileSize.height};
}

std::unique_ptr<TMXMapInfo> TMXMapInfo::create(const std::string& tmxFile) {
    std::string fullPath = FileUtils::getInstance()->fullPathForFilename(tmxFile);
    if (fullPath.empty()) {
        Log::debugf(kTag, "map file not found: %s", tmxFile.c_str());
        return nullptr;
    }
    auto info = parse(FileUtils::getInstance()->getStringFromFile(fullPath), directoryOf(tmxFile));
    if (!info) {
        Log::debugf(kTag, "map refused: %s", tmxFile.c_str());
    }
    return info;
}

std::unique_ptr<TMXMapInfo> TMXMapInfo::parse(std::string_view xml, const std::string& directory) {
    pugi::xml_document document;
    if (!document.load_buffer(xml.data(), xml.size())) {
        Log::debug(kTag, "map is not well-formed XML");
        return nullptr;
    }
    auto info = std::make_unique<TMXMapInfo>();
    // parseMap may stop halfway; the partly filled info is then dropped.
    if (!info->parseMap(document.child("map"), directory)) {
        return nullptr;
    }
    return info;
}

bool TMXMapInfo::parseMap(const pugi::xml_node& map, const std::string& directory) {
    if (!map) {
        Log::debug(kTag, "no map element");
        return false;
    }
    std::string orientation = map.attribute("orientation").as_string("orthogonal");
    if (orientation != "orthogonal") {
        Log::debugf(kTag, "only orthogonal maps are drawn, not %s", orientation.c_str());
        return false;
    }
    // Read as 64 bits so that the limits are tested on the stated number before it is narrowed.
    std::int64_t width = map.attribute("width").as_llong();
    std::int64_t height = map.attribute("height").as_llong();
    _tileSize = {map.attribute("tilewidth").as_float(), map.attribute("tileheight").as_float()};
    if (!saneTileCount(width, height) || !saneTileSize(_tileSize)) {
        Log::debugf(kTag, "map size refused: %lld x %lld tiles", static_cast<long long>(width),
                    static_cast<long long>(height));
        return false;
    }
    _mapSize = {static_cast<float>(width), static_cast<float>(height)};
    readProperties(map, _properties);
    // Elements run in document order, and kinds not named here are skipped without refusing the
    // map.
    for (pugi::xml_node child : map.children()) {
        std::string_view name = child.name();
        bool ok = true;
        if (name == "tileset") {
            ok = parseTileset(child, directory);
        } else if (name == "layer") {
            ok = parseLayer(child);
        } else if (name == "objectgroup") {
            parseObjectGroup(child);
        }
        if (!ok) {
            return false;
        }
    }
    return true;
}

bool TMXMapInfo::parseTileset(const pugi::xml_node& node, const std::string& directory) {
    // The first id comes from the map's own element; for an external tileset the rest is read from
    // the other file.
    std::uint32_t firstGid = node.attribute("firstgid").as_uint(1);
    std::string source = node.attribute("source").as_string();
    // Declared out here because tileset may refer into it until the method ends; a node is only a
    // handle to its document.
    pugi::xml_document external;
    pugi::xml_node tileset = node;
    std::string tilesetDirectory = directory;
    if (!source.empty()) {
        std::string path = resolve(directory, source);
        std::string text = FileUtils::getInstance()->getStringFromFile(path);
        if (text.empty() || !external.load_buffer(text.data(), text.size()) || !external.child("tileset")) {
            Log::debugf(kTag, "tileset file unusable: %s", path.c_str());
            return false;
        }
        tileset = external.child("tileset");
        // Picture names in an external tileset are relative to that file, not to the map.
        tilesetDirectory = directoryOf(path);
    }
    TMXTilesetInfo info;
    // Id 0 means an empty cell, so no tileset may start there.
    info.firstGid = std::max<std::uint32_t>(1, firstGid);
    info.name = tileset.attribute("name").as_string();
    info.tileSize = {tileset.attribute("tilewidth").as_float(_tileSize.width),
                     tileset.attribute("tileheight").as_float(_tileSize.height)};
    info.spacing = std::clamp(tileset.attribute("spacing").as_int(), 0, 4096);
    info.margin = std::clamp(tileset.attribute("margin").as_int(), 0, 4096);
    pugi::xml_node image = tileset.child("image");
    if (!saneTileSize(info.tileSize) || !image || std::string(image.attribute("source").as_string()).empty()) {
        Log::debugf(kTag, "tileset refused: %s", info.name.c_str());
        return false;
    }
    info.imageSource = resolve(tilesetDirectory, image.attribute("source").as_string());
    // A missing, negative or NaN size becomes 0, which stands for "not stated"; for a zero width
    // the layer then uses the texture's own.
    info.imageSize = {std::max(0.0f, image.attribute("width").as_float()),
                      std::max(0.0f, image.attribute("height").as_float())};
    if (!saneImageSize(info.imageSize.width, info.imageSize.height)) {
        Log::debugf(kTag, "tileset picture size refused: %s", info.name.c_str());
        return false;
    }
    for (pugi::xml_node tile : tileset.children("tile")) {
        ValueMap properties;
        readProperties(tile, properties);
        if (!properties.empty()) {
            // Local ids become global here: tile 4 of a tileset starting at 101 is stored under
            // 105.
            info.tileProperties[static_cast<int>(info.firstGid + tile.attribute("id").as_uint())] = std::move(properties);
        }
    }
    _tilesets.push_back(std::move(info));
    return true;
}

bool TMXMapInfo::parseLayer(const pugi::xml_node& node) {
    TMXLayerInfo layer;
    layer.name = node.attribute("name").as_string();
    std::int64_t width = node.attribute("width").as_llong(static_cast<long long>(_mapSize.width));
    std::int64_t height = node.attribute("height").as_llong(static_cast<long long>(_mapSize.height));
    // saneTileCount runs first, so the product is formed only from bounded factors. The running
    // total also limits maps made of many layers.
    if (!saneTileCount(width, height) || _tileCount + width * height > kMaxTilesInMap) {
        Log::debugf(kTag, "layer size refused: %s", layer.name.c_str());
        return false;
    }
    _tileCount += width * height;
    layer.width = static_cast<int>(width);
    layer.height = static_cast<int>(height);
    layer.visible = node.attribute("visible").as_int(1) != 0;
    float opacity = std::clamp(node.attribute("opacity").as_float(1.0f), 0.0f, 1.0f);
    // 0.5 gives 127.5, rounded to 128. NaN passes through the clamp unchanged, so it is caught
    // here and counts as opaque.
    layer.opacity = static_cast<std::uint8_t>(std::lround(std::isfinite(opacity) ? opacity * 255 : 255));
    layer.offset = {node.attribute("offsetx").as_float(), node.attribute("offsety").as_float()};
    readProperties(node, layer.properties);

    auto expected = static_cast<std::size_t>(width * height);
    pugi::xml_node data = node.child("data");
    std::string encoding = data.attribute("encoding").as_string();
    std::string_view text = data.child_value();
    // An encoding not listed below leaves this false and refuses the layer.
    bool ok = false;
    layer.tiles.reserve(expected);
    if (encoding == "csv") {
        ok = parseCsv(text, layer.tiles, expected);
    } else if (encoding == "base64") {
        ok = parseBase64(text, data.attribute("compression").as_string(), layer.tiles, expected);
    } else if (encoding.empty()) {
        ok = parseXmlTiles(data, layer.tiles, expected);
    }
    // The parsers stop at too many tiles; this catches too few. TMXLayer indexes tiles by width
    // and height and depends on it.
    if (!ok || layer.tiles.size() != expected) {
        Log::debugf(kTag, "layer data damaged or of the wrong length: %s", layer.name.c_str());
        return false;
    }
    _layers.push_back(std::move(layer));
    return true;
}

void TMXMapInfo::parseObjectGroup(const pugi::xml_node& node) {
    TMXObjectGroup group;
    group.name = node.attribute("name").as_string();
    readProperties(node, group.properties);
    float mapHeight = _mapSize.height * _tileSize.height;
    for (pugi::xml_node object : node.children("object")) {
        ValueMap values;
        // Read first, so the built-in keys below win over custom properties of the same name.
        readProperties(object, values);
        float height = object.attribute("height").as_float();
        values["id"] = Value(object.attribute("id").as_int());
        values["name"] = Value(std::string(object.attribute("name").as_string()));
        values["type"] = Value(std::string(object.attribute("type").as_string()));
        values["x"] = Value(object.attribute("x").as_float());
        // Map files measure y down from the top; this gives the bottom edge measured up from the
        // bottom. In a map 320 high, an object at y 64 with height 32 gets 320 - 64 - 32 = 224.
        values["y"] = Value(mapHeight - object.attribute("y").as_float() - height);
        values["width"] = Value(object.attribute("width").as_float());
        values["height"] = Value(height);
        group.objects.emplace_back(std::move(values));
    }
    _objectGroups.push_back(std::move(group));
}

} // namespace engine
