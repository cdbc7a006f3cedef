/*
 * Turns frame plists into named sprite frames and hands them out by name. Both file overloads
 * settle the texture path and pass the parsed dictionary to addFrames, which has frameFrom decode
 * each entry and stores the result under its name and its aliases. Text such as "{x,y}" goes
 * through small parsers that return zero values for malformed input, and frameFrom then rejects or
 * replaces those zeros. The two bulk removals also forget which plists were loaded.
 */
#include "engine/render/SpriteFrameCache.h"

#include "engine/core/Log.h"
#include "engine/storage/FileUtils.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace engine {

namespace {

constexpr const char* kTag = "SpriteFrameCache";

std::unique_ptr<SpriteFrameCache>& instance() {
    static std::unique_ptr<SpriteFrameCache> cache;
    return cache;
}

// The numbers of "{{x,y},{w,h}}", "{x,y}" or "{w,h}", in order.
std::vector<float> numbersOf(const std::string& text) {
    // strtof fails on braces and commas, and each failure skips one character. For
    // "{{2,3},{10,20}}" the result is 2, 3, 10, 20. A successful parse moves p to the end of the
    // number, so the loop always advances.
    std::vector<float> numbers;
    const char* p = text.c_str();
    while (*p) {
        char* end = nullptr;
        float value = std::strtof(p, &end);
        if (end != p) {
            numbers.push_back(value);
            p = end;
        } else {
            ++p;
        }
    }
    return numbers;
}

// An absent key reads as Value::Null and is not inserted, which lets callers chain lookups through
// nested dictionaries. The result is a reference, so the map must outlive its use.
const Value& member(const ValueMap& map, const char* key) {
    auto found = map.find(key);
    return found == map.end() ? Value::Null : found->second;
}

// Anything but exactly four numbers gives the zero rectangle, which frameFrom refuses because its
// width is 0.
Rect rectOf(const Value& value) {
    std::vector<float> n = numbersOf(value.asString());
    return n.size() == 4 ? Rect(n[0], n[1], n[2], n[3]) : Rect::ZERO;
}

// Also reads "{w,h}" sizes. A malformed size becomes zero, and frameFrom then falls back to the
// rectangle's size.
Vec2 pointOf(const Value& value) {
    std::vector<float> n = numbersOf(value.asString());
    return n.size() == 2 ? Vec2(n[0], n[1]) : Vec2::ZERO;
}

// Keeps the trailing slash so that a file name can be appended directly: "ui/hero.plist" gives
// "ui/", and a path without a slash gives an empty string.
std::string folderOf(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A dot counts as an extension only after the last slash: "ui/hero.plist" becomes "ui/hero.png",
// while "v1.2/hero" becomes "v1.2/hero.png" instead of being cut at the folder's dot.
std::string withPngExtension(const std::string& path) {
    std::size_t dot = path.find_last_of('.');
    std::size_t slash = path.find_last_of('/');
    bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasExtension ? path.substr(0, dot) : path) + ".png";
}

} // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    if (!instance()) {
        instance().reset(new SpriteFrameCache());
    }
    return instance().get();
}

// A later getInstance builds a new, empty cache, so pointers to the old one must not be kept.
void SpriteFrameCache::destroyInstance() { instance().reset(); }

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    ValueMap dictionary = FileUtils::getInstance()->getValueMapFromFile(plist);
    const ValueMap& metadata = member(dictionary, "metadata").asValueMap();
    std::string textureName = member(metadata, "textureFileName").asString();
    std::string textureFile = textureName.empty() ? withPngExtension(plist) : folderOf(plist) + textureName;
    return addFrames(dictionary, plist, textureFile);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile) {
    return addFrames(FileUtils::getInstance()->getValueMapFromFile(plist), plist, textureFile);
}

