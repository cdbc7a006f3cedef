/*
 * Looks up, lists, copies and deletes files, and builds folder paths and numbered file names.
 * Listing has two routes: folders under the private storage prefix are read directly, and others
 * are asked of Java through callaction_retstr. The functions that split or edit a path work on its
 * text alone, with '/' as the separator, and do not touch the disk. Lists made by createFileList
 * own raw memory and must go back to deleteFileList.
 */
#include "framework/platform/RKUtils.h"

#include "engine/storage/FileUtils.h"
#include "framework/platform/RKLog.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

using engine::FileUtils;

namespace {

constexpr int kTemporaryFolderAction = 40;
constexpr int kFolderFilesAction = 28;
constexpr const char* kPrivateStorage = "/data/data/";

// Building a std::string from a null pointer is undefined, so null path arguments pass through
// here and count as empty.
const char* orEmpty(const char* text) {
    return text ? text : "";
}

// A sub-path that would leave the folder it is joined to.
bool climbsOut(const std::string& sub) {
    if (sub.starts_with('/')) {
        return true;
    }
    std::vector<std::string> levels;
    RKUtils::split(sub, "/", levels);
    // Compares whole levels, so "a/../b" is refused while "a/..b" passes.
    return std::find(levels.begin(), levels.end(), "..") != levels.end();
}

// A name the Java side may answer for a file inside the asked folder.
bool isPlainFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

void listFolderFromJava(const std::string& folder, const std::string& suffix, std::vector<std::string>& out) {
    std::string answer = RKUtils::callaction_retstr(kFolderFilesAction, (folder + "|" + suffix).c_str());
    std::size_t begin = 0;
    // Each name has to end with a bar: "a.png|b.png|" gives two files, while text after the last
    // bar is ignored.
    for (std::size_t bar = answer.find('|'); bar != std::string::npos; bar = answer.find('|', begin)) {
        std::string name = answer.substr(begin, bar - begin);
        if (isPlainFileName(name)) {
            out.push_back(folder + "/" + name);
        }
        begin = bar + 1;
    }
}

void listFolderDirectly(const std::string& folder, const std::string& suffix, std::vector<std::string>& out) {
    std::error_code error;
    // A folder that cannot be opened sets the error and gives no entries instead of throwing. The
    // increment sets the error afresh, so one left by is_directory does not end the loop.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::string name = it->path().filename().string();
        std::string path = folder + "/" + name;
        // Skips hidden entries, folders and other suffixes; an empty suffix matches every name.
        if (name.starts_with('.') || std::filesystem::is_directory(path, error) || !name.ends_with(suffix)) {
            continue;
        }
        out.push_back(path);
    }
}

} // namespace

bool RKUtils::fileExists(const char* path) {
    return FileUtils::getInstance()->isFileExist(orEmpty(path));
}

std::string RKUtils::getWritableFolderPath(const char* sub) {
    FileUtils* files = FileUtils::getInstance();
    std::string result = files->getWritablePath();
    std::string levels = orEmpty(sub);
    if (levels.empty()) {
        return result;
    }
    // A refused sub-path yields the writable folder itself, so the caller still gets a path it can
    // use.
    if (climbsOut(levels)) {
        RKLog::line("getWritableFolderPath", "refused a sub-path outside the writable folder: " + levels);
        return result;
    }
    // The loop below handles only levels closed by a slash, so without this the last folder would
    // be missed.
    if (!levels.ends_with('/')) {
        levels += '/';
    }
    for (std::size_t begin = 0, slash = levels.find('/'); slash != std::string::npos;
         begin = slash + 1, slash = levels.find('/', begin)) {
        // mkdir makes one level at a time, so parents come first: "a/b" makes "a/" and then "a/b/"
        // below the writable folder.
        result += levels.substr(begin, slash + 1 - begin);
        if (!files->isDirectoryExist(result)) {
            ::mkdir(result.c_str(), 0755); // a folder that cannot be made shows when it is written to
        }
    }
    return result;
}

std::string RKUtils::getCachesFolderPath(const char* sub) {
    return getWritableFolderPath(sub);
}

std::string RKUtils::getTemporaryFolderPath() {
    return callaction_retstr(kTemporaryFolderAction, "");
}

int RKUtils::deleteFile(const char* path) {
    // Any failure gives -1, including a file that does not exist. POSIX remove also deletes an
    // empty folder.
    return std::remove(orEmpty(path)) == 0 ? 0 : -1;
}

void RKUtils::copyFile(const char* from, const char* to) {
    std::ifstream in(orEmpty(from), std::ios::binary);
    if (!in) {
        return; // nothing to copy: the target is left as it was
    }
    std::ofstream out(orEmpty(to), std::ios::binary | std::ios::trunc);
    out << in.rdbuf();
}

