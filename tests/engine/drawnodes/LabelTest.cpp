/*
 * Lays out labels with TrueType, system and bitmap fonts, then checks their measured sizes and, in
 * several tests, the pixels they draw. The drawing tests add labels to a running scene, call
 * step() and only then read the frame back. With the bottom left anchor a label's box starts at
 * its position, which lets the tests name exact pixel rectangles. Layout tests need no scene,
 * because the content size can be read straight after a change.
 */
#include "engine/nodes/Label.h"

#include "DrawFixture.h"

using namespace engine;
using namespace drawnodes_test;

namespace {

class LabelTest : public DrawFixture {};

const char* const kDejaVu = Label::kSystemFontFile;

} // namespace

TEST_F(LabelTest, TrueTypeGlyphPixelsLandInsideTheLabelsBox) {
    Scene* scene = runScene();
    Label* label = Label::createWithTTF("Hello", kDejaVu, 40);
    ASSERT_TRUE(label);
    label->setTextColor(Color4B(255, 0, 0, 255));
    label->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    label->setPosition(100, 200);
    scene->addChild(label);
    step();
    Size size = label->getContentSize();
    EXPECT_GT(size.width, 60);
    EXPECT_GT(size.height, 30);
    Rect box(100, 200, size.width, size.height);
    EXPECT_GT(litPixels(box), 150);
    // The strips to the left, to the right and above must stay black, so no glyph may spill over
    // those edges.
    EXPECT_EQ(litPixels(Rect(90, 190, 10, size.height + 20)), 0); // left of the box
    EXPECT_EQ(litPixels(Rect(100 + size.width, 190, 20, size.height + 20)), 0);
    EXPECT_EQ(litPixels(Rect(100, 200 + size.height, size.width, 20)), 0);
    int red = 0;
    for (int x = 100; x < 100 + static_cast<int>(size.width); ++x) {
        for (int y = 200; y < 200 + static_cast<int>(size.height); ++y) {
            Color4B p = pixelAt(x, y);
            // Only nearly pure red counts, which leaves out the darker blended pixels at glyph
            // edges.
            red += (p.r > 200 && p.g < 30 && p.b < 30) ? 1 : 0;
        }
    }
    EXPECT_GT(red, 50);
}

TEST_F(LabelTest, RightAlignmentInFixedDimensionsDrawsInTheRightHalfOnly) {
    Scene* scene = runScene();
    Label* label = Label::createWithSystemFont("ab", "Arial", 30, Size(300, 80), TextHAlignment::RIGHT,
                                               TextVAlignment::CENTER);
    ASSERT_TRUE(label);
    label->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    label->setPosition(50, 50);
    scene->addChild(label);
    step();
    EXPECT_EQ(label->getContentSize(), Size(300, 80));
    // The box covers x 50 to 350 with its middle at 200, so this is the left half and the next
    // check is the right half.
    EXPECT_EQ(litPixels(Rect(50, 50, 150, 80)), 0);
    EXPECT_GT(litPixels(Rect(200, 50, 150, 80)), 50);
}

TEST_F(LabelTest, ContentSizeFollowsTextWrappingAndIsReadyBeforeTheFirstVisit) {
    Label* label = Label::createWithTTF("one two three four five six", kDejaVu, 24);
    ASSERT_TRUE(label);
    float oneLine = label->getContentSize().height;
    // A height of 0 leaves the height to the text, while the width stays fixed at 120 and forces
    // wrapping.
    label->setDimensions(120, 0);
    EXPECT_EQ(label->getContentSize().width, 120);
    EXPECT_GT(label->getContentSize().height, 2 * oneLine);
    EXPECT_GT(label->getStringNumLines(), 2u);
    label->setString("");
    // Empty text has no lines, so the height drops to 0, but the requested width remains.
    EXPECT_EQ(label->getContentSize(), Size(120, 0));
    EXPECT_EQ(label->getTexture(), nullptr);
}

TEST_F(LabelTest, OutlineAndShadowAreDrawnAroundTheText) {
    Scene* scene = runScene();
    Label* plain = Label::createWithTTF("I", kDejaVu, 60);
    Label* outlined = Label::createWithTTF(TTFConfig(kDejaVu, 60, 4), "I");
    ASSERT_TRUE(plain && outlined);
    outlined->enableOutline(Color4B(0, 0, 255, 255), 4);
    outlined->enableShadow(Color4B(0, 255, 0, 255), Size(6, -6));
    // The labels stand 200 pixels apart, so the 100-pixel squares measured below do not overlap.
    for (auto [label, x] : {std::pair{plain, 100.0f}, std::pair{outlined, 300.0f}}) {
        label->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
        label->setPosition(x, 100);
        scene->addChild(label);
    }
    step();
    EXPECT_EQ(outlined->getTTFConfig().outlineSize, 4);
    // An outline of 4 widens the glyph on both sides, which adds 8 in total.
    EXPECT_EQ(outlined->getContentSize().width, plain->getContentSize().width + 8);
    // The squares start at y 90, below the labels at 100, to take in the shadow that is shifted
    // down by 6. The product is formed before the division, so the outlined label needs over one
    // and a half times the lit pixels.
    EXPECT_GT(litPixels(Rect(300, 90, 100, 100)), litPixels(Rect(100, 90, 100, 100)) * 3 / 2);
    int blue = 0, green = 0;
    for (int x = 300; x < 400; ++x) {
        for (int y = 90; y < 190; ++y) {
            Color4B p = pixelAt(x, y);
            // The condition is evaluated as a whole before the addition, so each pixel adds 1 or
            // 0. Green from the shadow is counted separately from the blue outline.
            blue += p.b > 200 && p.r < 50 ? 1 : 0;
            green += p.g > 200 && p.r < 50 && p.b < 50 ? 1 : 0;
        }
    }
    EXPECT_GT(blue, 30);
    EXPECT_GT(green, 10);
}

