/*
 * Checks the scan that lists the files a first-format layout needs, without building the layout. A
 * JSON text goes to scan(), which parses it in memory and lets RKLayerJson1x::parseJsonPreloadRoot
 * fill a PreloadJsonResourceInfo, whose sets of images, skeletons and nested layouts are then
 * compared. SetUp puts placeholder files on disk, because a name without a file behind it must not
 * be listed. One test takes the longer way through RKLayerJsonPreload, which reads the layout from
 * disk, and expects the same images and skeletons.
 */
#include "framework/layout/PreloadJsonResourceInfo.h"
#include "framework/layout/RKLayerJsonPreload.h"
#include "tests/framework/layout/layout1x/Layout1xFixture.h"

#include <map>
#include <set>
#include <string>

namespace {

// Widgets naming every kind of file, one of each missing, a skeleton nested under a panel.
const char* const kWidgets = R"(
    {"classname": "ImageView", "options": {"classname": "ImageView", "fileNameData": {"path": "img/a.png"}}},
    {"classname": "ImageView", "options": {"classname": "ImageView", "fileNameData": {"path": "img/gone.png"}}},
    {"classname": "Button", "options": {"classname": "Button", "normalData": {"path": "img/n.png"},
       "pressedData": {"path": "img/p.png"}, "disabledData": {"path": "img/d.png"}}},
    {"classname": "LabelBMFont", "options": {"classname": "LabelBMFont", "fileNameData": {"path": "font/digits.fnt"}}},
    {"classname": "Panel", "options": {"classname": "Panel"}, "children": [
       {"classname": "KVOsseView", "options": {"classname": "KVOsseView",
          "customProperty": "{\"JsonFile\": \"hero.json\", \"AtlasFile\": \"hero.atlas\"}"}},
       {"classname": "KVOsseView", "options": {"classname": "KVOsseView",
          "customProperty": "{\"JsonFile\": \"half.json\"}"}},
       {"classname": "ImageView", "options": {"classname": "ImageView", "fileNameData": {"path": "img/deep.png"}}}]})";

class Layout1xPreloadScanTest : public Layout1xFixture {
protected:
    // The scan reads JSON and looks for files but draws nothing, so the fixture runs without GL.
    Layout1xPreloadScanTest() { configure({.withGL = false}); }

    void SetUp() override {
        Layout1xFixture::SetUp();
        // Of the images the widgets name, img/gone.png is left out here, which is what lets the
        // tests see a missing file being dropped. The content "x" is no image: existing is enough
        // for the scan.
        for (const char* file : {"img/a.png", "img/n.png", "img/p.png", "img/d.png", "img/deep.png",
                                 "font/digits.png", "ui/atlas.png"}) {
            writeResource(file, "x");
        }
    }

    // The path need not exist on disk, but its folder matters, since atlas images are looked for
    // beside it. The parsed document is passed on unchecked, so the scan itself has to cope with
    // texts that hold no layout.
    PreloadJsonResourceInfo scan(const std::string& layoutPath, const std::string& text) {
        PreloadJsonResourceInfo result(std::make_unique<PreloadInfo>(layoutPath, "", nullptr, nullptr));
        std::unique_ptr<engine::Json> document = engine::Json::parse(text.data(), text.size());
        RKLayerJson1x::parseJsonPreloadRoot(&result, document.get());
        return result;
    }

    // half.json names no atlas, so it must not appear as a second pair.
    const std::map<std::string, std::string> heroOnly{{"hero.json", "hero.atlas"}};
};

TEST_F(Layout1xPreloadScanTest, WithoutAtlasesTheWidgetsNameTheImages) {
    const PreloadJsonResourceInfo result = scan("ui/screen.json", screen(kWidgets));
    // Two of these names stand in no widget: font/digits.png comes from font/digits.fnt, and
    // hero.png from the hero skeleton.
    EXPECT_EQ(result.images, (std::set<std::string>{"img/a.png", "img/n.png", "img/p.png", "img/d.png",
                                                    "font/digits.png", "img/deep.png", "hero.png"}));
    EXPECT_EQ(result.skeletons, heroOnly);
    EXPECT_TRUE(result.nestedLayouts.empty());
}

TEST_F(Layout1xPreloadScanTest, WithAtlasesOnlyTheAtlasImagesAndSkeletonsAreListed) {
    const PreloadJsonResourceInfo result =
        scan("ui/screen.json",
             screen(kWidgets, R"("textures": ["atlas.plist", "more.plist"], "texturesPng": ["atlas.png", "more.png"])"));
    // Atlas images are beside the layout, and only those that exist.
    EXPECT_EQ(result.images, (std::set<std::string>{"ui/atlas.png", "hero.png"}));
    EXPECT_EQ(result.skeletons, heroOnly);

    // One plist against no image does not pair up, so the scan falls back to the names in the
    // widgets.
    const PreloadJsonResourceInfo unpaired =
        scan("ui/screen.json", screen(kWidgets, R"("textures": ["atlas.plist"], "texturesPng": [])"));
    EXPECT_TRUE(unpaired.images.count("img/a.png"));
    EXPECT_FALSE(unpaired.images.count("ui/atlas.png"));
}

TEST_F(Layout1xPreloadScanTest, ThePreloaderScansWidgetTreeFilesWithThisScan) {
    writeResource("ui/screen.json", screen(kWidgets));
    PreloadJsonResourceInfo result(std::make_unique<PreloadInfo>("ui/screen.json", "", nullptr, nullptr));
    RKLayerJsonPreload::getInstance()->parseJson(&result);
    EXPECT_EQ(result.images, scan("ui/screen.json", screen(kWidgets)).images);
    EXPECT_EQ(result.skeletons, heroOnly);
    // The preloader is a singleton, so it is destroyed here to keep this test's instance from
    // reaching later ones.
    RKLayerJsonPreload::destroyInstance();
}

TEST_F(Layout1xPreloadScanTest, ADocumentWithoutATreeListsNothing) {
    // In turn: no text, a list as the root, a tree that is a number, and children that are not a
    // list.
    for (const char* text : {"", "[1, 2]", R"({"widgetTree": 7})", R"({"widgetTree": {"children": 1}})"}) {
        SCOPED_TRACE(text);
        const PreloadJsonResourceInfo result = scan("ui/screen.json", text);
        EXPECT_TRUE(result.images.empty());
        EXPECT_TRUE(result.skeletons.empty());
    }
}

} // namespace
