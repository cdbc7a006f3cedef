// The property list reader over any bytes.
#include "engine/core/Value.h"
#include "engine/storage/PlistReader.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Value root;
    std::string error;
    // Neither the value nor the error text is looked at; the reader only has to return.
    engine::PlistReader::parse(reinterpret_cast<const char*>(data), size, root, &error);
    return 0;
}
