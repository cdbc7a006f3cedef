/*
 * Tests the cache that keeps loaded skeleton data under its JSON path and shares it through
 * reference-counted holders. The first successful load enters a holder, later requests for the
 * path return it, and it leaves the map by name, all at once or when the cache alone still holds
 * it. Other tests cover failed loads, the textures of atlas pages and loading from several
 * threads. To see which texture was used, a node is updated, drawn and read at the pixel (20, 30),
 * which lies on the body.
 */
#include "engine/core/WeakPtr.h"
#include "engine/render/TextureCache.h"
#include "engine/skeleton/EnginePageTextures.h"
#include "framework/layout/RKSkeletonAnimation.h"
#include "framework/layout/RKSkeletonDataCache.h"
#include "tests/framework/layout/SkeletonNodeFixture.h"

#include <filesystem>
#include <thread>

using engine::RefPtr;
using engine::WeakPtr;

namespace {

class SkeletonDataCacheTest : public SkeletonNodeFixture {
protected:
    RKSkeletonDataCache* cache() const { return RKSkeletonDataCache::getInstance(); }
    std::vector<std::string> cacheLines() const {
        std::vector<std::string> lines;
        for (const std::string& line : logLines()) {
            // Searching backwards from position 0 can match only at the start of the line, so this
            // is a prefix test.
            if (line.rfind("RKUtils: ", 0) == 0) {
                lines.push_back(line);
            }
        }
        return lines;
    }
};

TEST_F(SkeletonDataCacheTest, BuildsOncePerPathAndSharesTheHolder) {
    RKSkeletonData* first = cache()->addSkeletonData("hero.json", "hero.atlas");
    ASSERT_NE(first, nullptr);
    // The one reference is the cache's own; a caller that wants to keep the holder has to retain
    // it.
    EXPECT_EQ(first->getReferenceCount(), 1u);
    EXPECT_EQ(cache()->getSkeletonData("hero.json"), first);
    EXPECT_EQ(first->getSkeletonData()->findSlot("body")->name, "body");

    // Cached: no file is read again, and another atlas path is not looked at.
    std::filesystem::remove(resourceDir() / "hero.json");
    // With both files gone, an answer can come only from the map.
    std::filesystem::remove(resourceDir() / "hero.atlas");
    EXPECT_EQ(cache()->addSkeletonData("hero.json", "hero.atlas"), first);
    // The JSON path alone is the key, so an atlas path that does not exist makes no difference.
    EXPECT_EQ(cache()->addSkeletonData("hero.json", "other.atlas"), first);
    // Paths are compared exactly as given.
    EXPECT_EQ(cache()->getSkeletonData("./hero.json"), nullptr);
    EXPECT_TRUE(cacheLines().empty());
}

TEST_F(SkeletonDataCacheTest, UnusedMeansOnlyTheCacheHoldsIt) {
    RKSkeletonData* holder = cache()->addSkeletonData("hero.json", "hero.atlas");
    ASSERT_NE(holder, nullptr);
    // A weak pointer sees when the holder is destroyed without adding to the count tested here.
    WeakPtr<RKSkeletonData> watch(holder);
    RefPtr<RKSkeletonAnimation> a = RKSkeletonAnimation::createWithFile("hero", 1.0f);
    RefPtr<RKSkeletonAnimation> b = RKSkeletonAnimation::createWithFile("hero.json", "hero.atlas", 2.0f);
    ASSERT_TRUE(a && b);
    // Drops the references left from creating the nodes, so that each reset() below really
    // destroys its node.
    engine::AutoreleasePool::current().drain();
    EXPECT_EQ(a->getSkeletonDataHolder(), holder);
    EXPECT_EQ(&a->getSkeletonData(), &b->getSkeletonData());
    // One reference for the cache and one for each of the two nodes.
    EXPECT_EQ(holder->getReferenceCount(), 3u);
    // The scale is accepted and not applied: the data is the cache's, read at scale 1.
    EXPECT_FLOAT_EQ(b->getBonePosition("hip").x, 20.0f);
    EXPECT_TRUE(b->getSkeletonDataFile().empty());

    // The count goes 3, 2, 1 as the nodes are reset, and the holder may be removed only at 1.
    cache()->removeUnusedSkeletonData();
    EXPECT_EQ(cache()->getSkeletonData("hero.json"), holder);
    a.reset();
    cache()->removeUnusedSkeletonData();
    EXPECT_EQ(cache()->getSkeletonData("hero.json"), holder);
    b.reset();
    cache()->removeUnusedSkeletonData();
    EXPECT_EQ(cache()->getSkeletonData("hero.json"), nullptr);
    EXPECT_FALSE(watch);

    // A removed path is read from its files anew.
    RKSkeletonData* again = cache()->addSkeletonData("hero.json", "hero.atlas");
    ASSERT_NE(again, nullptr);
    cache()->removeSkeletonData("hero.json");
    // Removing a path that is no longer in the map does nothing.
    cache()->removeSkeletonData("hero.json");
    EXPECT_EQ(cache()->getSkeletonData("hero.json"), nullptr);
}

TEST_F(SkeletonDataCacheTest, RemovingAllLeavesNodesDrawingUntilTheyGo) {
    RefPtr<RKSkeletonAnimation> node = RKSkeletonAnimation::createWithFile("hero", 1.0f);
    ASSERT_TRUE(node);
    WeakPtr<RKSkeletonData> watch(node->getSkeletonDataHolder());
    // The cache gives up its reference, but the node still has one, so the data stays valid and
    // the body is still drawn red.
    cache()->removeAllSkeletonData();
    EXPECT_EQ(cache()->getSkeletonData("hero.json"), nullptr);
    ASSERT_TRUE(watch);
    node->update(0);
    EXPECT_EQ(pixel(*draw(node.get()), 20, 30), engine::Color4B(255, 0, 0, 255));
    node.reset();
    // The pool still holds a reference to the node from its creation; the node, and the holder
    // with it, goes at the drain.
    engine::AutoreleasePool::current().drain();
    EXPECT_FALSE(watch);
}

TEST_F(SkeletonDataCacheTest, UnreadableFilesGiveNullAndNoEntry) {
    // The text breaks off inside the first bone, so the file can be read but not parsed.
    writeResource("broken.json", "{ \"bones\": [ { \"name\": ");
    struct Case {
        const char* json;
        const char* atlas;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"hero.json", "none.atlas", {"RKUtils: create osse atlas failed: hero.json, none.atlas"}},
        {"none.json", "hero.atlas", {"read skeleton data file error", "RKUtils: create osse data failed: none.json, hero.atlas"}},
        {"broken.json", "hero.atlas",
         {"read skeleton data file error", "RKUtils: create osse data failed: broken.json, hero.atlas"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // The log keeps growing from case to case, so each case looks only at the lines added
        // since this point.
        std::size_t before = cacheLines().size();
        EXPECT_EQ(cache()->addSkeletonData(c.json, c.atlas), nullptr);
        EXPECT_EQ(cache()->getSkeletonData(c.json), nullptr);
        std::vector<std::string> lines = cacheLines();
        // The number of lines is checked as well: a failed atlas stops the load after one message,
        // while failed data logs the read error and then the failed load.
        ASSERT_EQ(lines.size() - before, c.lines.size());
        for (std::size_t i = 0; i < c.lines.size(); ++i) {
            EXPECT_NE(lines[before + i].find(c.lines[i]), std::string::npos) << lines[before + i];
            EXPECT_NE(lines[before + i].find(c.json), std::string::npos);
        }
    }
    EXPECT_EQ(RKSkeletonAnimation::createWithFile("none", 1.0f), nullptr);
}

TEST_F(SkeletonDataCacheTest, AMissingPageImageDrawsAPlaceholder) {
    // A missing image does not make the load fail: the node is still built, the file name is
    // logged and the body appears in magenta.
    std::filesystem::remove(resourceDir() / "hero.png");
    RefPtr<RKSkeletonAnimation> node = RKSkeletonAnimation::createWithFile("hero", 1.0f);
    ASSERT_TRUE(node);
    EXPECT_TRUE(logContains("hero.png"));
    node->update(0);
    EXPECT_EQ(pixel(*draw(node.get()), 20, 30), engine::Color4B(255, 0, 255, 255));
}

TEST_F(SkeletonDataCacheTest, APageEnteredInTheRegistryUsesThatTexture) {
    engine::RefPtr<engine::Image> yellow = makeImage(32, 32, [](int, int) { return engine::Color4B(255, 255, 0, 255); });
    engine::Texture2D* texture = engine::TextureCache::getInstance()->addImage(yellow.get(), "yellow");
    // The texture has to be registered under the page's file name before the node is built. Yellow
    // in place of the red from hero.png shows that the registered texture was used.
    engine::SlotTextureRegistry::getInstance()->addTexture("hero.png", texture);
    RefPtr<RKSkeletonAnimation> node = RKSkeletonAnimation::createWithFile("hero", 1.0f);
    ASSERT_TRUE(node);
    node->update(0);
    EXPECT_EQ(pixel(*draw(node.get()), 20, 30), engine::Color4B(255, 255, 0, 255));
}

TEST_F(SkeletonDataCacheTest, WorkersBuildTheSamePathOnceIntoTheMap) {
    constexpr int kThreads = 4;
    RKSkeletonData* answers[kThreads] = {};
    std::vector<std::thread> workers;
    for (int i = 0; i < kThreads; ++i) {
        // Each worker writes its own array element and the array is read after the joins, so the
        // answers need no lock.
        workers.emplace_back([this, &answers, i] { answers[i] = cache()->addSkeletonData("hero.json", "hero.atlas"); });
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
    RKSkeletonData* entry = cache()->getSkeletonData("hero.json");
    ASSERT_NE(entry, nullptr);
    // Whichever worker enters its holder first, the others must return that one and not the holder
    // they may have built themselves.
    for (RKSkeletonData* answer : answers) {
        EXPECT_EQ(answer, entry);
    }
    EXPECT_EQ(entry->getReferenceCount(), 1u);
    // Workers create no textures; the redundant holders are dropped on the main thread's next tick.
    EXPECT_EQ(engine::TextureCache::getInstance()->getTextureCount(), 0u);
    // Lets the main thread release what the workers left over before the node is built.
    step(1);

    // Built on a worker, the data gets its page texture once a node is built over it here.
    RefPtr<RKSkeletonAnimation> node = RKSkeletonAnimation::createWithData(entry);
    // Red shows that the page image was loaded at this point, although the data itself came from a
    // worker.
    ASSERT_TRUE(node);
    node->update(0);
    EXPECT_EQ(pixel(*draw(node.get()), 20, 30), engine::Color4B(255, 0, 0, 255));
}

} // namespace
