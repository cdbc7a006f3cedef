/*
 * Setters record what to show and mark the content dirty; updateContent() does the layout and
 * painting once, at the next visit or query of size, bounding box or line count. rebuild() then
 * refills the quad batch: one quad with a texture of the whole text for TrueType and system fonts,
 * or one quad per visible glyph, cut from the atlas, for bitmap fonts. Font loading is not
 * deferred: it happens inside the setter, so that a failure can be reported while the previous
 * font stays in use.
 */
#include "engine/nodes/Label.h"

#include "engine/core/Log.h"
#include "engine/nodes/BMFontConfiguration.h"
#include "engine/nodes/FontFreeType.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Treats both bytes as fractions of 255 and rounds down: 255 leaves the other value unchanged, and
// 128 with 128 gives 16384 / 255 = 64. The product is an int, so it does not overflow a byte
// before the division.
std::uint8_t multiply(std::uint8_t a, std::uint8_t b) {
    return static_cast<std::uint8_t>(a * b / 255);
}

// Halves round away from zero, so 12.5 becomes 13. NaN and infinity become 0, which
// FontFreeType::create() raises to its minimum of 1.
int pixelSizeOf(float fontSize) {
    return std::isfinite(fontSize) ? static_cast<int>(std::lround(fontSize)) : 0;
}

} // namespace

Label* Label::finishCreate(Label* label, bool ok) {
    if (!ok) {
        delete label;
        return nullptr;
    }
    label->autorelease();
    return label;
}

Label* Label::create() {
    auto* label = new Label();
    return finishCreate(label, label->init());
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    auto* label = new Label();
    // init() loads the system font first, so creation fails without that font even when fontFile
    // itself could be loaded.
    bool ok = label->init() && label->setTTFConfig(TTFConfig(fontFile, fontSize));
    if (ok) {
        label->setDimensions(dimensions.width, dimensions.height);
        label->setAlignment(hAlignment, vAlignment);
        label->setString(text);
    }
    return finishCreate(label, ok);
}

Label* Label::createWithTTF(const TTFConfig& config, const std::string& text, TextHAlignment hAlignment,
                            float maxLineWidth) {
    auto* label = new Label();
    bool ok = label->init() && label->setTTFConfig(config);
    if (ok) {
        label->setMaxLineWidth(maxLineWidth);
        label->setAlignment(hAlignment);
        label->setString(text);
    }
    return finishCreate(label, ok);
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    auto* label = new Label();
    bool ok = label->init();
    if (ok) {
        label->setSystemFontName(fontName);
        label->setSystemFontSize(fontSize);
        label->setDimensions(dimensions.width, dimensions.height);
        label->setAlignment(hAlignment, vAlignment);
        label->setString(text);
    }
    return finishCreate(label, ok);
}

Label* Label::createWithBMFont(const std::string& fntFile, const std::string& text, TextHAlignment hAlignment,
                               float maxLineWidth, const Vec2& imageOffset) {
    auto* label = new Label();
    bool ok = label->init() && label->setBMFontFilePath(fntFile, imageOffset);
    if (ok) {
        label->setMaxLineWidth(maxLineWidth);
        label->setAlignment(hAlignment);
        label->setString(text);
    }
    return finishCreate(label, ok);
}

bool Label::init() {
    // From here on _font is set, and loadFreeType() only ever replaces it with another loaded
    // font. rebuildTrueType() depends on this, as it dereferences _font without a check.
    if (!Node::init() || !loadFreeType(kSystemFontFile, _systemFontSize)) {
        return false;
    }
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    _type = Type::SYSTEM;
    markDirty();
    return true;
}

bool Label::loadFreeType(const std::string& file, float size) {
    auto font = FontFreeType::create(file, pixelSizeOf(size));
    if (!font) {
        return false;
    }
    _font = std::move(font);
    return true;
}

bool Label::setTTFConfig(const TTFConfig& config) {
    if (!loadFreeType(config.fontFilePath, config.fontSize)) {
        return false;
    }
    _ttfConfig = config;
    _ttfConfig.outlineSize = std::clamp(config.outlineSize, 0, kMaxOutlineSize);
    // The outline size is held twice: rendering takes it from _style, while getTTFConfig() reports
    // _ttfConfig. enableOutline() and disableEffect() keep the two equal as well. A config with
    // outline 0 therefore removes an outline enabled earlier.
    _style.outlineSize = _ttfConfig.outlineSize;
    _type = Type::TTF;
    markDirty();
    return true;
}

