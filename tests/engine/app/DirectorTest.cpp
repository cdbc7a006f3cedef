/*
 * Drives the director frame by frame and checks what a frame does and in which order: scene
 * changes, transitions, input, ticks, drawing and the mapping from frame to design units. Most
 * tests follow one pattern: put a scene in place, ask for something, call step(n), then compare a
 * recorded list with the expected one. A request for a scene change has no effect until the next
 * step, so the checks before and after step(1) differ on purpose. Time comes from the stepped
 * clock at 1/60 s a frame, which makes tick counts exact. Tests that read pixels or GL state skip
 * themselves without a GL context.
 */
#include "engine/core/AutoreleasePool.h"
#include "engine/core/Clock.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerCustom.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/nodes/LayerColor.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/TransitionFade.h"
#include "engine/render/CustomCommand.h"
#include "engine/render/GLContext.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scheduler/Scheduler.h"
#include "tests/support/DirectorFixture.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace engine {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A scene that writes its lifecycle steps as "<name> <step>".
class RecordingScene : public Scene {
public:
    // The returned scene is autoreleased, so the caller owns nothing and the scene must be handed
    // to the director, or retained, before the pool drains. The journal is only pointed to and has
    // to outlive the scene.
    static RecordingScene* create(const std::string& name, std::vector<std::string>* journal) {
        auto* scene = new RecordingScene(journal);
        scene->init();
        scene->setName(name);
        scene->autorelease();
        return scene;
    }
    // Each override notes its step before it calls the base class, so the entry stands ahead of
    // anything the base call sets off.
    void onEnter() override { note("enter"); Scene::onEnter(); }
    void onEnterTransitionDidFinish() override { note("entered"); Scene::onEnterTransitionDidFinish(); }
    void onExitTransitionDidStart() override { note("exiting"); Scene::onExitTransitionDidStart(); }
    void onExit() override { note("exit"); Scene::onExit(); }
    void cleanup() override { note("cleanup"); Scene::cleanup(); }

private:
    explicit RecordingScene(std::vector<std::string>* journal) : _journal(journal) {}
    void note(const std::string& step) { _journal->push_back(getName() + " " + step); }
    std::vector<std::string>* _journal;
};

class DirectorTest : public test::DirectorFixture {
protected:
    RecordingScene* makeScene(const std::string& name) { return RecordingScene::create(name, &journal); }
    std::vector<std::string> journal;
};

TEST_F(DirectorTest, ASceneReleasedRightAfterTheReplaceRunsFromTheNextFrame) {
    Scene* first = runScene(makeScene("first"));
    // The caller's only reference is the autoreleased one, and it goes at once.
    Scene* second = Scene::create();
    director()->replaceScene(second);
    // Draining gives up the autoreleased reference. The scene can still run afterwards only
    // because the director took its own reference in replaceScene().
    AutoreleasePool::current().drain();

    EXPECT_EQ(director()->getRunningScene(), first) << "the change waits for the next frame";
    // Drops the entries written while the first scene started, so that the list below holds only
    // the steps of the change. The second scene is a plain Scene and writes nothing.
    journal.clear();
    step(1);
    EXPECT_EQ(director()->getRunningScene(), second);
    EXPECT_TRUE(second->isRunning());
    EXPECT_THAT(journal, ElementsAre("first exiting", "first exit", "first cleanup"));
}

TEST_F(DirectorTest, APlainReplaceExitsTheOldSceneBeforeTheNewOneEnters) {
    runScene(makeScene("old"));
    journal.clear();

    director()->replaceScene(makeScene("new"));
    step(1);

    // The old scene is cleaned up completely before the new one enters, so in a plain replace the
    // two never run side by side.
    EXPECT_THAT(journal,
                ElementsAre("old exiting", "old exit", "old cleanup", "new enter", "new entered"));
}

