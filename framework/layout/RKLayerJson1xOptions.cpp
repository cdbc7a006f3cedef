// The option members of the first format's widgets, by kind.
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "framework/layout/RKLayerJson1x.h"
#include "framework/nodes/RKButton.h"
#include "framework/nodes/RKLayer.h"
#include "framework/nodes/RKSprite.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using engine::Json;
using engine::Node;

namespace {

// Label dimensions are whole, non-negative numbers.
float wholeNonNegative(float value) {
    // The fraction is cut toward zero first, then negatives are raised to zero: 120.9 gives 120,
    // and -3.5 gives 0.
    return std::max(0.0f, std::trunc(value));
}

engine::TextHAlignment horizontalAlignmentOf(int value) {
    switch (value) {
    case 0: return engine::TextHAlignment::LEFT;
    case 2: return engine::TextHAlignment::RIGHT;
    // Holds for 1, which is what readLabelOptions passes when the member is missing, and for
    // numbers outside the format.
    default: return engine::TextHAlignment::CENTER;
    }
}

engine::TextVAlignment verticalAlignmentOf(int value) {
    switch (value) {
    case 0: return engine::TextVAlignment::TOP;
    case 2: return engine::TextVAlignment::BOTTOM;
    // Centres 1 and unknown numbers, as the horizontal case does.
    default: return engine::TextVAlignment::CENTER;
    }
}

} // namespace

// ---- reading the members

const Json* RKLayerJson1x::emptyObject() {
    // Parsed on first use and kept until the program ends, so callers borrow the pointer and must
    // not free it. The language makes the first use initialise it once even when several threads
    // arrive together.
    static const std::unique_ptr<Json> empty = Json::parse("{}", 2);
    return empty.get();
}

// Options that are not an object count as missing, and the shared empty object stands in so that
// callers can read members straight away.
const Json* RKLayerJson1x::optionsOf(const Json* widget) {
    const Json* options = memberOfType(widget, "options", Json::Type::Object);
    return options ? options : emptyObject();
}

const Json* RKLayerJson1x::memberOfType(const Json* object, const char* name, Json::Type type) {
    // A null object is accepted, so the result of a lookup or a parse can be passed in untested. A
    // member of the wrong type counts as missing: a number under "text" gives null.
    const Json* item = object ? object->getItem(name) : nullptr;
    return item && item->type() == type ? item : nullptr;
}

RKLayerJson1x::AtlasLists RKLayerJson1x::atlasListsOf(const Json* document) {
    AtlasLists lists;
    auto collect = [document](const char* member, std::vector<std::string>& into) {
        if (const Json* array = memberOfType(document, member, Json::Type::Array)) {
            // No entry is left out whatever its type, because plists and images are paired by
            // position and a gap would shift the later pairs.
            for (const Json* item = array->child(); item; item = item->next()) {
                into.push_back(item->valueString());
            }
        }
    };
    collect("textures", lists.plists);
    collect("texturesPng", lists.images);
    return lists;
}

RKLayerJson1x::SkeletonFiles RKLayerJson1x::skeletonFilesOf(const Json* options) {
    SkeletonFiles files;
    const Json* property = memberOfType(options, "customProperty", Json::Type::String);
    if (!property) {
        return files;
    }
    const std::string& text = property->valueString();
    // The property is JSON text held inside a string, hence the second parse. If that yields
    // nothing usable, both lookups below give null and the files stay marked as not present.
    const std::unique_ptr<Json> parsed = Json::parse(text.data(), text.size());
    const Json* jsonFile = memberOfType(parsed.get(), "JsonFile", Json::Type::String);
    const Json* atlasFile = memberOfType(parsed.get(), "AtlasFile", Json::Type::String);
    if (jsonFile && atlasFile) {
        // The names are copied, since the parsed text is freed when the function returns.
        files.jsonFile = jsonFile->valueString();
        files.atlasFile = atlasFile->valueString();
        files.present = true;
    }
    return files;
}

