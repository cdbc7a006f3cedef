/*
 * Small tile maps are written as files, loaded as nodes and drawn, and the pixels show whether
 * each tile reached its cell. SetUp() writes the tile picture and writeMap() a 3 x 2 map that
 * refers to it, so a test supplies just the tile numbers and, if needed, another picture name. The
 * failing cases use the same writer with a missing picture or too few tiles.
 */
#include "engine/nodes/TMXTiledMap.h"

#include "DrawFixture.h"

using namespace engine;
using namespace drawnodes_test;

namespace {

// Tiles of 20 x 10: a 40 x 10 atlas of a red tile (gid 1) and a green tile (gid 2) whose left half
// is blue, so horizontal flips show.
class TMXTiledMapTest : public DrawFixture {
protected:
    void SetUp() override {
        DrawFixture::SetUp();
        // Red fills x 0 to 19, blue 20 to 29 and green 30 to 39. Unlike the red tile, the second
        // one looks different when mirrored.
        writePng("maps/tiles.png", 40, 10, [](int x, int) { return x < 20 ? kRed : x < 30 ? kBlue : kGreen; });
    }
    // Nothing is checked here: the number of tiles in csv and the existence of image are left to
    // the caller, so that broken maps can be written too.
    void writeMap(const std::string& name, const std::string& csv, const std::string& image = "tiles.png") const {
        writeResource("maps/" + name,
                      "<?xml version=\"1.0\"?>\n<map version=\"1.0\" orientation=\"orthogonal\" width=\"3\" "
                      "height=\"2\" tilewidth=\"20\" tileheight=\"10\">\n"
                      " <tileset firstgid=\"1\" name=\"t\" tilewidth=\"20\" tileheight=\"10\">\n"
                      "  <image source=\"" + image + "\" width=\"40\" height=\"10\"/>\n </tileset>\n"
                      " <layer name=\"ground\" width=\"3\" height=\"2\"><data encoding=\"csv\">" + csv +
                      "</data></layer>\n"
                      " <objectgroup name=\"spots\"><object name=\"start\" x=\"20\" y=\"0\" width=\"20\" "
                      "height=\"10\"/></objectgroup>\n</map>\n");
    }
};

} // namespace

TEST_F(TMXTiledMapTest, DrawsEachTileInItsCellFromTheTopRow) {
    // 2147483650 is 0x80000002: tile 2 with the horizontal flip flag.
    writeMap("garden.tmx", "1,2,0,\n2,1,2147483650");
    Scene* scene = runScene();
    TMXTiledMap* map = TMXTiledMap::create("maps/garden.tmx");
    ASSERT_TRUE(map);
    map->setPosition(100, 100);
    scene->addChild(map);
    step();
    EXPECT_EQ(map->getContentSize(), Size(60, 20));
    TMXLayer* layer = map->getLayer("ground");
    ASSERT_TRUE(layer);
    // Six cells, one of them 0: empty cells get no quad.
    EXPECT_EQ(layer->getQuadCount(), 5u);
    // Tile coordinates are column and row with row 0 at the top, although the nodes themselves are
    // measured upwards.
    EXPECT_EQ(layer->getTileGIDAt(Vec2(1, 0)), 2u);
    // The flag is reported apart from the tile number, which keeps callers from mistaking a
    // flipped tile for another one.
    EXPECT_EQ(layer->getTileFlagsAt(Vec2(2, 1)), static_cast<std::uint32_t>(TMX_TILE_HORIZONTAL_FLAG));
    // A cell outside the map reads like an empty one.
    EXPECT_EQ(layer->getTileGIDAt(Vec2(9, 9)), 0u);
    // Top row (y 110..119): red, blue|green, empty. Bottom row: blue|green, red, flipped green|blue.
    EXPECT_TRUE(near(pixelAt(105, 115), kRed));
    EXPECT_TRUE(near(pixelAt(125, 115), kBlue));
    EXPECT_TRUE(near(pixelAt(135, 115), kGreen));
    // The empty cell spans x 140 to 159. One pixel is left out on either side to keep clear of its
    // neighbours' edges.
    EXPECT_EQ(litPixels(Rect(141, 110, 18, 10)), 0);
    EXPECT_TRUE(near(pixelAt(105, 105), kBlue));
    EXPECT_TRUE(near(pixelAt(125, 105), kRed));
    // Column 2 of the bottom row starts at x = 140, so 145 is in the left half of the tile and 155
    // in the right.
    EXPECT_TRUE(near(pixelAt(145, 105), kGreen)) << "flipped: green on the left";
    EXPECT_TRUE(near(pixelAt(155, 105), kBlue));
    const TMXObjectGroup* spots = map->getObjectGroup("spots");
    ASSERT_TRUE(spots);
    // Measured up from the bottom: 20 high map - 0 - 10 high object = 10.
    EXPECT_EQ(spots->objects.at(0).asValueMap().at("y").asFloat(), 10.0f);
    EXPECT_EQ(map->getObjectGroup("none"), nullptr);
}

TEST_F(TMXTiledMapTest, MissingFilesPicturesAndDamagedMapsGiveNull) {
    EXPECT_EQ(TMXTiledMap::create("maps/missing.tmx"), nullptr);
    writeMap("nopicture.tmx", "1,2,0,2,1,2", "gone.png");
    EXPECT_EQ(TMXTiledMap::create("maps/nopicture.tmx"), nullptr);
    EXPECT_TRUE(logContains("gone.png"));
    // Two tiles are given where 3 x 2 = 6 are needed.
    writeMap("short.tmx", "1,2");
    EXPECT_EQ(TMXTiledMap::create("maps/short.tmx"), nullptr);
    // This one short line claims a billion tiles, so the size of the file says nothing about the
    // memory the map would ask for.
    writeResource("maps/huge.tmx", "<map orientation=\"orthogonal\" width=\"1000000\" height=\"1000\" tilewidth=\"8\" "
                                   "tileheight=\"8\"/>");
    EXPECT_EQ(TMXTiledMap::create("maps/huge.tmx"), nullptr);
}
