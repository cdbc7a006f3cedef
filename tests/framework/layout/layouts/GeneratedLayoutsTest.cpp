/*
 * Reads the layouts of the generated asset pack through the RKLayerJson factory and checks that
 * they come out with nodes. For each one it also runs the RKLayerJson2x preload scan and looks for
 * the nested layouts it lists. Paths are kept relative to the pack, which is set as the search
 * path first. Logged lines are turned into failures at the end.
 */
#include "engine/storage/FileUtils.h"
#include "framework/layout/PreloadJsonResourceInfo.h"
#include "framework/layout/RKLayerJson2x.h"
#include "tests/framework/layout/layouts/LayoutFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Every layout of the generated pack, as a path relative to the pack.
std::vector<std::string> generatedLayouts() {
    std::vector<std::string> layouts;
    const std::filesystem::path pack(ASSET_PACK_DIR);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(pack)) {
        if (entry.is_regular_file() && entry.path().extension() == ".json") {
            std::string path = std::filesystem::relative(entry.path(), pack).string();
            auto document = RKLayerJson::readJsonFromFile(entry.path().string());
            // Other JSON files, those without a Content member, are passed over.
            if (document && document->getItem("Content")) {
                layouts.push_back(path);
            }
        }
    }
    return layouts;
}

class GeneratedLayoutsTest : public LayoutFixture {};

} // namespace

TEST_F(GeneratedLayoutsTest, EveryGeneratedLayoutReads) {
    engine::FileUtils::getInstance()->setSearchPaths({std::string(ASSET_PACK_DIR) + "/"});
    const std::vector<std::string> layouts = generatedLayouts();
    // An empty pack would let the loop below pass without checking anything.
    ASSERT_FALSE(layouts.empty());
    for (const std::string& path : layouts) {
        RKLayerJson* layout = RKLayerJson::create(path);
        ASSERT_NE(layout, nullptr) << path;
        EXPECT_GT(layout->getSubNodeCount(), 0) << path;
        for (int i = 0; i < layout->getSubNodeCount(); ++i) {
            EXPECT_NE(layout->getSubNodeByIndex(i), nullptr) << path << " " << layout->getSubKeyByIndex(i);
        }
        // What the scan lists is there.
        PreloadJsonResourceInfo scanned(std::make_unique<PreloadInfo>());
        RKLayerJson2x::parseJsonPreloadRoot(&scanned, RKLayerJson::readJsonFromFile(path).get());
        for (const std::string& nested : scanned.nestedLayouts) {
            EXPECT_TRUE(engine::FileUtils::getInstance()->isFileExist(nested)) << path << " nests " << nested;
        }
        // Frees what this round left in the pool, so that the layouts do not pile up over the
        // whole pack.
        engine::AutoreleasePool::current().drain();
    }
    for (const std::string& line : logLines()) {
        ADD_FAILURE() << line;
    }
}
