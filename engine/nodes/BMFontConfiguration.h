#pragma once

#include "engine/core/Rect.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace engine {

// A bitmap font in the text ".fnt" format: one atlas page, its glyph rectangles and kerning.
// Parsed configurations are cached by full path.
class BMFontConfiguration {
public:
    struct Glyph {
        Rect rect; // in the atlas, in pixels, origin top left
        float xOffset = 0;
        float yOffset = 0; // from the line top, down
        float xAdvance = 0;
    };

    // Null, with a log line, when the file is missing or unusable.
    static std::shared_ptr<BMFontConfiguration> create(const std::string& fntFile);
    static void purgeCache();
    // Parses a file's text; the atlas path is resolved beside fntPath. Null when unusable.
    static std::shared_ptr<BMFontConfiguration> parse(std::string_view text, const std::string& fntPath);

    float getLineHeight() const { return _lineHeight; }
    float getBase() const { return _base; }
    const std::string& getAtlasFile() const { return _atlasFile; }
    // Null for a character the font does not have.
    const Glyph* getGlyph(char32_t code) const;
    float getKerning(char32_t previous, char32_t current) const;
    std::size_t getGlyphCount() const { return _glyphs.size(); }

private:
    bool parseLine(std::string_view line, const std::string& fntPath);

    float _lineHeight = 0;
    float _base = 0;
    float _atlasWidth = 0;
    float _atlasHeight = 0;
    std::string _atlasFile;
    std::unordered_map<char32_t, Glyph> _glyphs;
    std::unordered_map<std::uint64_t, float> _kerning;
};

} // namespace engine
