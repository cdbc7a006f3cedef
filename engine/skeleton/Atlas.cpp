/*
 * Reads a text atlas into pages and named regions and ties the pages to textures. parse() goes
 * line by line, using blank lines to tell a page name from a region name and passing key lines to
 * the page or region opened last. bindTextures() then fills pages that lack a texture; one that is
 * found can change the page size, so the texture coordinates are worked out anew. The
 * PageTextureSource is not owned but is called again in the destructor, so it must outlive the
 * atlas.
 */
#include "engine/skeleton/Atlas.h"

#include "engine/core/Log.h"
#include "engine/storage/FileUtils.h"

#include <charconv>
#include <limits>

namespace engine {

namespace {

const char* const LOG_TAG = "skeleton";

std::string trim(const std::string& text) {
    std::size_t begin = text.find_first_not_of(" \t\r");
    if (begin == std::string::npos) {
        return {};
    }
    std::size_t end = text.find_last_not_of(" \t\r");
    return text.substr(begin, end - begin + 1);
}

// Text ending in a newline gives a last empty line, and empty text gives one empty line, which
// parse() takes as blank.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

// Empty pieces are kept, so "1,,2" gives three parts and is turned down later instead of shifting
// its values.
std::vector<std::string> splitValues(const std::string& value) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t comma = value.find(',', start);
        parts.push_back(trim(value.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
        if (comma == std::string::npos) {
            return parts;
        }
        start = comma + 1;
    }
}

// Decimal numbers count by their integer part ("64.000000" is 64, "-12.5" is -12).
bool parseInteger(const std::string& token, int& out) {
    const char* begin = token.data();
    const char* end = begin + token.size();
    // The sign is stepped over by hand because from_chars takes no plus sign; a minus is applied
    // at the end.
    const char* digits = begin + ((begin != end && (*begin == '-' || *begin == '+')) ? 1 : 0);
    long long value = 0;
    auto [stop, status] = std::from_chars(digits, end, value);
    if (status != std::errc{} || value > std::numeric_limits<int>::max()) {
        return false;
    }
    // What follows the number must be a point and digits only: "12." passes, "12px" and "1e5"
    // fail.
    if (stop != end) {
        if (*stop != '.') {
            return false;
        }
        for (const char* p = stop + 1; p != end; ++p) {
            if (*p < '0' || *p > '9') {
                return false;
            }
        }
    }
    out = static_cast<int>(*begin == '-' ? -value : value);
    return true;
}

// The count must match exactly. On failure out may hold some of the numbers; parse() then gives up
// the whole atlas.
bool parseIntegers(const std::string& value, std::size_t count, std::vector<int>& out) {
    std::vector<std::string> parts = splitValues(value);
    if (parts.size() != count) {
        return false;
    }
    out.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        if (!parseInteger(parts[i], out[i])) {
            return false;
        }
    }
    return true;
}

bool parsePair(const std::string& value, int& first, int& second) {
    std::vector<int> numbers;
    if (!parseIntegers(value, 2, numbers)) {
        return false;
    }
    first = numbers[0];
    second = numbers[1];
    return true;
}

// Only unrotated and a quarter turn are known; another angle such as 180 fails the parse.
bool parseRotate(const std::string& value, bool& rotate) {
    if (value == "true" || value == "90") {
        rotate = true;
    } else if (value == "false" || value == "0") {
        rotate = false;
    } else {
        return false;
    }
    return true;
}

bool applyPageKey(AtlasPage& page, const std::string& key, const std::string& value) {
    if (key == "size") {
        // Zero is allowed: the coordinates then wait until a texture brings a size.
        return parsePair(value, page.width, page.height) && page.width >= 0 && page.height >= 0;
    }
    if (key == "format") {
        page.format = value;
    } else if (key == "filter") {
        page.filter = value;
    } else if (key == "repeat") {
        page.repeat = value;
    }
    return true; // unknown page keys carry nothing we use
}

bool applyRegionKey(AtlasRegion& region, const std::string& key, const std::string& value) {
    if (key == "rotate") {
        return parseRotate(value, region.rotate);
    }
    if (key == "xy") {
        return parsePair(value, region.x, region.y);
    }
    if (key == "size") {
        return parsePair(value, region.width, region.height);
    }
    if (key == "orig") {
        return parsePair(value, region.originalWidth, region.originalHeight);
    }
    if (key == "offset") {
        return parsePair(value, region.offsetX, region.offsetY);
    }
    if (key == "split") {
        return parseIntegers(value, 4, region.splits);
    }
    if (key == "pad") {
        return parseIntegers(value, 4, region.pads);
    }
    if (key == "index") {
        std::vector<int> index;
        bool ok = parseIntegers(value, 1, index);
        region.index = ok ? index[0] : -1;
        return ok;
    }
    return true;
}

// Folders "ui" and "ui/" both give "ui/hero.png", so the lookup key does not depend on how the
// folder was written.
std::string joinFolder(const std::string& folder, const std::string& name) {
    if (folder.empty() || folder.back() == '/') {
        return folder + name;
    }
    return folder + "/" + name;
}

std::string folderOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

RefPtr<Atlas> fail(const std::string& what, std::string* error) {
    Log::debug(LOG_TAG, what);
    if (error) {
        *error = what;
    }
    return nullptr;
}

} // namespace

