/*
 * Turns a finished LayoutSpec into the JSON text of a layout file. write wraps the document around
 * two walks of the node tree: node nests each node with its children and leaves kind-specific
 * members to kindOptions, while collectTracks flattens the animation tracks into one list. The two
 * halves are joined only by action tags, so those must be assigned before writing. Options arrive
 * as text and are parsed here, mostly falling back to a default when they are missing or do not
 * parse.
 */
#include "tools/assetgen/LayoutWriter.h"

#include "tools/assetgen/PackPaths.h"
#include "tools/assetgen/WordParser.h"

#include <map>

namespace assetgen {

namespace {

// The layout format's node type of each node kind a description may use.
const std::map<std::string, std::string>& ctypes() {
    // Also the list of accepted kinds: knowsKind looks here, and node throws for a kind that is
    // absent.
    static const std::map<std::string, std::string> byKind = {
        {"layer", "LayerObjectData"},       {"panel", "PanelObjectData"},
        {"node", "SingleNodeObjectData"},   {"sprite", "SpriteObjectData"},
        {"button", "ButtonObjectData"},     {"text", "TextObjectData"},
        {"skeleton", "KVOsseObjectData"},   {"bmfont", "TextBMFontObjectData"},
        {"scroll", "ScrollViewObjectData"}, {"list", "ListViewObjectData"},
        {"page", "PageViewObjectData"},     {"image", "ImageViewObjectData"},
        {"particle", "ParticleObjectData"}, {"project", "ProjectNodeObjectData"},
        {"map", "GameMapObjectData"},
    };
    return byKind;
}

// With the default fallback a missing option and an empty one look the same; flag tells them
// apart.
std::string option(const NodeSpec& node, const char* key, const std::string& fallback = "") {
    auto it = node.options.find(key);
    return it == node.options.end() ? fallback : it->second;
}

// Only presence counts, so an option whose value is empty or 0 is still on.
bool flag(const NodeSpec& node, const char* key) {
    return node.options.count(key) != 0;
}

JsonText xy(double x, double y, const char* nameX = "X", const char* nameY = "Y") {
    JsonText value = JsonText::object();
    value.set(nameX, x);
    value.set(nameY, y);
    return value;
}

JsonText pairOption(const NodeSpec& node, const char* key, double defaultX, double defaultY, const char* nameX,
                    const char* nameY) {
    auto pair = WordParser::pair(option(node, key));
    return pair ? xy(pair->first, pair->second, nameX, nameY) : xy(defaultX, defaultY, nameX, nameY);
}

JsonText fileReference(const std::string& path) {
    JsonText value = JsonText::object();
    value.set("Type", "Normal");
    value.set("Path", path);
    value.set("Plist", "");
    return value;
}

// Components that are missing or do not parse become 255, so "10,20" gives R 10, G 20, B 255.
// Values are not clamped to 0..255.
JsonText colour(const std::string& text) {
    auto parts = WordParser::list(text, ',');
    JsonText value = JsonText::object();
    const char* names[] = {"R", "G", "B"};
    for (std::size_t i = 0; i < 3; ++i) {
        auto component = i < parts.size() ? WordParser::integer(parts[i]) : std::nullopt;
        value.set(names[i], component.value_or(255));
    }
    return value;
}

// Containers and plain nodes are placed by their corner, the rest by their centre. The kinds are
// excluded by name, so a new one counts as centred until it is added here.
bool anchoredAtCentre(const std::string& kind) {
    return kind != "layer" && kind != "panel" && kind != "node" && kind != "project" && kind != "map" &&
           kind != "scroll" && kind != "list" && kind != "page";
}

} // namespace

bool LayoutWriter::knowsKind(const std::string& kind) {
    return ctypes().count(kind) != 0;
}

std::string LayoutWriter::write(const LayoutSpec& layout) {
    JsonText inner = JsonText::object();
    // Without a positive duration neither the tracks nor the named ranges are written.
    if (layout.duration > 0) {
        inner.set("Animation", animation(layout));
        JsonText list = JsonText::array();
        for (const auto& range : layout.ranges) {
            JsonText info = JsonText::object();
            info.set("Name", range.name);
            info.set("StartIndex", range.start);
            info.set("EndIndex", range.end);
            list.push(std::move(info));
        }
        inner.set("AnimationList", std::move(list));
    }
    inner.set("ObjectData", node(layout.root, true));
    JsonText content = JsonText::object();
    // The node tree ends up under Content twice, once here and once in the document below.
    content.set("Content", std::move(inner));
    JsonText document = JsonText::object();
    document.set("ID", "assetgen-" + PackPaths::stem(layout.path));
    document.set("Version", "3.10.0.0");
    document.set("Name", PackPaths::stem(layout.path));
    document.set("Content", std::move(content));
    return document.dump();
}

JsonText LayoutWriter::node(const NodeSpec& spec, bool isRoot) {
    JsonText out = JsonText::object();
    out.set("Name", spec.name);
    out.set("ActionTag", spec.actionTag);
    out.set("Tag", WordParser::integer(option(spec, "tag")).value_or(-1));
    if (spec.hasSize) {
        out.set("Size", xy(spec.width, spec.height));
    }
    // A child sprite defaults to 0.5 and a root sprite to 0; an explicit anchor option wins over
    // both.
    double anchor = anchoredAtCentre(spec.kind) && !isRoot ? 0.5 : 0.0;
    out.set("AnchorPoint", pairOption(spec, "anchor", anchor, anchor, "ScaleX", "ScaleY"));
    out.set("Position", xy(spec.x, spec.y));
    // The option may be a pair or one number. A pair wins, a single 0.5 goes to both axes, and
    // with neither the scale is 1.
    auto scale = WordParser::pair(option(spec, "scale"));
    auto uniform = WordParser::number(option(spec, "scale"));
    out.set("Scale", scale ? xy(scale->first, scale->second, "ScaleX", "ScaleY")
                           : xy(uniform.value_or(1), uniform.value_or(1), "ScaleX", "ScaleY"));
    if (auto rotation = WordParser::number(option(spec, "rot"))) {
        out.set("Rotation", *rotation);
        // Equal skews on both axes express a plain rotation, so all three members must carry the
        // same angle.
        out.set("RotationSkewX", *rotation);
        out.set("RotationSkewY", *rotation);
    }
    if (flag(spec, "color")) {
        out.set("CColor", colour(option(spec, "color")));
    }
    if (flag(spec, "hidden")) {
        out.set("VisibleForFrame", false);
    }
    if (auto alpha = WordParser::integer(option(spec, "alpha"))) {
        out.set("Alpha", *alpha);
    }
    if (flag(spec, "user")) {
        out.set("UserData", option(spec, "user"));
    }
    if (flag(spec, "click")) {
        // A click option without a value gets the name onClick.
        out.set("CallBackName", option(spec, "click", "onClick").empty() ? "onClick" : option(spec, "click"));
    }
    kindOptions(spec, out);
    if (!spec.children.empty()) {
        JsonText children = JsonText::array();
        for (const auto& child : spec.children) {
            children.push(node(child, false));
        }
        out.set("Children", std::move(children));
    }
    // at() throws for an unknown kind, so kinds must pass knowsKind before a layout is written.
    out.set("ctype", ctypes().at(spec.kind));
    return out;
}

// Relies on set replacing earlier members: a later block may overwrite what an earlier one wrote
// under the same name.
void LayoutWriter::kindOptions(const NodeSpec& spec, JsonText& out) {
    const std::string image = option(spec, "img");
    const std::string& kind = spec.kind;
    if (kind == "button") {
        out.set("NormalFileData", fileReference(image));
        out.set("PressedFileData",
                fileReference(flag(spec, "pressed") ? PackPaths::withSuffix(image, "_pressed") : image));
        if (flag(spec, "disabled")) {
            out.set("DisabledFileData", fileReference(PackPaths::withSuffix(image, "_disabled")));
        }
        out.set("DisplayState", !flag(spec, "off"));
    } else if (!image.empty()) {
        out.set("FileData", fileReference(image));
    }
    if (kind == "text" || kind == "button") {
        const char* textKey = kind == "text" ? "LabelText" : "ButtonText";
        if (flag(spec, "text")) {
            out.set(textKey, option(spec, "text"));
        }
        // The default size is 28 for texts and 14 for buttons.
        out.set("FontSize", WordParser::integer(option(spec, "fontsize")).value_or(kind == "text" ? 28 : 14));
        if (flag(spec, "font")) {
            out.set("FontResource", fileReference(option(spec, "font")));
        }
        if (kind == "text") {
            out.set("HorizontalAlignmentType", "HT_Center");
            out.set("VerticalAlignmentType", "VT_Center");
            // Follows the same hasSize that decides whether node writes Size, so the two agree.
            out.set("IsCustomSize", spec.hasSize);
        } else if (flag(spec, "textcolor")) {
            out.set("TextColor", colour(option(spec, "textcolor")));
        }
    }
    if (kind == "bmfont") {
        out.set("LabelBMFontFile_CNB", fileReference(option(spec, "fnt")));
        out.set("LabelText", option(spec, "text"));
    }
    if (kind == "skeleton") {
        out.set("JsonFile", fileReference(option(spec, "json")));
        if (flag(spec, "skin")) {
            out.set("Skin", option(spec, "skin"));
        }
        // Playback members appear only with a named animation, which then starts by itself and
        // loops unless noautoplay or once is given.
        if (flag(spec, "anim")) {
            out.set("Animation", option(spec, "anim"));
            out.set("AutoPlay", !flag(spec, "noautoplay"));
            out.set("Loop", !flag(spec, "once"));
        }
    }
    if (kind == "particle") {
        // Replaces any FileData that an img option set above; the file option below does the same
        // for projects and maps.
        out.set("FileData", fileReference(option(spec, "plist")));
    }
    if (kind == "project" || kind == "map") {
        out.set("FileData", fileReference(option(spec, "file")));
    }
    if (kind == "layer" || kind == "panel" || kind == "scroll" || kind == "list" || kind == "page") {
        out.set("ClipAble", flag(spec, "clip"));
        // The bgalpha option has an effect only together with bg, and defaults to opaque.
        if (flag(spec, "bg")) {
            out.set("ComboBoxIndex", 1);
            out.set("SingleColor", colour(option(spec, "bg")));
            out.set("BackColorAlpha", WordParser::integer(option(spec, "bgalpha")).value_or(255));
        }
        if (kind != "layer" && kind != "panel") {
            // Scroll views use a different member name from lists and pages for the same choice;
            // horizontal is the default.
            out.set(kind == "scroll" ? "ScrollDirectionType" : "DirectionType",
                    flag(spec, "vertical") ? "Vertical" : "Horizontal");
        }
    }
    if (flag(spec, "flipx")) {
        out.set("FlipX", true);
    }
    if (flag(spec, "flipy")) {
        out.set("FlipY", true);
    }
}

JsonText LayoutWriter::animation(const LayoutSpec& layout) {
    JsonText out = JsonText::object();
    out.set("Duration", layout.duration);
    out.set("Speed", layout.speed);
    JsonText timelines = JsonText::array();
    collectTracks(layout.root, timelines);
    out.set("Timelines", std::move(timelines));
    return out;
}

// Appends in pre-order, a node's own tracks before those of its children. A timeline names its
// node by ActionTag alone, so two animated nodes sharing a tag could not be told apart.
void LayoutWriter::collectTracks(const NodeSpec& node, JsonText& timelines) {
    for (const auto& track : node.tracks) {
        JsonText timeline = JsonText::object();
        timeline.set("ActionTag", node.actionTag);
        timeline.set("Property", track.property);
        JsonText frames = JsonText::array();
        for (const auto& spec : track.frames) {
            frames.push(frame(track.property, spec));
        }
        timeline.set("Frames", std::move(frames));
        timelines.push(std::move(timeline));
    }
    for (const auto& child : node.children) {
        collectTracks(child, timelines);
    }
}

// The property decides how the value text is read. An unknown property yields a frame with only
// its index, tween flag and any easing.
JsonText LayoutWriter::frame(const std::string& property, const FrameSpec& spec) {
    JsonText out = JsonText::object();
    out.set("FrameIndex", spec.index);
    // Events and visibility switch at their frame and have no values in between.
    out.set("Tween", property != "FrameEvent" && property != "VisibleForFrame");
    const std::string& v = spec.value;
    auto pair = WordParser::pair(v);
    if (property == "Position" || property == "Scale" || property == "RotationSkew" || property == "AnchorPoint") {
        // One number serves both axes, so "0.5" scales X and Y alike; text that is neither a
        // number nor a pair gives 0.
        auto single = WordParser::number(v).value_or(0);
        out.set("X", pair ? pair->first : single);
        out.set("Y", pair ? pair->second : single);
    } else if (property == "VisibleForFrame") {
        // Everything except the exact texts "0" and "false" means visible.
        out.set("Value", v != "0" && v != "false");
    } else if (property == "Alpha" || property == "ZOrder") {
        out.set("Value", WordParser::integer(v).value_or(0));
    } else if (property == "FrameEvent") {
        out.set("Value", v);
    } else if (property == "CColor") {
        out.set("Color", colour(v));
    } else if (property == "FileData") {
        out.set("TextureFile", fileReference(v));
    } else if (property == "ActionValue") {
        // "<LoopAction|NoLoopAction|SingleFrame>[:<animation name>]"
        auto colon = v.find(':');
        // "LoopAction:walk" gives the type LoopAction and the animation walk. Without a colon,
        // find answers npos, so substr takes the whole text and the name becomes "-- ALL --".
        out.set("InnerActionType", v.substr(0, colon));
        out.set("CurrentAniamtionName", colon == std::string::npos ? "-- ALL --" : v.substr(colon + 1));
        out.set("SingleFrameIndex", 0);
    }
    if (spec.hasEasing) {
        JsonText easing = JsonText::object();
        easing.set("Type", spec.easing);
        out.set("EasingData", std::move(easing));
    }
    return out;
}

} // namespace assetgen
