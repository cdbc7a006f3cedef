#pragma once

#include "tools/assetgen/ImagePainter.h"
#include "tools/assetgen/PackSpec.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace assetgen {

// Writes the pack into a folder. Outputs whose inputs have not changed since the last run are kept:
// text outputs are compared with the file on disk, pictures and sounds by a stamp of what made them.
// The folder also gets the manifest that `--check` reads (kind and path of every output) and the
// stamps; outputs of an earlier run that are no longer described are removed.
class PackGenerator {
public:
    static constexpr const char* kManifestName = ".assetgen-manifest";
    static constexpr const char* kStampsName = ".assetgen-stamps";
    // Manifest kinds of pictures: the labelled shape, a fully transparent picture, a hollow frame.
    static constexpr const char* kImageKind = "image";
    static constexpr const char* kClearImageKind = "clear-image";
    static constexpr const char* kFrameImageKind = "frame-image";

    explicit PackGenerator(std::string packDir);
    // The font used to write names on pictures and copied as the pack's fonts.
    bool initWithFont(const std::string& fontFile, std::string* error);
    bool generate(const PackSpec& pack, std::string* error);

    int writtenCount() const { return _written; }
    int keptCount() const { return _kept; }

private:
    // Writes the output at the full path it is given.
    using Maker = std::function<bool(const std::string& fullPath)>;

    bool produce(const std::string& kind, const std::string& path, const std::string& stamp, const Maker& make);
    bool produceText(const std::string& kind, const std::string& path, const std::string& text);
    bool writeImage(const std::string& fullPath, const ImagePainter::Canvas& canvas);
    bool writeBytes(const std::string& fullPath, const std::vector<unsigned char>& bytes);
    bool generateImage(const ImageSpec& image, const std::string& suffix);
    static const char* manifestKind(ImageSpec::Fill fill);
    bool generateSkeleton(const SkeletonSpec& skeleton);
    bool generateSound(const SoundSpec& sound);
    void readStamps();
    bool writeBookkeeping();

    std::string _packDir;
    std::string _fontFile;
    ImagePainter _painter;
    std::map<std::string, std::string> _oldStamps;
    std::map<std::string, std::string> _newStamps;
    std::map<std::string, std::string> _manifest; // path -> kind
    std::vector<std::string> _oldPaths;
    std::string _error;
    int _written = 0;
    int _kept = 0;
};

} // namespace assetgen
