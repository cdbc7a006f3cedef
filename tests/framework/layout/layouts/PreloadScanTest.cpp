/*
 * Checks which images, skeletons and nested layouts a preload scan collects from second-format
 * layout text. The JSON is parsed in memory and its tree handed to the static preload functions of
 * RKLayerJson2x, which fill the containers of a PreloadJsonResourceInfo. Pictures and skeletons
 * have to be written to the resource folder before the scan, because an image that can't be found
 * is left out of the result.
 */
#include "framework/layout/PreloadJsonResourceInfo.h"
#include "framework/layout/RKLayerJson2x.h"
#include "tests/framework/layout/layouts/LayoutFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

namespace {

class PreloadScanTest : public LayoutFixture {
protected:
    // The parsed document is released on return. The result stays usable because its sets and map
    // hold std::string keys and values of their own.
    PreloadJsonResourceInfo scan(const std::string& objectData, const std::string& extra = "") const {
        PreloadJsonResourceInfo result(std::make_unique<PreloadInfo>());
        const std::string text = layoutText(objectData, extra);
        auto document = engine::Json::parse(text.data(), text.size());
        EXPECT_TRUE(document);
        RKLayerJson2x::parseJsonPreloadRoot(&result, document.get());
        return result;
    }
};

} // namespace

TEST_F(PreloadScanTest, ListsWhatTheNodesName) {
    // b.png exists on disk, so its absence from the result comes from the scan's own rules: it is
    // named only by an editor-only node, by a child of a layout-only sprite and by a track that
    // isn't "FileData". missing.png and nope.png are left out because no file is written for them.
    for (const char* picture : {"bg.png", "a.png", "b.png", "n.png", "p.png", "d.png", "frame.png", "fonts/f.png"}) {
        writePicture(picture, 4, 4);
    }
    writeSkeleton("osse/girl");
    PreloadJsonResourceInfo result = scan(R"({"ctype":"LayerObjectData","FileData":{"Path":"bg.png"},"Children":[
        {"ctype":"SpriteObjectData","FileData":{"Path":"a.png"}},
        {"ctype":"SpriteObjectData","FileData":{"Path":"missing.png"}},
        {"ctype":"SpriteObjectData","EditorOnly":true,"FileData":{"Path":"b.png"}},
        {"ctype":"SpriteObjectData","LayoutOnly":true,"Children":[{"ctype":"SpriteObjectData","FileData":{"Path":"b.png"}}]},
        {"ctype":"KVOsseObjectData","LayoutOnly":true,"JsonFile":{"Path":"osse/other.json"}},
        {"ctype":"NoSuchObjectData","Children":[{"ctype":"ImageViewObjectData","FileData":{"Path":"a.png"}}]},
        {"ctype":"ButtonObjectData","NormalFileData":{"Path":"n.png"},"PressedFileData":{"Path":"p.png"},
         "DisabledFileData":{"Path":"d.png"}},
        {"ctype":"KVOsseObjectData","JsonFile":{"Path":"osse/girl.json"}},
        {"ctype":"KVOsseObjectData","JsonFile":{"Path":""}},
        {"ctype":"TextBMFontObjectData","LabelBMFontFile_CNB":{"Path":"fonts/f.fnt"}},
        {"ctype":"ProjectNodeObjectData","FileData":{"Path":"parts/b.json"}},
        {"ctype":"PanelObjectData","Children":[{"ctype":"ProjectNodeObjectData","FileData":{"Path":"parts/a.json"}}]},
        {"ctype":"ProjectNodeObjectData","FileData":{"Path":""}}]})",
                                          R"("Animation":{"Duration":10,"Timelines":[
        {"Property":"FileData","Frames":[{"TextureFile":{"Path":"frame.png"}},{"TextureFile":{"Path":"nope.png"}}]},
        {"Property":"Position","Frames":[{"TextureFile":{"Path":"b.png"}}]}]})");
    // The font's picture is listed rather than its .fnt file: fonts/f.fnt gives fonts/f.png. The
    // skeleton adds its page picture here and its file pair to the map below.
    EXPECT_EQ(result.images, (std::set<std::string>{"a.png", "bg.png", "d.png", "fonts/f.png", "frame.png", "n.png",
                                                    "osse/girl.png", "p.png"}));
    EXPECT_EQ(result.skeletons, (std::map<std::string, std::string>{{"osse/girl.json", "osse/girl.atlas"}}));
    // Nested layouts are listed without looking for them.
    EXPECT_EQ(result.nestedLayouts, (std::set<std::string>{"parts/a.json", "parts/b.json"}));
    EXPECT_FALSE(result.done);
}

TEST_F(PreloadScanTest, NothingForDocumentsWithoutContent) {
    PreloadJsonResourceInfo result(std::make_unique<PreloadInfo>());
    RKLayerJson2x::parseJsonPreloadRoot(&result, nullptr);
    // The length must match the text exactly: {"Content":{}} has 14 characters.
    auto bare = engine::Json::parse(R"({"Content":{}})", 14);
    RKLayerJson2x::parseJsonPreloadRoot(&result, bare.get());
    EXPECT_TRUE(result.images.empty());
    EXPECT_TRUE(result.skeletons.empty());
    EXPECT_TRUE(result.nestedLayouts.empty());
    // Skipping images still lists skeletons and nested layouts.
    writePicture("a.png", 4, 4);
    const std::string text = R"({"ctype":"SpriteObjectData","FileData":{"Path":"a.png"},"Children":[
        {"ctype":"ProjectNodeObjectData","FileData":{"Path":"x.json"}}]})";
    auto node = engine::Json::parse(text.data(), text.size());
    // The last argument turns image collecting off. a.png exists, so the empty set is due to that
    // flag.
    RKLayerJson2x::parseJsonPreloadNode(node.get(), &result, true);
    EXPECT_TRUE(result.images.empty());
    EXPECT_EQ(result.nestedLayouts.size(), 1u);
}
