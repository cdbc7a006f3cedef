/*
 * Looks up parts of a loaded layout by key and by kind, and checks both the returned pointer and
 * the log. A hit must be silent; a missing part, a part of another kind or an absent layout must
 * give null and a log line. The tests use the loading layout of the asset pack, so its key names
 * matter here.
 */
#include "game/shell/LayoutParts.h"

#include "engine/core/RefPtr.h"
#include "engine/storage/FileUtils.h"
#include "framework/layout/RKLayerJson.h"
#include "framework/layout/RKSkeletonAnimation.h"
#include "framework/nodes/RKSprite.h"
#include "tests/support/DirectorFixture.h"

#include <gtest/gtest.h>

namespace {

class LayoutPartsTest : public engine::test::DirectorFixture {
protected:
    void SetUp() override {
        DirectorFixture::SetUp();
        // The asset pack has to be on the search path before the layout is created, as the
        // layout's name is relative to it.
        engine::FileUtils::getInstance()->addSearchPath(std::string(ASSET_PACK_DIR) + "/");
        layout = engine::RefPtr<RKLayerJson>(RKLayerJson::create("game/json/loading.json"));
        ASSERT_NE(layout, nullptr);
    }

    engine::RefPtr<RKLayerJson> layout;
};

TEST_F(LayoutPartsTest, APartOfTheAskedKindIsFoundWithoutALogLine) {
    RKSprite* icon = LayoutParts::sprite(layout.get(), "loadingIcon");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon, layout->getSubSprite("loadingIcon"));
    EXPECT_NE(LayoutParts::find(layout.get(), "loadingText"), nullptr);
    EXPECT_FALSE(logContains("LayoutParts::find"));
}

TEST_F(LayoutPartsTest, AMissingOrOtherKindOfPartIsNullWithOneLineNamingKeyAndLayout) {
    struct Case {
        const char* key;
        bool asSkeleton;
        const char* line;
    };
    const Case cases[] = {
        {"comb", false, "RKUtils: LayoutParts::find: part comb is missing from game/json/loading.json"},
        {"loadingIcon", true, "RKUtils: LayoutParts::find: part loadingIcon is of another kind in game/json/loading.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const std::size_t before = logLines().size();
        const bool found = c.asSkeleton ? LayoutParts::skeleton(layout.get(), c.key) != nullptr
                                        : LayoutParts::sprite(layout.get(), c.key) != nullptr;
        EXPECT_FALSE(found);
        // One failed lookup may add exactly one line. The check is an assertion because the next
        // line reads the last entry and would otherwise compare an unrelated one.
        ASSERT_EQ(logLines().size(), before + 1);
        EXPECT_EQ(logLines().back(), c.line);
    }
    EXPECT_EQ(LayoutParts::layer(nullptr, "bg"), nullptr);
    EXPECT_TRUE(logContains("no layout to find bg in"));
}

} // namespace