engine::Size RKLayerJson1x::sizeOf(const Json* options) {
    return engine::Size(clampToSide(options->getFloat("width", 0)), clampToSide(options->getFloat("height", 0)));
}

float RKLayerJson1x::clampToSide(float value) {
    // Far beyond any screen or list, yet every size within it still converts to GL's ints when drawn.
    constexpr float MaxSide = 100000.0f;
    // NaN is caught first because every ordering comparison with it is false, so the clamp would
    // let it through. -5 gives 0 and 250000 gives 100000, while infinity gives 0 and not the
    // bound.
    return std::isfinite(value) ? std::clamp(value, 0.0f, MaxSide) : 0.0f;
}

// A missing channel reads as 255, so options without colour members give white.
engine::Color3B RKLayerJson1x::colorOf(const Json* options, const char* red, const char* green, const char* blue) {
    return engine::Color3B(clampToByte(options->getInt(red, 255)), clampToByte(options->getInt(green, 255)),
                           clampToByte(options->getInt(blue, 255)));
}

std::uint8_t RKLayerJson1x::clampToByte(int value) {
    // The cast alone would wrap, turning 300 into 44 and -1 into 255; clamped first, they become
    // 255 and 0.
    return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}

// ---- option readers by kind

void RKLayerJson1x::loadImage(Node* node, const std::string& path) const {
    auto* sprite = dynamic_cast<RKSprite*>(node);
    // An empty path leaves the sprite's present image alone.
    if (!sprite || path.empty()) {
        return;
    }
    // The choice holds for the whole file: once the atlases are loaded, each path read here is
    // taken as a frame name.
    if (_framesLoaded) {
        sprite->initWithSpriteFrameName(path);
    } else {
        sprite->initWithFile(path, true);
    }
}

void RKLayerJson1x::readButtonOptions(const Json* options, Node* node) const {
    RKBase* base = RKBase::convertToRKBase(node);
    const std::string normal = getJsonOptionsPath(options, "normalData");
    if (!normal.empty()) {
        if (base) {
            base->setNormalFileName(normal);
        }
        loadImage(node, normal);
    }
    const std::string pressed = getJsonOptionsPath(options, "pressedData");
    if (base && !pressed.empty()) {
        base->setSelectedFileName(pressed.c_str());
        // Called only when the file names a pressed image; without one the button's click movement
        // is left as it was.
        base->noClickMoveEffect();
    }
    const std::string disabled = getJsonOptionsPath(options, "disabledData");
    if (base && !disabled.empty()) {
        base->setDisabledFileName(disabled.c_str());
    }
    const Json* text = memberOfType(options, "text", Json::Type::String);
    const Json* font = memberOfType(options, "fontName", Json::Type::String);
    auto* button = dynamic_cast<RKButton*>(node);
    // A title needs both its text and a font name; with either one missing the button's title is
    // not touched.
    if (button && text && font) {
        button->setTitle(text->valueString().c_str(), font->valueString(), options->getFloat("fontSize", 20),
                         colorOf(options, "textColorR", "textColorG", "textColorB"));
    }
}

void RKLayerJson1x::readSpriteLookOptions(const Json* options, Node* node) {
    node->setColor(colorOf(options, "colorR", "colorG", "colorB"));
    node->setOpacity(clampToByte(options->getInt("opacity", 255)));
    if (auto* sprite = dynamic_cast<engine::Sprite*>(node)) {
        sprite->setFlippedX(Json_getBool(options, "flipX", false));
        sprite->setFlippedY(Json_getBool(options, "flipY", false));
    }
    // A missing "ignoreSize" counts as true, so the file's width and height are used only when it
    // says false. Otherwise the node keeps the size it already has.
    if (!Json_getBool(options, "ignoreSize", true)) {
        node->setContentSize(sizeOf(options));
    }
}

