/*
 * Gives the typed getters their shared ground: each passes its node class to find, which looks the
 * part up as a plain node, casts it and reports a failure here.
 */
#include "game/shell/LayoutParts.h"

#include "framework/layout/RKLayerJson.h"
#include "framework/layout/RKSkeletonAnimation.h"
#include "framework/nodes/RKSprite.h"
#include "framework/platform/RKLog.h"

RKSprite* LayoutParts::sprite(const RKLayerJson* layout, const std::string& key) { return find<RKSprite>(layout, key); }

RKSkeletonAnimation* LayoutParts::skeleton(const RKLayerJson* layout, const std::string& key) {
    return find<RKSkeletonAnimation>(layout, key);
}

RKLayer* LayoutParts::layer(const RKLayerJson* layout, const std::string& key) { return find<RKLayer>(layout, key); }

RKLayerJson* LayoutParts::subLayout(const RKLayerJson* layout, const std::string& key) {
    return find<RKLayerJson>(layout, key);
}

engine::Node* LayoutParts::lookUp(const RKLayerJson* layout, const std::string& key) {
    // A null layout gives a null part, so callers may pass on a failed subLayout result.
    return layout ? layout->getSubNode(key) : nullptr;
}

void LayoutParts::reportMissing(const RKLayerJson* layout, const std::string& key, bool foundOfAnotherKind) {
    if (!layout) {
        // Handled first because the message below asks the layout for its file name.
        RKLog::line("LayoutParts::find", "no layout to find " + key + " in");
        return;
    }
    const std::string problem = foundOfAnotherKind ? " is of another kind in " : " is missing from ";
    RKLog::line("LayoutParts::find", "part " + key + problem + layout->getJsonFileName());
}
