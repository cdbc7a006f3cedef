#include "framework/layout/RKLayerJson.h"
#include "framework/layout/RKLayerJson2x.h"
#include "framework/layout/RKLayerJsonPreload.h"

void RKLayerJsonPreload::parseJson(PreloadJsonResourceInfo* result) {
    std::unique_ptr<engine::Json> document = RKLayerJson::readJsonFromFile(result->request->path);
    // There is no scan of the first format: such a file lists nothing, like one that cannot be read.
    if (document && !RKLayerJson::isJson1x(document.get())) {
        RKLayerJson2x::parseJsonPreloadRoot(result, document.get());
    }
    RKLayerJson::disposeJson(std::move(document));
}
