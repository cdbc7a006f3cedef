/*
 * Runs whole layout files through the asynchronous preloader and checks the order of its events,
 * what is cached when a callback runs, and how many frames it all takes. The helpers at the top
 * assemble layout JSON from node strings, the tests write it into the resource folder, and
 * stepping frames lets the workers' results reach the main thread. The recorded events are then
 * compared with the expected sequence. Two tests go on to build the layout and check that it
 * shares the cached objects instead of loading its own.
 */
#include "engine/skeleton/Atlas.h"
#include "engine/storage/FileUtils.h"
#include "framework/layout/RKLayerJson.h"
#include "framework/layout/RKSkeletonAnimation.h"
#include "framework/nodes/RKSprite.h"
#include "tests/framework/layout/preload/PreloadFixture.h"

#include <algorithm>

namespace {

// A second-format layout whose root holds the given children (node objects, comma separated).
std::string layout(const std::string& children, const std::string& rootImage = "") {
    // The root object is left open here so that the optional image and then the children can be
    // appended before the closing braces. With no children the list is empty, which still gives a
    // valid layout.
    std::string root = R"("ctype": "LayerObjectData", "Name": "root")";
    if (!rootImage.empty()) {
        root += R"(, "FileData": { "Path": ")" + rootImage + R"(" })";
    }
    return R"({ "Content": { "Content": { "ObjectData": { )" + root + R"(, "Children": [ )" + children + " ] } } } }";
}
std::string sprite(const std::string& name, const std::string& image) {
    return R"({ "ctype": "SpriteObjectData", "Name": ")" + name + R"(", "FileData": { "Path": ")" + image + R"(" } })";
}
std::string nested(const std::string& name, const std::string& file) {
    return R"({ "ctype": "ProjectNodeObjectData", "Name": ")" + name + R"(", "FileData": { "Path": ")" + file +
           R"(" } })";
}
// The node names just the skeleton's JSON file and no atlas, unlike a direct skeleton request,
// which passes both paths.
std::string skeleton(const std::string& name, const std::string& json) {
    return R"({ "ctype": "KVOsseObjectData", "Name": ")" + name + R"(", "JsonFile": { "Path": ")" + json + R"(" } })";
}

class LayoutPreloadTest : public PreloadFixture {
protected:
    void SetUp() override {
        PreloadFixture::SetUp();
        for (const char* image : {"bg.png", "star.png", "inner.png"}) {
            writePicture(image);
        }
        // The file exists but does not decode, so a layout can list it as an image although no
        // picture comes of it.
        writeResource("broken.png", "not a picture");
        writeResource("empty.json", layout(""));
    }
    void writePicture(const std::string& name) const {
        saveImage(name, *makeImage(4, 4, [](int, int) { return engine::Color4B(0, 128, 255, 255); }));
    }
    // Drops the user data so that a test can compare the whole order of events in one expression.
    std::vector<std::string> whats() const {
        std::vector<std::string> list;
        for (const Record& r : records) {
            list.push_back(r.what);
        }
        return list;
    }
    RKSkeletonDataCache* cache() const { return RKSkeletonDataCache::getInstance(); }
};

// Only its address matters: it is passed as user data and compared by pointer, never read.
int marker = 0;

TEST_F(LayoutPreloadTest, ALayoutIsPreloadedWithItsNestedLayoutsAndThenBuiltFromTheCaches) {
    writeResource("main.json", layout(sprite("star", "star.png") + ", " + skeleton("hero", "hero.json") + ", " +
                                          nested("inner", "inner.json") + ", " + nested("empty", "empty.json"),
                                      "bg.png"));
    // The inner layout nests itself and, through the outer one, again: both repeats are skipped.
    writeResource("inner.json", layout(sprite("innerStar", "inner.png") + ", " + nested("again", "main.json") + ", " +
                                       nested("self", "inner.json")));
    // Starts as false, so the check after the run also fails when the callback never comes.
    bool readyAtCallback = false;
    onRecord = [&](const Record& r) {
        if (r.what == "callback main.json") {
            readyAtCallback = isCached("bg.png") && isCached("star.png") && isCached("hero.png") &&
                              cache()->getSkeletonData("hero.json") != nullptr;
        }
    };
    preload()->asyncPreload("main.json", &marker, recordingCallback());
    // The task count alone can touch 0 between two passes, so being idle also requires as many
    // completes as starts.
    ASSERT_TRUE(stepUntilIdle());

    EXPECT_TRUE(readyAtCallback);
    EXPECT_EQ(count("start"), 3);
    EXPECT_EQ(count("complete"), 3);
    EXPECT_EQ(count("callback main.json"), 1);
    // Three layouts give three starts and three completes, and the outer request adds its one
    // callback: 3 + 3 + 1 = 7.
    EXPECT_EQ(records.size(), 7u);
    // Nested layouts start before their parent completes and carry no user data.
    auto mainDone = std::find_if(records.begin(), records.end(),
                                 [](const Record& r) { return r.what == "complete" && r.userData == &marker; });
    ASSERT_NE(mainDone, records.end());
    // All three starts must come before the outer complete. If a nested layout started later,
    // starts and completes could balance too early and a listener would take the load as finished.
    EXPECT_EQ(std::count_if(records.begin(), mainDone, [](const Record& r) { return r.what == "start"; }), 3);
    for (const Record& r : records) {
        EXPECT_TRUE(r.userData == &marker || r.what == "start" || r.what == "complete") << r.what;
    }
    // The two nested layouts each send a start and a complete without user data, which makes 4.
    // The other 3 of the 7 records belong to the outer request and carry the marker.
    EXPECT_EQ(std::count_if(records.begin(), records.end(), [](const Record& r) { return r.userData == nullptr; }), 4);
    EXPECT_TRUE(isCached("inner.png"));
    EXPECT_TRUE(logLines().empty());

    // Building the layout now finds everything in the caches.
    engine::TextureCache* textures = engine::TextureCache::getInstance();
    // An unchanged count after the build shows that no picture was loaded under a second key.
    const std::size_t texturesBefore = textures->getTextureCount();
    RKLayerJson* built = RKLayerJson::create("main.json");
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(textures->getTextureCount(), texturesBefore);
    ASSERT_NE(built->getSubSkeleton("hero"), nullptr);
    // Comparing pointers proves that the node shares the cached skeleton data and did not parse a
    // copy.
    EXPECT_EQ(built->getSubSkeleton("hero")->getSkeletonDataHolder(), cache()->getSkeletonData("hero.json"));
    ASSERT_NE(built->getSubSprite("star"), nullptr);
    EXPECT_EQ(built->getSubSprite("star")->getTexture(), textures->getTextureForKey("star.png"));
}

