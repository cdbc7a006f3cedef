#pragma once

#include "engine/core/RefPtr.h"
#include "engine/core/Value.h"
#include "engine/render/SpriteFrame.h"

#include <set>
#include <string>
#include <unordered_map>

namespace engine {

// Sprite frames by name, filled from frame plists (the "frames" and "metadata" dictionaries of formats
// 0 to 3). Main thread only.
class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();
    static void destroyInstance();

    // The texture is the metadata's "textureFileName" beside the plist, or the plist's own name with
    // ".png". False (and a log line) for a missing or malformed plist; frames already named stay.
    bool addSpriteFramesWithFile(const std::string& plist);
    bool addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile);
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const;

    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    void removeSpriteFrameByName(const std::string& name);
    // Frames nothing but the cache holds.
    void removeUnusedSpriteFrames();
    void removeSpriteFrames();

private:
    bool addFrames(const ValueMap& dictionary, const std::string& plist, const std::string& textureFile);
    SpriteFrame* frameFrom(const ValueMap& entry, int format, const std::string& textureFile) const;

    std::unordered_map<std::string, RefPtr<SpriteFrame>> _frames;
    std::set<std::string> _loadedFiles;
};

} // namespace engine
