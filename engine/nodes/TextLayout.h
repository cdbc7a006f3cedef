#pragma once

#include "engine/core/Size.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

// Breaks a text into lines and places its glyphs in a box, for TrueType and bitmap-font labels alike.
// Units are pixels; x runs right from the box's left edge, y down from its top edge.
class TextLayout {
public:
    struct Metrics {
        std::function<float(char32_t)> advance;
        std::function<float(char32_t previous, char32_t current)> kerning; // may be empty
        float lineHeight = 0;
    };
    struct Options {
        // Lines wrap at this width when the dimensions give none; 0: only at line feeds.
        float maxLineWidth = 0;
        // A zero width or height is taken from the text.
        Size dimensions;
        TextHAlignment hAlignment = TextHAlignment::LEFT;
        TextVAlignment vAlignment = TextVAlignment::TOP;
    };
    struct Glyph {
        char32_t code;
        float x;       // pen position of the glyph's origin
        float lineTop; // top of the glyph's line
    };

    // Invalid sequences become U+FFFD.
    static std::u32string decodeUtf8(std::string_view text);

    void layout(const std::u32string& text, const Metrics& metrics, const Options& options);

    const std::vector<Glyph>& getGlyphs() const { return _glyphs; }
    // The box: the dimensions where given, else the extent of the text.
    const Size& getBoxSize() const { return _boxSize; }
    std::size_t getLineCount() const { return _lineCount; }

private:
    std::vector<std::u32string> breakLines(const std::u32string& text, float wrapWidth) const;
    float measure(const std::u32string& line) const;

    Metrics _metrics;
    std::vector<Glyph> _glyphs;
    Size _boxSize;
    std::size_t _lineCount = 0;
};

} // namespace engine