bool SpriteFrameCache::addFrames(const ValueMap& dictionary, const std::string& plist,
                                 const std::string& textureFile) {
    const Value& frames = member(dictionary, "frames");
    // This check and the format check run before the first frame is stored, so a rejected plist
    // changes neither _frames nor _loadedFiles.
    if (frames.getType() != Value::Type::MAP) {
        Log::debugf(kTag, "\"%s\" is missing or has no frames", plist.c_str());
        return false;
    }
    int format = member(member(dictionary, "metadata").asValueMap(), "format").asInt();
    if (format < 0 || format > 3) {
        Log::debugf(kTag, "\"%s\": frame format %d is not known", plist.c_str(), format);
        return false;
    }
    for (const auto& [name, entry] : frames.asValueMap()) {
        SpriteFrame* frame = frameFrom(entry.asValueMap(), format, textureFile);
        // A bad entry costs only itself and its aliases; the remaining frames are still added and
        // the plist still counts as loaded.
        if (!frame) {
            Log::debugf(kTag, "\"%s\": frame \"%s\" skipped", plist.c_str(), name.c_str());
            continue;
        }
        addSpriteFrame(frame, name);
        // Aliases share one frame object, so a change made through one name shows under the
        // others.
        for (const Value& alias : member(entry.asValueMap(), "aliases").asValueVector()) {
            addSpriteFrame(frame, alias.asString());
        }
    }
    _loadedFiles.insert(plist);
    return true;
}

SpriteFrame* SpriteFrameCache::frameFrom(const ValueMap& entry, int format, const std::string& textureFile) const {
    Rect rect;
    Vec2 offset;
    Size original;
    bool rotated = false;
    // Format 0 keeps each number in its own field, and format 3 has its own key names. Formats 1
    // and 2 share theirs in the last branch, where only format 2 looks at "rotated".
    if (format == 0) {
        rect = Rect(member(entry, "x").asFloat(), member(entry, "y").asFloat(), member(entry, "width").asFloat(),
                    member(entry, "height").asFloat());
        offset = Vec2(member(entry, "offsetX").asFloat(), member(entry, "offsetY").asFloat());
        original = Size(member(entry, "originalWidth").asFloat(), member(entry, "originalHeight").asFloat());
    } else if (format == 3) {
        rect = rectOf(member(entry, "textureRect"));
        offset = pointOf(member(entry, "spriteOffset"));
        original = Size(pointOf(member(entry, "spriteSourceSize")));
        rotated = member(entry, "textureRotated").asBool();
    } else {
        rect = rectOf(member(entry, "frame"));
        offset = pointOf(member(entry, "offset"));
        original = Size(pointOf(member(entry, "sourceSize")));
        rotated = format == 2 && member(entry, "rotated").asBool();
    }
    if (rect.size.width <= 0 || rect.size.height <= 0 || rect.origin.x < 0 || rect.origin.y < 0) {
        return nullptr;
    }
    if (original.width <= 0 || original.height <= 0) {
        original = rect.size;
    }
    return SpriteFrame::create(textureFile, rect, rotated, offset, original);
}

// Compares the string exactly as it was passed when loading, so two spellings of one path count as
// different files.
bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const {
    return _loadedFiles.count(plist) != 0;
}

// A name already in use is rebound to the new frame; a null frame or an empty name is ignored.
void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (frame && !name.empty()) {
        _frames[name] = frame;
    }
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto found = _frames.find(name);
    return found == _frames.end() ? nullptr : found->second.get();
}

// Leaves _loadedFiles alone, so the plist that supplied the name still counts as loaded.
void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) { _frames.erase(name); }

void SpriteFrameCache::removeUnusedSpriteFrames() {
    // A frame with aliases is held once per name.
    std::unordered_map<const SpriteFrame*, std::uint32_t> names;
    for (const auto& entry : _frames) {
        ++names[entry.second.get()];
    }
    for (auto it = _frames.begin(); it != _frames.end();) {
        const SpriteFrame* frame = it->second.get();
        it = frame->getReferenceCount() == names[frame] ? _frames.erase(it) : std::next(it);
    }
    // Emptied whatever was erased above, so every plist reads as not loaded until it is added
    // again.
    _loadedFiles.clear();
}

void SpriteFrameCache::removeSpriteFrames() {
    _frames.clear();
    _loadedFiles.clear();
}

} // namespace engine
