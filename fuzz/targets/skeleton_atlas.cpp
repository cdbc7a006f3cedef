// Skeleton atlas text, its pages left without textures.
#include "engine/skeleton/Atlas.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    // The input has no terminator, so the string is built from its size; the resulting atlas is
    // not kept.
    engine::Atlas::createFromText(std::string(reinterpret_cast<const char*>(data), size), "", nullptr,
                                  engine::Atlas::TextureLookup::FindOnly, &error);
    return 0;
}
