// PNG and JPEG decoding of any bytes.
#include "engine/render/Image.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Image* image = new engine::Image();
    image->initWithImageData(data, size, true);
    image->release();
    return 0;
}
