// The host's script parser over any text.
#include "host/Script.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    host::Script::parse(std::string(reinterpret_cast<const char*>(data), size), &error);
    return 0;
}