void RKLayerJson1x::readPanelOptions(const Json* options, Node* node) {
    const engine::Size size = sizeOf(options);
    node->setContentSize(size);
    auto* layer = dynamic_cast<RKLayer*>(node);
    if (layer && Json_getBool(options, "clipAble", false)) {
        // The rectangle starts at the panel's own origin and uses the clamped size, so a 300 by
        // 200 panel clips to (0, 0, 300, 200).
        layer->setClipArea(engine::Rect(0, 0, size.width, size.height), false);
    }
}

void RKLayerJson1x::readLabelOptions(const Json* options, Node* node) {
    auto* label = dynamic_cast<engine::Label*>(node);
    if (!label) {
        return;
    }
    const float areaWidth = options->getFloat("areaWidth", 0);
    const float areaHeight = options->getFloat("areaHeight", 0);
    // Both sides must be given: a width of 200 with a height of 0 leaves the dimensions unchanged.
    if (areaWidth != 0 && areaHeight != 0) {
        label->setDimensions(wholeNonNegative(areaWidth), wholeNonNegative(areaHeight));
    }
    // The text colour itself stays opaque, and the transparency comes only from setOpacity below,
    // so it is not applied twice.
    label->setTextColor(engine::Color4B(colorOf(options, "colorR", "colorG", "colorB"), 255));
    label->setOpacity(clampToByte(options->getInt("opacity", 255)));
    label->setHorizontalAlignment(horizontalAlignmentOf(options->getInt("hAlignment", 1)));
    label->setVerticalAlignment(verticalAlignmentOf(options->getInt("vAlignment", 1)));
    if (const Json* text = memberOfType(options, "text", Json::Type::String)) {
        label->setString(text->valueString());
    }
    // Starting from the label's present configuration changes only the font file and the size and
    // keeps its other settings.
    engine::TTFConfig config = label->getTTFConfig();
    if (const Json* font = memberOfType(options, "fontName", Json::Type::String)) {
        config.fontFilePath = font->valueString();
    }
    // The fraction is dropped, so 18.7 becomes 18.
    config.fontSize = std::trunc(options->getFloat("fontSize", 20));
    // Without a font file there is no TrueType font to switch to: the label keeps its own.
    if (!config.fontFilePath.empty()) {
        label->setTTFConfig(config);
    }
}

void RKLayerJson1x::readBMFontOptions(const Json* options, Node* node) {
    auto* label = dynamic_cast<engine::Label*>(node);
    if (!label) {
        return;
    }
    label->setColor(colorOf(options, "colorR", "colorG", "colorB"));
    label->setOpacity(clampToByte(options->getInt("opacity", 255)));
    const std::string font = getJsonOptionsPath(options, "fileNameData");
    if (!font.empty()) {
        label->setBMFontFilePath(font, engine::Vec2::ZERO);
    }
    // Unlike readLabelOptions, this sets the string even when the file has no text member.
    label->setString(options->getString("text", ""));
    if (!Json_getBool(options, "ignoreSize", true)) {
        label->setContentSize(sizeOf(options));
    }
}

void RKLayerJson1x::readCommonOptions(const Json* options, Node* node) {
    node->setLocalZOrder(options->getInt("ZOrder", 0));
    // For a child this is still measured from the parent's anchor point; readChildren adds the
    // offset once the child is attached. The root gets no such shift.
    node->setPosition(options->getFloat("x", 0), options->getFloat("y", 0));
    node->setScaleX(options->getFloat("scaleX", 1));
    node->setScaleY(options->getFloat("scaleY", 1));
    // Has to be set before the node's children are read, because anchorOffsetOf uses it to place
    // them. Missing members mean the centre.
    node->setAnchorPoint(engine::Vec2(options->getFloat("anchorPointX", 0.5f), options->getFloat("anchorPointY", 0.5f)));
    node->setRotation(options->getFloat("rotation", 0));
    node->setTag(options->getInt("tag", 0));
    node->setVisible(Json_getBool(options, "visible", true));
}
