#pragma once

#include "tools/assetgen/ImagePainter.h"
#include "tools/assetgen/PackSpec.h"

#include <string>

namespace assetgen {

// Writes a skeleton in the skeletal JSON dialect of engine/skeleton/README.md, with a text atlas of the
// same base name and one atlas page picture beside it holding every region attachment's picture.
class SkeletonWriter {
public:
    struct Files {
        std::string jsonText;
        std::string atlasPath;
        std::string atlasText;
        std::string pagePath;
        ImagePainter::Canvas page;
    };

    static Files write(const SkeletonSpec& skeleton, const ImagePainter& painter);

private:
    struct Region {
        std::string name;
        int width = 0, height = 0;
        int x = 0, y = 0; // on the page, top left
    };
    static std::vector<Region> packRegions(const SkeletonSpec& skeleton, int& pageWidth, int& pageHeight);
    static std::string atlasText(const std::string& pageName, int pageWidth, int pageHeight,
                                 const std::vector<Region>& regions);
    static std::string jsonText(const SkeletonSpec& skeleton);
    static std::string skinRegionName(const std::string& skin, const std::string& attachment);
};

} // namespace assetgen
