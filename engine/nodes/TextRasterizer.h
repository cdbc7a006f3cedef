#pragma once

#include "engine/core/Color.h"
#include "engine/core/Vec2.h"
#include "engine/nodes/TextLayout.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class FontFreeType;

// How a TrueType text is painted.
struct TextStyle {
    Color4B textColor = Color4B::WHITE;
    int outlineSize = 0; // pixels; 0: none
    Color4B outlineColor = Color4B::WHITE;
    bool shadow = false;
    Color4B shadowColor = Color4B::BLACK;
    Vec2 shadowOffset{2, -2}; // y up
};

// Paints a text with one font into a premultiplied RGBA picture, top row first: shadow, then
// outline, then fill.
class TextRasterizer {
public:
    struct Bitmap {
        int width = 0;
        int height = 0;
        std::vector<std::uint8_t> rgba;
        // The label's box inside the picture: its size, and its bottom-left corner measured from the
        // picture's bottom-left (the picture grows past the box for a shadow).
        Size boxSize;
        Vec2 boxOrigin;
        std::size_t lineCount = 0;
    };

    // The box is the options' dimensions where given, else the text's extent plus the outline.
    static Bitmap render(const FontFreeType& font, const std::u32string& text, const TextLayout::Options& options,
                         const TextStyle& style);
};

} // namespace engine
