/*
 * Loads small layout files and checks the nodes that come out: the tree with its names and
 * z-orders, the options common to all kinds, and the settings special to sprites, buttons, labels,
 * layers, scroll views, skeletons, particles, maps and nested layouts. A test usually writes its
 * resources first and then calls load(), which wraps the node text, stores it as test.json and
 * creates the layout from it. The results are fetched by name through typed lookups, which give
 * null when the node is absent or of another kind. Several tests also require an empty log,
 * because missing members and files are meant to be passed over silently.
 */
#include "framework/layout/RKLayerJson2x.h"

#include "engine/nodes/Label.h"
#include "engine/nodes/LayerColor.h"
#include "engine/nodes/LayerGradient.h"
#include "engine/nodes/ParticleSystemQuad.h"
#include "engine/nodes/Scale9Sprite.h"
#include "engine/nodes/TMXTiledMap.h"
#include "framework/layout/RKSkeletonAnimation.h"
#include "framework/nodes/RKButton.h"
#include "framework/nodes/RKHScrollLayer.h"
#include "framework/nodes/RKScrollLayer.h"
#include "framework/nodes/RKSprite.h"
#include "framework/nodes/RKSpriteImageView.h"
#include "framework/nodes/RKVScrollLayer.h"
#include "tests/framework/layout/layouts/LayoutFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

class RKLayerJson2xReaderTest : public LayoutFixture {
protected:
    void SetUp() override {
        LayoutFixture::SetUp();
        // Both pictures are 40 by 20, so only their paths tell them apart. Sizes, touch rectangles
        // and list item edges expected further down are derived from these numbers.
        writePicture("img/a.png", 40, 20);
        writePicture("img/b.png", 40, 20);
        writePicture("img/dot.png", 8, 8);
    }
};

// Tells whether the child at the index is a background of the wanted sort. A null node or an index
// past the end gives false instead of failing, and with colour false any child carrying the
// background tag that isn't a LayerColor matches.
bool hasBackground(engine::Node* protectedNode, int index, bool colour) {
    if (!protectedNode || protectedNode->getChildrenCount() <= static_cast<std::size_t>(index)) {
        return false;
    }
    engine::Node* node = protectedNode->getChildren().at(static_cast<std::size_t>(index));
    const bool isColour = dynamic_cast<engine::LayerColor*>(node) != nullptr;
    return node->getTag() == RKLayerJson2x::LayoutBackgroundTag && isColour == colour;
}

} // namespace

