/*
 * Turns text into glyph positions: UTF-8 is decoded to code points, these are broken into lines,
 * and each glyph is placed inside a box. layout() takes text that is already decoded and stores
 * the metrics first, because breakLines() and measure() read them from the object. It measures the
 * finished lines to size the box, then walks them again with the same kerning and advance sums, so
 * a line ends where its measured width says.
 */
#include "engine/nodes/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Room is negative when the text is larger than the box, which gives a negative offset for centre
// and end. Flooring keeps the centre on whole pixels: 5 gives 2 and -5 gives -3.
float alignedOffset(float room, int alignment) {
    // alignment: 0 start, 1 centre, 2 end
    if (alignment == 1) {
        return std::floor(room / 2);
    }
    return alignment == 2 ? room : 0.0f;
}

void trimTrailingSpaces(std::u32string& line) {
    while (!line.empty() && line.back() == U' ') {
        line.pop_back();
    }
}

} // namespace

std::u32string TextLayout::decodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        auto lead = static_cast<unsigned char>(text[i]);
        int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : -1;
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= text.size()) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload bits, 0x0F when two more bytes follow. E2 82 AC
        // gives 2, then 0x82, then 0x20AC.
        char32_t code = extra == 0 ? lead : (lead & (0x3Fu >> extra));
        bool valid = true;
        for (int k = 1; k <= extra; ++k) {
            auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            code = (code << 6) | (next & 0x3Fu);
        }
        if (!valid || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            out.push_back(kReplacement);
            // Only one byte is skipped, so a good character behind a broken lead survives: C3 41
            // gives U+FFFD and then 'A'.
            ++i;
            continue;
        }
        out.push_back(code);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

float TextLayout::measure(const std::u32string& line) const {
    float width = 0;
    char32_t previous = 0;
    for (char32_t c : line) {
        if (previous && _metrics.kerning) {
            width += _metrics.kerning(previous, c);
        }
        width += _metrics.advance(c);
        previous = c;
    }
    return width;
}

std::vector<std::u32string> TextLayout::breakLines(const std::u32string& text, float wrapWidth) const {
    std::vector<std::u32string> lines;
    std::u32string line;
    std::size_t breakAt = std::u32string::npos; // just after the last space of the current line
    for (char32_t c : text) {
        if (c == U'\n') {
            lines.push_back(line);
            line.clear();
            breakAt = std::u32string::npos;
            continue;
        }
        line.push_back(c);
        // A lone character wider than the limit stays on its line; breaking there would push an
        // empty one.
        if (wrapWidth > 0 && line.size() > 1 && measure(line) > wrapWidth) {
            if (c == U' ') {
                line.pop_back();
                trimTrailingSpaces(line);
                lines.push_back(line);
                line.clear();
                breakAt = std::u32string::npos;
                continue;
            }
            std::u32string rest;
            // With glyphs 10 wide and a limit of 50, "ab cdef" overflows at 'e': "ab" is pushed
            // and "cde" starts the next line. Without a space, "abcdef" splits before 'f'.
            if (breakAt != std::u32string::npos) {
                rest = line.substr(breakAt);
                line.resize(breakAt);
            } else {
                rest = std::u32string(1, c);
                line.pop_back();
            }
            trimTrailingSpaces(line);
            lines.push_back(line);
            line = rest;
            breakAt = std::u32string::npos;
        }
        if (c == U' ') {
            breakAt = line.size();
        }
    }
    // Pushed even when empty, so empty text still has one line and a final line feed adds one.
    lines.push_back(line);
    return lines;
}

void TextLayout::layout(const std::u32string& text, const Metrics& metrics, const Options& options) {
    _metrics = metrics;
    _glyphs.clear();
    float wrapWidth = options.dimensions.width > 0 ? options.dimensions.width : options.maxLineWidth;
    std::vector<std::u32string> lines = breakLines(text, wrapWidth);
    std::vector<float> widths;
    float textWidth = 0;
    for (const auto& line : lines) {
        widths.push_back(measure(line));
        textWidth = std::max(textWidth, widths.back());
    }
    float textHeight = metrics.lineHeight * static_cast<float>(lines.size());
    _boxSize.width = options.dimensions.width > 0 ? options.dimensions.width : std::ceil(textWidth);
    _boxSize.height = options.dimensions.height > 0 ? options.dimensions.height : std::ceil(textHeight);
    _lineCount = lines.size();

    // The casts rely on both alignment enums listing start, centre and end in that order.
    float top = alignedOffset(_boxSize.height - textHeight, static_cast<int>(options.vAlignment));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        float pen = alignedOffset(_boxSize.width - widths[i], static_cast<int>(options.hAlignment));
        float lineTop = top + metrics.lineHeight * static_cast<float>(i);
        char32_t previous = 0;
        for (char32_t c : lines[i]) {
            if (previous && metrics.kerning) {
                pen += metrics.kerning(previous, c);
            }
            _glyphs.push_back({c, pen, lineTop});
            pen += metrics.advance(c);
            previous = c;
        }
    }
}

} // namespace engine
