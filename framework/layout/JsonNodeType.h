#pragma once

// The kinds of node a layout file can hold, numbered alike in both file formats and in the preloader.
// None: the node and its whole subtree are skipped.
enum class JsonNodeType {
    None = 0,
    Layer = 1,
    Sprite = 2,
    Button = 3,
    Label = 4,
    Skeleton = 5,
    BMFontLabel = 6,
    ScrollView = 7,
    ListView = 8,
    PageView = 9,
    ImageView = 10,
    Particle = 11,
    LayerJson = 12,
    TMXTiledMap = 13,
};
