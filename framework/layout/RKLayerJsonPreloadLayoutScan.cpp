/*
 * Reads the JSON document named by the preload request and hands its root to the preload parser
 * matching its layout version; when no document comes back, nothing is added to the result.
 */
#include "framework/layout/RKLayerJson.h"
#include "framework/layout/RKLayerJson1x.h"
#include "framework/layout/RKLayerJson2x.h"
#include "framework/layout/RKLayerJsonPreload.h"

void RKLayerJsonPreload::parseJson(PreloadJsonResourceInfo* result) {
    std::unique_ptr<engine::Json> document = RKLayerJson::readJsonFromFile(result->request->path);
    if (document && RKLayerJson::isJson1x(document.get())) {
        RKLayerJson1x::parseJsonPreloadRoot(result, document.get());
    } else if (document) {
        RKLayerJson2x::parseJsonPreloadRoot(result, document.get());
    }
    RKLayerJson::disposeJson(std::move(document));
}
