// Second-format layout files, built and shown for a few frames.
#include "fuzz/support/FuzzDirector.h"
#include "fuzz/support/FuzzFiles.h"
#include "framework/layout/RKLayerJson2x.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzDirector::prepare();
    fuzz::FuzzDirector::play(RKLayerJson2x::create(fuzz::FuzzFiles::write("layout.json", data, size)), 3);
    return 0;
}
