/*
 * Opens font files with FreeType and answers advances, kerning and rendered coverage bitmaps for
 * one pixel size. Fonts are cached by path and size, and sizes of the same file share its bytes.
 * Measuring and rendering both go through loadGlyph, which overwrites the face's single glyph
 * slot, so a result must be read or copied before the next load.
 */
#include "engine/nodes/FontFreeType.h"

#include "engine/core/Log.h"
#include "engine/storage/FileUtils.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <algorithm>
#include <map>

namespace engine {

// FreeType reads from this memory for as long as a face is open and makes no copy, so each font
// holds a share of it.
struct FontFreeType::FileData {
    std::vector<unsigned char> bytes;
};

namespace {

// Initialised on first use. A failure is remembered as null and not tried again.
FT_Library library() {
    static FT_Library instance = [] {
        FT_Library lib = nullptr;
        if (FT_Init_FreeType(&lib) != 0) {
            Log::debug("Font", "FreeType could not be initialised");
            return static_cast<FT_Library>(nullptr);
        }
        return lib;
    }();
    return instance;
}

std::map<std::string, std::shared_ptr<FontFreeType>>& faceCache() {
    static std::map<std::string, std::shared_ptr<FontFreeType>> cache;
    return cache;
}

// FreeType's 26.6 fixed point has 64 units to a pixel: 864 is 13.5 pixels.
float fromPixels26_6(long value) {
    return static_cast<float>(value) / 64.0f;
}

// A glyph without pixels, such as a space, has no buffer and leaves out with its empty bitmap.
void copyBitmap(const FT_Bitmap& bitmap, FontFreeType::GlyphBitmap& out) {
    if (!bitmap.buffer) {
        return;
    }
    out.width = static_cast<int>(bitmap.width);
    out.height = static_cast<int>(bitmap.rows);
    out.coverage.assign(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height), 0);
    for (int row = 0; row < out.height; ++row) {
        // Rows in the source are pitch bytes apart, which may be more than the width, so they are
        // copied one by one into a tightly packed result.
        const unsigned char* source = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
        std::copy(source, source + out.width, out.coverage.begin() + static_cast<std::ptrdiff_t>(row) * out.width);
    }
}

} // namespace

std::shared_ptr<FontFreeType> FontFreeType::create(const std::string& fontFile, int pixelSize) {
    // Clamping comes before the key is built, so sizes 0 and 1 share one cache entry.
    pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
    std::string fullPath = FileUtils::getInstance()->fullPathForFilename(fontFile);
    if (fullPath.empty()) {
        Log::debugf("Font", "font file not found: %s", fontFile.c_str());
        return nullptr;
    }
    std::string key = fullPath + "#" + std::to_string(pixelSize);
    auto& cache = faceCache();
    if (auto found = cache.find(key); found != cache.end()) {
        return found->second;
    }
    if (!library()) {
        return nullptr;
    }
    std::shared_ptr<FileData> file;
    for (const auto& [otherKey, font] : cache) {
        // Including the '#' in the comparison keeps a path from matching another that merely
        // begins with it.
        if (otherKey.compare(0, fullPath.size() + 1, fullPath + "#") == 0) {
            file = font->_file;
            break;
        }
    }
    if (!file) {
        file = std::make_shared<FileData>();
        file->bytes = FileUtils::getInstance()->getDataFromFile(fullPath);
    }
    FT_Face face = nullptr;
    if (file->bytes.empty() ||
        FT_New_Memory_Face(library(), file->bytes.data(), static_cast<FT_Long>(file->bytes.size()), 0, &face) != 0) {
        Log::debugf("Font", "not a usable font: %s", fontFile.c_str());
        return nullptr;
    }
    if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0 ||
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0) {
        Log::debugf("Font", "font has no Unicode map or no scalable size: %s", fontFile.c_str());
        // No FontFreeType owns the face yet, so it has to be closed here.
        FT_Done_Face(face);
        return nullptr;
    }
    std::shared_ptr<FontFreeType> font(new FontFreeType(std::move(file), face, pixelSize));
    cache.emplace(key, font);
    return font;
}

void FontFreeType::purgeCache() {
    faceCache().clear();
}

FontFreeType::FontFreeType(std::shared_ptr<FileData> file, FT_FaceRec_* face, int pixelSize)
    : _file(std::move(file)), _face(face), _pixelSize(pixelSize) {
    _lineHeight = fromPixels26_6(face->size->metrics.height);
    _ascender = fromPixels26_6(face->size->metrics.ascender);
}

// The face is closed in the body, before the members are destroyed, so the file bytes it reads are
// still there.
FontFreeType::~FontFreeType() {
    if (_stroker) {
        FT_Stroker_Done(_stroker);
    }
    FT_Done_Face(_face);
}

// A character the font lacks maps to index 0, its missing-glyph shape, so the load can still
// succeed. Embedded bitmaps are refused because the stroker needs an outline.
bool FontFreeType::loadGlyph(char32_t code) const {
    FT_UInt index = FT_Get_Char_Index(_face, code);
    return FT_Load_Glyph(_face, index, FT_LOAD_NO_BITMAP) == 0;
}

float FontFreeType::getAdvance(char32_t code) const {
    if (auto found = _advances.find(code); found != _advances.end()) {
        return found->second;
    }
    float advance = loadGlyph(code) ? fromPixels26_6(_face->glyph->advance.x) : 0.0f;
    // A failed load is cached too, as an advance of 0.
    _advances.emplace(code, advance);
    return advance;
}

float FontFreeType::getKerning(char32_t previous, char32_t current) const {
    if (!FT_HAS_KERNING(_face)) {
        return 0;
    }
    FT_Vector delta{};
    FT_Get_Kerning(_face, FT_Get_Char_Index(_face, previous), FT_Get_Char_Index(_face, current),
                   FT_KERNING_DEFAULT, &delta);
    return fromPixels26_6(delta.x);
}

// Works on a copy of the slot's glyph. With an outline size the copy is replaced by its stroke,
// then by a bitmap. A blank glyph succeeds with an empty bitmap.
bool FontFreeType::renderGlyph(char32_t code, int outlineSize, GlyphBitmap& out) const {
    out = GlyphBitmap{};
    FT_Glyph glyph = nullptr;
    if (!loadGlyph(code) || FT_Get_Glyph(_face->glyph, &glyph) != 0) {
        return false;
    }
    bool ok = true;
    if (outlineSize > 0) {
        // The stroker is kept between calls and set up again when the outline size changes.
        if (!_stroker || _strokerSize != outlineSize) {
            if (!_stroker && FT_Stroker_New(library(), &_stroker) != 0) {
                _stroker = nullptr;
                FT_Done_Glyph(glyph);
                return false;
            }
            // The radius is in 26.6 units as well: an outline of 2 pixels is passed as 128.
            FT_Stroker_Set(_stroker, outlineSize * 64, FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
            _strokerSize = outlineSize;
        }
        ok = FT_Glyph_Stroke(&glyph, _stroker, 1) == 0;
    }
    if (ok && FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1) == 0) {
        auto* bitmapGlyph = reinterpret_cast<FT_BitmapGlyph>(glyph);
        copyBitmap(bitmapGlyph->bitmap, out);
        out.left = bitmapGlyph->left;
        out.top = bitmapGlyph->top;
    } else {
        ok = false;
    }
    // The stroke and bitmap calls free the glyph they replace and leave it alone on failure, so
    // one release here covers every outcome.
    FT_Done_Glyph(glyph);
    return ok;
}

} // namespace engine