RefPtr<Atlas> Atlas::createFromFile(const std::string& path, PageTextureSource* textures, TextureLookup lookup,
                                    std::string* error) {
    FileUtils* files = FileUtils::getInstance();
    if (path.empty() || !files->isFileExist(path)) {
        return fail("atlas file not found: " + path, error);
    }
    return createFromText(files->getStringFromFile(path), folderOf(path), textures, lookup, error);
}

RefPtr<Atlas> Atlas::createFromText(const std::string& text, const std::string& folder, PageTextureSource* textures,
                                    TextureLookup lookup, std::string* error) {
    RefPtr<Atlas> atlas = RefPtr<Atlas>::adopt(new Atlas());
    atlas->_textures = textures;
    std::string reason;
    // A failed parse drops the half-built atlas; no texture is bound yet, so its destructor has
    // nothing to hand back.
    if (!atlas->parse(text, folder, reason)) {
        return fail("atlas: " + reason, error);
    }
    atlas->bindTextures(lookup);
    return atlas;
}

Atlas::~Atlas() {
    if (_textures) {
        for (AtlasPage& page : _pages) {
            if (page.texture) {
                _textures->releaseTexture(std::move(page.texture));
            }
        }
    }
}

bool Atlas::parse(const std::string& text, const std::string& folder, std::string& error) {
    std::vector<std::string> lines = splitLines(text);
    bool afterBlank = true; // the first name of a file is a page even without a blank line before it
    bool inRegion = false;
    for (std::size_t number = 0; number < lines.size(); ++number) {
        std::string line = trim(lines[number]);
        std::string where = "line " + std::to_string(number + 1) + ": ";
        if (line.empty()) {
            afterBlank = true;
            continue;
        }
        std::size_t colon = line.find(':');
        // The first line after a blank is a page name even if it holds a colon, so this test comes
        // before the key test. It also means a page exists before a region or key line uses
        // _pages.back().
        if (afterBlank) {
            afterBlank = false;
            inRegion = false;
            AtlasPage page;
            page.name = line;
            page.path = joinFolder(folder, line);
            _pages.push_back(std::move(page));
            continue;
        }
        if (colon == std::string::npos) {
            inRegion = true;
            AtlasRegion region;
            region.name = line;
            region.page = static_cast<int>(_pages.size() - 1);
            // emplace keeps the first index for a repeated name; later regions of that name are
            // still in the list.
            _regionByName.emplace(line, _regions.size());
            _regions.push_back(std::move(region));
            continue;
        }
        std::string key = trim(line.substr(0, colon));
        std::string value = trim(line.substr(colon + 1));
        bool ok = inRegion ? applyRegionKey(_regions.back(), key, value) : applyPageKey(_pages.back(), key, value);
        if (!ok) {
            error = where + "bad value for \"" + key + "\": " + value;
            return false;
        }
    }
    if (_pages.empty()) {
        error = "no pages";
        return false;
    }
    // Done after the last line, since a region's keys may come in either order. Without an
    // original size nothing counts as stripped, so the packed size stands in.
    for (AtlasRegion& region : _regions) {
        if (region.originalWidth == 0 && region.originalHeight == 0) {
            region.originalWidth = region.width;
            region.originalHeight = region.height;
        }
    }
    for (std::size_t i = 0; i < _pages.size(); ++i) {
        updateUVs(i);
    }
    return true;
}

