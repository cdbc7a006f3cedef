/*
 * Drives skeleton requests through the preloader, both directly and through the skeleton cache. A
 * request sends its start at once, has its atlas scanned for pages, loads those textures, then
 * builds the skeleton data in a second pass and ends with the callback followed by the complete.
 * The tests follow that path for good files, for files that fail at different stages, and for a
 * preloader destroyed halfway. The task count and the scheduled check are watched along the way,
 * since the count can reach 0 before a request is finished.
 */
#include "engine/skeleton/Atlas.h"
#include "framework/layout/RKSkeletonAnimation.h"
#include "framework/layout/RKSkeletonDataCache.h"
#include "tests/framework/layout/preload/PreloadFixture.h"

#include <algorithm>

namespace {

class PreloadTest : public PreloadFixture {
protected:
    RKSkeletonDataCache* cache() const { return RKSkeletonDataCache::getInstance(); }
    // Answers false both when nothing is cached under the path and when the cached atlas still
    // lacks a page texture.
    bool hasPageTextures(const std::string& jsonPath) const {
        RKSkeletonData* holder = cache()->getSkeletonData(jsonPath);
        return holder && !holder->getAtlas()->hasMissingTextures();
    }
};

int marker = 0;

TEST_F(PreloadTest, ASkeletonRequestLoadsItsPagesThenBuildsIntoTheCache) {
    bool checkedAtCallback = false;
    onRecord = [&](const Record& r) {
        if (r.what == "callback hero.json") {
            // Everything is in place when the callback runs, textures included.
            EXPECT_TRUE(isCached("hero.png"));
            EXPECT_TRUE(hasPageTextures("hero.json"));
            checkedAtCallback = true;
        }
    };
    preload()->asyncPreloadOsse("hero.json", "hero.atlas", &marker, recordingCallback());
    // No frame has run yet, so the start is sent from within the request call itself. The callback
    // and the complete need later frames.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].what, "start");
    EXPECT_EQ(records[0].userData, &marker);
    EXPECT_EQ(preload()->getTaskCount(), 1);

    ASSERT_TRUE(stepUntilIdle());
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[1].what, "callback hero.json");
    EXPECT_EQ(records[1].userData, &marker);
    EXPECT_EQ(records[2].what, "complete");
    EXPECT_EQ(records[2].userData, &marker);
    EXPECT_TRUE(checkedAtCallback);
    // One reference is left, so neither the request nor its callback keeps the data alive after
    // completing.
    EXPECT_EQ(cache()->getSkeletonData("hero.json")->getReferenceCount(), 1u);
    EXPECT_TRUE(logLines().empty());

    // A node made afterwards takes the preloaded data and draws from the loaded page.
    RKSkeletonData* holder = cache()->getSkeletonData("hero.json");
    // Drawing an opaque red pixel shows that the preloaded data is usable by a node, beyond merely
    // being present in the cache.
    engine::RefPtr<RKSkeletonAnimation> node = RKSkeletonAnimation::createWithData(holder);
    ASSERT_TRUE(node);
    node->update(0);
    EXPECT_EQ(pixel(*draw(node.get()), 20, 30), engine::Color4B(255, 0, 0, 255));
}