// Four inputs that yield no images take the same path: an empty layout, one in another format
// whose picture is not listed, a truncated file and a missing file. Each still gets its callback
// and complete, so a caller waiting for them is not left hanging.
TEST_F(LayoutPreloadTest, ALayoutThatListsNothingCompletesTheFrameAfterItsResultIsTaken) {
    writeResource("first.json",
                  R"({ "widgetTree": { "classname": "ImageView", "options": { "fileName": "star.png" } } })");
    writeResource("bad.json", "{ \"Content\": ");
    for (const char* path : {"empty.json", "first.json", "bad.json", "missing.json"}) {
        SCOPED_TRACE(path);
        records.clear();
        preload()->asyncPreload(path, &marker, recordingCallback());
        // Waits for the task count alone, because the test has to stop between taking the result
        // and completing the request. Waiting for balanced events would step past that point.
        ASSERT_TRUE(stepUntil([this] { return preload()->getTaskCount() == 0; }));
        EXPECT_FALSE(engine::Scheduler::getInstance()->isScheduled("onCheckPreloadTimer", preload()));
        // The worker result has been taken and the check is already unscheduled, yet only the
        // start has been sent. The next frame delivers the callback first and the complete after
        // it.
        EXPECT_EQ(whats(), std::vector<std::string>{"start"});
        step(1);
        EXPECT_EQ(whats(), (std::vector<std::string>{"start", std::string("callback ") + path, "complete"}));
    }
    EXPECT_EQ(engine::TextureCache::getInstance()->getTextureCount(), 0u);
}

// What scripted runs rely on: waiting for the workers (and the texture loader) before each frame
// makes the number of frames a preload takes the same on every run.
TEST_F(LayoutPreloadTest, WaitingForIdleWorkersBeforeEachFrameMakesAPreloadTakeTheSameFrames) {
    writeResource("pics.json", layout(sprite("a", "star.png") + ", " + sprite("b", "moon.png")));
    writePage("star.png");
    writePage("moon.png");
    RKLayerJsonPreload::waitUntilWorkersIdle(); // nothing queued: returns at once
    auto framesToComplete = [this] {
        records.clear();
        // Without this, later runs would find both pictures cached from the run before and could
        // finish in fewer frames.
        engine::TextureCache::getInstance()->removeAllTextures();
        preload()->asyncPreload("pics.json", nullptr, recordingCallback());
        int frames = 0;
        // The limit keeps a preload that never completes from looping forever; the caller then
        // sees 600 and fails.
        while (count("complete") == 0 && frames < 600) {
            // Both waits must come before the step, so that whatever was queued in the last frame
            // is ready when this one runs. Otherwise the frame count would depend on thread
            // timing.
            RKLayerJsonPreload::waitUntilWorkersIdle();
            engine::TextureCache::getInstance()->waitUntilLoaderIdle();
            step(1);
            ++frames;
        }
        return frames;
    };
    const int first = framesToComplete();
    EXPECT_LT(first, 600);
    for (int run = 0; run < 5; ++run) {
        EXPECT_EQ(framesToComplete(), first);
    }
}

