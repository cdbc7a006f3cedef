/*
 * Reads first-format layouts from JSON and checks the node tree that comes out: placement, look,
 * files, registration, atlases and rereading. A test writes a layout into the resource folder,
 * usually through load(), and then finds the nodes by key, class or index in the layout's
 * registry, which is kept beside the ordinary parent and child links. Expected values often differ
 * from the JSON, because the reader adds the parent's anchor, clamps, truncates or fills in
 * defaults. The sprite frame cache is shared between layouts, so a test that reads several with
 * atlases has to empty it in between.
 */
#include "engine/nodes/Label.h"
#include "engine/nodes/Scene.h"
#include "framework/layout/RKSkeletonAnimation.h"
#include "framework/nodes/RKButton.h"
#include "framework/nodes/RKHScrollLayer.h"
#include "framework/nodes/RKVScrollLayer.h"
#include "tests/framework/layout/layout1x/Layout1xFixture.h"

#include <GLES2/gl2.h>

#include <filesystem>
#include <string>
#include <vector>

using engine::Size;
using engine::Vec2;

namespace {

// Spliced into the raw JSON strings wherever a widget needs a font the engine can load as TTF.
const std::string kFont = engine::Label::kSystemFontFile;

class Layout1xTreeTest : public Layout1xFixture {
protected:
    // The two sizes differ so that a content size tells which file was used. btn/off.png is named
    // by a button below but is not written.
    void SetUp() override {
        Layout1xFixture::SetUp();
        writeSquare("red.png", 16);
        writeSquare("btn/normal.png", 32);
    }

