/*
 * Reads a text bitmap font line by line into glyph, kerning and line metrics, and shares the
 * result through a cache keyed by full path. A bad "common" line rejects the whole file, while a
 * bad glyph or kerning line is logged and skipped. Glyphs are checked against the atlas size,
 * which is known once the "common" line has been read, so that line should come first. After
 * parsing, a configuration is read through const lookups.
 */
#include "engine/nodes/BMFontConfiguration.h"

#include "engine/core/Log.h"
#include "engine/storage/FileUtils.h"

#include <charconv>
#include <cmath>
#include <map>

namespace engine {

namespace {

// Sane limits: real fonts are far below these.
constexpr float kMaxMetric = 4096;
constexpr std::size_t kMaxGlyphs = 65536;

// Packs the pair into one key, previous in the high 32 bits, so the order counts: (65, 86) and
// (86, 65) are separate entries.
std::uint64_t kerningKey(char32_t previous, char32_t current) {
    return (static_cast<std::uint64_t>(previous) << 32) | current;
}

// The value of key=... in a line of "key=value" pairs; quoted values may hold spaces.
std::string_view field(std::string_view line, std::string_view key) {
    std::size_t at = 0;
    while ((at = line.find(key, at)) != std::string_view::npos) {
        // A match counts when it starts a word and is followed directly by '='. Looking for "id"
        // thus passes over the "id" inside "width", and looking for "x" passes over "xoffset".
        bool startsWord = at == 0 || line[at - 1] == ' ' || line[at - 1] == '\t';
        std::size_t eq = at + key.size();
        if (startsWord && eq < line.size() && line[eq] == '=') {
            std::size_t begin = eq + 1;
            if (begin < line.size() && line[begin] == '"') {
                std::size_t end = line.find('"', begin + 1);
                // A missing closing quote makes the value run to the end of the line.
                return line.substr(begin + 1, end == std::string_view::npos ? std::string_view::npos : end - begin - 1);
            }
            // Stopping at '\r' keeps the line ending of a CRLF file out of the last value.
            std::size_t end = line.find_first_of(" \t\r", begin);
            return line.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin);
        }
        at = eq;
    }
    return {};
}

// Reads an integer field as a float. On failure out keeps its earlier value, so callers can preset
// a default and ignore the result. Parsing stops at the first character that is not a digit:
// "12.7" gives 12.
bool number(std::string_view line, std::string_view key, float& out) {
    std::string_view text = field(line, key);
    if (text.empty()) {
        return false;
    }
    long value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The bound is 4096 * 16 = 65536 either way, wide enough for atlas coordinates as well as
    // offsets.
    if (error != std::errc() || std::labs(value) > static_cast<long>(kMaxMetric) * 16) {
        return false;
    }
    out = static_cast<float>(value);
    return true;
}

// A code point: 0 to U+10FFFF, read on its own as ids lie far beyond the metrics' bound.
bool codePoint(std::string_view line, std::string_view key, char32_t& out) {
    std::string_view text = field(line, key);
    // from_chars leaves the value alone when it fails, so a missing or malformed field stays -1
    // and is rejected below.
    long value = -1;
    std::from_chars(text.data(), text.data() + text.size(), value);
    if (value < 0 || value > 0x10FFFF) {
        return false;
    }
    out = static_cast<char32_t>(value);
    return true;
}

// The blank after the word is required, so "chars count=95" is not taken for a "char" line, nor
// "kernings" for "kerning".
bool startsWith(std::string_view line, std::string_view word) {
    return line.size() > word.size() && line.compare(0, word.size(), word) == 0 &&
           (line[word.size()] == ' ' || line[word.size()] == '\t');
}

// Keeps the trailing slash, so a file name can be appended directly: "fonts/a.fnt" gives "fonts/",
// and "a.fnt" gives an empty string.
std::string directoryOf(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::map<std::string, std::shared_ptr<BMFontConfiguration>>& cache() {
    static std::map<std::string, std::shared_ptr<BMFontConfiguration>> configurations;
    return configurations;
}

} // namespace

// Failures are not cached, so a later call looks for the file and parses it again.
std::shared_ptr<BMFontConfiguration> BMFontConfiguration::create(const std::string& fntFile) {
    std::string fullPath = FileUtils::getInstance()->fullPathForFilename(fntFile);
    if (fullPath.empty()) {
        Log::debugf("BMFont", "font file not found: %s", fntFile.c_str());
        return nullptr;
    }
    if (auto found = cache().find(fullPath); found != cache().end()) {
        return found->second;
    }
    auto configuration = parse(FileUtils::getInstance()->getStringFromFile(fullPath), fullPath);
    if (!configuration) {
        Log::debugf("BMFont", "unusable bitmap font: %s", fntFile.c_str());
        return nullptr;
    }
    cache().emplace(fullPath, configuration);
    return configuration;
}

// Configurations still held elsewhere survive through their shared pointers; a later create()
// parses a fresh copy.
void BMFontConfiguration::purgeCache() {
    cache().clear();
}

std::shared_ptr<BMFontConfiguration> BMFontConfiguration::parse(std::string_view text, const std::string& fntPath) {
    auto configuration = std::make_shared<BMFontConfiguration>();
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t end = text.find('\n', begin);
        std::string_view line = text.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin);
        if (!configuration->parseLine(line, fntPath)) {
            return nullptr;
        }
        begin = end == std::string_view::npos ? text.size() : end + 1;
    }
    // Without a line height, an atlas or at least one glyph there is nothing to draw with.
    bool usable = configuration->_lineHeight > 0 && !configuration->_atlasFile.empty() && !configuration->_glyphs.empty();
    return usable ? configuration : nullptr;
}

