#pragma once

#include "engine/core/Color.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/QuadBatch.h"
#include "engine/nodes/TextLayout.h"
#include "engine/nodes/TextRasterizer.h"

#include <memory>
#include <string>

namespace engine {

class BMFontConfiguration;

// A TrueType font, its size and outline.
struct TTFConfig {
    std::string fontFilePath;
    float fontSize = 12;
    int outlineSize = 0;

    TTFConfig() = default;
    TTFConfig(std::string path, float size, int outline = 0)
        : fontFilePath(std::move(path)), fontSize(size), outlineSize(outline) {}
};

// A text drawn in a TrueType font (through FreeType, with outline and shadow), in a bitmap font of the
// text ".fnt" format, or in a "system" font (always DejaVu Sans here). The content size is the box:
// the dimensions where set, else the text's extent. Changes are applied before the next visit or
// size query. A font that cannot be loaded leaves the label as it was, with a log line.
class Label : public Node {
public:
    enum class Type { TTF, BMFONT, SYSTEM };

    static constexpr const char* kSystemFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr float kDefaultSystemFontSize = 12;
    static constexpr int kMaxOutlineSize = 64;

    // An empty label in the system font.
    static Label* create();
    // Null (and a log line) when the font cannot be loaded.
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size::ZERO, TextHAlignment hAlignment = TextHAlignment::LEFT,
                                TextVAlignment vAlignment = TextVAlignment::TOP);
    static Label* createWithTTF(const TTFConfig& config, const std::string& text,
                                TextHAlignment hAlignment = TextHAlignment::LEFT, float maxLineWidth = 0);
    static Label* createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                       const Size& dimensions = Size::ZERO,
                                       TextHAlignment hAlignment = TextHAlignment::LEFT,
                                       TextVAlignment vAlignment = TextVAlignment::TOP);
    static Label* createWithBMFont(const std::string& fntFile, const std::string& text,
                                   TextHAlignment hAlignment = TextHAlignment::LEFT, float maxLineWidth = 0,
                                   const Vec2& imageOffset = Vec2::ZERO);

    bool init() override;

    Type getLabelType() const { return _type; }
    // Switches to the TrueType font; false (nothing changed) when it cannot be loaded.
    bool setTTFConfig(const TTFConfig& config);
    const TTFConfig& getTTFConfig() const { return _ttfConfig; }
    // Switches to the bitmap font; imageOffset moves every glyph rectangle inside its atlas.
    bool setBMFontFilePath(const std::string& fntFile, const Vec2& imageOffset = Vec2::ZERO);
    const std::string& getBMFontFilePath() const { return _bmFontPath; }
    // Switches to the system font.
    void setSystemFontName(const std::string& fontName);
    const std::string& getSystemFontName() const { return _systemFontName; }
    void setSystemFontSize(float fontSize);
    float getSystemFontSize() const { return _systemFontSize; }

    void setString(const std::string& text);
    const std::string& getString() const { return _text; }
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return _style.textColor; }
    // TrueType and system fonts; a size of 0 or less removes the outline.
    void enableOutline(const Color4B& color, int outlineSize = 1);
    // The blur is not drawn: shadows are sharp.
    void enableShadow(const Color4B& color = Color4B::BLACK, const Size& offset = Size(2, -2), int blurRadius = 0);
    void disableEffect();

    // 0 for a side taken from the text; a width wraps the text.
    void setDimensions(float width, float height);
    Size getDimensions() const { return _options.dimensions; }
    void setWidth(float width) { setDimensions(width, _options.dimensions.height); }
    void setHeight(float height) { setDimensions(_options.dimensions.width, height); }
    void setMaxLineWidth(float maxLineWidth);
    float getMaxLineWidth() const { return _options.maxLineWidth; }
    void setAlignment(TextHAlignment hAlignment);
    void setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment);
    void setHorizontalAlignment(TextHAlignment hAlignment) { setAlignment(hAlignment, _options.vAlignment); }
    void setVerticalAlignment(TextVAlignment vAlignment) { setAlignment(_options.hAlignment, vAlignment); }
    TextHAlignment getHorizontalAlignment() const { return _options.hAlignment; }
    TextVAlignment getVerticalAlignment() const { return _options.vAlignment; }
    std::size_t getStringNumLines() const;

    void setBlendFunc(const BlendFunc& blend);
    const BlendFunc& getBlendFunc() const { return _batch.getBlendFunc(); }
    // The texture drawn (the rendered text, or the bitmap font's atlas); null for an empty text.
    Texture2D* getTexture() const { return _batch.getTexture(); }

    const Size& getContentSize() const override;
    Rect getBoundingBox() const override;
    using Node::visit;
    void visit(Renderer* renderer, const Mat4& parentTransform, std::uint32_t parentFlags) override;
    void draw(Renderer* renderer, const Mat4& transform, std::uint32_t flags) override;

protected:
    Label() = default;
    void updateColor() override;

private:
    // Autoreleases a label that initialised, deletes one that did not.
    static Label* finishCreate(Label* label, bool ok);
    void markDirty() { _contentDirty = true; }
    // Lays out and paints the text again when something changed.
    void updateContent() const;
    void rebuild();
    void rebuildTrueType();
    void rebuildBitmapFont();
    bool loadFreeType(const std::string& file, float size);

    Type _type = Type::SYSTEM;
    std::string _text;
    TTFConfig _ttfConfig;
    std::string _systemFontName;
    float _systemFontSize = kDefaultSystemFontSize;
    std::shared_ptr<FontFreeType> _font;
    std::string _bmFontPath;
    Vec2 _imageOffset;
    std::shared_ptr<BMFontConfiguration> _bmFont;
    RefPtr<Texture2D> _bmTexture;
    TextLayout::Options _options;
    TextStyle _style;
    std::size_t _lineCount = 0;
    bool _blendSet = false;
    bool _contentDirty = true;
    QuadBatch _batch;
};

} // namespace engine