TEST_F(PreloadTest, FailuresStillCompleteEveryRequest) {
    writeResource("broken/hero.atlas", hero::ATLAS);
    writeResource("broken/hero.json", hero::SKELETON);
    writeResource("broken/hero.png", "not a picture");
    struct Case {
        const char* json;
        const char* atlas;
        bool built;
        const char* logged;
    };
    const Case cases[] = {
        // The page cannot be decoded: the batch still ends, and the worker finds no texture for it, so
        // the main thread gives the page the engine's placeholder before the callback.
        {"broken/hero.json", "broken/hero.atlas", true, "broken/hero.png"},
        {"hero.json", "missing.atlas", false, "create osse atlas failed: hero.json, missing.atlas"},
        {"missing.json", "hero.atlas", false, "create osse data failed: missing.json, hero.atlas"},
    };
    // Set by the first case alone, as the other two build nothing, and therefore checked after the
    // loop.
    bool pagesResolved = false;
    onRecord = [&](const Record& r) {
        if (r.what == "callback broken/hero.json") {
            pagesResolved = hasPageTextures("broken/hero.json");
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // Clearing the records makes the counts below apply to this case only.
        records.clear();
        preload()->asyncPreloadOsse(c.json, c.atlas, &marker, recordingCallback());
        ASSERT_TRUE(stepUntilIdle());
        EXPECT_EQ(count(std::string("callback ") + c.json), 1);
        EXPECT_EQ(count("complete"), 1);
        // The cache is asked by JSON path. The second case fails on its atlas, so nothing may be
        // left under hero.json even though that file is good.
        EXPECT_EQ(cache()->getSkeletonData(c.json) != nullptr, c.built);
        EXPECT_TRUE(logContains(c.logged));
        EXPECT_FALSE(engine::Scheduler::getInstance()->isScheduled("onCheckPreloadTimer", preload()));
    }
    EXPECT_TRUE(pagesResolved);
}

TEST_F(PreloadTest, TheCheckRunsOnlyWhileThereAreTasks) {
    EXPECT_FALSE(engine::Scheduler::getInstance()->isScheduled("onCheckPreloadTimer", preload()));
    // Both the user data and the callback may be null; the start and complete events are sent all
    // the same.
    preload()->asyncPreloadOsse("hero.json", "hero.atlas", nullptr, nullptr);
    EXPECT_TRUE(engine::Scheduler::getInstance()->isScheduled("onCheckPreloadTimer", preload()));
    // The count falls to 0 when the parsed result is taken, rises again for the skeleton pass, and the
    // events stay balanced meanwhile.
    std::vector<int> counts;
    ASSERT_TRUE(stepUntil([&] {
        counts.push_back(preload()->getTaskCount());
        return count("complete") == 1;
    }));
    // Guarantees that the search below finds a 0. With counts such as 1, 0, 1, 0 the first 0 is at
    // index 1 and the last entry at index 3, so the two differ; with a single pass, 1, 0, they
    // could be the same entry.
    EXPECT_EQ(counts.back(), 0);
    EXPECT_NE(std::find(counts.begin(), counts.end(), 0), counts.end() - 1);
    EXPECT_NE(std::find(counts.begin(), counts.end(), 1), counts.end());
    EXPECT_FALSE(engine::Scheduler::getInstance()->isScheduled("onCheckPreloadTimer", preload()));
    EXPECT_EQ(count("start"), 1);
}

TEST_F(PreloadTest, AsyncSkeletonDataCallsBackWithBothPaths) {
    std::vector<std::string> answers;
    cache()->addSkeletonDataAsync("hero.json", "hero.atlas", &marker,
                                  [&](const std::string& json, const std::string& atlas, void* userData) {
                                      EXPECT_EQ(userData, &marker);
                                      EXPECT_TRUE(hasPageTextures(json));
                                      answers.push_back(json + " " + atlas);
                                  });
    // The same skeleton is requested again while the first request is pending. It is not merged
    // with the first: it sends its own start and complete, but without a callback it adds no
    // answer.
    cache()->addSkeletonDataAsync("hero.json", "hero.atlas", nullptr, nullptr);
    EXPECT_EQ(count("start"), 2);
    ASSERT_TRUE(stepUntilIdle());
    EXPECT_EQ(answers, std::vector<std::string>{"hero.json hero.atlas"});
    EXPECT_EQ(count("complete"), 2);
}

TEST_F(PreloadTest, ShuttingDownWithWorkPendingDropsItQuietly) {
    for (int i = 0; i < 5; ++i) {
        preload()->asyncPreloadOsse("hero.json", "hero.atlas", nullptr, recordingCallback());
    }
    // One frame lets the work get under way, so the shutdown meets requests that are partly
    // processed.
    step(1);
    RKLayerJsonPreload::destroyInstance();
    // These frames give leftover results or a leftover timer the chance to show up; none may
    // complete a dropped request.
    step(3);
    EXPECT_EQ(count("complete"), 0);
    // A new instance works from scratch.
    preload()->asyncPreloadOsse("hero.json", "hero.atlas", nullptr, recordingCallback());
    // Waiting for balanced events would never succeed here. The five dropped requests sent starts
    // without completes, so the totals end at 6 starts and 1 complete.
    ASSERT_TRUE(stepUntil([this] { return count("complete") == 1; }));
    EXPECT_EQ(preload()->getTaskCount(), 0);
}

} // namespace