    // Lists the registry in index order and keeps duplicate keys, so that both the order and the
    // repeats can be compared.
    static std::vector<std::string> keys(const RKLayerJson* layout) {
        std::vector<std::string> result;
        for (int i = 0; i < layout->getSubNodeCount(); ++i) {
            result.emplace_back(layout->getSubKeyByIndex(i));
        }
        return result;
    }
};

// A child's x and y count from its parent's anchor point, not from the parent's lower left corner.
// The expected positions below are therefore the JSON values plus the parent's size times its
// anchor.
TEST_F(Layout1xTreeTest, ChildrenArePlacedFromTheirParentsAnchorAndRegisteredInReadingOrder) {
    RKLayerJson1x* layout = load("ui/tree.json", screen(R"(
        {"classname": "Panel", "options": {"classname": "Panel", "name": "box", "width": 200, "height": 100,
                                           "x": 300, "y": 400, "ZOrder": 5},
         "children": [
           {"classname": "ImageView", "options": {"classname": "ImageView", "name": "star", "x": 10, "y": 20,
                                                  "fileNameData": {"path": "red.png"}}},
           {"classname": "Slider", "options": {"classname": "Slider", "name": "ghost"},
            "children": [{"classname": "ImageView", "options": {"classname": "ImageView", "name": "inGhost"}}]},
           {"classname": "ImageView", "options": {"classname": "ImageView", "name": "star", "x": -5, "ZOrder": -2}}
         ]},
        {"classname": "ImageView", "options": {"classname": "ImageView", "name": "corner", "x": 10, "y": 20,
                                               "anchorPointX": 0, "anchorPointY": 1}},
        {"classname": "Panel", "options": {"classname": "Panel"}})"));
    ASSERT_NE(layout, nullptr);

    // Pre-order, the unknown class skipped with its subtree, the nameless panel under the empty key.
    EXPECT_EQ(keys(layout), (std::vector<std::string>{"box", "star", "star", "corner", ""}));
    // The layout is the root itself and has no key of its own, so the indices count its
    // descendants.
    EXPECT_EQ(layout->getSubKeyByNode(layout), nullptr);
    EXPECT_EQ(layout->getContentSize(), Size(768, 1363));
    // These are box, corner and the nameless panel. The five registered nodes include the two
    // stars, which are children of box.
    EXPECT_EQ(layout->getChildrenCount(), 3u);

    engine::Node* box = layout->getSubLayer("box");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getName(), "box");
    EXPECT_EQ(box->getPosition(), Vec2(300, 400)); // the root's anchor is its corner
    EXPECT_EQ(box->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(box->getContentSize(), Size(200, 100));
    EXPECT_EQ(box->getLocalZOrder(), 5);
    EXPECT_EQ(box->getTag(), 0);
    // Both stars are here; the skipped Slider leaves no empty node behind.
    EXPECT_EQ(box->getChildrenCount(), 2u);

    RKSprite* star = layout->getSubSprite("star");
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(star->getParent(), box);
    // The box is 200 x 100 with its anchor in the middle, so its anchor point is (100, 50), and
    // (10, 20) becomes (110, 70).
    EXPECT_EQ(star->getPosition(), Vec2(110, 70));
    // The saved position has to hold the final place, with the anchor already added, and not the
    // raw JSON values.
    EXPECT_EQ(star->getSavedPosition(), Vec2(110, 70));
    EXPECT_EQ(star->getSpriteFileName(), "red.png");
    EXPECT_EQ(star->getContentSize(), Size(16, 16));
    EXPECT_TRUE(star->isCascadeColorEnabled());
    EXPECT_TRUE(star->isCascadeOpacityEnabled());
    // Both images are called "star" and the lookup by key gave the first, so the second is reached
    // by its index in reading order.
    engine::Node* secondStar = layout->getSubNodeByIndex(2);
    // 100 - 5 = 95, and the y that is not given counts as 0, which leaves the anchor's 50.
    EXPECT_EQ(secondStar->getPosition(), Vec2(95, 50));
    EXPECT_EQ(secondStar->getLocalZOrder(), -2);

    engine::Node* corner = layout->getSubNode("corner");
    // The root's anchor is (0, 0), so nothing is added. The node's own anchor of (0, 1) does not
    // shift its position either.
    EXPECT_EQ(corner->getPosition(), Vec2(10, 20));
    EXPECT_EQ(corner->getAnchorPoint(), Vec2(0, 1));
}

TEST_F(Layout1xTreeTest, ImageViewsAndButtonsTakeTheirLookAndFiles) {
    RKLayerJson1x* layout = load("ui/buttons.json", screen(R"(
        {"classname": "ImageView", "options": {"classname": "ImageView", "name": "picture",
           "fileNameData": {"path": "red.png"}, "colorR": 10, "colorG": 20, "colorB": 300, "opacity": 128,
           "flipX": true, "ignoreSize": false, "width": 50, "height": 40, "scaleX": 2, "scaleY": 3,
           "rotation": 45, "tag": 12, "visible": false}},
        {"classname": "Button", "options": {"classname": "Button", "name": "play",
           "normalData": {"path": "btn/normal.png"}, "pressedData": {"path": "btn/normal.png"},
           "disabledData": {"path": "btn/off.png"}, "text": "Go", "fontName": ")" + kFont + R"(",
           "fontSize": 30, "textColorR": 1, "textColorG": 2, "textColorB": 3}},
        {"classname": "Button", "options": {"classname": "Button", "name": "plain",
           "normalData": {"path": "btn/normal.png"}, "text": "no font"}})"));
    ASSERT_NE(layout, nullptr);

    RKSprite* picture = layout->getSubSprite("picture");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getSpriteFileName(), "red.png");
    // Colour parts are clamped to a byte: 300 becomes 255 and does not wrap round to 44.
    EXPECT_EQ(picture->getColor(), engine::Color3B(10, 20, 255));
    EXPECT_EQ(picture->getOpacity(), 128);
    EXPECT_TRUE(picture->isFlippedX());
    EXPECT_FALSE(picture->isFlippedY());
    // With ignoreSize false the given 50 x 40 replaces the image's own 16 x 16. The scale stays
    // separate and is not multiplied in.
    EXPECT_EQ(picture->getContentSize(), Size(50, 40));
    EXPECT_EQ(picture->getScaleX(), 2);
    EXPECT_EQ(picture->getScaleY(), 3);
    EXPECT_EQ(picture->getRotation(), 45);
    EXPECT_EQ(picture->getTag(), 12);
    EXPECT_FALSE(picture->isVisible());
    // The saved flag follows the one read from the file, so a node hidden in its layout is also
    // remembered as hidden.
    EXPECT_FALSE(picture->getSavedVisible());

    RKButton* play = layout->getSubButton("play");
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->getNormalFileName(), "btn/normal.png");
    EXPECT_EQ(play->getSpriteFileName(), "btn/normal.png");
    EXPECT_EQ(play->getSelectedSecondString(), "btn/normal.png");
    // There is no such file, yet the name is kept as it was given.
    EXPECT_EQ(play->getDisabledSecondString(), "btn/off.png");
    // A pressed image, even the normal one, replaces the pressed effect.
    EXPECT_FALSE(play->getClickEffect());
    ASSERT_NE(play->getTitleControl(), nullptr);
    EXPECT_EQ(play->getTitleControl()->getString(), "Go");
    EXPECT_EQ(play->getTitleControl()->getTTFConfig().fontSize, 30);

    RKButton* plain = layout->getSubButton("plain");
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(plain->getClickEffect());
    EXPECT_EQ(plain->getTitleControl(), nullptr); // a title needs both text and font
    // A lookup by class gives null when the key exists but its node is of another class, here a
    // plain sprite.
    EXPECT_EQ(layout->getSubButton("picture"), nullptr);
}

TEST_F(Layout1xTreeTest, LabelsAndSkeletons) {
    // customProperty is a JSON text held inside a JSON string, so its quotes are escaped once and
    // it is parsed a second time.
    const std::string heroFiles = R"("{\"JsonFile\": \"hero.json\", \"AtlasFile\": \"hero.atlas\"}")";
    RKLayerJson1x* layout = load("ui/labels.json", screen(R"(
        {"classname": "Label", "options": {"classname": "Label", "name": "title", "areaWidth": 120.7,
           "areaHeight": 40.2, "hAlignment": 2, "text": "Hello", "colorR": 10, "colorG": 20, "colorB": 30,
           "opacity": 128, "fontName": ")" + kFont + R"(", "fontSize": 24.9}},
        {"classname": "Label", "options": {"classname": "Label", "name": "bare", "areaWidth": -3, "areaHeight": 0}},
        {"classname": "LabelBMFont", "options": {"classname": "LabelBMFont", "name": "score", "text": "123",
           "colorR": 0}},
        {"classname": "KVOsseView", "options": {"classname": "KVOsseView", "name": "hero",
           "customProperty": )" + heroFiles + R"(, "Skin": "default", "Animation": "walk", "AniLoop": true,
           "ignoreSize": false, "width": 40, "height": 60, "anchorPointX": 0, "anchorPointY": 0},
         "children": [{"classname": "ImageView", "options": {"classname": "ImageView", "name": "onHero"}}]},
        {"classname": "KVOsseView", "options": {"classname": "KVOsseView", "name": "noAtlas",
           "customProperty": "{\"JsonFile\": \"hero.json\"}"},
         "children": [{"classname": "ImageView", "options": {"classname": "ImageView", "name": "lost"}}]},
        {"classname": "KVOsseView", "options": {"classname": "KVOsseView", "name": "notJson",
           "customProperty": "JsonFile=hero.json"}})"));
    ASSERT_NE(layout, nullptr);

    engine::Label* title = layout->getSubLabel("title");
    ASSERT_NE(title, nullptr);
    // Fractions are cut off, not rounded: 120.7 becomes 120 and 40.2 becomes 40.
    EXPECT_EQ(title->getDimensions(), Size(120, 40));
    EXPECT_EQ(title->getHorizontalAlignment(), engine::TextHAlignment::RIGHT);
    // The file gives no vertical alignment, so this is the default.
    EXPECT_EQ(title->getVerticalAlignment(), engine::TextVAlignment::CENTER);
    EXPECT_EQ(title->getString(), "Hello");
    // On a label with a font the colour goes into the text colour, whose alpha stays 255; the 128
    // is applied as the node's opacity.
    EXPECT_EQ(title->getTextColor(), engine::Color4B(10, 20, 30, 255));
    EXPECT_EQ(title->getOpacity(), 128);
    EXPECT_EQ(title->getLabelType(), engine::Label::Type::TTF);
    // Cut off like the area, so 24.9 gives 24 and not 25.
    EXPECT_EQ(title->getTTFConfig().fontSize, 24);

    engine::Label* bare = layout->getSubLabel("bare");
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->getDimensions(), Size(0, 0)); // both sides are needed
    // Without a font name the label falls back to the system type.
    EXPECT_EQ(bare->getLabelType(), engine::Label::Type::SYSTEM);

    engine::Label* score = layout->getSubLabel("score");
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(score->getString(), "123");
    // Only red is given, as 0. The missing green and blue count as 255, so leaving a part out does
    // not darken the label.
    EXPECT_EQ(score->getColor(), engine::Color3B(0, 255, 255));

    RKSkeletonAnimation* hero = layout->getSubSkeleton("hero");
    ASSERT_NE(hero, nullptr);
    // Track 0 holds the animation named in the file. It has to exist before the next lines read
    // its name and loop flag.
    ASSERT_NE(hero->getCurrent(0), nullptr);
    EXPECT_EQ(hero->getCurrent(0)->getAnimation().getName(), "walk");
    EXPECT_TRUE(hero->getCurrent(0)->getLoop());
    EXPECT_TRUE(hero->isCustomizeTouchRectOn());
    // For a skeleton, ignoreSize false turns the given size into a touch rectangle. With the
    // anchor at (0, 0) it starts at the origin.
    EXPECT_EQ(hero->getCustomizeTouchRect(), engine::Rect(0, 0, 40, 60));
    // Children of a skeleton that could be read are registered like those of a panel, unlike
    // "lost" below.
    EXPECT_NE(layout->getSubSprite("onHero"), nullptr);

    // A skeleton that does not name both files is skipped with its subtree.
    for (const char* missing : {"noAtlas", "lost", "notJson"}) {
        EXPECT_EQ(layout->getSubNodeIndexByKey(missing), -1) << missing;
    }
}

TEST_F(Layout1xTreeTest, ScrollListAndPageViews) {
    RKLayerJson1x* layout = load("ui/lists.json", screen(R"(
        {"classname": "ScrollView", "options": {"classname": "ScrollView", "name": "down", "direction": 1,
           "width": 100, "height": 300, "editorClipAble": true},
         "children": [{"classname": "ImageView", "options": {"classname": "ImageView", "name": "row",
                        "fileNameData": {"path": "red.png"}}}]},
        {"classname": "ScrollView", "options": {"classname": "ScrollView", "name": "across", "width": 300,
           "height": 100}},
        {"classname": "PageView", "options": {"classname": "PageView", "name": "pages", "width": 300,
           "height": 100}})"));
    ASSERT_NE(layout, nullptr);

    RKScrollLayer* down = layout->getSubScrollLayer("down");
    ASSERT_NE(down, nullptr);
    // Direction 1 gives the vertical class. "across" further down names no direction and becomes
    // horizontal.
    EXPECT_NE(dynamic_cast<RKVScrollLayer*>(down), nullptr);
    EXPECT_EQ(down->getContentSize(), Size(100, 300));
    EXPECT_TRUE(down->isClipAreaEnabled());
    EXPECT_FALSE(down->isPageMode());
    EXPECT_EQ(down->getItemCount(), 1); // its reader turned its children into items
    // The row has no x or y, so it sits on the list's anchor point, half of 100 x 300.
    EXPECT_EQ(layout->getSubSprite("row")->getPosition(), Vec2(50, 150));

    RKScrollLayer* across = layout->getSubScrollLayer("across");
    ASSERT_NE(across, nullptr);
    EXPECT_NE(dynamic_cast<RKHScrollLayer*>(across), nullptr);
    // Clipping is off unless the file asks for it with editorClipAble, as "down" does.
    EXPECT_FALSE(across->isClipAreaEnabled());

    RKScrollLayer* pages = layout->getSubScrollLayer("pages");
    ASSERT_NE(pages, nullptr);
    // A PageView is built as a scroll layer too; page mode is what sets it apart from the
    // ScrollView above.
    EXPECT_TRUE(pages->isPageMode());
}

TEST_F(Layout1xTreeTest, SizesBeyondAnyScreenAreClampedAtReading) {
    RKLayerJson1x* layout = load("ui/huge.json", screen(R"(
        {"classname": "ScrollView", "options": {"classname": "ScrollView", "name": "huge", "direction": 1,
           "width": 4e10, "height": -5, "clipAble": true, "editorClipAble": true}})"));
    ASSERT_NE(layout, nullptr);
    RKScrollLayer* huge = layout->getSubScrollLayer("huge");
    ASSERT_NE(huge, nullptr);
    // The width is cut to the upper limit of 100000 and the negative height is raised to 0, so
    // neither value reaches the node as written.
    EXPECT_EQ(huge->getContentSize(), Size(100000, 0));
}

// When the top edge of the first item lies above the list's height, every item moves down by the
// excess. The second item must move by the same amount as the first, or the gap between them would
// change.
TEST_F(Layout1xTreeTest, AVerticalListWhoseFirstItemSticksOutMovesItsItemsDown) {
    struct Case {
        const char* name;
        int direction;
        float firstY;
        float moved;
    };
    // The items are 100 high with their anchor in the middle, and the list is 500 high. At y 560
    // the top is 610, which is 110 too much; at 440 it is 490 and fits. The last case sticks out
    // just as far as the first but is horizontal, so it must stay where it is.
    const Case cases[] = {
        {"sticks out by 110", 1, 560, 110},
        {"fits", 1, 440, 0},
        {"horizontal", 2, 560, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Stops right after the name's key, so that each use can append its own name and y and
        // then close the two open braces.
        const std::string item = R"({"classname": "ImageView", "options": {"classname": "ImageView",
            "ignoreSize": false, "width": 100, "height": 100, "anchorPointY": 0.5, "name": )";
        RKLayerJson1x* layout = load(std::string("ui/list") + c.name + ".json", screen(
            R"({"classname": "ListView", "options": {"classname": "ListView", "name": "list", "width": 200,
                 "height": 500, "anchorPointX": 0, "anchorPointY": 0, "direction": )" +
            std::to_string(c.direction) + R"(}, "children": [)" + item + R"("first", "y": )" +
            std::to_string(c.firstY) + "}}, " + item + R"("second", "y": 300}}]})"));
        ASSERT_NE(layout, nullptr);
        RKSprite* first = layout->getSubSprite("first");
        RKSprite* second = layout->getSubSprite("second");
        EXPECT_FLOAT_EQ(first->getPositionY(), c.firstY - c.moved);
        EXPECT_FLOAT_EQ(second->getPositionY(), 300 - c.moved);
        // The saved position has to move along with the live one, here to 190 in the first case.
        // Otherwise restoring it would undo the shift.
        EXPECT_FLOAT_EQ(second->getSavedPosition().y, 300 - c.moved);
    }
}

// A widget can name one class and its options another. The widget's own class decides both which
// node is made and which options are read; options that belong only to the other class are
// ignored.
TEST_F(Layout1xTreeTest, OptionsOfAnotherClassAreReadAsTheWidgetsOwn) {
    RKLayerJson1x* layout = load("ui/mixed.json", screen(R"(
        {"classname": "ImageView", "options": {"classname": "Button", "name": "fake",
           "fileNameData": {"path": "red.png"}, "normalData": {"path": "btn/normal.png"},
           "pressedData": {"path": "btn/normal.png"}, "text": "Go", "fontName": ")" + kFont + R"("}},
        {"classname": "Label", "options": {"classname": "KVOsseView", "name": "words", "text": "hi",
           "customProperty": "{\"JsonFile\": \"hero.json\", \"AtlasFile\": \"hero.atlas\"}"}})"));
    ASSERT_NE(layout, nullptr);
    RKSprite* fake = layout->getSubSprite("fake");
    ASSERT_NE(fake, nullptr);
    EXPECT_EQ(layout->getSubButton("fake"), nullptr);
    EXPECT_EQ(fake->getSpriteFileName(), "red.png");
    // pressedData is an option of buttons. Had it been read for this image, the pressed effect
    // would be off, as it is for "play" in the button test.
    EXPECT_TRUE(fake->getClickEffect());
    ASSERT_NE(layout->getSubLabel("words"), nullptr);
    EXPECT_EQ(layout->getSubLabel("words")->getString(), "hi");
    // The skeleton files in the options are complete and would load, so only the widget's class
    // keeps this a label.
    EXPECT_EQ(layout->getSubSkeleton("words"), nullptr);

    // The root is read into the layout whatever its class says.
    const struct {
        const char* className;
        const char* options;
    } roots[] = {
        {"ImageView", R"("fileNameData": {"path": "red.png"}, "flipX": true, "opacity": 100)"},
        {"Button", R"("normalData": {"path": "btn/normal.png"}, "text": "Go", "fontName": "x.ttf")"},
        {"KVOsseView", R"("customProperty": "{\"JsonFile\": \"hero.json\", \"AtlasFile\": \"hero.atlas\"}")"},
        {"ScrollView", R"("direction": 1, "width": 10, "height": 20, "editorClipAble": true)"},
        {"Label", R"("text": "root")"},
        {"Nothing", R"("x": 5)"},
    };
    // Whatever class the root claims, the result must be an ordinary layout with its one child. A
    // count above one would mean that the root's options had added something, such as a button's
    // title, or that the root had registered itself.
    for (const auto& root : roots) {
        SCOPED_TRACE(root.className);
        RKLayerJson1x* odd = load(std::string("ui/root") + root.className + ".json",
                                  std::string(R"({"widgetTree": {"classname": ")") + root.className +
                                      R"(", "options": {"name": "top", )" + root.options + R"(},
            "children": [{"classname": "Panel", "options": {"name": "inside"}}]}})");
        ASSERT_NE(odd, nullptr);
        EXPECT_EQ(odd->getChildrenCount(), 1u);
        EXPECT_EQ(odd->getSubNodeCount(), 1);
        EXPECT_NE(odd->getSubLayer("inside"), nullptr);
    }
}

// Each case reads the same image and button with different atlas lists. The size tells where the
// picture came from: 4 x 8 is the frame, 16 x 16 the file.
TEST_F(Layout1xTreeTest, AtlasesServeTheImagesOnlyWhenBothListsPairUp) {
    // Frame "red.png" of the atlas is 4 x 8; the file of that name is 16 x 16.
    writeSquare("ui/atlas.png", 8);
    writeResource("ui/atlas.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>frames</key><dict>
  <key>red.png</key><dict><key>frame</key><string>{{0,0},{4,8}}</string><key>offset</key><string>{0,0}</string>
    <key>rotated</key><false/><key>sourceSize</key><string>{4,8}</string></dict>
</dict>
<key>metadata</key><dict><key>format</key><integer>2</integer></dict>
</dict></plist>)");
    struct Case {
        const char* name;
        const char* atlases;
        bool framesLoaded;
        Size size;
    };
    // Lists of unequal length count as no atlas at all: with two plists and one image not even the
    // first pair is loaded. Empty lists and absent lists give the same result.
    const Case cases[] = {
        {"one of each", R"("textures": ["atlas.plist"], "texturesPng": ["atlas.png"])", true, Size(4, 8)},
        {"two plists, one image", R"("textures": ["atlas.plist", "atlas.plist"], "texturesPng": ["atlas.png"])",
         false, Size(16, 16)},
        {"empty lists", R"("textures": [], "texturesPng": [])", false, Size(16, 16)},
        {"none", "", false, Size(16, 16)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cache outlives a layout. Without this, the frame loaded by the first case would
        // still be found in the later ones, which expect none.
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        RKLayerJson1x* layout = load(std::string("ui/") + c.name + ".json", screen(R"(
            {"classname": "ImageView", "options": {"classname": "ImageView", "name": "red",
               "fileNameData": {"path": "red.png"}}},
            {"classname": "Button", "options": {"classname": "Button", "name": "redButton",
               "normalData": {"path": "red.png"}}})",
                                                                                 c.atlases));
        ASSERT_NE(layout, nullptr);
        EXPECT_EQ(layout->isFramesLoaded(), c.framesLoaded);
        RKSprite* red = layout->getSubSprite("red");
        EXPECT_EQ(red->isFrameMode(), c.framesLoaded);
        EXPECT_EQ(red->getContentSize(), c.size);
        // Asks the shared cache itself, so that frames loaded but not used by the sprite would
        // show up as well.
        EXPECT_EQ(engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("red.png") != nullptr,
                  c.framesLoaded);
    }
}

// The frame goes into the picture the button draws, so that what changes that picture (a gray, disabled
// look; scale-9 sizes; pressed images) changes what is seen.
TEST_F(Layout1xTreeTest, AButtonFromAnAtlasDrawsItsFramesPixelsAndGraysThem) {
    // The atlas is green on its left half and blue on its right; the frame is the green half.
    std::filesystem::create_directories(resourceDir() / "ui");
    saveImage("ui/atlas.png", *makeImage(8, 8, [](int x, int) {
        return x < 4 ? engine::Color4B(0, 255, 0, 255) : engine::Color4B(0, 0, 255, 255);
    }));
    writeResource("ui/atlas.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>frames</key><dict>
  <key>green.png</key><dict><key>frame</key><string>{{0,0},{4,8}}</string><key>offset</key><string>{0,0}</string>
    <key>rotated</key><false/><key>sourceSize</key><string>{4,8}</string></dict>
</dict>
<key>metadata</key><dict><key>format</key><integer>2</integer></dict>
</dict></plist>)");
    // Scaled by ten, the 4 x 8 frame covers 40 x 80 around (100, 100), so the pixel read there
    // lies well inside the button. If the whole 8 x 8 atlas were drawn instead, its green and blue
    // halves would meet at that very point.
    RKLayerJson1x* layout = load("ui/button.json", screen(R"(
        {"classname": "Button", "options": {"classname": "Button", "name": "go", "x": 100, "y": 100,
           "scaleX": 10, "scaleY": 10, "normalData": {"path": "green.png"}}})",
                                                          R"("textures": ["atlas.plist"], "texturesPng": ["atlas.png"])"));
    ASSERT_NE(layout, nullptr);
    RKButton* button = layout->getSubButton("go");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getContentSize(), Size(4, 8));