TEST_F(LayoutPreloadTest, ImagesWithoutSkeletonsNeedNoSecondWorkerPass) {
    // A picture that does not exist is not listed; one that cannot be decoded still counts as arrived.
    writeResource("pics.json", layout(sprite("a", "star.png") + ", " + sprite("b", "nothere.png") + ", " +
                                      sprite("c", "broken.png")));
    preload()->asyncPreload("pics.json", nullptr, recordingCallback());
    std::vector<int> counts;
    ASSERT_TRUE(stepUntil([&] {
        counts.push_back(preload()->getTaskCount());
        return count("complete") == 1;
    }));
    auto firstZero = std::find(counts.begin(), counts.end(), 0);
    // Once the count has reached 0 it must stay there. A layout with skeletons would raise it
    // again for the pass that builds them.
    EXPECT_TRUE(std::all_of(firstZero, counts.end(), [](int n) { return n == 0; }));
    EXPECT_TRUE(isCached("star.png"));
    EXPECT_EQ(whats(), (std::vector<std::string>{"start", "callback pics.json", "complete"}));
}

TEST_F(LayoutPreloadTest, RequestsOfOneFrameLoadTheirImagesOneBatchAfterTheOther) {
    writeResource("first.json", layout(sprite("a", "star.png")));
    writeResource("second.json", layout(sprite("b", "inner.png")));
    // Whichever the workers finish first, the other's picture is not asked for before its callback.
    std::vector<bool> otherLoaded;
    onRecord = [&](const Record& r) {
        if (r.what == "callback first.json") {
            otherLoaded.push_back(isCached("inner.png"));
        } else if (r.what == "callback second.json") {
            otherLoaded.push_back(isCached("star.png"));
        }
    };
    preload()->asyncPreload("first.json", nullptr, recordingCallback());
    preload()->asyncPreload("second.json", nullptr, recordingCallback());
    ASSERT_TRUE(stepUntilIdle());
    // The first callback to run must find the other picture absent and the second must find it
    // loaded, whichever request that is. The order of the two layouts is left open, but the
    // batches may not overlap.
    EXPECT_EQ(otherLoaded, (std::vector<bool>{false, true}));
}

TEST_F(LayoutPreloadTest, TwentyLayoutsAtOnce) {
    constexpr int kLayouts = 20;
    // Each request gets the address of its own element, so a callback delivered with another
    // request's user data is noticed.
    int userData[kLayouts] = {};
    for (int i = 0; i < kLayouts; ++i) {
        const std::string image = "pic" + std::to_string(i) + ".png";
        writePicture(image);
        writeResource("layout" + std::to_string(i) + ".json",
                      layout(sprite("pic", image) + ", " + skeleton("hero", "hero.json") + ", " +
                             nested("empty", "empty.json")));
    }
    for (int i = 0; i < kLayouts; ++i) {
        preload()->asyncPreload("layout" + std::to_string(i) + ".json", &userData[i], recordingCallback());
    }
    ASSERT_TRUE(stepUntilIdle());
    // Each layout starts itself and its nested empty.json, so 20 requests send 40 starts. Repeats
    // are skipped within one outer request, not across separate ones.
    EXPECT_EQ(count("start"), 2 * kLayouts);
    EXPECT_EQ(count("complete"), 2 * kLayouts);
    for (int i = 0; i < kLayouts; ++i) {
        const std::string path = "layout" + std::to_string(i) + ".json";
        EXPECT_EQ(count("callback " + path), 1) << path;
        auto callback =
            std::find_if(records.begin(), records.end(), [&](const Record& r) { return r.what == "callback " + path; });
        ASSERT_NE(callback, records.end());
        EXPECT_EQ(callback->userData, &userData[i]);
        EXPECT_TRUE(isCached("pic" + std::to_string(i) + ".png"));
    }
    ASSERT_NE(cache()->getSkeletonData("hero.json"), nullptr);
    // Twenty requests name the same skeleton, but a single reference remains. A higher count would
    // mean that a finished request still holds the data.
    EXPECT_EQ(cache()->getSkeletonData("hero.json")->getReferenceCount(), 1u);
}

class PackPreloadTest : public PreloadFixture {};

TEST_F(PackPreloadTest, TheSceneMapIsPreloadedAndBuiltOverTheCachedSkeletons) {
    // Points the file lookup at the asset pack, so the game/ paths below resolve there.
    engine::FileUtils::getInstance()->setSearchPaths({std::string(ASSET_PACK_DIR) + "/"});
    preload()->asyncPreload("game/json/p010_main.json", &marker, recordingCallback());
    ASSERT_TRUE(stepUntilIdle());
    EXPECT_EQ(count("callback game/json/p010_main.json"), 1);
    EXPECT_TRUE(isCached("game/P010/bg.png"));
    EXPECT_TRUE(isCached("game/P010/scene_level9.png"));
    RKSkeletonData* left = RKSkeletonDataCache::getInstance()->getSkeletonData("game/P010/curtain_left.json");
    ASSERT_NE(left, nullptr);
    // The skeleton must have its page textures already, before any node is built from it.
    EXPECT_FALSE(left->getAtlas()->hasMissingTextures());

    RKLayerJson* built = RKLayerJson::create("game/json/p010_main.json");
    ASSERT_NE(built, nullptr);
    ASSERT_NE(built->getSubSkeleton("leftOsse"), nullptr);
    // The built node must hold the very object the preload left in the cache.
    EXPECT_EQ(built->getSubSkeleton("leftOsse")->getSkeletonDataHolder(), left);
}

} // namespace
