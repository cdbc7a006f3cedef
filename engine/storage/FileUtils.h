#pragma once

#include "engine/core/Value.h"

#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

// Files of the app: resources found through an ordered list of resource roots, and the writable folder
// where the app keeps what it saves. Every member is safe to call from any thread.
class FileUtils {
public:
    static FileUtils* getInstance();

    // Resource roots, searched in order. A root is used as given (relative roots are relative to the
    // working folder) and gets a trailing "/" when missing. Changing the roots empties the path cache.
    // Until roots are set, the working folder is the only root.
    void setSearchPaths(std::vector<std::string> roots);
    void addSearchPath(std::string root);
    std::vector<std::string> getSearchPaths() const;

    // The full path of the first root holding the file; absolute paths pass through unchanged; "" when
    // no root holds it. Found paths are cached.
    std::string fullPathForFilename(const std::string& filename) const;
    bool isFileExist(const std::string& filename) const;     // a regular file, through the roots
    bool isDirectoryExist(const std::string& dirPath) const; // a folder, through the roots

    // Whole contents; empty when the file is missing or cannot be read.
    std::string getStringFromFile(const std::string& filename) const;
    std::vector<unsigned char> getDataFromFile(const std::string& filename) const;
    // XML property lists; an empty container when missing or malformed.
    ValueMap getValueMapFromFile(const std::string& plist) const;
    ValueVector getValueVectorFromFile(const std::string& plist) const;

    // Ends with "/". Default: $XDG_DATA_HOME/<app>/ or ~/.local/share/<app>/. Not created by asking.
    std::string getWritablePath() const;
    void setWritablePath(std::string dirPath);

    // Atomic replace: the bytes go to a temporary file in the same folder, are synced, then renamed over
    // the target, so the target holds either the old or the new contents, never a part. The folder must
    // exist. Paths are used as given (no root search).
    bool writeStringToFile(const std::string& text, const std::string& fullPath) const;
    bool writeDataToFile(const std::vector<unsigned char>& data, const std::string& fullPath) const;
    bool createDirectory(const std::string& dirPath) const; // with every missing parent; true if it exists
    bool removeFile(const std::string& fullPath) const;     // true when the file was removed
    // Names (not paths) of the regular files in a folder, sorted; empty when the folder is missing.
    std::vector<std::string> listFiles(const std::string& dirPath) const;

    // Tests: back to the working folder as the only root, default writable folder, empty cache.
    void reset();

private:
    FileUtils();
    bool writeBytesToFile(const char* bytes, std::size_t length, const std::string& fullPath) const;
    std::string findInRoots(const std::string& name, bool wantDirectory) const;
    static std::string withTrailingSlash(std::string dirPath);
    static std::string asRoot(const std::string& dirPath);
    static std::string defaultWritablePath();

    mutable std::mutex _mutex; // guards everything below
    std::vector<std::string> _roots;
    std::string _writablePath;
    mutable std::unordered_map<std::string, std::string> _fullPathCache;
    unsigned long _rootsGeneration = 0; // a lookup begun under older roots does not fill the cache
};

} // namespace engine
