#pragma once

#include <string>

namespace assetgen {

// Pack-relative path helpers ("game/json/p000.json" style, "/" separated).
class PackPaths {
public:
    // "dir/name.png" + "_1" -> "dir/name_1.png"; a path without extension gets the suffix at its end.
    static std::string withSuffix(const std::string& path, const std::string& suffix);
    static std::string replaceExtension(const std::string& path, const std::string& extension);
    static std::string folderOf(const std::string& path); // "" or ending without "/"
    static std::string fileName(const std::string& path);  // after the last "/"
    static std::string stem(const std::string& path);      // file name without extension
    // A name relative to the folder of path: "dir/a.atlas" + "a.png" -> "dir/a.png".
    static std::string beside(const std::string& path, const std::string& name);
    // Relative, not empty, no "." or ".." part and no empty part: the path cannot leave the pack folder.
    static bool isInsidePack(const std::string& path);
};

} // namespace assetgen
