// Tiled maps: the map reader, then the map node drawn for a frame.
#include "engine/nodes/TMXMapInfo.h"
#include "engine/nodes/TMXTiledMap.h"
#include "fuzz/support/FuzzDirector.h"
#include "fuzz/support/FuzzFiles.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzDirector::prepare();
    if (!engine::TMXMapInfo::parse(std::string_view(reinterpret_cast<const char*>(data), size), "")) {
        return 0;
    }
    fuzz::FuzzDirector::play(engine::TMXTiledMap::create(fuzz::FuzzFiles::write("map.tmx", data, size)), 1);
    return 0;
}
