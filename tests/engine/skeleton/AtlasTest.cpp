/*
 * Parses atlas texts and checks the pages, regions and texture coordinates that come out, and the
 * errors for malformed input. Most tests build the atlas from a string; one goes through a real
 * file in the temporary folder. A null texture source leaves page sizes as the text gives them,
 * while FakePageTextures shows which paths are looked up or loaded and how a texture's own size
 * replaces the one in the text.
 */
#include "engine/skeleton/Atlas.h"
#include "tests/engine/skeleton/FakePageTextures.h"
#include "tests/engine/skeleton/SkeletonTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

using namespace engine;

namespace {

TEST(Atlas, ReadsPagesAndRegionsWithFolderAndTextureCoordinates) {
    RefPtr<Atlas> atlas = Atlas::createFromText(skeleton_fixtures::ATLAS, "chars/hero", nullptr);
    ASSERT_TRUE(atlas);
    ASSERT_EQ(atlas->getPages().size(), 1u);
    const AtlasPage& page = atlas->getPages()[0];
    EXPECT_EQ(page.name, "hero.png");
    EXPECT_EQ(page.path, "chars/hero/hero.png");
    EXPECT_EQ(page.width, 64);
    EXPECT_EQ(page.format, "RGBA8888");
    const AtlasRegion* head = atlas->findRegion("head");
    ASSERT_NE(head, nullptr);
    EXPECT_TRUE(head->rotate);
    EXPECT_EQ(head->x, 16);
    // Rotated: the packed rectangle is 16 wide and 8 high on the page.
    EXPECT_FLOAT_EQ(head->u, 16.0f / 64);
    // The region starts at x 16 and takes 16 on the page, so it ends at 32 of 64.
    EXPECT_FLOAT_EQ(head->u2, 32.0f / 64);
    EXPECT_FLOAT_EQ(head->v2, 8.0f / 32);
    EXPECT_EQ(atlas->findRegion("missing"), nullptr);
}

TEST(Atlas, TakesIntegerPartsAndNegativeOriginalSizes) {
    // As written for a picture shown upside down: negative original height and offset, six decimals.
    const char* text = "\npicture.png\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\nrkattachment\n"
                       "  rotate: false\n  xy: 0, 0\n  size: 30.000000, 20.750000\n  orig: 30.000000, -20.000000\n"
                       "  offset: 0, -20.000000\n  index: -1\n";
    // With an empty folder the page path is the bare name, without a leading separator.
    RefPtr<Atlas> atlas = Atlas::createFromText(text, "", nullptr);
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->getPages()[0].path, "picture.png");
    const AtlasRegion* region = atlas->findRegion("rkattachment");
    ASSERT_NE(region, nullptr);
    // 20.75 loses its fraction and is not rounded up to 21; the negative original values keep
    // their sign.
    EXPECT_EQ(region->height, 20);
    EXPECT_EQ(region->originalHeight, -20);
    EXPECT_EQ(region->offsetY, -20);
}

TEST(Atlas, MalformedTextGivesNullWithErrorAndLogLine) {
    // Each reason is a word that the error message must contain. A negative page size is refused,
    // unlike the negative original sizes accepted above.
    struct Case {
        const char* text;
        const char* reason;
    } cases[] = {
        {"", "no pages"},
        {"\np.png\nr\n  xy: a, 2\n", "xy"},
        {"\np.png\nr\n  size: 4\n", "size"},
        {"\np.png\nr\n  rotate: maybe\n", "rotate"},
        {"\np.png\nsize: -4, 4\n", "size"},
    };
    for (const Case& c : cases) {
        // Made anew for each case, so the count of one line belongs to that case alone.
        CapturedLog log;
        std::string error;
        RefPtr<Atlas> atlas = Atlas::createFromText(c.text, "", nullptr, Atlas::TextureLookup::Load, &error);
        EXPECT_FALSE(atlas) << c.text;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(log.lines.size(), 1u) << c.text;
    }
}

TEST(Atlas, FileGivesPagesRelativeToItsFolderAndMissingFileFails) {
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "skeleton_atlas_test" / "chars";
    std::filesystem::create_directories(folder);
    std::string path = (folder / "hero.atlas").string();
    // The temporary stream is destroyed at the end of this statement, which writes out and closes
    // the file before it is read.
    std::ofstream(path) << skeleton_fixtures::ATLAS;
    RefPtr<Atlas> atlas = Atlas::createFromFile(path, nullptr);
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->getPages()[0].path, (folder / "hero.png").string());

    std::string error;
    CapturedLog log;
    EXPECT_FALSE(Atlas::createFromFile((folder / "none.atlas").string(), nullptr, Atlas::TextureLookup::Load, &error));
    EXPECT_NE(error.find("none.atlas"), std::string::npos);
}

TEST(Atlas, FindOnlyLeavesMissingTexturesForTheMainThread) {
    FakePageTextures textures;
    // FindOnly looks for textures but must not load them; the page stays without one until
    // resolveMissingTextures() is called.
    RefPtr<Atlas> atlas = Atlas::createFromText(skeleton_fixtures::ATLAS, "", &textures, Atlas::TextureLookup::FindOnly);
    ASSERT_TRUE(atlas);
    EXPECT_TRUE(textures.loads.empty());
    EXPECT_TRUE(atlas->hasMissingTextures());

    atlas->resolveMissingTextures();
    EXPECT_EQ(textures.loads, std::vector<std::string>{"hero.png"});
    EXPECT_FALSE(atlas->hasMissingTextures());
    // The page takes the texture's own size, and coordinates follow it.
    EXPECT_EQ(atlas->getPages()[0].width, 128);
    // The region still ends at 16 pixels, but the width is now the texture's 128 instead of the 64
    // in the text.
    EXPECT_FLOAT_EQ(atlas->findRegion("body")->u2, 16.0f / 128);
}

TEST(Atlas, AKnownTextureIsFoundNotLoaded) {
    FakePageTextures textures;
    // Must be set before the atlas is created, because the lookup happens during creation.
    textures.loaded.insert("hero.png");
    RefPtr<Atlas> atlas = Atlas::createFromText(skeleton_fixtures::ATLAS, "", &textures);
    ASSERT_TRUE(atlas);
    EXPECT_TRUE(textures.loads.empty());
    EXPECT_TRUE(atlas->getPages()[0].texture);
}

} // namespace
