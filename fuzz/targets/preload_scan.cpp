// The preloader's scans of layout files, of either format, for the pictures and skeletons they need:
// the layout reader's test of the format chooses the scan, as the preloader's worker does.
#include "engine/json/Json.h"
#include "framework/layout/PreloadInfo.h"
#include "framework/layout/PreloadJsonResourceInfo.h"
#include "framework/layout/RKLayerJson1x.h"
#include "framework/layout/RKLayerJson2x.h"
#include "fuzz/support/FuzzFiles.h"

#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzFiles::prepare();
    auto document = engine::Json::parse(reinterpret_cast<const char*>(data), size);
    if (!document) {
        return 0;
    }
    PreloadJsonResourceInfo result(std::make_unique<PreloadInfo>());
    if (RKLayerJson::isJson1x(document.get())) {
        RKLayerJson1x::parseJsonPreloadRoot(&result, document.get());
    } else {
        RKLayerJson2x::parseJsonPreloadRoot(&result, document.get());
    }
    return 0;
}
