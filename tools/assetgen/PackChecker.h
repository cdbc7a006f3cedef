#pragma once

#include <map>
#include <string>
#include <vector>

namespace engine {
class Json;
}

namespace assetgen {

// Verifies a generated pack through the engine's own readers: every file the manifest lists exists and
// reads (pictures decode, layouts parse and name only files that exist, skeletons load with their atlas,
// particle and shape plists read), and every file a layout, atlas or particle names is in the pack.
class PackChecker {
public:
    explicit PackChecker(std::string packDir);
    bool check(); // true when no problem was found
    const std::vector<std::string>& problems() const { return _problems; }

private:
    void checkEntry(const std::string& kind, const std::string& path);
    void checkLayout(const std::string& path);
    void checkReferences(const engine::Json& value, const std::string& layout, std::map<int, int>& nodeTags,
                         std::vector<int>& trackTags);
    void checkSkeleton(const std::string& path);
    void checkAtlasText(const std::string& path);
    void checkParticle(const std::string& path);
    void checkShapes(const std::string& path);
    void checkImage(const std::string& path);
    void checkSound(const std::string& path);
    void checkFont(const std::string& path);
    bool requireFile(const std::string& path, const std::string& referrer);
    std::string fullPath(const std::string& path) const { return _packDir + "/" + path; }
    void problem(const std::string& text) { _problems.push_back(text); }

    std::string _packDir;
    std::vector<std::string> _problems;
};

} // namespace assetgen