    // The node has to be in the running scene and a frame has to be drawn before its pixels can be
    // read back.
    runScene()->addChild(layout);
    step(1);
    // Reads the colour at the button's position; alpha is left out because only the colour is
    // compared.
    auto centre = [] {
        unsigned char pixel[4] = {};
        glReadPixels(100, 100, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        return std::vector<int>{pixel[0], pixel[1], pixel[2]};
    };
    EXPECT_EQ(centre(), (std::vector<int>{0, 255, 0}));

    button->setGrayEnabled(true);
    // Another frame is needed for the new look to reach the pixels that are read.
    step(1);
    const std::vector<int> gray = centre();
    // Gray means three equal parts. Black would pass that as well, so the last check rules out a
    // button that has vanished or gone dark.
    EXPECT_EQ(gray[0], gray[1]);
    EXPECT_EQ(gray[1], gray[2]);
    EXPECT_GT(gray[1], 0);
}

// A file that is absent, cut short or empty gives null. One that parses but has empty or wrongly
// typed members still gives a layout, only with nothing in it.
TEST_F(Layout1xTreeTest, FilesThatCannotBeReadGiveNoLayoutAndMissingPartsReadAsEmpty) {
    EXPECT_EQ(RKLayerJson1x::create("ui/none.json"), nullptr);
    writeResource("ui/broken.json", R"({"widgetTree": {)");
    EXPECT_EQ(RKLayerJson1x::create("ui/broken.json"), nullptr);
    writeResource("ui/empty.json", "");
    EXPECT_EQ(RKLayerJson1x::create("ui/empty.json"), nullptr);

    for (const char* text : {R"({"widgetTree": {}})", R"({"widgetTree": 3, "animation": [], "textures": 1})",
                             R"({"widgetTree": {"classname": "Panel", "children": {}}, "animation": {}})"}) {
        SCOPED_TRACE(text);
        // The same path is written anew in each round, so the layout has to come from the text
        // just written.
        RKLayerJson1x* layout = load("ui/bare.json", text);
        ASSERT_NE(layout, nullptr);
        EXPECT_EQ(layout->getSubNodeCount(), 0);
        EXPECT_EQ(layout->getChildrenCount(), 0u);
        EXPECT_FALSE(layout->isFramesLoaded());
    }
}

// The file holds both a widgetTree and a Content member. The factory must choose by the
// widgetTree, and the box can only come from there.
TEST_F(Layout1xTreeTest, TheLayoutFactoryHandsWidgetTreesToThisReader) {
    writeResource("ui/both.json", screen(R"({"classname": "Panel", "options": {"name": "box"}})",
                                         R"("Content": {"Content": {"ObjectData": {"ctype": "LayerObjectData"}}})"));
    // This layout does not come from load(), so the test holds its own reference to it.
    engine::RefPtr<RKLayerJson> layout(RKLayerJson::create("ui/both.json"));
    ASSERT_NE(layout.get(), nullptr);
    EXPECT_NE(dynamic_cast<RKLayerJson1x*>(layout.get()), nullptr);
    EXPECT_NE(layout->getSubLayer("box"), nullptr);
}

// Calling initFromJsonFile on a layout that is already filled must replace its nodes and actions,
// not add to them. Appending would give two balls and leave the animation on the old one.
TEST_F(Layout1xTreeTest, ReadingAgainRebuildsFromScratch) {
    RKLayerJson1x* layout = load("ui/again.json", screen(R"(
        {"classname": "ImageView", "options": {"classname": "ImageView", "name": "ball"}})",
                                                         R"("animation": {"actionlist": [{"name": "roll",
        "actionnodelist": [{"name": "ball", "actionframelist": [{"frameid": 10}]}]}]})"));
    ASSERT_NE(layout, nullptr);
    // Weak pointers do not keep their targets alive, so they show later whether the first ball and
    // its action were really let go.
    engine::WeakPtr<engine::Node> firstBall(layout->getSubNode("ball"));
    engine::WeakPtr<engine::Action> firstRoll(layout->getAnimation("roll")->getAction(0));

    ASSERT_TRUE(layout->initFromJsonFile("ui/again.json"));
    // Objects may still be held by the autorelease pool after the second read, so it is drained
    // before the expiry checks.
    engine::AutoreleasePool::current().drain();
    EXPECT_EQ(layout->getSubNodeCount(), 1);
    EXPECT_EQ(layout->getChildrenCount(), 1u);
    EXPECT_TRUE(firstBall.expired());
    EXPECT_TRUE(firstRoll.expired());
    // The rebuilt animation has to point at the new ball; a pointer kept from the first read would
    // target a node that is gone.
    EXPECT_EQ(layout->getAnimation("roll")->getNode(0), layout->getSubNode("ball"));
    EXPECT_EQ(layout->getJsonFileName(), "ui/again.json");
}

} // namespace