TEST_F(DirectorTest, AFadeStartsBothScenesAtOnceAndFinishesThemAtItsEnd) {
    runScene(makeScene("old"));
    journal.clear();
    RecordingScene* next = makeScene("new");
    auto* fade = TransitionFade::create(0.5f, next);

    director()->replaceScene(fade);
    step(1);
    // Neither "old exit" nor "new entered" may appear yet: both scenes stay active while the fade
    // runs, and these closing steps come at its end.
    EXPECT_THAT(journal, ElementsAre("old exiting", "new enter"));
    EXPECT_EQ(director()->getRunningScene(), fade);

    // A replace requested during the fade waits for its end.
    director()->replaceScene(makeScene("third"));
    journal.clear();
    // The frame that started the fade already counted as a tick, so 1 + 14 = 15 ticks make 0.25 s,
    // half of the 0.5 s.
    step(14);
    EXPECT_EQ(fade->getFadeOpacity(), 255) << "the colour covers everything halfway";
    step(15);
    EXPECT_TRUE(fade->isFinished()) << "30 ticks of 1/60 s make 0.5 s";
    EXPECT_EQ(fade->getFadeOpacity(), 0);
    // Being finished is not yet the handover: after tick 30 the fade is still the running scene
    // and no lifecycle step has been written.
    EXPECT_THAT(journal, IsEmpty());

    step(1);
    // One frame does both changes. The fade first hands over to its target, which completes the
    // old scene's exit and the new scene's entry, and the waiting third scene then replaces it at
    // once.
    EXPECT_THAT(journal, ElementsAre("old exit", "old cleanup", "new entered", "new exiting", "new exit",
                                     "new cleanup", "third enter", "third entered"));
    EXPECT_EQ(director()->getRunningScene()->getName(), "third");
}

TEST_F(DirectorTest, AFadeCancelsTheTouchesDownAndBlocksInputUntilItEnds) {
    Scene* scene = runScene();
    std::vector<std::string> heard;
    auto* listener = EventListenerTouchOneByOne::create();
    // Returning true claims the touch; without that the listener would hear neither its end nor
    // its cancellation.
    listener->onTouchBegan = [&heard](Touch*, Event*) { heard.push_back("began"); return true; };
    listener->onTouchEnded = [&heard](Touch*, Event*) { heard.push_back("ended"); };
    listener->onTouchCancelled = [&heard](Touch*, Event*) { heard.push_back("cancelled"); };
    // A fixed priority ties the listener to no node, so its silence during the fade comes from
    // blocked input and not from the old scene leaving.
    EventDispatcher::getInstance()->addEventListenerWithFixedPriority(listener, -1);
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [&heard](EventKeyboard::KeyCode, Event*) { heard.push_back("key"); };
    EventDispatcher::getInstance()->addEventListenerWithSceneGraphPriority(keys, scene);

    EventDispatcher::getInstance()->addCustomEventListener("ping", [&heard](EventCustom*) { heard.push_back("ping"); });

    touchBegan(1, {10, 10});
    director()->replaceScene(TransitionFade::create(0.1f, Scene::create()));
    step(1);
    // Touch 1 was cancelled when the fade began, so its end must not be heard as well. Touch 2
    // begins while input is blocked, so no listener claims it.
    touchEnded(1, {10, 10});
    touchBegan(2, {10, 10});
    pressKey(EventKeyboard::KeyCode::KEY_BACK);
    EventDispatcher::getInstance()->dispatchCustomEvent("ping");
    EXPECT_THAT(heard, ElementsAre("began", "cancelled", "ping")) << "custom events are always delivered";

    // The fade lasts 0.1 s, or 6 ticks. Together with the step above this makes 8 frames, enough
    // for the ticks and for the handover in the frame after them.
    step(7);
    // Input is open again, but touch 2 was never claimed, so its end stays unheard. Touch 3 is the
    // first one to get through.
    touchEnded(2, {10, 10});
    touchBegan(3, {10, 10});
    EXPECT_THAT(heard, ElementsAre("began", "cancelled", "ping", "began")) << "the new scene has the input";
}

TEST_F(DirectorTest, OneFrameRunsTheSceneChangeThenInputThenTheTick) {
    runScene();
    std::vector<std::string> order;
    Scene* next = Scene::create();
    director()->replaceScene(next);
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](Touch*, Event*) {
        // Asking the director from inside the callback shows whether the scene change had already
        // happened when the input arrived.
        order.push_back(director()->getRunningScene() == next ? "touch in new scene" : "touch in old scene");
        return false;
    };
    EventDispatcher::getInstance()->addEventListenerWithFixedPriority(listener, 1);
    int target = 0;
    // Only the address of target matters: it is the key of the scheduled callback. It lives on the
    // stack, so the callback is removed before the test returns.
    Scheduler::getInstance()->scheduleUpdate(&target, 0, false, [&order](float) { order.push_back("tick"); });
    queueTouch(EventTouch::EventCode::BEGAN, 1, {5, 5});

    step(1);

    EXPECT_THAT(order, ElementsAre("touch in new scene", "tick"));
    Scheduler::getInstance()->unscheduleUpdate(&target);
}

