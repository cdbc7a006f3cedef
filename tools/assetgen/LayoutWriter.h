#pragma once

#include "tools/assetgen/JsonText.h"
#include "tools/assetgen/PackSpec.h"

#include <string>

namespace assetgen {

// Writes a layout in the layout editor's second format: "Content" -> "Content" holds "ObjectData" (the
// node tree), "Animation" (the tracks) and "AnimationList" (the named ranges).
class LayoutWriter {
public:
    // Whether a description's node kind ("sprite", "button", ...) has a node type in the format.
    static bool knowsKind(const std::string& kind);
    static std::string write(const LayoutSpec& layout);

private:
    static JsonText node(const NodeSpec& node, bool isRoot);
    static void kindOptions(const NodeSpec& node, JsonText& out);
    static JsonText animation(const LayoutSpec& layout);
    static void collectTracks(const NodeSpec& node, JsonText& timelines);
    static JsonText frame(const std::string& property, const FrameSpec& frame);
};

} // namespace assetgen