// Returns false just for a "common" line with a missing or out-of-range line height, which makes
// parse() give up. Unknown lines are accepted and ignored.
bool BMFontConfiguration::parseLine(std::string_view line, const std::string& fntPath) {
    if (startsWith(line, "common")) {
        number(line, "scaleW", _atlasWidth);
        number(line, "scaleH", _atlasHeight);
        number(line, "base", _base);
        return number(line, "lineHeight", _lineHeight) && _lineHeight > 0 && _lineHeight <= kMaxMetric;
    }
    if (startsWith(line, "page")) {
        // A page line without an id keeps 0 and so counts as the first page; lines for other pages
        // leave the atlas alone.
        float id = 0;
        number(line, "id", id);
        std::string_view file = field(line, "file");
        if (id == 0 && !file.empty()) {
            _atlasFile = directoryOf(fntPath) + std::string(file);
        }
        return true;
    }
    if (startsWith(line, "char")) {
        char32_t id = 0;
        float page = 0;
        Glyph glyph;
        bool complete = codePoint(line, "id", id) && number(line, "x", glyph.rect.origin.x) &&
                        number(line, "y", glyph.rect.origin.y) && number(line, "width", glyph.rect.size.width) &&
                        number(line, "height", glyph.rect.size.height) && number(line, "xoffset", glyph.xOffset) &&
                        number(line, "yoffset", glyph.yOffset) && number(line, "xadvance", glyph.xAdvance);
        number(line, "page", page);
        // An atlas size still at 0 means it is unknown, and the matching edge check is then left
        // out.
        bool sane = complete && glyph.rect.origin.x >= 0 && glyph.rect.origin.y >= 0 &&
                    glyph.rect.size.width >= 0 && glyph.rect.size.height >= 0 &&
                    (_atlasWidth <= 0 || glyph.rect.getMaxX() <= _atlasWidth) &&
                    (_atlasHeight <= 0 || glyph.rect.getMaxY() <= _atlasHeight);
        if (!sane) {
            Log::debugf("BMFont", "glyph skipped: %.*s", static_cast<int>(line.size()), line.data());
        } else if (page == 0 && _glyphs.size() < kMaxGlyphs) {
            // A repeated id replaces the earlier glyph, as long as the table is below its limit.
            _glyphs[id] = glyph;
        }
        return true;
    }
    if (startsWith(line, "kerning")) {
        char32_t first = 0, second = 0;
        float amount = 0;
        if (codePoint(line, "first", first) && codePoint(line, "second", second) && number(line, "amount", amount)) {
            _kerning[kerningKey(first, second)] = amount;
        } else {
            Log::debugf("BMFont", "kerning skipped: %.*s", static_cast<int>(line.size()), line.data());
        }
    }
    return true;
}

// The pointer leads into this configuration's own table, so the caller must keep the configuration
// alive while using it.
const BMFontConfiguration::Glyph* BMFontConfiguration::getGlyph(char32_t code) const {
    auto found = _glyphs.find(code);
    return found == _glyphs.end() ? nullptr : &found->second;
}

float BMFontConfiguration::getKerning(char32_t previous, char32_t current) const {
    auto found = _kerning.find(kerningKey(previous, current));
    return found == _kerning.end() ? 0.0f : found->second;
}

} // namespace engine