TEST_F(RKLayerJson2xReaderTest, TreeNamesAndZOrders) {
    RKLayerJson* layout = load(rootWith(R"(
        {"Name":"skipped","ctype":"NoSuchObjectData","Children":[{"Name":"lost","ctype":"SpriteObjectData"}]},
        {"Name":"b","ctype":"SpriteObjectData","Children":[
            {"Name":"b1","ctype":"SpriteObjectData"},{"ctype":"SpriteObjectData"}]},
        {"Name":"gone","ctype":"SpriteObjectData","EditorOnly":true,"Children":[{"Name":"inner","ctype":"SpriteObjectData"}]},
        {"Name":"c","ctype":"PanelObjectData"})"));
    ASSERT_NE(layout, nullptr);
    // Four children are listed but only two are made. An unknown kind and an editor-only node are
    // each dropped together with everything below them.
    ASSERT_EQ(layout->getChildrenCount(), 2u);
    engine::Node* b = layout->getSubNode("b");
    engine::Node* c = layout->getSubNode("c");
    EXPECT_EQ(b->getParent(), layout);
    // Z-orders rise by 10 for each child made, starting at 10 in every parent. The dropped nodes
    // use up no step, so "b" gets 10 and "c" gets 20.
    EXPECT_EQ(b->getLocalZOrder(), 10);
    EXPECT_EQ(c->getLocalZOrder(), 20);
    EXPECT_EQ(b->getName(), "b");
    EXPECT_EQ(layout->getSubNode("b1")->getParent(), b);
    EXPECT_EQ(layout->getSubNode("b1")->getLocalZOrder(), 10);
    // A nameless node is registered under the empty key.
    EXPECT_EQ(layout->getSubNode("")->getLocalZOrder(), 20);
    for (const char* absent : {"skipped", "lost", "gone", "inner"}) {
        EXPECT_EQ(layout->getSubNode(absent), nullptr) << absent;
    }
    // A panel counts as a layer in the typed lookups.
    EXPECT_NE(layout->getSubLayer("c"), nullptr);
    // Nodes carry their properties as read.
    EXPECT_EQ(layout->getSubBase("b")->getSavedZOrder(), 10);
    EXPECT_TRUE(b->isCascadeOpacityEnabled());
    EXPECT_TRUE(logLines().empty());
}

TEST_F(RKLayerJson2xReaderTest, GeneralOptions) {
    RKLayerJson* layout = load(rootWith(R"(
        {"Name":"s","ctype":"SpriteObjectData","Tag":5,"ActionTag":77,"UserData":"hello",
         "AnchorPoint":{"ScaleX":0.25,"ScaleY":0.75},"Position":{"X":10.129,"Y":-3.456},
         "Scale":{"ScaleX":1.5},"Rotation":12,"RotationSkewX":30,"RotationSkewY":30.2,
         "CColor":{"R":10,"G":20},"VisibleForFrame":1,"Alpha":128},
        {"Name":"t","ctype":"SpriteObjectData","RotationSkewX":30,"RotationSkewY":30.25,"VisibleForFrame":false},
        {"Name":"r","ctype":"SpriteObjectData","Rotation":45},
        {"Name":"p","ctype":"PanelObjectData","AnchorPoint":{"ScaleX":0.5,"ScaleY":0.5}},
        {"Name":"q","ctype":"PanelObjectData"},
        {"Name":"label","ctype":"TextObjectData","ActionTag":12,"UserData":"ignored"})"));
    ASSERT_NE(layout, nullptr);
    engine::Node* s = layout->getSubNode("s");
    EXPECT_EQ(s->getTag(), 5);
    EXPECT_EQ(s->getAnchorPoint(), engine::Vec2(0.25f, 0.75f));
    // Positions are cut to two decimals towards zero: 10.129 gives 10.12 and -3.456 gives -3.45.
    EXPECT_FLOAT_EQ(s->getPositionX(), 10.12f);
    EXPECT_FLOAT_EQ(s->getPositionY(), -3.45f);
    EXPECT_FLOAT_EQ(s->getScaleX(), 1.5f);
    // A missing scale member reads as 1, so giving only one axis doesn't flatten the node.
    EXPECT_FLOAT_EQ(s->getScaleY(), 1.0f);
    // The two skews replace the plain rotation of 12. A difference of 0.2 between them is taken as
    // none, so Y follows X at 30, while the difference of 0.25 on "t" is kept. The limit lies
    // between those two values.
    EXPECT_FLOAT_EQ(s->getRotationSkewX(), 30);
    EXPECT_FLOAT_EQ(s->getRotationSkewY(), 30);
    // The blue part isn't given and becomes 255.
    EXPECT_EQ(s->getColor(), engine::Color3B(10, 20, 255));
    // Only the literal true counts as true.
    EXPECT_FALSE(s->isVisible());
    EXPECT_EQ(s->getOpacity(), 128);
    RKBase* base = layout->getSubBase("s");
    // On an RKBase node the action tag and the user string have fields of their own, apart from
    // the node's tag 5.
    EXPECT_EQ(base->getAnimationActionTag(), 77);
    EXPECT_EQ(base->getUserString(), "hello");

    engine::Node* t = layout->getSubNode("t");
    EXPECT_FLOAT_EQ(t->getRotationSkewY(), 30.25f);
    EXPECT_FALSE(t->isVisible());
    // Without skew members the plain rotation applies.
    EXPECT_FLOAT_EQ(layout->getSubNode("r")->getRotation(), 45);

    // A layer's anchor counts for its position only when it is not (0, 0).
    EXPECT_FALSE(layout->getSubNode("p")->isIgnoreAnchorPointForPosition());
    EXPECT_TRUE(layout->getSubNode("q")->isIgnoreAnchorPointForPosition());

    // Without RKBase the action tag is the user-data value.
    engine::Node* label = layout->getSubNode("label");
    // The pointer is really the number 12 and must be converted back to an integer, never
    // followed. The "UserData" text of such a node isn't stored there.
    EXPECT_EQ(reinterpret_cast<std::intptr_t>(label->getUserData()), 12);
}

// A bare cut would spoil values that already have two decimals: in double arithmetic 0.29 * 100 is
// 28.999999999999996, which would end as 0.28. The cases hold both needs together, keeping 0.29 as
// written while still cutting 12.3456 to 12.34, and they do so for either sign.
TEST_F(RKLayerJson2xReaderTest, TwoDecimalTruncationKeepsWhatTheEditorWrote) {
    struct Case {
        const char* text;
        float expected;
    };
    for (const Case& c : {Case{"0.29", 0.29f}, Case{"-0.29", -0.29f}, Case{"12.3456", 12.34f}, Case{"-3.456", -3.45f},
                          Case{"-0.129", -0.12f}, Case{"10.129", 10.12f}, Case{"7", 7.0f}, Case{"0", 0.0f},
                          Case{"1e3", 1000.0f}}) {
        const std::string text = std::string(R"({"v":)") + c.text + "}";
        auto document = engine::Json::parse(text.data(), text.size());
        ASSERT_TRUE(document);
        EXPECT_FLOAT_EQ(RKLayerJson2x::readTruncatedFloat(document.get(), "v", 9), c.expected) << c.text;
    }
    // The length is that of the text, 11 characters. A number written as a string isn't converted,
    // so the default 9 comes back; a null node gives its default as well.
    auto document = engine::Json::parse(R"({"v":"1.5"})", 11);
    EXPECT_FLOAT_EQ(RKLayerJson2x::readTruncatedFloat(document.get(), "v", 9), 9);
    EXPECT_FLOAT_EQ(RKLayerJson2x::readTruncatedFloat(nullptr, "v", 4), 4);
}

TEST_F(RKLayerJson2xReaderTest, RootIsReadIntoTheLayout) {
    RKLayerJson* layout = load(R"({"Name":"screen","ctype":"LayerObjectData","Tag":9,"ActionTag":3,
        "Size":{"X":300,"Y":200},"Position":{"X":4,"Y":6},"Children":[{"Name":"a","ctype":"SpriteObjectData"}]})");
    ASSERT_NE(layout, nullptr);
    // The root makes no child node. Its name, tag, size and position go to the layout itself, and
    // it isn't counted among the sub nodes.
    EXPECT_EQ(layout->getName(), "screen");
    EXPECT_EQ(layout->getTag(), 9);
    EXPECT_EQ(layout->getContentSize(), engine::Size(300, 200));
    EXPECT_EQ(layout->getPosition(), engine::Vec2(4, 6));
    EXPECT_EQ(layout->getSubNodeCount(), 1);

    // A root of another kind is read as a layer; a root of no kind keeps only its children.
    RKLayerJson* sprite = load(R"({"Name":"odd","ctype":"SpriteObjectData","FileData":{"Path":"img/a.png"},
        "Size":{"X":50,"Y":60}})");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getName(), "odd");
    // The size comes from the root's "Size" member and not from the picture, which is 40 by 20.
    EXPECT_EQ(sprite->getContentSize(), engine::Size(50, 60));
    RKLayerJson* none = load(R"({"Name":"x","Position":{"X":4,"Y":6},"Children":[{"Name":"a","ctype":"SpriteObjectData"}]})");
    ASSERT_NE(none, nullptr);
    // Without "ctype" the name and position given in the text are ignored, though the children are
    // still built.
    EXPECT_EQ(none->getName(), "");
    EXPECT_EQ(none->getPosition(), engine::Vec2::ZERO);
    EXPECT_NE(none->getSubSprite("a"), nullptr);
}