// Keeps the trailing slash, so this and getFileName add up to the whole path: "a/b.png" splits
// into "a/" and "b.png". Without a slash the result is empty.
std::string RKUtils::getFilePath(const char* path) {
    std::string text = orEmpty(path);
    std::size_t slash = text.rfind('/');
    return slash == std::string::npos ? std::string() : text.substr(0, slash + 1);
}

std::string RKUtils::getFileName(const char* path) {
    std::string text = orEmpty(path);
    std::size_t slash = text.rfind('/');
    return slash == std::string::npos ? text : text.substr(slash + 1);
}

// Reads the number at the start of the file name: "img/12.png" gives 12. A path without a slash,
// or a name without a dot, gives -1; a name that does not start with a number gives 0.
int RKUtils::getFileNameNo(const char* path) {
    std::string text = orEmpty(path);
    if (text.find('/') == std::string::npos) {
        return -1;
    }
    std::string name = getFileName(path);
    std::size_t dot = name.rfind('.');
    if (dot == std::string::npos) {
        return -1;
    }
    return static_cast<int>(std::strtol(name.substr(0, dot).c_str(), nullptr, 10));
}

// Cuts from the last occurrence of the suffix up to the last dot, including whatever stands
// between: "b_hd12.png" without "_hd" becomes "b.png". The text comes back unchanged if it has no
// dot, lacks the suffix, or has its last match before the last slash.
std::string RKUtils::removeFileSuffix(const char* path, const char* suffix) {
    std::string text = orEmpty(path);
    std::size_t at = text.rfind(orEmpty(suffix));
    std::size_t dot = text.rfind('.');
    std::size_t slash = text.rfind('/');
    if (at == std::string::npos || dot == std::string::npos || (slash != std::string::npos && slash > at)) {
        return text;
    }
    // When the suffix starts at or after the last dot, everything from it onwards goes: removing
    // ".png" from "a.png" leaves "a".
    return text.erase(at, dot > at ? dot - at : std::string::npos);
}

std::string RKUtils::addFileSuffix(const char* path, const char* prefix, const char* suffix) {
    // Removing the old mark first makes repeated calls replace it instead of piling up:
    // "b_hd12.png" with "_hd" and "7" becomes "b_hd7.png".
    std::string text = removeFileSuffix(path, prefix);
    std::size_t dot = text.rfind('.');
    if (dot == std::string::npos) {
        return text;
    }
    return text.insert(dot, std::string(orEmpty(prefix)) + orEmpty(suffix));
}

std::string RKUtils::addFileSuffix(const char* path, const char* prefix, int n) {
    return addFileSuffix(path, prefix, std::to_string(n).c_str());
}

void RKUtils::getFolderFiles(const char* folder, std::vector<std::string>& out, const char* suffix, int sortMode) {
    std::string folderPath = orEmpty(folder);
    if (folderPath.starts_with(kPrivateStorage)) {
        listFolderDirectly(folderPath, orEmpty(suffix), out);
    } else {
        listFolderFromJava(folderPath, orEmpty(suffix), out);
    }
    // Mode 1 sorts ascending, mode 2 reverses the order found without sorting, and other values
    // leave it. Files are appended to out, so both modes also move entries it already held.
    if (sortMode == 1) {
        std::sort(out.begin(), out.end());
    } else if (sortMode == 2) {
        std::reverse(out.begin(), out.end());
    }
}

// ---- numbered file names

const char** RKUtils::createFileList(const char* prefix, int count, int start, int width) {
    // deleteFileList accepts this null, so callers need no special case for an empty list.
    if (count <= 0) {
        return nullptr;
    }
    auto** list = new const char*[static_cast<std::size_t>(count)];
    for (int i = 0; i < count; ++i) {
        std::string name = createFileName(prefix, start + i, width, nullptr);
        char* entry = new char[name.size() + 1];
        // The extra character is the terminating zero, which readers of the C strings rely on.
        std::copy(name.c_str(), name.c_str() + name.size() + 1, entry);
        list[i] = entry;
    }
    return list;
}

// The count must be the one given to createFileList: a smaller one leaks entries and a larger one
// reads past the array.
void RKUtils::deleteFileList(const char** list, int count) {
    if (!list) {
        return;
    }
    for (int i = 0; i < count; ++i) {
        delete[] list[i];
    }
    delete[] list;
}

// A null suffix means ".png"; pass an empty string to get no extension.
std::string RKUtils::createFileName(const char* prefix, int n, int width, const char* suffix) {
    return stringAddInt(prefix, n, width) + (suffix ? suffix : ".png");
}

std::string RKUtils::createFileNameSuffix(const char* prefix, int a, int b, int width) {
    std::string name = stringAddInt(prefix, a, width) + "-";
    stringAddInt(name, b, width);
    return name + ".png";
}