bool Label::setBMFontFilePath(const std::string& fntFile, const Vec2& imageOffset) {
    auto configuration = BMFontConfiguration::create(fntFile);
    if (!configuration) {
        return false;
    }
    Texture2D* atlas = TextureCache::getInstance()->addImage(configuration->getAtlasFile());
    if (!atlas) {
        Log::debugf("Label", "bitmap font atlas missing: %s", configuration->getAtlasFile().c_str());
        return false;
    }
    // The configuration and the atlas are both in hand before any member changes, so a failure
    // above keeps the old font. It also means that _bmFont is set whenever _type is BMFONT, which
    // rebuildBitmapFont() needs.
    _bmFont = std::move(configuration);
    _bmTexture = atlas;
    _bmFontPath = fntFile;
    _imageOffset = imageOffset;
    _type = Type::BMFONT;
    markDirty();
    return true;
}

// A label already of type SYSTEM has its font loaded and only stores the name. Coming from another
// type, the font is loaded again at the stored system size, and a failure leaves both name and
// type as they were.
void Label::setSystemFontName(const std::string& fontName) {
    // Every system font name draws in the default TrueType font.
    if (_type != Type::SYSTEM && !loadFreeType(kSystemFontFile, _systemFontSize)) {
        return;
    }
    _systemFontName = fontName;
    _type = Type::SYSTEM;
    markDirty();
}

void Label::setSystemFontSize(float fontSize) {
    // For the other types the size is only stored; setSystemFontName() uses it when it switches
    // the label back.
    if (_type == Type::SYSTEM && !loadFreeType(kSystemFontFile, fontSize)) {
        return;
    }
    _systemFontSize = fontSize;
    markDirty();
}

void Label::setString(const std::string& text) {
    // An equal text keeps the layout and texture already made.
    if (text != _text) {
        _text = text;
        markDirty();
    }
}

void Label::setTextColor(const Color4B& color) {
    _style.textColor = color;
    markDirty();
}

void Label::enableOutline(const Color4B& color, int outlineSize) {
    _style.outlineColor = color;
    _style.outlineSize = std::clamp(outlineSize, 0, kMaxOutlineSize);
    _ttfConfig.outlineSize = _style.outlineSize;
    markDirty();
}

void Label::enableShadow(const Color4B& color, const Size& offset, int /*blurRadius*/) {
    _style.shadow = true;
    _style.shadowColor = color;
    _style.shadowOffset = Vec2(offset.width, offset.height);
    markDirty();
}

void Label::disableEffect() {
    _style.shadow = false;
    _style.outlineSize = 0;
    _ttfConfig.outlineSize = 0;
    markDirty();
}

void Label::setDimensions(float width, float height) {
    // A negative, NaN or infinite side becomes 0, which means "taken from the text": (-5, 40) is
    // stored as (0, 40).
    _options.dimensions = Size(std::isfinite(width) ? std::max(0.0f, width) : 0.0f,
                               std::isfinite(height) ? std::max(0.0f, height) : 0.0f);
    markDirty();
}

void Label::setMaxLineWidth(float maxLineWidth) {
    _options.maxLineWidth = std::isfinite(maxLineWidth) ? std::max(0.0f, maxLineWidth) : 0.0f;
    markDirty();
}

void Label::setAlignment(TextHAlignment hAlignment) {
    setAlignment(hAlignment, _options.vAlignment);
}

void Label::setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment) {
    _options.hAlignment = hAlignment;
    _options.vAlignment = vAlignment;
    markDirty();
}

std::size_t Label::getStringNumLines() const {
    updateContent();
    return _lineCount;
}

void Label::setBlendFunc(const BlendFunc& blend) {
    _batch.setBlendFunc(blend);
    // Once this is set, rebuild() stops choosing a blend from the texture. No method clears it, so
    // the caller's choice outlasts later changes of font and text.
    _blendSet = true;
}

const Size& Label::getContentSize() const {
    updateContent();
    return _contentSize;
}

Rect Label::getBoundingBox() const {
    updateContent();
    return Node::getBoundingBox();
}

void Label::visit(Renderer* renderer, const Mat4& parentTransform, std::uint32_t parentFlags) {
    updateContent(); // before the transform is computed: the anchor depends on the size
    Node::visit(renderer, parentTransform, parentFlags);
}

void Label::draw(Renderer* renderer, const Mat4& transform, std::uint32_t /*flags*/) {
    _batch.draw(renderer, transform, _globalZOrder, _glProgramState.get());
}

void Label::updateContent() const {
    if (_contentDirty) {
        // Laying out is deferred work of the setters, not a change a caller can see.
        const_cast<Label*>(this)->rebuild();
    }
}