TEST_F(RKLayerJson2xReaderTest, ReadingAgainStartsAfresh) {
    writeLayout("one.json", rootWith(R"({"Name":"a","ctype":"SpriteObjectData"})"));
    writeLayout("two.json", rootWith(R"({"Name":"b","ctype":"SpriteObjectData"})"));
    RKLayerJson2x* layout = RKLayerJson2x::create("one.json");
    ASSERT_NE(layout, nullptr);
    // Reading into a layout that is already filled has to clear the children as well as the name
    // table. If either were kept, "a" would still be found or the child count would be 2.
    ASSERT_TRUE(layout->initFromJsonFile("two.json"));
    EXPECT_EQ(layout->getSubNode("a"), nullptr);
    EXPECT_NE(layout->getSubNode("b"), nullptr);
    EXPECT_EQ(layout->getChildrenCount(), 1u);
    EXPECT_EQ(layout->getJsonFileName(), "two.json");
    // No three.json is written. Reading it reports false, and create() turns the same failure into
    // null.
    EXPECT_FALSE(layout->initFromJsonFile("three.json"));
    EXPECT_EQ(RKLayerJson2x::create("three.json"), nullptr);
}

TEST_F(RKLayerJson2xReaderTest, SpritesAndStandIns) {
    RKLayerJson* layout = load(rootWith(R"(
        {"Name":"pic","ctype":"SpriteObjectData","FileData":{"Type":"Normal","Path":"img/a.png"},"FlipX":true,
         "BlendFunc":{"Src":770,"Dst":1}},
        {"Name":"plain","ctype":"KVSpriteObjectData","LayoutOnly":true,"FileData":{"Path":"img/a.png"},
         "Children":[{"Name":"kid","ctype":"SpriteObjectData"}]},
        {"Name":"osse","ctype":"KVOsseObjectData","LayoutOnly":true})"));
    ASSERT_NE(layout, nullptr);
    RKSprite* pic = layout->getSubSprite("pic");
    // The typed lookup is checked before its result is used, since it also gives null for a node
    // of another kind.
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(pic->getSpriteFileName(), "img/a.png");
    EXPECT_EQ(pic->getContentSize(), engine::Size(40, 20));
    EXPECT_TRUE(pic->isFlippedX());
    EXPECT_FALSE(pic->isFlippedY());
    // The blend numbers are taken from the file as they stand.
    EXPECT_EQ(pic->getBlendFunc(), (engine::BlendFunc{770, 1}));
    // A layout-only sprite is a plain node with its name, options and children.
    EXPECT_NE(layout->getSubNode("plain"), nullptr);
    // The node exists under this name, but it isn't a sprite, so the typed lookup gives null.
    EXPECT_EQ(layout->getSubSprite("plain"), nullptr);
    EXPECT_EQ(layout->getSubNode("kid")->getParent(), layout->getSubNode("plain"));
    EXPECT_NE(layout->getSubNode("osse"), nullptr);
    // A layout-only skeleton needs no "JsonFile": a plain node takes its place, so the name can
    // still be looked up.
    EXPECT_EQ(layout->getSubSkeleton("osse"), nullptr);
}

TEST_F(RKLayerJson2xReaderTest, ImageViewsAndButtons) {
    RKLayerJson* layout = load(rootWith(R"(
        {"Name":"view","ctype":"ImageViewObjectData","FileData":{"Path":"img/a.png"},"Size":{"X":100,"Y":50},
         "Scale9Enable":true,"Scale9OriginX":2,"Scale9OriginY":3,"Scale9Width":4,"Scale9Height":5},
        {"Name":"same","ctype":"ButtonObjectData","NormalFileData":{"Path":"img/a.png"},
         "PressedFileData":{"Path":"img/a.png"},"DisabledFileData":{"Path":"img/b.png"},"ButtonText":"Go",
         "FontSize":20,"TextColor":{"R":1,"G":2,"B":3},"DisplayState":false},
        {"Name":"differ","ctype":"ButtonObjectData","NormalFileData":{"Path":"img/a.png"},
         "PressedFileData":{"Path":"img/b.png"},"ButtonText":"Font","FontResource":{"Path":"fonts/missing.ttf"}},
        {"Name":"click","ctype":"SpriteObjectData","FileData":{"Path":"img/a.png"},"CallBackName":""})"));
    ASSERT_NE(layout, nullptr);
    RKSpriteImageView* view = layout->getSubImageView("view");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(layout->getSubButton("view"), nullptr);
    // With nine-part scaling on, the given size wins over the picture's 40 by 20. The cap insets
    // take the origin, width and height members in that order.
    EXPECT_EQ(view->getContentSize(), engine::Size(100, 50));
    EXPECT_TRUE(view->isScale9Enabled());
    EXPECT_EQ(view->getCapInsets(), engine::Rect(2, 3, 4, 5));

    RKButton* same = layout->getSubButton("same");
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(same->getNormalFileName(), "img/a.png");
    EXPECT_STREQ(same->getDisabledSpriteSuffix(), "|");
    // The disabled and pressed pictures are held as whole paths in the second strings.
    EXPECT_EQ(same->getDisabledSecondString(), "img/b.png");
    EXPECT_EQ(same->getSelectedSecondString(), "img/a.png");
    // The same pressed image keeps the pressed effect.
    EXPECT_TRUE(same->getClickEffect());
    // "DisplayState" set to false disables the button; "differ" has no such member and stays
    // enabled.
    EXPECT_FALSE(same->isEnabled());
    ASSERT_NE(same->getTitleControl(), nullptr);
    EXPECT_EQ(same->getTitleControl()->getString(), "Go");

    RKButton* differ = layout->getSubButton("differ");
    ASSERT_NE(differ, nullptr);
    // A pressed picture of its own replaces the pressed effect: img/b.png isn't the normal
    // img/a.png.
    EXPECT_FALSE(differ->getClickEffect());
    EXPECT_TRUE(differ->isEnabled());
    // A missing font falls back to the default one, silently.
    ASSERT_NE(differ->getTitleControl(), nullptr);
    EXPECT_EQ(differ->getTitleControl()->getTTFConfig().fontFilePath, engine::Label::kSystemFontFile);

    // An empty callback name still makes a click target over the node's own rectangle.
    RKBase* click = layout->getSubBase("click");
    // The presence of the "CallBackName" member decides, not its text. The view has no such member
    // and can't be clicked. The touch rectangle takes its size from the picture, 40 by 20.
    EXPECT_TRUE(click->isClickAble());
    EXPECT_TRUE(click->isCustomizeTouchRectOn());
    EXPECT_EQ(click->getCustomizeTouchRect(), engine::Rect(0, 0, 40, 20));
    EXPECT_FALSE(click->getClickEffect());
    EXPECT_FALSE(layout->getSubBase("view")->isClickAble());
}

TEST_F(RKLayerJson2xReaderTest, Labels) {
    // copy_file makes no folders, so the font's place is prepared with an empty file first. The
    // copy then needs overwrite_existing, because by default it fails when the target exists.
    writeResource("fonts/ok.ttf", "");
    std::filesystem::copy_file(engine::Label::kSystemFontFile, resourceDir() / "fonts/ok.ttf",
                               std::filesystem::copy_options::overwrite_existing);
    RKLayerJson* layout = load(rootWith(R"(
        {"Name":"plain","ctype":"TextObjectData","LabelText":"Hi","FontSize":30,"OutlineEnabled":true,
         "ShadowEnabled":true,"CColor":{"R":9,"G":8,"B":7},"IsCustomSize":true,"Size":{"X":200,"Y":40},
         "HorizontalAlignmentType":"HT_Center","VerticalAlignmentType":"VT_Bottom"},
        {"Name":"ttf","ctype":"TextObjectData","LabelText":"Yo","FontResource":{"Path":"fonts/ok.ttf"},"FontSize":18,
         "HorizontalAlignmentType":"HT_Right","Size":{"X":200,"Y":40}},
        {"Name":"missing","ctype":"TextObjectData","FontResource":{"Path":"fonts/none.ttf"},"FontSize":16})"));
    ASSERT_NE(layout, nullptr);
    engine::Label* plain = layout->getSubLabel("plain");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getString(), "Hi");
    EXPECT_FLOAT_EQ(plain->getSystemFontSize(), 30);
    // "OutlineEnabled" without a size leaves the outline at 0.
    EXPECT_EQ(plain->getTTFConfig().outlineSize, 0);
    // "Size" becomes the label's dimensions because "IsCustomSize" is true.
    EXPECT_EQ(plain->getDimensions(), engine::Size(200, 40));
    EXPECT_EQ(plain->getHorizontalAlignment(), engine::TextHAlignment::CENTER);
    EXPECT_EQ(plain->getVerticalAlignment(), engine::TextVAlignment::BOTTOM);
    EXPECT_EQ(plain->getTextColor(), engine::Color4B(9, 8, 7, 255));
    // The text colour, not the node colour.
    EXPECT_EQ(plain->getColor(), engine::Color3B::WHITE);

    engine::Label* ttf = layout->getSubLabel("ttf");
    EXPECT_EQ(ttf->getTTFConfig().fontFilePath, "fonts/ok.ttf");
    EXPECT_FLOAT_EQ(ttf->getTTFConfig().fontSize, 18);
    EXPECT_EQ(ttf->getHorizontalAlignment(), engine::TextHAlignment::RIGHT);
    // Without a vertical alignment member the text sits at the top.
    EXPECT_EQ(ttf->getVerticalAlignment(), engine::TextVAlignment::TOP);
    // Dimensions only with a custom size.
    EXPECT_EQ(ttf->getDimensions(), engine::Size::ZERO);
    // A font path without a file falls back to the system font, and the log check below holds that
    // this leaves no message.
    EXPECT_EQ(layout->getSubLabel("missing")->getTTFConfig().fontFilePath, engine::Label::kSystemFontFile);
    EXPECT_TRUE(logLines().empty());
}

TEST_F(RKLayerJson2xReaderTest, BitmapFontLabel) {
    writePicture("fonts/digits.png", 32, 32);
    // The font holds a single glyph, id 49, which is the character "1"; that is why the labels
    // below use nothing else. Its page picture is named relative to the .fnt file, so digits.png
    // must lie in the same folder.
    writeResource("fonts/digits.fnt", "info face=\"d\" size=16\ncommon lineHeight=16 base=12 scaleW=32 scaleH=32 pages=1\n"
                                      "page id=0 file=\"digits.png\"\nchars count=1\n"
                                      "char id=49 x=0 y=0 width=8 height=16 xoffset=0 yoffset=0 xadvance=8 page=0\n");
    RKLayerJson* layout = load(rootWith(R"(
        {"Name":"score","ctype":"TextBMFontObjectData","LabelBMFontFile_CNB":{"Path":"fonts/digits.fnt"},"LabelText":"11"},
        {"Name":"nofont","ctype":"TextBMFontObjectData","LabelText":"1"})"));
    ASSERT_NE(layout, nullptr);
    engine::Label* score = layout->getSubLabel("score");
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(score->getBMFontFilePath(), "fonts/digits.fnt");
    EXPECT_EQ(score->getString(), "11");
    // A label without a font file is still made, so its name stays usable.
    EXPECT_NE(layout->getSubLabel("nofont"), nullptr);
    EXPECT_TRUE(logLines().empty());
}

TEST_F(RKLayerJson2xReaderTest, LayerBackgroundsAndClipping) {
    RKLayerJson* layout = load(rootWith(R"(
        {"Name":"both","ctype":"PanelObjectData","Size":{"X":100,"Y":60},"ClipAble":true,"ComboBoxIndex":1,
         "SingleColor":{"R":255,"G":0,"B":0},"BackColorAlpha":128,"FileData":{"Path":"img/a.png"}},
        {"Name":"gradient","ctype":"PanelObjectData","Size":{"X":80,"Y":40},"ComboBoxIndex":2,
         "FirstColor":{"R":0,"G":0,"B":0},"EndColor":{"R":255,"G":255,"B":255},"FileData":{"Path":"img/a.png"},
         "Scale9Enable":true,"Scale9OriginX":1,"Scale9OriginY":1,"Scale9Width":2,"Scale9Height":2},
        {"Name":"none","ctype":"LayerObjectData","ComboBoxIndex":5})"));
    ASSERT_NE(layout, nullptr);
    RKLayer* both = layout->getSubLayer("both");
    ASSERT_TRUE(both->hasProtectedNode());
    engine::Node* backgrounds = both->getProtectedNode();
    // The backgrounds live in the layer's protected node, apart from its ordinary children. The
    // colour comes first and the picture second, so the picture is drawn over the colour.
    ASSERT_EQ(backgrounds->getChildrenCount(), 2u);
    EXPECT_TRUE(hasBackground(backgrounds, 0, true));
    EXPECT_TRUE(hasBackground(backgrounds, 1, false));
    auto* colour = dynamic_cast<engine::LayerColor*>(backgrounds->getChildren().at(0));
    EXPECT_EQ(colour->getContentSize(), engine::Size(100, 60));
    // Backgrounds are centred on the layer: half of 100 by 60 is (50, 30).
    EXPECT_EQ(colour->getPosition(), engine::Vec2(50, 30));
    EXPECT_EQ(colour->getColor(), engine::Color3B(255, 0, 0));
    EXPECT_EQ(colour->getOpacity(), 128);
    EXPECT_EQ(backgrounds->getChildren().at(1)->getPosition(), engine::Vec2(50, 30));
    EXPECT_TRUE(both->isClipAreaEnabled());

    engine::Node* second = layout->getSubLayer("gradient")->getProtectedNode();
    ASSERT_EQ(second->getChildrenCount(), 2u);
    // "ComboBoxIndex" chooses the colour background: 1 gave a single colour above, 2 gives a
    // gradient.
    EXPECT_NE(dynamic_cast<engine::LayerGradient*>(second->getChildren().at(0)), nullptr);
    EXPECT_EQ(second->getChildren().at(0)->getContentSize(), engine::Size(80, 40));
    auto* scale9 = dynamic_cast<engine::Scale9Sprite*>(second->getChildren().at(1));
    ASSERT_NE(scale9, nullptr);
    // The nine-part picture is stretched to the layer's 80 by 40 instead of keeping its own 40 by
    // 20.
    EXPECT_EQ(scale9->getContentSize(), engine::Size(80, 40));
    EXPECT_FALSE(layout->getSubLayer("gradient")->isClipAreaEnabled());
    // An index of 5 selects no colour, and with no picture either the protected node isn't even
    // created.
    EXPECT_FALSE(layout->getSubLayer("none")->hasProtectedNode());
}

TEST_F(RKLayerJson2xReaderTest, ScrollListAndPageViews) {
    // The text is a printf format: the name, then x, then y. Anchor and picture are fixed, so an
    // item reaches 10 units above its y.
    const char* item = R"({"Name":"%s","ctype":"SpriteObjectData","FileData":{"Path":"img/a.png"},
        "AnchorPoint":{"ScaleX":0.5,"ScaleY":0.5},"Position":{"X":%d,"Y":%d}})";
    auto child = [&](const char* name, int x, int y) {
        // snprintf cuts whatever doesn't fit into 512 bytes, which would leave broken JSON. The
        // template with the short names used here stays well below that.
        char text[512];
        std::snprintf(text, sizeof text, item, name, x, y);
        return std::string(text);
    };
    // The first item of the vertical list: y 560, height 20 -> top 570, 70 over the list's 500.
    RKLayerJson* layout = load(rootWith(
        R"({"Name":"scroll","ctype":"ScrollViewObjectData","ScrollDirectionType":"Vertical","Size":{"X":200,"Y":300},
            "ClipAble":true,"Children":[)" + child("s1", 20, 100) + "]}," +
        R"({"Name":"list","ctype":"ListViewObjectData","DirectionType":"Vertical","Size":{"X":200,"Y":500},
            "ComboBoxIndex":1,"Children":[)" + child("l1", 100, 560) + "," + child("l2", 100, 300) + "]}," +
        R"({"Name":"fits","ctype":"ListViewObjectData","DirectionType":"Vertical","Size":{"X":200,"Y":500},
            "Children":[)" + child("f1", 100, 440) + "]}," +
        R"({"Name":"row","ctype":"ListViewObjectData","Size":{"X":200,"Y":500},"Children":[)" + child("r1", 100, 560) +
        "]}," + R"({"Name":"pages","ctype":"PageViewObjectData","DirectionType":"Horizontal","Size":{"X":200,"Y":100},
            "Children":[)" + child("p1", 100, 50) + "," + child("p2", 300, 50) + "]}"));
    ASSERT_NE(layout, nullptr);
    RKScrollLayer* scroll = layout->getSubScrollLayer("scroll");
    ASSERT_NE(scroll, nullptr);
    // Scroll views take their direction from "ScrollDirectionType", whereas the lists and page
    // views use "DirectionType".
    EXPECT_NE(dynamic_cast<RKVScrollLayer*>(scroll), nullptr);
    EXPECT_EQ(scroll->getItemCount(), 1);
    EXPECT_TRUE(scroll->isClipAreaEnabled());
    EXPECT_FALSE(scroll->isPageMode());

    RKScrollLayer* list = layout->getSubScrollLayer("list");
    ASSERT_NE(list, nullptr);
    // The list also has a colour background, which isn't counted as an item.
    EXPECT_EQ(list->getItemCount(), 2);
    // The overhang of 70 is taken off every item, not just the first: 560 becomes 490 and 300
    // becomes 230, so the gaps between items stay the same.
    EXPECT_FLOAT_EQ(layout->getSubNode("l1")->getPositionY(), 490);
    EXPECT_FLOAT_EQ(layout->getSubNode("l2")->getPositionY(), 230);
    // The saved position moves along with the node; otherwise restoring it later would bring back
    // the old place.
    EXPECT_FLOAT_EQ(layout->getSubBase("l2")->getSavedPosition().y, 230);
    // The top of this item is 440 + 10 = 450, inside the list's 500, so nothing is shifted.
    EXPECT_FLOAT_EQ(layout->getSubNode("f1")->getPositionY(), 440);
    // Without "DirectionType" the list is horizontal, and its item keeps its y of 560 although it
    // reaches over the top.
    EXPECT_FLOAT_EQ(layout->getSubNode("r1")->getPositionY(), 560);
    EXPECT_NE(dynamic_cast<RKHScrollLayer*>(layout->getSubScrollLayer("row")), nullptr);

    RKScrollLayer* pages = layout->getSubScrollLayer("pages");
    ASSERT_NE(pages, nullptr);
    EXPECT_NE(dynamic_cast<RKHScrollLayer*>(pages), nullptr);
    EXPECT_TRUE(pages->isPageMode());
    EXPECT_EQ(pages->getItemCount(), 2);
    // A page view can be fetched as a plain layer as well as a scroll layer.
    EXPECT_NE(layout->getSubLayer("pages"), nullptr);
}