// The pointer stays good for the atlas's lifetime, as _regions grows only during parse().
const AtlasRegion* Atlas::findRegion(const std::string& name) const {
    auto found = _regionByName.find(name);
    return found == _regionByName.end() ? nullptr : &_regions[found->second];
}

// Without a source no textures are expected, so none count as missing.
bool Atlas::hasMissingTextures() const {
    if (!_textures) {
        return false;
    }
    for (const AtlasPage& page : _pages) {
        if (!page.texture) {
            return true;
        }
    }
    return false;
}

void Atlas::resolveMissingTextures() {
    bindTextures(TextureLookup::Load);
}

// Can be run again: pages that have a texture are passed over, so a Load pass after a FindOnly
// pass fills just the gaps. A page whose texture is still not found stays without one and is tried
// again next time.
void Atlas::bindTextures(TextureLookup lookup) {
    if (!_textures) {
        return;
    }
    for (std::size_t i = 0; i < _pages.size(); ++i) {
        if (_pages[i].texture) {
            continue;
        }
        PageTexture texture = _textures->findTexture(_pages[i].path);
        if (!texture.texture && lookup == TextureLookup::Load) {
            texture = _textures->loadTexture(_pages[i].path);
        }
        if (texture.texture) {
            setPageTexture(i, std::move(texture));
        }
    }
}

void Atlas::setPageTexture(std::size_t pageIndex, PageTexture texture) {
    AtlasPage& page = _pages[pageIndex];
    page.texture = std::move(texture.texture);
    // The texture's size replaces the one in the text; if it gives none, the declared size stays.
    if (texture.width > 0 && texture.height > 0) {
        page.width = texture.width;
        page.height = texture.height;
    }
    updateUVs(pageIndex);
}

// Turns pixel rectangles into fractions of the page; regions keep their old coordinates while the
// page has no size.
void Atlas::updateUVs(std::size_t pageIndex) {
    const AtlasPage& page = _pages[pageIndex];
    if (page.width <= 0 || page.height <= 0) {
        return;
    }
    float width = static_cast<float>(page.width);
    float height = static_cast<float>(page.height);
    for (AtlasRegion& region : _regions) {
        if (static_cast<std::size_t>(region.page) != pageIndex) {
            continue;
        }
        // A rotated region takes up its height across and its width down. One of 64 x 32 at (100,
        // 50) on a 256 x 128 page covers 32 x 64 pixels: u = 100 / 256 = 0.390625, u2 = 132 / 256
        // = 0.515625, v2 = 114 / 128 = 0.890625.
        int packedWidth = region.rotate ? region.height : region.width;
        int packedHeight = region.rotate ? region.width : region.height;
        region.u = static_cast<float>(region.x) / width;
        region.v = static_cast<float>(region.y) / height;
        region.u2 = static_cast<float>(region.x + packedWidth) / width;
        region.v2 = static_cast<float>(region.y + packedHeight) / height;
    }
}

} // namespace engine
