/*
 * Takes slash-separated paths apart and joins them purely as text, without asking the disk.
 * Extensions, suffixes and neighbouring names build on extensionDot and folderOf, while
 * isInsidePack decides which paths may be used below the pack folder.
 */
#include "tools/assetgen/PackPaths.h"

namespace assetgen {

namespace {
std::size_t extensionDot(const std::string& path) {
    auto dot = path.rfind('.');
    auto slash = path.rfind('/');
    // A dot in a folder name is no extension: "v1.2/hero" has its dot at 2 and its slash at 4.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return std::string::npos;
    }
    return dot;
}
} // namespace

std::string PackPaths::withSuffix(const std::string& path, const std::string& suffix) {
    auto dot = extensionDot(path);
    if (dot == std::string::npos) {
        return path + suffix;
    }
    return path.substr(0, dot) + suffix + path.substr(dot);
}

std::string PackPaths::replaceExtension(const std::string& path, const std::string& extension) {
    auto dot = extensionDot(path);
    // The extension brings its own dot; "hero" becomes "hero.atlas".
    return (dot == std::string::npos ? path : path.substr(0, dot)) + extension;
}

std::string PackPaths::folderOf(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string PackPaths::beside(const std::string& path, const std::string& name) {
    std::string folder = folderOf(path);
    return folder.empty() ? name : folder + "/" + name;
}

std::string PackPaths::fileName(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string PackPaths::stem(const std::string& path) {
    std::string name = fileName(path);
    auto dot = name.rfind('.');
    // A name that starts with its only dot is kept whole, so the stem is not empty.
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

bool PackPaths::isInsidePack(const std::string& path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos) {
        return false;
    }
    std::size_t start = 0;
    // The <= lets a trailing slash count: after "ui/" start equals the size 3, the last part is
    // empty and the path is refused.
    while (start <= path.size()) {
        auto slash = path.find('/', start);
        if (slash == std::string::npos) {
            slash = path.size();
        }
        std::string part = path.substr(start, slash - start);
        // Any ".." is refused, even in "a/../b", which would stay inside.
        if (part.empty() || part == "." || part == "..") {
            return false;
        }
        start = slash + 1;
    }
    return true;
}

} // namespace assetgen
