/*
 * Map files are built as XML text and parsed without a scene, then the resulting layers, tilesets,
 * properties and objects are compared with known values. mapWith() supplies a valid map around any
 * layer data, base64Layer() encodes tiles as binary data, and replaced() damages one spot of a
 * finished map. The same six tiles pass through every encoding, so the decoders can be held
 * against one list.
 */
#include "engine/nodes/TMXMapInfo.h"
#include "engine/render/Image.h"

#include "Fixtures.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace drawnodes_test;

namespace {

// mapAttributes change the map's size only. The layer keeps its own 3 x 2, so a test of the
// layer's size has to edit the text afterwards.
std::string mapWith(const std::string& layerData, const std::string& mapAttributes = R"(width="3" height="2")") {
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.2" orientation="orthogonal" renderorder="right-down" )" + mapAttributes +
           R"( tilewidth="16" tileheight="8">
 <properties><property name="title" value="garden"/><property name="level" type="int" value="3"/></properties>
 <tileset firstgid="1" name="ground" tilewidth="16" tileheight="8" spacing="2" margin="1">
  <image source="tiles/ground.png" width="100" height="40"/>
  <tile id="4"><properties><property name="solid" type="bool" value="true"/></properties></tile>
 </tileset>
 <layer name="floor" width="3" height="2" opacity="0.5">)" +
           layerData + R"(</layer>
 <objectgroup name="spots">
  <object id="7" name="door" type="exit" x="16" y="4" width="8" height="4">
   <properties><property name="to" value="hall"/></properties>
  </object>
 </objectgroup>
</map>)";
}

std::string base64Layer(const std::vector<std::uint32_t>& gids, const char* compression) {
    std::vector<std::uint8_t> bytes;
    for (std::uint32_t gid : gids) {
        // Tiles are stored as 32 bits with the lowest byte first: 0x80000003 becomes 03 00 00 80.
        for (int shift = 0; shift < 32; shift += 8) {
            bytes.push_back(static_cast<std::uint8_t>(gid >> shift));
        }
    }
    std::string attribute;
    // Uncompressed data carries no compression attribute, so "none" never appears in the XML.
    if (std::string(compression) != "none") {
        bytes = deflateBytes(bytes, std::string(compression) == "gzip");
        attribute = std::string(R"( compression=")") + compression + "\"";
    }
    // The line breaks and spaces around the text are deliberate: the parser has to skip them
    // before decoding.
    return R"(<data encoding="base64")" + attribute + ">\n   " + base64Encode(bytes) + "\n  </data>";
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    // Just the first match is replaced. If from is missing, find() gives npos and replace()
    // throws, so a stale pattern can't pass unnoticed.
    return text.replace(text.find(from), from.size(), to);
}

// 0 is an empty cell. The fifth value is tile 3 with the top bit set as a flip flag, written
// 2147483651 in decimal, which is too large for a signed 32 bit number.
const std::vector<std::uint32_t> kTiles{1, 2, 0, 5, 0x80000003u, 6};

} // namespace

TEST(TMXMapInfo, ReadsLayersInEveryEncoding) {
    const std::vector<std::pair<const char*, std::string>> encodings{
        {"csv", "<data encoding=\"csv\">\n1,2,0,\n5,2147483651,6\n</data>"},
        {"xml", "<data><tile gid=\"1\"/><tile gid=\"2\"/><tile/><tile gid=\"5\"/><tile gid=\"2147483651\"/>"
                "<tile gid=\"6\"/></data>"},
        {"base64", base64Layer(kTiles, "none")},
        {"zlib", base64Layer(kTiles, "zlib")},
        {"gzip", base64Layer(kTiles, "gzip")},
    };
    for (const auto& [name, data] : encodings) {
        auto map = TMXMapInfo::parse(mapWith(data), "maps/");
        ASSERT_TRUE(map) << name;
        ASSERT_EQ(map->getLayers().size(), 1u);
        EXPECT_EQ(map->getLayers()[0].tiles, kTiles) << name;
    }
}