TEST_F(DirectorTest, AStoppedLoopHandlesInputButNeitherTicksNorDraws) {
    runScene();
    std::vector<float> deltas;
    int target = 0;
    Scheduler::getInstance()->scheduleUpdate(&target, 0, false, [&deltas](float dt) { deltas.push_back(dt); });
    int answers = 0, touches = 0;
    director()->setJavaAnswerPump([&answers] { ++answers; });
    auto* listener = EventListenerTouchOneByOne::create();
    // The comparison is true for every count from 1 up, so one expression counts the touch and
    // claims it.
    listener->onTouchBegan = [&touches](Touch*, Event*) { return ++touches > 0; };
    EventDispatcher::getInstance()->addEventListenerWithFixedPriority(listener, 1);

    step(1);
    director()->stopAnimation();
    std::int64_t before = Clock::nowMicros();
    queueTouch(EventTouch::EventCode::BEGAN, 1, {5, 5});
    // One frame before the stop plus these 60 give 61 answers, while the tick count stays at 1.
    // The pump and the touch queue therefore run in stopped frames too.
    step(60);
    EXPECT_EQ(Clock::nowMicros() - before, Clock::kMicrosPerSecond) << "the clock measures the absence";
    EXPECT_EQ(touches, 1);
    EXPECT_EQ(answers, 61);
    EXPECT_EQ(deltas.size(), 1u);

    director()->startAnimation();
    step(2);
    ASSERT_EQ(deltas.size(), 3u);
    // Without this rule the first tick after the pause would carry the whole second of absence
    // into every scheduled callback.
    EXPECT_EQ(deltas[1], 0.0f) << "the first dt after a restart is 0";
    EXPECT_GT(deltas[2], 0.0f);
    Scheduler::getInstance()->unscheduleUpdate(&target);
}

TEST_F(DirectorTest, ASceneChangeAskedForWhileTheLoopIsStoppedWaitsForTheFirstFrameAfterTheRestart) {
    // The reference keeps the old scene alive after it has been replaced, so that isRunning() can
    // still be asked at the end.
    RefPtr<Scene> old(runScene());
    director()->stopAnimation();
    Scene* next = Scene::create();
    director()->replaceScene(next);
    step(5);
    EXPECT_EQ(director()->getRunningScene(), old);
    EXPECT_FALSE(next->isRunning());

    director()->startAnimation();
    // Restarting the loop does not change the scene by itself; the pending change needs a frame.
    EXPECT_EQ(director()->getRunningScene(), old);
    step(1);
    EXPECT_EQ(director()->getRunningScene(), next);
    EXPECT_TRUE(next->isRunning());
    EXPECT_FALSE(old->isRunning());
}

TEST_F(DirectorTest, FixedStepsAddUpToExactSeconds) {
    std::int64_t start = Clock::nowMicros();
    step(60);
    // 1/60 s is not a whole number of microseconds. Cutting each step to 16666 would give 999960
    // after 60 steps, so the fraction has to be carried along.
    EXPECT_EQ(Clock::nowMicros() - start, Clock::kMicrosPerSecond);
    advance(2.5);
    // 1 s of steps and 2.5 s of advance make 3.5 s, written as 7/2 to stay in integers.
    EXPECT_EQ(Clock::nowMicros() - start, 7 * Clock::kMicrosPerSecond / 2);
}

TEST_F(DirectorTest, ForegroundPostsItsEventAfterTheApplicationHandler) {
    std::vector<std::string> order;
    director()->setLifecycleHandlers([&order] { order.push_back("background"); },
                                     [&order] { order.push_back("foreground"); });
    EventDispatcher::getInstance()->addCustomEventListener(Director::EVENT_COME_TO_FOREGROUND,
                                                           [&order](EventCustom*) { order.push_back("event"); });
    director()->enterBackground();
    director()->enterForeground();
    EXPECT_THAT(order, ElementsAre("background", "foreground", "event"));
}

