// Bitmap font descriptions in the text .fnt format.
#include "engine/nodes/BMFontConfiguration.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto font = engine::BMFontConfiguration::parse(std::string_view(reinterpret_cast<const char*>(data), size), "font.fnt");
    if (font) {
        // Lookups follow a successful parse only; the input need not describe either letter, so
        // absent glyphs and pairs are exercised as well.
        font->getGlyph(U'A');
        font->getKerning(U'A', U'V');
    }
    return 0;
}
