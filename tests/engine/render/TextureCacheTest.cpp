/*
 * Checks the texture cache: which keys find a texture, when textures are dropped, and how
 * asynchronous loads are answered. An asynchronous request is worked on by a loader thread, but
 * its callback runs on the main thread during Scheduler::tick(), so a test that wants an answer
 * has to tick. The callbacks capture the test's locals by reference, which is why each test waits
 * for its answers before it ends.
 */
#include "RenderTestSupport.h"

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

namespace engine::test {

namespace {

class TextureCacheTest : public RenderTest {
protected:
    TextureCache* cache() { return TextureCache::getInstance(); }

    // Ticks the main thread until the condition holds; the loader thread works in real time.
    bool tickUntil(const std::function<bool()>& done) {
        // The limit turns an answer that never comes into a failed assertion and not a hang. A
        // steady clock is not moved by changes to the system time.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            std::this_thread::yield();
            Scheduler::getInstance()->tick(16667);
        }
        return true;
    }
};

} // namespace

TEST_F(TextureCacheTest, SynchronousLoadsAreKeyedByFullPath) {
    ASSERT_TRUE(solidImage(kRed)->saveToFile(path("red.png")));
    // Lets the bare name resolve to the test's folder. The name and the full path then lead to the
    // same file and so to one cache entry.
    FileUtils::getInstance()->setSearchPaths({folder.string()});
    Texture2D* texture = cache()->addImage("red.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(cache()->addImage(path("red.png")), texture);
    EXPECT_EQ(cache()->getTextureForKey("red.png"), texture);
    EXPECT_EQ(cache()->getTextureForKey(path("red.png")), texture);
    EXPECT_EQ(texture->getPixelsWide(), 4);
    // Follows from the premultiply switch that SetUp turns on.
    EXPECT_TRUE(texture->hasPremultipliedAlpha());
    EXPECT_EQ(cache()->addImage("missing.png"), nullptr);
    EXPECT_TRUE(logged("missing.png"));
    // The search paths belong to a singleton and would otherwise still point at this folder after
    // TearDown deletes it.
    FileUtils::getInstance()->reset();
}

TEST_F(TextureCacheTest, KeyedImagesRemovalAndUnusedRemoval) {
    Texture2D* kept = cache()->addImage(solidImage(kRed), "kept");
    Texture2D* dropped = cache()->addImage(solidImage(kGreen), "dropped");
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(cache()->addImage(solidImage(kBlue), "kept"), kept) << "a taken key answers its texture";
    // This outside reference is what makes "kept" count as used.
    RefPtr<Texture2D> holder(kept);
    // Lets go of the references from creating the textures. Before this both would look used, and
    // "dropped" would not be removed.
    AutoreleasePool::current().drain();
    cache()->removeUnusedTextures();
    EXPECT_EQ(cache()->getTextureForKey("kept"), kept);
    EXPECT_EQ(cache()->getTextureForKey("dropped"), nullptr);
    (void)dropped;
    cache()->removeTextureForKey("kept");
    EXPECT_EQ(cache()->getTextureCount(), 0u);
    // The cache has given up its reference, which leaves the holder's as the last.
    EXPECT_EQ(holder->getReferenceCount(), 1u);
}

TEST_F(TextureCacheTest, AsyncLoadIsAnsweredOnTheMainThreadAfterTheCall) {
    ASSERT_TRUE(solidImage(kRed)->saveToFile(path("red.png")));
    std::thread::id answeredOn;
    Texture2D* answered = nullptr;
    int answers = 0;
    cache()->addImageAsync(path("red.png"), [&](Texture2D* texture) {
        answered = texture;
        answeredOn = std::this_thread::get_id();
        ++answers;
    });
    // Holds even if the loader has already finished, because only a tick delivers the answer.
    EXPECT_EQ(answers, 0) << "never inside the call";
    ASSERT_TRUE(tickUntil([&] { return answers > 0; }));
    EXPECT_EQ(answeredOn, std::this_thread::get_id());
    EXPECT_EQ(answered, cache()->getTextureForKey(path("red.png")));

    // A cached file is answered too, and still not inside the call.
    cache()->addImageAsync(path("red.png"), [&](Texture2D* texture) {
        EXPECT_EQ(texture, answered);
        ++answers;
    });
    // The texture is already in the cache, yet the count stays at 1 until the next tick.
    EXPECT_EQ(answers, 1);
    ASSERT_TRUE(tickUntil([&] { return answers == 2; }));
}

TEST_F(TextureCacheTest, AsyncFailuresGoToTheFailureCallbackAndEveryRequestIsAnswered) {
    // The file exists but cannot be decoded, which is a different failure from a missing file.
    std::ofstream(path("broken.png")) << "no png";
    ASSERT_TRUE(solidImage(kGreen)->saveToFile(path("good.png")));
    std::vector<std::string> failures;
    int successes = 0;
    auto success = [&](Texture2D*) { ++successes; };
    auto failure = [&](const std::string& file) { failures.push_back(file); };
    cache()->addImageAsync(path("missing.png"), success, failure);
    cache()->addImageAsync(path("broken.png"), success, failure);
    cache()->addImageAsync(path("good.png"), success, failure);
    cache()->addImageAsync(path("good.png"), success, failure);
    cache()->addImageAsync(path("missing.png"), success); // no failure callback: nothing to call, no crash
    // Five requests but four answers to count: the last one fails with no callback to report to.
    ASSERT_TRUE(tickUntil([&] { return successes + failures.size() == 4; }));
    EXPECT_EQ(successes, 2);
    // Failures arrive in the order of their requests.
    EXPECT_EQ(failures, (std::vector<std::string>{path("missing.png"), path("broken.png")}));
    EXPECT_EQ(cache()->getTextureCount(), 1u) << "both good requests share one texture";
}

TEST_F(TextureCacheTest, AfterTheLoaderIsIdleEveryQueuedRequestIsAnsweredByTheNextTick) {
    ASSERT_TRUE(solidImage(kGreen)->saveToFile(path("good.png")));
    int answered = 0;
    cache()->waitUntilLoaderIdle(); // nothing queued: returns at once
    for (const char* file : {"good.png", "missing.png", "good.png"}) {
        cache()->addImageAsync(path(file), [&](Texture2D*) { ++answered; }, [&](const std::string&) { ++answered; });
    }
    // Waits for the loading only; the callbacks stay pending until the tick.
    cache()->waitUntilLoaderIdle();
    EXPECT_EQ(answered, 0) << "answers wait for the main thread";
    Scheduler::getInstance()->tick(16667);
    // The two good files answer through the success callback and the missing one through the
    // failure callback.
    EXPECT_EQ(answered, 3);
}

TEST_F(TextureCacheTest, TheAsyncPremultiplyChoiceIsTheOneAtTheRequest) {
    const unsigned char halfGreen[] = {0, 255, 0, 128};
    Image* image = Image::create();
    image->initWithRawData(halfGreen, 1, 1, false);
    ASSERT_TRUE(image->saveToFile(path("half.png"), false));
    Image::setPNGPremultipliedAlphaEnabled(false);
    Texture2D* loaded = nullptr;
    cache()->addImageAsync(path("half.png"), [&](Texture2D* texture) { loaded = texture; });
    // Switched back while the loader may not have opened the file yet, so the request has to carry
    // the setting it was made with.
    Image::setPNGPremultipliedAlphaEnabled(true);
    ASSERT_TRUE(tickUntil([&] { return loaded != nullptr; }));
    EXPECT_FALSE(loaded->hasPremultipliedAlpha());
}

TEST_F(TextureCacheTest, FindOnlyLookupIsSafeFromAWorkerWhileTheMainThreadChangesTheCache) {
    std::atomic<bool> stop{false};
    std::atomic<int> found{0};
    std::thread worker([&] {
        while (!stop.load()) {
            // The result is dropped at the end of the condition, so the worker keeps hold of a
            // texture for a moment at most.
            if (cache()->findTexture("key 3")) {
                found.fetch_add(1);
            }
            EXPECT_EQ(cache()->findTexture("never added"), nullptr);
        }
    });
    // Each round fills the cache with the same five keys and empties it again, so the worker's
    // lookups meet textures being added and removed.
    for (int round = 0; round < 50; ++round) {
        for (int i = 0; i < 5; ++i) {
            cache()->addImage(solidImage(kRed), "key " + std::to_string(i));
        }
        AutoreleasePool::current().drain();
        cache()->removeUnusedTextures();
        Scheduler::getInstance()->tick(16667); // deletes names a worker released last
    }
    stop.store(true);
    // Joined before the last removal: with no worker left to hold a texture, the count must come
    // down to 0.
    worker.join();
    cache()->removeUnusedTextures(); // the one the worker held in the last round
    Scheduler::getInstance()->tick(16667);
    EXPECT_EQ(cache()->getTextureCount(), 0u);
}

} // namespace engine::test
