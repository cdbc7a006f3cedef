// What a first-format layout needs loaded before it is built; run on the preloader's workers.
#include "engine/storage/FileUtils.h"
#include "framework/layout/PreloadJsonResourceInfo.h"
#include "framework/layout/RKLayerJson1x.h"
#include "framework/layout/RKLayerJsonPreload.h"
#include "framework/platform/RKUtils.h"

using engine::Json;

namespace {

// Empty paths and files that are not on disk are dropped silently, so callers may pass whatever
// the options yield.
void addExistingImage(const std::string& path, PreloadJsonResourceInfo* result) {
    if (!path.empty() && engine::FileUtils::getInstance()->isFileExist(path)) {
        result->images.insert(path);
    }
}

} // namespace

// The walk below runs even when atlases replace the single images, because skeletons still have to
// be collected from the widgets.
void RKLayerJson1x::parseJsonPreloadRoot(PreloadJsonResourceInfo* result, const Json* document) {
    if (!result || !document) {
        return;
    }
    const AtlasLists atlases = atlasListsOf(document);
    // With atlases the images are the atlas pages; the widgets name frames, not files.
    const bool skipImages = atlases.usable();
    if (skipImages) {
        // Atlas pages are named relative to the layout's own folder. Without a request the folder
        // is empty and the names are used as they stand.
        const std::string folder = result->request ? RKUtils::getFilePath(result->request->path.c_str()) : "";
        for (const std::string& image : atlases.images) {
            addExistingImage(folder + image, result);
        }
    }
    parseJsonPreloadNode(memberOfType(document, "widgetTree", Json::Type::Object), result, skipImages);
}

// Visits the widget first, then its children depth first, handing skipImages down unchanged so
// that one decision made at the root holds for the whole tree.
void RKLayerJson1x::parseJsonPreloadNode(const Json* widget, PreloadJsonResourceInfo* result, bool skipImages) {
    if (!widget || !result) {
        return;
    }
    const JsonNodeType type = getJsonNodeType(widget);
    const Json* options = optionsOf(widget);
    if (!skipImages) {
        switch (type) {
        case JsonNodeType::Sprite:
            addExistingImage(getJsonOptionsPath(options, "fileNameData"), result);
            break;
        case JsonNodeType::BMFontLabel:
            // The options name the font description, but the file to load is its page image:
            // "fonts/score.fnt" is looked up as "fonts/score.png".
            addExistingImage(RKUtils::replace(getJsonOptionsPath(options, "fileNameData").c_str(), ".fnt", ".png"),
                             result);
            break;
        case JsonNodeType::Button:
            for (const char* member : {"normalData", "pressedData", "disabledData"}) {
                addExistingImage(getJsonOptionsPath(options, member), result);
            }
            break;
        default:
            break;
        }
    }
    if (type == JsonNodeType::Skeleton) {
        const SkeletonFiles files = skeletonFilesOf(options);
        // The atlas parser gets the result too. The skeleton pair is recorded only when the parser
        // reports success, so a missing or failed atlas leaves no entry.
        if (files.present && RKLayerJsonPreload::parseAtlasFile(files.atlasFile, result)) {
            result->skeletons.emplace(files.jsonFile, files.atlasFile);
        }
    }
    if (const Json* children = memberOfType(widget, "children", Json::Type::Array)) {
        for (const Json* child = children->child(); child; child = child->next()) {
            // Array elements that are not objects are skipped, as they have no options to read.
            if (child->type() == Json::Type::Object) {
                parseJsonPreloadNode(child, result, skipImages);
            }
        }
    }
}
