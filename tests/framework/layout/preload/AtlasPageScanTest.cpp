/*
 * Checks which page images the preloader's atlas scan lists for a given atlas text. Each case
 * writes its text as an atlas file, scans that file and compares the resulting set with the
 * expected paths. Pages are looked up in the atlas's own folder and dropped when no such file
 * exists.
 */
#include "framework/layout/RKLayerJsonPreload.h"
#include "tests/support/DirectorFixture.h"

#include <set>

namespace {

class AtlasPageScanTest : public engine::test::DirectorFixture {
protected:
    AtlasPageScanTest() { configure({.withGL = false}); }

    // The scan has to answer true even for an empty or missing atlas, so an empty set is how a
    // caller sees that no page was found.
    std::set<std::string> scan(const std::string& atlasPath) {
        PreloadJsonResourceInfo result(std::make_unique<PreloadInfo>());
        EXPECT_TRUE(RKLayerJsonPreload::parseAtlasFile(atlasPath, &result));
        return result.images;
    }
};

TEST_F(AtlasPageScanTest, ListsTheExistingPagesThatFollowAnEmptyLine) {
    writeResource("osse/a.png", "x");
    writeResource("osse/b.png", "x");
    writeResource("top.png", "x");
    struct Case {
        const char* name;
        const char* text;
        std::set<std::string> pages;
    };
    // A page name counts when an empty line comes before it and a line feed ends it. In the second
    // case b.png exists and follows an empty line, yet only osse/a.png is listed, because the text
    // stops right after the name.
    const Case cases[] = {
        {"two pages", "\na.png\nsize: 8, 8\nfilter: Linear,Linear\nbody\n  xy: 0, 0\n\nb.png\nsize: 8, 8\n",
         {"osse/a.png", "osse/b.png"}},
        {"the last line without its line feed", "\na.png\nsize: 8, 8\n\nb.png", {"osse/a.png"}},
        {"carriage returns", "\r\na.png\r\nsize: 8, 8\r\n\r\nb.png\r\n", {"osse/a.png", "osse/b.png"}},
        {"no empty line before the first", "a.png\nsize: 8, 8\n", {}},
        {"several empty lines", "\n\n\na.png\n", {"osse/a.png"}},
        {"a page that does not exist", "\nmissing.png\n\nb.png\n", {"osse/b.png"}},
        {"only a line feed", "\n", {}},
        {"empty", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeResource("osse/hero.atlas", c.text);
        EXPECT_EQ(scan("osse/hero.atlas"), c.pages);
    }
}

TEST_F(AtlasPageScanTest, PagesBesideAnAtlasWithoutFolderAndAMissingAtlas) {
    writeResource("top.png", "x");
    writeResource("top.atlas", "\ntop.png\n");
    EXPECT_EQ(scan("top.atlas"), std::set<std::string>{"top.png"});
    EXPECT_TRUE(scan("nowhere/none.atlas").empty());
}

} // namespace