TEST_F(RKLayerJson2xReaderTest, SkeletonNodes) {
    writeSkeleton("osse/girl");
    RKLayerJson* layout = load(rootWith(R"(
        {"Name":"girl","ctype":"KVOsseObjectData","JsonFile":{"Path":"osse/girl.json"},"Skin":"blue",
         "Animation":"idle","Loop":false},
        {"Name":"still","ctype":"KVOsseObjectData","JsonFile":{"Path":"osse/girl.json"},"Animation":"idle",
         "AutoPlay":false},
        {"Name":"nofile","ctype":"KVOsseObjectData"},
        {"Name":"after","ctype":"SpriteObjectData"})"));
    ASSERT_NE(layout, nullptr);
    RKSkeletonAnimation* girl = layout->getSubSkeleton("girl");
    ASSERT_NE(girl, nullptr);
    // "AutoPlay" isn't given for this node, so its animation starts on track 0 by itself. Only the
    // loop flag is switched off.
    ASSERT_NE(girl->getCurrent(0), nullptr);
    EXPECT_FALSE(girl->getCurrent(0)->getLoop());
    RKSkeletonAnimation* still = layout->getSubSkeleton("still");
    ASSERT_NE(still, nullptr);
    // With "AutoPlay" false the animation is named but nothing runs on track 0.
    EXPECT_EQ(still->getCurrent(0), nullptr);
    // Built over cached data the node records its files.
    EXPECT_EQ(still->getSkeletonDataFile(), "osse/girl.json");
    EXPECT_EQ(still->getAtlasFile(), "osse/girl.atlas");
    // A skeleton node without a file isn't made at all, unlike the layout-only one, which gets a
    // plain node.
    EXPECT_EQ(layout->getSubNode("nofile"), nullptr);
    // Only made children count for the z-order steps.
    EXPECT_EQ(layout->getSubNode("after")->getLocalZOrder(), 30);
}

TEST_F(RKLayerJson2xReaderTest, ParticlesAndTiledMaps) {
    // The texture path is relative to the folder of the .plist file: from fx, ../img/dot.png leads
    // to img/dot.png, which SetUp() writes.
    writeResource("fx/spark.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>maxParticles</key><real>10</real><key>particleLifespan</key><real>1</real>
<key>textureFileName</key><string>../img/dot.png</string>
<key>blendFuncSource</key><integer>770</integer><key>blendFuncDestination</key><integer>771</integer>
</dict></plist>)");
    writePicture("maps/tiles.png", 32, 16);
    // The map is one row of two 16 by 16 tiles, which is just what the 32 by 16 picture holds.
    // With firstgid 1 the ids 1 and 2 stand for its first and second tile.
    writeResource("maps/room.tmx", R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.0" orientation="orthogonal" width="2" height="1" tilewidth="16" tileheight="16">
 <tileset firstgid="1" name="t" tilewidth="16" tileheight="16"><image source="tiles.png" width="32" height="16"/></tileset>
 <layer name="floor" width="2" height="1"><data encoding="csv">1,2</data></layer>
</map>)");
    RKLayerJson* layout = load(rootWith(R"(
        {"Name":"spark","ctype":"ParticleObjectData","FileData":{"Path":"fx/spark.plist"},"BlendFunc":{"Src":1,"Dst":1}},
        {"Name":"nospark","ctype":"ParticleObjectData","FileData":{"Path":"fx/none.plist"}},
        {"Name":"room","ctype":"GameMapObjectData","FileData":{"Path":"maps/room.tmx"}},
        {"Name":"noroom","ctype":"GameMapObjectData","FileData":{"Path":"maps/none.tmx"}})"));
    ASSERT_NE(layout, nullptr);
    engine::ParticleSystemQuad* spark = layout->getSubParticle("spark");
    ASSERT_NE(spark, nullptr);
    // The blend function in the layout overrides the 770 and 771 read from the .plist file.
    EXPECT_EQ(spark->getBlendFunc(), (engine::BlendFunc{1, 1}));
    EXPECT_TRUE(spark->isCascadeOpacityEnabled());
    EXPECT_NE(layout->getSubTMXTiledMap("room"), nullptr);
    // A particle or map whose file is missing gives no node and takes no z-order step, so "room",
    // third in the text, is the second child made and gets 20.
    EXPECT_EQ(layout->getSubNode("nospark"), nullptr);
    EXPECT_EQ(layout->getSubNode("noroom"), nullptr);
    EXPECT_EQ(layout->getSubNode("room")->getLocalZOrder(), 20);
    EXPECT_TRUE(logLines().empty());
}

TEST_F(RKLayerJson2xReaderTest, NestedLayoutsKeepTheirOwnTables) {
    writeLayout("parts/inner.json", R"({"Name":"innerRoot","ctype":"LayerObjectData","Position":{"X":7,"Y":7},
        "Children":[{"Name":"deep","ctype":"SpriteObjectData"}]})");
    RKLayerJson* layout = load(rootWith(R"(
        {"Name":"part","ctype":"ProjectNodeObjectData","FileData":{"Path":"parts/inner.json"},"Position":{"X":30,"Y":40}},
        {"Name":"broken","ctype":"ProjectNodeObjectData","FileData":{"Path":"parts/none.json"}})"));
    ASSERT_NE(layout, nullptr);
    // Names inside a nested layout aren't entered in the outer table, so two parts may use the
    // same names without a clash. They are reached through the nested layout itself.
    EXPECT_EQ(layout->getSubNode("deep"), nullptr);
    RKLayerJson* part = layout->getSubLayerJson("part");
    ASSERT_NE(part, nullptr);
    EXPECT_NE(layout->getSubLayer("part"), nullptr);
    EXPECT_NE(part->getSubSprite("deep"), nullptr);
    // The outer node's name and options override the nested root's.
    EXPECT_EQ(part->getName(), "part");
    EXPECT_EQ(part->getPosition(), engine::Vec2(30, 40));
    EXPECT_EQ(part->getJsonFileName(), "parts/inner.json");
    RKLayerJson* broken = layout->getSubLayerJson("broken");
    // A nested layout whose file is missing is still made, as an empty one, while creating a
    // layout directly from a missing file gives null.
    ASSERT_NE(broken, nullptr);
    EXPECT_EQ(broken->getChildrenCount(), 0u);
}

TEST_F(RKLayerJson2xReaderTest, LayoutsNestingThemselvesStopAtTheRepeat) {
    writeLayout("a.json", rootWith(R"({"Name":"toB","ctype":"ProjectNodeObjectData","FileData":{"Path":"b.json"}},
        {"Name":"self","ctype":"ProjectNodeObjectData","FileData":{"Path":"a.json"}})"));
    writeLayout("b.json", rootWith(R"({"Name":"toA","ctype":"ProjectNodeObjectData","FileData":{"Path":"a.json"}},
        {"Name":"leaf","ctype":"SpriteObjectData"})"));
    // Reading a.json leads to b.json, which names a.json again, and a.json also names itself. Each
    // repeat ends as an empty layout, so the reading comes to an end and the names "self" and
    // "toA" can still be looked up.
    RKLayerJson* a = RKLayerJson::create("a.json");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getSubLayerJson("self")->getChildrenCount(), 0u);
    RKLayerJson* b = a->getSubLayerJson("toB");
    ASSERT_NE(b, nullptr);
    // Stopping at the repeat doesn't cut off the siblings that come after it.
    EXPECT_NE(b->getSubSprite("leaf"), nullptr);
    ASSERT_NE(b->getSubLayerJson("toA"), nullptr);
    EXPECT_EQ(b->getSubLayerJson("toA")->getChildrenCount(), 0u);
    // The same file may still be nested twice side by side.
    RKLayerJson* twice = load(rootWith(R"({"Name":"one","ctype":"ProjectNodeObjectData","FileData":{"Path":"b.json"}},
        {"Name":"two","ctype":"ProjectNodeObjectData","FileData":{"Path":"b.json"}})"));
    ASSERT_NE(twice, nullptr);
    // Only a file that is still being read further up the nesting is refused. The first b.json is
    // finished when the second begins, so both get their leaf.
    EXPECT_NE(twice->getSubLayerJson("one")->getSubNode("leaf"), nullptr);
    EXPECT_NE(twice->getSubLayerJson("two")->getSubNode("leaf"), nullptr);
}
