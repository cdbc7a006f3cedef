#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct FT_FaceRec_;
struct FT_StrokerRec_;

namespace engine {

// One TrueType face at one pixel size, through FreeType. Faces are cached by file and size for the
// life of the program (labels use few). Main thread only.
class FontFreeType {
public:
    // The coverage of one rendered glyph; left and top place it from the pen on the baseline (top up).
    struct GlyphBitmap {
        int width = 0;
        int height = 0;
        int left = 0;
        int top = 0;
        std::vector<std::uint8_t> coverage;
    };

    static constexpr int kMaxPixelSize = 512;

    // Null, with a log line, when the file is missing or is not a font. Sizes are clamped to
    // 1..kMaxPixelSize.
    static std::shared_ptr<FontFreeType> create(const std::string& fontFile, int pixelSize);
    // Tests: forget every cached face.
    static void purgeCache();

    FontFreeType(const FontFreeType&) = delete;
    FontFreeType& operator=(const FontFreeType&) = delete;
    ~FontFreeType();

    int getPixelSize() const { return _pixelSize; }
    float getLineHeight() const { return _lineHeight; }
    float getAscender() const { return _ascender; }
    float getAdvance(char32_t code) const;
    float getKerning(char32_t previous, char32_t current) const;
    // The glyph's fill, or with outlineSize > 0 the glyph stroked by that many pixels. False when the
    // glyph cannot be rendered (the bitmap is then empty).
    bool renderGlyph(char32_t code, int outlineSize, GlyphBitmap& out) const;

private:
    struct FileData;
    FontFreeType(std::shared_ptr<FileData> file, FT_FaceRec_* face, int pixelSize);
    bool loadGlyph(char32_t code) const;

    std::shared_ptr<FileData> _file; // the face reads from this memory for its whole life
    FT_FaceRec_* _face;
    int _pixelSize;
    float _lineHeight = 0;
    float _ascender = 0;
    mutable std::unordered_map<char32_t, float> _advances;
    mutable FT_StrokerRec_* _stroker = nullptr;
    mutable int _strokerSize = 0;
};

} // namespace engine