TEST_F(LabelTest, MissingOrDamagedFontsGiveNullOrKeepTheOldFont) {
    EXPECT_EQ(Label::createWithTTF("x", "fonts/missing.ttf", 20), nullptr);
    // This file exists but holds no font data, so it reaches a different failure from the missing
    // path above.
    writeResource("fonts/broken.ttf", "not a font");
    EXPECT_EQ(Label::createWithTTF("x", "fonts/broken.ttf", 20), nullptr);
    EXPECT_TRUE(logContains("fonts/broken.ttf"));

    Label* label = Label::createWithTTF("keep", kDejaVu, 20);
    ASSERT_TRUE(label);
    Size before = label->getContentSize();
    EXPECT_FALSE(label->setTTFConfig(TTFConfig("fonts/missing.ttf", 80)));
    EXPECT_EQ(label->getTTFConfig().fontFilePath, kDejaVu);
    // The refused settings asked for size 80 instead of 20, so an unchanged content size shows
    // that no part of them was applied.
    EXPECT_EQ(label->getContentSize(), before);
    // A failed switch to a bitmap font must also leave the label a TrueType one.
    EXPECT_FALSE(label->setBMFontFilePath("fonts/missing.fnt"));
    EXPECT_EQ(label->getLabelType(), Label::Type::TTF);
}

TEST_F(LabelTest, SystemFontLabelsChangeSizeAndKeepTheirTypeUnderTrueTypeSettings) {
    Label* label = Label::create();
    ASSERT_TRUE(label);
    EXPECT_EQ(label->getLabelType(), Label::Type::SYSTEM);
    label->setString("Menu");
    float small = label->getContentSize().height;
    label->setSystemFontSize(28);
    EXPECT_GT(label->getContentSize().height, small * 2);
    // The layout readers take the current TrueType settings, change the file and apply them.
    TTFConfig config = label->getTTFConfig();
    config.fontFilePath = kDejaVu;
    config.fontSize = 20;
    // Applying TrueType settings to a system font label turns it into a TrueType label, as the
    // type check below confirms.
    EXPECT_TRUE(label->setTTFConfig(config));
    EXPECT_EQ(label->getLabelType(), Label::Type::TTF);
}

TEST_F(LabelTest, BitmapFontGlyphsComeFromTheAtlas) {
    // Atlas: 'A' is a red 10 x 12 cell at (0, 0), 'B' a green one at (10, 0).
    writePng("fonts/digits.png", 32, 16, [](int x, int y) {
        // Rows 12 to 15 of the picture stay transparent, so each coloured cell is exactly 12 high.
        if (y >= 12) {
            return Color4B(0, 0, 0, 0);
        }
        return x < 10 ? kRed : x < 20 ? kGreen : Color4B(0, 0, 0, 0);
    });
    // The page name has no folder and is found beside the .fnt file. The yoffset of 2 lowers each
    // glyph from the line top, and the xadvance of 11 leaves a one-pixel gap after a 10-wide
    // glyph.
    writeResource("fonts/digits.fnt",
                  "info face=\"digits\" size=12\n"
                  "common lineHeight=16 base=12 scaleW=32 scaleH=16 pages=1\n"
                  "page id=0 file=\"digits.png\"\n"
                  "chars count=2\n"
                  "char id=65 x=0 y=0 width=10 height=12 xoffset=0 yoffset=2 xadvance=11 page=0\n"
                  "char id=66 x=10 y=0 width=10 height=12 xoffset=0 yoffset=2 xadvance=11 page=0\n");
    Scene* scene = runScene();
    Label* label = Label::createWithBMFont("fonts/digits.fnt", "AB?");
    ASSERT_TRUE(label);
    label->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    label->setPosition(40, 40);
    scene->addChild(label);
    step();
    // Two advances of 11 give the width of 22, and the lineHeight gives the 16.
    EXPECT_EQ(label->getContentSize(), Size(22, 16)); // '?' is not in the font and takes no room
    // Glyph tops are 2 below the line top: rows 40 + 16 - 2 - 12 = 42 .. 53.
    EXPECT_TRUE(near(pixelAt(45, 47), kRed)) << ::testing::PrintToString(pixelAt(45, 47));
    // A covers x 40 to 49. B starts at 40 + 11 = 51 and covers up to 60, so 56 lies well inside
    // it.
    EXPECT_TRUE(near(pixelAt(56, 47), kGreen)) << ::testing::PrintToString(pixelAt(56, 47));
    // Rows 54 and 55 lie above the glyphs and rows 40 and 41 below them, so both strips of the
    // line must stay black.
    EXPECT_EQ(litPixels(Rect(40, 54, 30, 2)), 0);
    EXPECT_EQ(litPixels(Rect(40, 40, 30, 2)), 0);
}