void Label::rebuild() {
    // Cleared before the work, so that a size query made during the rebuild returns at once
    // instead of starting another rebuild.
    _contentDirty = false;
    _batch.clear();
    if (_type == Type::BMFONT) {
        rebuildBitmapFont();
    } else {
        rebuildTrueType();
    }
    // The default depends on the texture, so it is chosen only after the branch above has set one.
    if (!_blendSet) {
        _batch.setBlendFunc(QuadBatch::defaultBlendFor(_batch.getTexture()));
    }
    // The quads were just added in white, so the node's colour and opacity must be applied to them
    // again.
    updateColor();
}

void Label::rebuildTrueType() {
    std::u32string text = TextLayout::decodeUtf8(_text);
    if (text.empty()) {
        _batch.setTexture(nullptr);
        _lineCount = 0;
        Node::setContentSize(_options.dimensions);
        return;
    }
    TextRasterizer::Bitmap bitmap = TextRasterizer::render(*_font, text, _options, _style);
    _lineCount = bitmap.lineCount;
    Node::setContentSize(bitmap.boxSize);
    auto image = RefPtr<Image>::adopt(new Image());
    Texture2D* texture = nullptr;
    // With an empty bitmap or a failed image no quad is added, but the line count and size set
    // above still hold.
    if (bitmap.width > 0 && bitmap.height > 0 &&
        image->initWithRawData(bitmap.rgba.data(), bitmap.width, bitmap.height, true)) {
        texture = Texture2D::createWithImage(image.get());
    }
    _batch.setTexture(texture);
    if (texture) {
        auto width = static_cast<float>(bitmap.width), height = static_cast<float>(bitmap.height);
        // The content size is the box, not the bitmap, so the quad is shifted to put the box on
        // the node's origin. With boxOrigin (3, 5) the quad starts at (-3, -5), and effects
        // painted around the box fall outside the content size.
        _batch.addQuad(Rect(-bitmap.boxOrigin.x, -bitmap.boxOrigin.y, width, height), Rect(0, 0, width, height),
                       Color4B::WHITE);
    }
}

void Label::rebuildBitmapFont() {
    const BMFontConfiguration& font = *_bmFont;
    TextLayout layout;
    // A character the font lacks takes no width here, and the loop below skips it.
    TextLayout::Metrics metrics{[&font](char32_t c) {
                                    const auto* glyph = font.getGlyph(c);
                                    return glyph ? glyph->xAdvance : 0.0f;
                                },
                                [&font](char32_t a, char32_t b) { return font.getKerning(a, b); },
                                font.getLineHeight()};
    layout.layout(TextLayout::decodeUtf8(_text), metrics, _options);
    // An empty text counts as 0 lines whatever the layout reports, as in rebuildTrueType().
    _lineCount = _text.empty() ? 0 : layout.getLineCount();
    Node::setContentSize(layout.getBoxSize());
    _batch.setTexture(_bmTexture.get());
    float boxHeight = layout.getBoxSize().height;
    for (const auto& placed : layout.getGlyphs()) {
        const auto* glyph = font.getGlyph(placed.code);
        // A glyph without area still moved the pen during layout, but needs no quad.
        if (!glyph || glyph->rect.size.width <= 0 || glyph->rect.size.height <= 0) {
            continue;
        }
        // Layout measures down from the top of the box, while the quad needs its bottom edge
        // measured up from the box's bottom. With box height 40, lineTop 0, yOffset 4 and glyph
        // height 20, top is 4 and the quad starts at 40 - 4 - 20 = 16, ending at 36.
        float top = placed.lineTop + glyph->yOffset;
        Rect dest(placed.x + glyph->xOffset, boxHeight - top - glyph->rect.size.height, glyph->rect.size.width,
                  glyph->rect.size.height);
        Rect source(glyph->rect.origin + _imageOffset, glyph->rect.size);
        _batch.addQuad(dest, source, Color4B::WHITE);
    }
}

// Recolours the existing quads without a new layout. TrueType and system texts take only the
// node's colour and opacity here, since their text colour went into the texture through _style;
// tinting by it again would apply it twice.
void Label::updateColor() {
    Color3B color = _displayedColor;
    std::uint8_t opacity = _displayedOpacity;
    if (_type == Type::BMFONT) {
        // Bitmap glyphs carry no colour of their own: the text colour tints them.
        color = Color3B(multiply(color.r, _style.textColor.r), multiply(color.g, _style.textColor.g),
                        multiply(color.b, _style.textColor.b));
        opacity = multiply(opacity, _style.textColor.a);
    }
    _batch.setColor(_batch.vertexColor(color, opacity));
}

} // namespace engine