TEST(TMXMapInfo, ReadsTilesetsPropertiesAndObjects) {
    auto map = TMXMapInfo::parse(mapWith("<data encoding=\"csv\">1,2,0,5,3,6</data>"), "maps/");
    ASSERT_TRUE(map);
    EXPECT_EQ(map->getMapSize(), Size(3, 2));
    EXPECT_EQ(map->getTileSize(), Size(16, 8));
    EXPECT_EQ(map->getProperties().at("title").asString(), "garden");
    EXPECT_EQ(map->getProperties().at("level").getType(), Value::Type::INTEGER);

    const TMXTilesetInfo& tileset = map->getTilesets().at(0);
    EXPECT_EQ(tileset.imageSource, "maps/tiles/ground.png");
    int columns = tileset.columnsFor(tileset.imageSize.width);
    // 5.55 is rounded down, since a partly cut off tile is no column.
    EXPECT_EQ(columns, 5); // (100 - 2 margin + 2 spacing) / 18
    EXPECT_EQ(tileset.getRectForGID(1, columns), Rect(1, 1, 16, 8));
    // Tile 7 has index 6, which is column 1 of row 1: x = 1 + 18 and y = 1 + 10. The flip flag
    // must be masked off first, or the index would be huge.
    EXPECT_EQ(tileset.getRectForGID(7 | TMX_TILE_HORIZONTAL_FLAG, columns), Rect(19, 11, 16, 8));
    // The file counts tiles from 0 within the tileset, so id 4 is stored under 4 + firstgid 1 = 5.
    EXPECT_TRUE(tileset.tileProperties.at(5).asValueMap().at("solid").asBool());

    const TMXLayerInfo& layer = map->getLayers()[0];
    EXPECT_EQ(layer.name, "floor");
    // 0.5 x 255 = 127.5, rounded up.
    EXPECT_EQ(layer.opacity, 128);
    const ValueMap& door = map->getObjectGroups().at(0).objects.at(0).asValueMap();
    EXPECT_EQ(door.at("name").asString(), "door");
    EXPECT_EQ(door.at("to").asString(), "hall");
    EXPECT_EQ(door.at("y").asFloat(), 8.0f); // 16 high map: 16 - 4 - 4, measured up
}

TEST(TMXMapInfo, RefusesHugeDamagedAndForeignMaps) {
    // This data is valid for 3 x 2, so the cases using it fail because of the attribute they
    // change.
    const std::string csv = "<data encoding=\"csv\">1,2,0,5,3,6</data>";
    const std::vector<std::pair<const char*, std::string>> bad{
        {"billion tiles", mapWith(csv, R"(width="100000" height="10000")")},
        {"zero width", mapWith(csv, R"(width="0" height="2")")},
        {"map size wrapping to zero", mapWith(csv, R"(width="4294967296" height="4294967296")")},
        {"layer size wrapping to zero",
         replaced(mapWith("<data encoding=\"csv\"></data>"), R"(name="floor" width="3" height="2")",
                  R"(name="floor" width="4294967296" height="4294967296")")},
        {"tileset picture beyond any image", replaced(mapWith(csv), R"(width="100" height="40")", R"(width="1e30" height="40")")},
        {"short csv", mapWith("<data encoding=\"csv\">1,2,0,5</data>")},
        {"long csv", mapWith("<data encoding=\"csv\">1,2,0,5,3,6,7</data>")},
        {"csv garbage", mapWith("<data encoding=\"csv\">1,2,x,5,3,6</data>")},
        {"short zlib", base64Layer({1, 2, 3}, "zlib")},
        {"unknown compression", mapWith("<data encoding=\"base64\" compression=\"lzma\">AAAA</data>")},
        {"not xml", "<map width=\"3\""},
    };
    for (const auto& [name, text] : bad) {
        // Some entries are just a data element. They are wrapped in a valid map here, while the
        // others are parsed as they stand.
        std::string xml = text.rfind("<data", 0) == 0 ? mapWith(text) : text;
        EXPECT_FALSE(TMXMapInfo::parse(xml, "")) << name;
    }
    std::string isometric = mapWith(csv);
    // 10 is the length of "orthogonal". The rest of the map stays valid.
    isometric.replace(isometric.find("orthogonal"), 10, "isometric");
    EXPECT_FALSE(TMXMapInfo::parse(isometric, ""));
    EXPECT_FALSE(TMXMapInfo::create("no/such/map.tmx"));
}

TEST(TMXMapInfo, ColumnsStayInRangeForTinyTilesOnAWideAtlas) {
    TMXTilesetInfo tileset;
    tileset.tileSize = {1e-30f, 8};
    // 4096 / 1e-30 is far beyond an int, and converting such a float is undefined in C++, so the
    // quotient has to be limited first.
    EXPECT_EQ(tileset.columnsFor(4096), Image::kMaxFilePixels);
}