TEST_F(DirectorTest, EndIsARequestTheHostCarriesOut) {
    runScene();
    director()->end();
    step(1);
    // end() only raises a flag. The frame after it still runs and the scene stays in place until
    // the host acts on the flag.
    EXPECT_TRUE(director()->isEndRequested());
    EXPECT_NE(director()->getRunningScene(), nullptr);
}

TEST_F(DirectorTest, DrawsTheRunningSceneIntoTheView) {
    if (!view()->getContext()) {
        GTEST_SKIP() << "no GL context";
    }
    Scene* scene = runScene();
    scene->addChild(LayerColor::create(Color4B(255, 0, 0, 255), 384, 1363));
    step(1);
    RefPtr<Image> shot = view()->getContext()->readPixels();
    ASSERT_TRUE(shot);
    // The layer is 384 wide and covers the left half of the 768 wide view: x = 100 lies on it, x =
    // 600 shows the opaque black background.
    EXPECT_EQ(shot->getPixel(100, 600), Color4B(255, 0, 0, 255));
    EXPECT_EQ(shot->getPixel(600, 600), Color4B(0, 0, 0, 255));

    // Halfway through a fade only the colour shows.
    director()->replaceScene(TransitionFade::create(1.0f, Scene::create(), Color3B(0, 0, 255)));
    // 30 ticks are 0.5 s of the 1 s fade, counting the frame that starts it.
    step(30);
    shot = view()->getContext()->readPixels();
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->getPixel(100, 600), Color4B(0, 0, 255, 255));
}

TEST_F(DirectorTest, SetViewportReappliesTheViewportOfTheCurrentTarget) {
    if (!view()->getContext()) {
        GTEST_SKIP() << "no GL context";
    }
    auto viewport = [] {
        GLint box[4] = {};
        glGetIntegerv(GL_VIEWPORT, box);
        return std::vector<GLint>(box, box + 4);
    };
    // Spoils the viewport on purpose, so that the check passes only if setViewport() really sets
    // it again.
    glViewport(0, 0, 1, 1);
    director()->setViewport();
    EXPECT_EQ(viewport(), (std::vector<GLint>{0, 0, 768, 1363}));

    std::vector<GLint> inPass;
    RenderTexture* target = RenderTexture::create(32, 16);
    target->setRenderQueueMode(false);
    target->begin();
    CustomCommand command;
    // The lambda runs when the command is executed inside the render texture's pass, so there the
    // current target is the 32 x 16 texture and not the view. If it did not run, inPass would stay
    // empty and the comparison would fail.
    command.init(0, [&] {
        glViewport(0, 0, 1, 1);
        director()->setViewport();
        inPass = viewport();
    });
    Renderer::getInstance()->addCommand(&command);
    target->end();
    EXPECT_EQ(inPass, (std::vector<GLint>{0, 0, 32, 16}));
}

TEST_F(DirectorTest, PurgingDropsOnlyTheTexturesNothingUses) {
    if (!view()->getContext()) {
        GTEST_SKIP() << "no GL context";
    }
    RefPtr<Image> image = Image::create();
    const unsigned char pixel[4] = {255, 255, 255, 255};
    ASSERT_TRUE(image->initWithRawData(pixel, 1, 1, true));
    TextureCache* cache = TextureCache::getInstance();
    cache->addImage(image.get(), "unused");
    RefPtr<Sprite> user(Sprite::createWithTexture(cache->addImage(image.get(), "used")));
    // Gives up the autoreleased references first, so that the sprite held by user is what still
    // uses a texture when the cache is purged.
    AutoreleasePool::current().drain();

    director()->purgeCachedData();

    EXPECT_EQ(cache->getTextureForKey("unused"), nullptr);
    EXPECT_EQ(cache->getTextureForKey("used"), user->getTexture());
}

// Design resolution for the frame sizes the game meets: the default and a taller one.
struct ResolutionCase {
    const char* what;
    Size frame;
    ResolutionPolicy policy;
    Size winSize;
    Size visibleSize;
    Vec2 visibleOrigin;
    // Frame pixels per design unit. The visible size is the frame size divided by it.
    float scale;
};

