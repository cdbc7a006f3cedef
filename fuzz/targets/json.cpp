// The small JSON reader over any bytes.
#include "engine/json/Json.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Json::parse(reinterpret_cast<const char*>(data), size);
    return 0;
}
