#include "engine/storage/FileUtils.h"
#include "framework/layout/RKLayerJson.h"
#include "framework/layout/RKLayerJsonPreload.h"
#include "framework/platform/RKUtils.h"

#include <string_view>

bool RKLayerJsonPreload::parseAtlasFile(const std::string& atlasPath, PreloadJsonResourceInfo* result) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::vector<unsigned char> bytes = RKLayerJson::readJsonFileData(atlasPath);
    const std::string folder = RKUtils::getFilePath(atlasPath.c_str());
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // No empty line before the first one: a page on the first line is listed only after a leading empty
    // line, as the atlas writer puts it. A last line without its line feed is not looked at.
    bool previousWasEmpty = false;
    for (std::size_t end = text.find('\n'); end != std::string_view::npos; end = text.find('\n')) {
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (previousWasEmpty && !line.empty()) {
            std::string page = folder + std::string(line);
            if (files->isFileExist(page)) {
                result->images.insert(std::move(page));
            }
        }
        previousWasEmpty = line.empty();
    }
    return true;
}