class DesignResolutionTest : public test::DirectorFixture, public ::testing::WithParamInterface<ResolutionCase> {
protected:
    // The settings are made in the constructor because it runs before SetUp(). These cases check
    // arithmetic only, so they need no GL context.
    DesignResolutionTest() {
        Settings s;
        s.frameSize = GetParam().frame;
        s.policy = GetParam().policy;
        s.withGL = false;
        configure(s);
    }
};

TEST_P(DesignResolutionTest, ReportsSizesAndMapsTouchesIntoDesignUnits) {
    const ResolutionCase& c = GetParam();
    EXPECT_EQ(director()->getWinSize(), c.winSize) << c.what;
    EXPECT_NEAR(director()->getVisibleSize().width, c.visibleSize.width, 0.01) << c.what;
    EXPECT_NEAR(director()->getVisibleSize().height, c.visibleSize.height, 0.01) << c.what;
    EXPECT_NEAR(director()->getVisibleOrigin().x, c.visibleOrigin.x, 0.01) << c.what;
    EXPECT_NEAR(director()->getVisibleOrigin().y, c.visibleOrigin.y, 0.01) << c.what;
    EXPECT_FLOAT_EQ(view()->getScaleX(), c.scale) << c.what;
    EXPECT_EQ(Scene::create()->getContentSize(), c.winSize) << c.what;

    // The top left pixel of the frame is the top left corner of the visible area.
    Scene* scene = runScene();
    Vec2 location, inView;
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](Touch* touch, Event*) {
        location = touch->getLocation();
        inView = touch->getLocationInView();
        return false;
    };
    EventDispatcher::getInstance()->addEventListenerWithSceneGraphPriority(listener, scene);
    view()->queueTouches(EventTouch::EventCode::BEGAN, {{1, 0, 0}});
    view()->dispatchQueuedInput();
    EXPECT_EQ(inView, Vec2(0, 0));
    EXPECT_NEAR(location.x, c.visibleOrigin.x, 0.01) << c.what;
    // View coordinates grow downwards and design coordinates upwards, so the top left pixel has
    // the largest visible y. In the wide case that is 169.5 + 1024 = 1193.5.
    EXPECT_NEAR(location.y, c.visibleOrigin.y + c.visibleSize.height, 0.01) << c.what;
}

// NO_BORDER takes the larger of the two frame-to-design ratios. For 768 x 1536 these are 1 and
// about 1.127, so 681.5 of the 768 design units stay visible, starting at x = 43.25. For 1536 x
// 2048 they are 2 and about 1.5, so the height is cut to 1024.
constexpr float kTallScale = 1536.0f / 1363.0f;

INSTANTIATE_TEST_SUITE_P(
    Frames, DesignResolutionTest,
    ::testing::Values(
        ResolutionCase{"default frame, no policy", {768, 1363}, ResolutionPolicy::UNKNOWN, {768, 1363}, {768, 1363}, {0, 0}, 1},
        ResolutionCase{"default frame, no border", {768, 1363}, ResolutionPolicy::NO_BORDER, {768, 1363}, {768, 1363}, {0, 0}, 1},
        ResolutionCase{"tall frame, no policy", {768, 1536}, ResolutionPolicy::UNKNOWN, {768, 1536}, {768, 1536}, {0, 0}, 1},
        ResolutionCase{"tall frame, fixed width", {768, 1536}, ResolutionPolicy::FIXED_WIDTH, {768, 1536}, {768, 1536}, {0, 0}, 1},
        // Scaled up to fill the height, the frame shows the middle of the design width.
        ResolutionCase{"tall frame, no border", {768, 1536}, ResolutionPolicy::NO_BORDER, {768, 1363},
                       {768 / kTallScale, 1363}, {(768 - 768 / kTallScale) / 2, 0}, kTallScale},
        ResolutionCase{"wide frame, no border", {1536, 2048}, ResolutionPolicy::NO_BORDER, {768, 1363},
                       {768, 2048 / 2.0f}, {0, (1363 - 1024) / 2.0f}, 2}));

} // namespace
} // namespace engine
