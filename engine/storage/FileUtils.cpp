/*
 * Resolves relative names against an ordered list of roots, reads whole files, and writes files by
 * atomic replacement. Reads go through fullPathForFilename, which remembers its hits in a cache,
 * while writes, removals and listings take their paths as given. One mutex guards the roots, the
 * writable path and the cache; file contents are read and written outside it. Each change of the
 * roots empties the cache and raises a generation number, by which a lookup already under way can
 * tell that its answer is out of date.
 */
#include "engine/storage/FileUtils.h"

#include "engine/core/Log.h"
#include "engine/storage/PlistReader.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

constexpr const char* kAppName = "careanddress";
constexpr const char* kTag = "FileUtils";

bool isAbsolute(const std::string& path) {
    return !path.empty() && path[0] == '/';
}

bool pathExists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

bool isRegularFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool isDirectory(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Appends chunks of up to 64 KiB until fread returns 0, so the size need not be known beforehand.
// A missing file and an empty one give the same empty result.
template <typename Bytes>
Bytes readWholeFile(const std::string& path) {
    Bytes bytes;
    if (path.empty()) {
        return bytes;
    }
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        return bytes;
    }
    char buffer[64 * 1024];
    std::size_t count;
    while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        bytes.insert(bytes.end(), buffer, buffer + count);
    }
    // fread returns 0 both at the end of the file and on an error; only ferror tells them apart.
    // What was read before an error is discarded, so callers never take a part for the whole.
    if (std::ferror(file)) {
        Log::debug(kTag, "cannot read " + path + ": " + std::strerror(errno));
        bytes.clear();
    }
    std::fclose(file);
    return bytes;
}

// write may accept fewer bytes than asked, so the loop carries on from where it stopped: if 4 of
// 10 bytes are taken, the next call starts at byte 4 with 6 left. An interruption by a signal is
// retried, not reported as a failure.
bool writeAll(int fd, const char* bytes, std::size_t length) {
    while (length > 0) {
        ssize_t written = ::write(fd, bytes, length);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes += written;
        length -= static_cast<std::size_t>(written);
    }
    return true;
}

// Makes the rename itself durable; a folder that cannot be synced leaves the file written all the same.
void syncFolderOf(const std::string& path) {
    std::string folder = std::filesystem::path(path).parent_path().string();
    // A bare file name has an empty parent, which stands for the working folder.
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

FileUtils* FileUtils::getInstance() {
    static FileUtils instance;
    return &instance;
}

FileUtils::FileUtils() {
    reset();
}

void FileUtils::reset() {
    std::lock_guard<std::mutex> lock(_mutex);
    // The empty root adds nothing to a name, so the system resolves it against the working folder.
    _roots = {""};
    _writablePath = defaultWritablePath();
    _fullPathCache.clear();
    ++_rootsGeneration;
}

std::string FileUtils::withTrailingSlash(std::string dirPath) {
    if (!dirPath.empty() && dirPath.back() != '/') {
        dirPath += '/';
    }
    return dirPath;
}

// Each variable counts only when it holds an absolute path; an unset, empty or relative one falls
// through to the next choice, ending with a folder below the working folder.
std::string FileUtils::defaultWritablePath() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome && isAbsolute(dataHome)) {
        return withTrailingSlash(dataHome) + kAppName + "/";
    }
    const char* home = std::getenv("HOME");
    if (home && isAbsolute(home)) {
        return withTrailingSlash(home) + ".local/share/" + kAppName + "/";
    }
    return std::string("./") + kAppName + "/";
}

// Roots are kept absolute, so every full path answered is absolute and passes through unchanged when
// it is looked up again (a relative root would be searched for inside the roots a second time).
std::string FileUtils::asRoot(const std::string& dirPath) {
    // lexically_normal works on the text alone, without following symbolic links: from /app,
    // "res/../img" becomes "/app/img/".
    return withTrailingSlash(std::filesystem::absolute(dirPath).lexically_normal().string());
}

void FileUtils::setSearchPaths(std::vector<std::string> roots) {
    for (std::string& root : roots) {
        root = asRoot(root);
    }
    std::lock_guard<std::mutex> lock(_mutex);
    _roots = std::move(roots);
    _fullPathCache.clear();
    ++_rootsGeneration;
}

void FileUtils::addSearchPath(std::string root) {
    std::lock_guard<std::mutex> lock(_mutex);
    _roots.push_back(asRoot(root));
    _fullPathCache.clear();
    ++_rootsGeneration;
}

std::vector<std::string> FileUtils::getSearchPaths() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _roots;
}

