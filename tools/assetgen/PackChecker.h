#pragma once

#include "engine/core/RefPtr.h"
#include "engine/render/Image.h"

#include <map>
#include <string>
#include <vector>

namespace engine {
class Json;
class SkeletonData;
} // namespace engine

namespace assetgen {

// Verifies a generated pack through the engine's own readers: every file the manifest lists exists and
// reads (pictures decode, layouts parse and name only files that exist, skeletons load with their atlas,
// particle and shape plists read), and every file a layout, atlas or particle names is in the pack. Clear
// pictures are transparent throughout, frames hollow, root pictures cover their root, and skeleton
// events read back with the values written.
class PackChecker {
public:
    explicit PackChecker(std::string packDir);
    bool check(); // true when no problem was found
    const std::vector<std::string>& problems() const { return _problems; }

private:
    void checkEntry(const std::string& kind, const std::string& path);
    void checkLayout(const std::string& path);
    // A root picture is as big as the root, which the layout reader centres it on.
    void checkRootPicture(const engine::Json& root, const std::string& layout);
    void checkReferences(const engine::Json& value, const std::string& layout, std::map<int, int>& nodeTags,
                         std::vector<int>& trackTags);
    void checkSkeleton(const std::string& path);
    // Every event declares an int, a float and a string, and the runtime reads them as written.
    void checkEventValues(const std::string& path, const engine::SkeletonData& data);
    void checkAtlasText(const std::string& path);
    void checkParticle(const std::string& path);
    void checkShapes(const std::string& path);
    void checkModel(const std::string& path);
    // Null, with the problem noted, when the file is not a picture.
    engine::RefPtr<engine::Image> decodeImage(const std::string& path);
    void checkClearImage(const std::string& path);
    void checkFrameImage(const std::string& path);
    void checkSound(const std::string& path);
    void checkFont(const std::string& path);
    bool requireFile(const std::string& path, const std::string& referrer);
    std::string fullPath(const std::string& path) const { return _packDir + "/" + path; }
    void problem(const std::string& text) { _problems.push_back(text); }

    std::string _packDir;
    std::vector<std::string> _problems;
};

} // namespace assetgen