// Only hits are cached. A name found nowhere is searched for again on the next call, so a file
// created in the meantime is picked up.
std::string FileUtils::fullPathForFilename(const std::string& filename) const {
    if (filename.empty() || isAbsolute(filename)) {
        return filename;
    }
    std::vector<std::string> roots;
    unsigned long generation;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        auto cached = _fullPathCache.find(filename);
        if (cached != _fullPathCache.end()) {
            return cached->second;
        }
        // Roots and generation are copied under the same lock, so the number belongs to exactly
        // the list being searched.
        roots = _roots;
        generation = _rootsGeneration;
    }
    // The file system is asked without the lock, so a slow disk never stalls the other threads.
    for (const std::string& root : roots) {
        std::string candidate = root + filename;
        if (pathExists(candidate)) {
            std::lock_guard<std::mutex> lock(_mutex);
            // The roots may have changed during the search. If it began at generation 3 and the
            // number is now 4, the hit is still returned but not cached, as it would otherwise
            // outlive the clearing done by the change.
            if (generation == _rootsGeneration) {
                _fullPathCache.emplace(filename, candidate);
            }
            return candidate;
        }
    }
    return "";
}

bool FileUtils::isFileExist(const std::string& filename) const {
    std::string path = fullPathForFilename(filename);
    return !path.empty() && isRegularFile(path);
}

bool FileUtils::isDirectoryExist(const std::string& dirPath) const {
    std::string path = fullPathForFilename(dirPath);
    return !path.empty() && isDirectory(path);
}

std::string FileUtils::getStringFromFile(const std::string& filename) const {
    return readWholeFile<std::string>(fullPathForFilename(filename));
}

std::vector<unsigned char> FileUtils::getDataFromFile(const std::string& filename) const {
    return readWholeFile<std::vector<unsigned char>>(fullPathForFilename(filename));
}

ValueMap FileUtils::getValueMapFromFile(const std::string& plist) const {
    std::string text = getStringFromFile(plist);
    // Empty text covers a missing, unreadable or zero-length file alike, so the parser is never
    // called without input.
    if (text.empty()) {
        Log::debug(kTag, "no plist " + plist);
        return {};
    }
    return PlistReader::parseValueMap(text.data(), text.size(), plist);
}

ValueVector FileUtils::getValueVectorFromFile(const std::string& plist) const {
    std::string text = getStringFromFile(plist);
    if (text.empty()) {
        Log::debug(kTag, "no plist " + plist);
        return {};
    }
    return PlistReader::parseValueVector(text.data(), text.size(), plist);
}

std::string FileUtils::getWritablePath() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _writablePath;
}

void FileUtils::setWritablePath(std::string dirPath) {
    std::lock_guard<std::mutex> lock(_mutex);
    _writablePath = withTrailingSlash(std::move(dirPath));
}

bool FileUtils::writeStringToFile(const std::string& text, const std::string& fullPath) const {
    return writeBytesToFile(text.data(), text.size(), fullPath);
}

bool FileUtils::writeDataToFile(const std::vector<unsigned char>& data, const std::string& fullPath) const {
    return writeBytesToFile(reinterpret_cast<const char*>(data.data()), data.size(), fullPath);
}

bool FileUtils::writeBytesToFile(const char* bytes, std::size_t length, const std::string& fullPath) const {
    if (fullPath.empty()) {
        return false;
    }
    // mkstemp fills in the X characters in place, giving each writer its own temporary file even
    // for the same target. Keeping it beside the target matters because rename cannot cross file
    // systems.
    std::string temporary = fullPath + ".tmp-XXXXXX";
    int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        Log::debug(kTag, "cannot write " + fullPath + ": " + std::strerror(errno));
        return false;
    }
    // mkstemp creates the file for its owner only, hence the wider mode. The fsync must come
    // before the rename, or a crash could leave the new name on contents that never reached the
    // disk.
    bool written = ::fchmod(fd, 0644) == 0 && writeAll(fd, bytes, length) && ::fsync(fd) == 0;
    // close comes first in the expression so that it runs even after a failed step; its own
    // failure counts as a failed write.
    written = (::close(fd) == 0) && written;
    if (!written || std::rename(temporary.c_str(), fullPath.c_str()) != 0) {
        Log::debug(kTag, "cannot write " + fullPath + ": " + std::strerror(errno));
        ::unlink(temporary.c_str());
        return false;
    }
    syncFolderOf(fullPath);
    return true;
}

bool FileUtils::createDirectory(const std::string& dirPath) const {
    std::error_code error;
    std::filesystem::create_directories(dirPath, error);
    // create_directories also returns false for a folder that already exists, so the answer comes
    // from looking at the path afterwards.
    return isDirectory(dirPath);
}

bool FileUtils::removeFile(const std::string& fullPath) const {
    if (::unlink(fullPath.c_str()) != 0) {
        return false;
    }
    // A cached path may name the removed file; the next lookups search the roots again.
    std::lock_guard<std::mutex> lock(_mutex);
    _fullPathCache.clear();
    return true;
}

std::vector<std::string> FileUtils::listFiles(const std::string& dirPath) const {
    std::vector<std::string> names;
    std::error_code error;
    std::filesystem::directory_iterator it(dirPath, error);
    for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        if (it->is_regular_file(error)) {
            names.push_back(it->path().filename().string());
        }
    }
    // Directory iteration has no specified order; sorting makes the result repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace engine
