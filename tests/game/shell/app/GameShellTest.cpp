/*
 * Plays the game's shell from splash to home page, loading scene, map and finish dialog, and
 * checks what is shown, stored and sent to Java. Stored progress steers most cases: the tests
 * write it before launching, enter a scene, act by taps, keys or direct calls, then read the store
 * and the recorded calls again. Scene changes run over several frames, so tests wait for the next
 * scene instead of expecting it at once. Many waits are tuned to the lengths of animations and
 * break if those change.
 */
#include "tests/support/SceneFixture.h"

#include "engine/actions/ActionManager.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/core/Clock.h"
#include "engine/core/RefPtr.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerCustom.h"
#include "engine/nodes/LayerColor.h"
#include "engine/nodes/TransitionScene.h"
#include "engine/storage/UserDefault.h"
#include "framework/layout/RKLayerJson.h"
#include "framework/layout/RKLayerJsonPreload.h"
#include "framework/nodes/KVModalDialog.h"
#include "framework/nodes/KVPopupMenu.h"
#include "framework/nodes/KVSnapshotLayer.h"
#include "framework/nodes/RKSprite.h"
#include "framework/platform/RKUtils.h"
#include "game/shell/Common.h"
#include "game/shell/GameSettings.h"
#include "game/shell/Loading.h"
#include "game/shell/P000.h"
#include "game/shell/P010.h"
#include "game/shell/PBase.h"
#include "game/shell/PLoader.h"
#include "game/shell/ProgressKeys.h"
#include "game/shell/Splash.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

using engine::EventKeyboard;
using engine::UserDefault;

// A play scene of any number, for the services the real play scenes use.
template <GameNumber N>
class PlayScene : public PBase {
public:
    GameNumber getGameNumber() override { return N; }
    // The case of a scene without a screenshot panel.
    void dropSnapshotPanel() {
        // The scene's pointer is cleared along with the removal, so later code sees that there is
        // no panel instead of using a removed node.
        snapshotLayer->removeFromParent();
        snapshotLayer = nullptr;
    }
};

// Tag and picture must agree. A sprite with only one of the two changed is neither dark nor lit,
// so either check fails on it.
bool isDark(RKSprite* sprite) {
    return sprite->getUserTag() == 1 && sprite->getSpriteFileName().find("_1.png") != std::string::npos;
}
bool isLit(RKSprite* sprite) {
    return sprite->getUserTag() != 1 && sprite->getSpriteFileName().find("_1.png") == std::string::npos;
}

class GameShellTest : public SceneFixture {
protected:
    void storeProgress(int frontier, int lit, bool win) {
        // To be called before the launch or the map's entrance, since the map takes its icons from
        // the stored values when it is entered.
        seedProgress(frontier, lit);
        UserDefault::getInstance()->setBoolForKey(ProgressKeys::IS_WIN_ENTER_MAIN, win);
    }

    // The home page, then a play scene of number N put on the stage directly.
    template <GameNumber N>
    PlayScene<N>* enterPlayScene() {
        launchToHomePage();
        // Skips the loading scene, so neither its minimum time nor its ads play a part. The
        // replacement happens at a frame, hence the two steps before the scene is looked up.
        director()->replaceScene(PBase::createSceneWith<PlayScene<N>>(nullptr));
        step(2);
        return running<PlayScene<N>>();
    }

    P010* goToMap() {
        EXPECT_TRUE(Loading::gotoScene(Common::SCENE_MAP, nullptr, false));
        return waitFor<P010>();
    }
};

// ---- start-up, background, stopping

TEST_F(GameShellTest, TheSplashGivesWayToTheHomePageAfterThreeSecondsAndTellsTheJavaSide) {
    launch();
    step(1);
    EXPECT_NE(running<Splash>(), nullptr);
    EXPECT_FLOAT_EQ(TO_SCALE_HEIGHT, 1.0f);
    // With the frame above this is just under the splash's three seconds; the following 0.2 s
    // window carries the clock past them.
    advance(2.9);
    EXPECT_NE(running<Splash>(), nullptr);
    EXPECT_EQ(countCalls("cpp_actionvoid(14, \"\")"), 0);
    EXPECT_TRUE(runUntil([this] { return running<P000>() != nullptr; }, 0.2));
    EXPECT_EQ(countCalls("cpp_actionvoid(14, \"\")"), 1);
    // The home page's entrance: the store's sign-in button, no banner.
    EXPECT_EQ(countCalls("cpp_actionvoid(115, \"\")"), 1);
    EXPECT_EQ(countCalls("cpp_actionvoid(12,"), 0);
}

TEST_F(GameShellTest, TheHomePagesBackKeyAsksTheJavaSideAndItsAnswerEndsTheGame) {
    launchToHomePage();
    pressKey(EventKeyboard::KeyCode::KEY_BACK);
    EXPECT_EQ(countCalls("cpp_actionvoid(16, \"\")"), 1);
    // The key alone only asks. The game ends when Java's answer with the same action number has
    // been delivered in a later frame.
    step(2);
    EXPECT_FALSE(director()->isEndRequested());
    queueJavaAnswer(0, "", 16);
    step(2);
    EXPECT_TRUE(director()->isEndRequested());
}

TEST_F(GameShellTest, OnlyALongAbsenceAsksForTheResumeInterstitialAndTheSessionCalls) {
    struct Case {
        std::int64_t awayMs;
        const char* storeName;
        int interstitials;
        int sessionCalls;
    };
    // The limit is inclusive: 89999 ms does nothing and 90000 ms triggers both calls. The YunOS
    // store gets the session call but no interstitial.
    for (const Case& c : {Case{89999, "Desktop", 0, 0}, Case{90000, "Desktop", 1, 1}, Case{90000, "YunOS", 0, 1}}) {
        SCOPED_TRACE(c.storeName + std::string(" ") + std::to_string(c.awayMs));
        launchToHomePage();
        advance(2.5); // the launch's own session calls are done
        clearCalls();
        // Must follow clearCalls(), which would erase the scripted answer.
        scriptJavaString(78, c.storeName); // the store name, first asked on the way back
        director()->enterBackground();
        // The clock counts microseconds, so the milliseconds are multiplied by 1000. No frames run
        // during the absence.
        engine::Clock::advance(c.awayMs * 1000);
        director()->enterForeground();
        advance(2.5);
        EXPECT_EQ(countCalls("cpp_actionvoid(31,"), c.interstitials) << calls();
        EXPECT_EQ(countCalls("cpp_actionvoid(21,"), c.sessionCalls);
        restart();
    }
}

// ---- registry and the loading scene

TEST_F(GameShellTest, EveryRegisteredSceneHasItsEntryAndTheFirstRegistrationWins) {
    const std::vector<GameNumber> numbers = PLoader::getRegisteredNumbers();
    // The home page, the map and the scene of every scene library the game links.
    std::vector<GameNumber> expectedNumbers{GAME_SCENE_NUMBERS};
    expectedNumbers.insert(expectedNumbers.end(), {Common::HOME_PAGE, Common::SCENE_MAP});
    for (GameNumber expected : expectedNumbers) {
        EXPECT_NE(std::find(numbers.begin(), numbers.end(), expected), numbers.end()) << expected;
    }
    for (GameNumber number : numbers) {
        PLoader* loader = PLoader::getLoader(number);
        ASSERT_NE(loader, nullptr) << number;
        EXPECT_EQ(loader->getGameNumber(), number);
        EXPECT_TRUE(loader->getCreateSceneSelector()) << number;
        EXPECT_TRUE(loader->getAsyncLoadSceneSelector()) << number;
    }
    PLoader* first = PLoader::getLoader(0);
    // Constructing a loader is what registers it. This one claims number 0, which is taken, so the
    // lookup must go on returning the first loader.
    const PLoader late(0, [](void*) { return static_cast<engine::Scene*>(nullptr); }, {});
    EXPECT_EQ(PLoader::getLoader(0), first);
    // No loader was registered for 11, and an unknown number gives null.
    EXPECT_EQ(PLoader::getLoader(11), nullptr);
}

TEST_F(GameShellTest, PlayLeadsThroughTheLoadingSceneToTheMapWithoutAdsOrASecondChange) {
    launchToHomePage();
    int started = 0;
    int completed = 0;
    engine::EventDispatcher* dispatcher = engine::EventDispatcher::getInstance();
    dispatcher->addCustomEventListener(RKLayerJsonPreload::START_NOTIFICATION, [&](engine::EventCustom*) { ++started; });
    dispatcher->addCustomEventListener(RKLayerJsonPreload::COMPLETE_NOTIFICATION,
                                       [&](engine::EventCustom*) { ++completed; });
    clearCalls();

    // Both times are read from the game's clock: the fade takes at least 800 ms from the tap to
    // the loading scene, which then stays for at least MIN_LOADING_MS before the next transition.
    const std::int64_t tapTime = RKUtils::millisecond();
    tapNode(running<P000>()->getSceneJson()->getSubNode("play"));
    // A double tap, a back key or any other change during the fade is refused.
    tapNode(running<P000>()->getSceneJson()->getSubNode("play"));
    step(1);
    EXPECT_TRUE(Loading::isChangingScene());
    EXPECT_FALSE(Loading::gotoScene(Common::HOME_PAGE, nullptr, false));

    Loading* loading = waitFor<Loading>();
    ASSERT_NE(loading, nullptr);
    EXPECT_GE(RKUtils::millisecond() - tapTime, 800);
    const std::int64_t shownAt = RKUtils::millisecond();
    ASSERT_TRUE(runUntil([this] { return isTransitionRunning(); }));
    EXPECT_GE(RKUtils::millisecond() - shownAt, Loading::MIN_LOADING_MS);
    EXPECT_GT(started, 0);
    // Each preload that started must have completed before the change to the map; the pending
    // count is back at 0 for the same reason.
    EXPECT_EQ(completed, started);
    EXPECT_EQ(loading->getPendingCount(), 0);
    // A completion nobody counted creates nothing and never drives the count below zero.
    dispatcher->dispatchCustomEvent(RKLayerJsonPreload::COMPLETE_NOTIFICATION);
    EXPECT_EQ(loading->getPendingCount(), 0);

    ASSERT_NE(waitFor<P010>(), nullptr);
    EXPECT_FALSE(Loading::isChangingScene());
    EXPECT_EQ(countCalls("cpp_actionvoid(135,"), 0); // no interstitial without showAds
    EXPECT_EQ(countCalls("cpp_actionvoid(116, \"\")"), 2); // the play button, then the page's exit
    EXPECT_EQ(countCalls("cpp_actionvoid(12,"), 1);         // the map's banner
}

TEST_F(GameShellTest, AnUnregisteredSceneIsRefusedAndTheGameStaysWhereItIs) {
    launchToHomePage();
    // The refusal is reported by the return value and a log line, and it must leave the changing
    // flag unset, or later changes would be refused as well.
    EXPECT_FALSE(Loading::gotoScene(42, nullptr, true));
    EXPECT_TRUE(logContains("no scene registered for 42"));
    step(2);
    EXPECT_NE(running<P000>(), nullptr);
    EXPECT_FALSE(Loading::isChangingScene());
}

TEST_F(GameShellTest, EveryThirdEntryToTheMapWithAdsShowsTheFullInterstitial) {
    launchToHomePage();
    std::vector<std::string> asked;
    for (int entry = 0; entry < 3; ++entry) {
        clearCalls();
        ASSERT_TRUE(Loading::gotoScene(Common::SCENE_MAP, nullptr, true));
        ASSERT_NE(waitFor<Loading>(), nullptr);
        // The loading scene gets a frame in which to ask for its ad.
        step(1);
        asked.push_back(countCalls("cpp_actionvoid(135,") ? "cross" : countCalls("cpp_actionvoid(31,") ? "full" : "none");
        ASSERT_NE(waitFor<P010>(), nullptr);
    }
    EXPECT_EQ(asked, (std::vector<std::string>{"cross", "cross", "full"}));
    // The third entry resets the counter, so the cycle of two cross and one full begins again.
    EXPECT_EQ(Loading::s_loadingAdsVideoCount, 0);
}

// ---- the scene map

TEST_F(GameShellTest, FirstRunLightsOnlySceneOneAndADarkIconHintsAtIt) {
    launchToHomePage();
    P010* map = goToMap();
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(isLit(map->getSceneIcon(1)));
    for (int scene = 2; scene <= 9; ++scene) {
        EXPECT_TRUE(isDark(map->getSceneIcon(scene))) << scene;
    }
    // There are eight arrows for nine scenes: arrow n leads to scene n + 1, so none is lit while
    // only scene 1 is.
    for (int arrow = 1; arrow <= 8; ++arrow) {
        EXPECT_TRUE(isDark(map->getArrow(arrow))) << arrow;
    }
    advance(5); // curtain and greeting done
    tapNode(map->getSceneIcon(5));
    engine::ActionManager* actions = engine::ActionManager::getInstance();
    // The hint appears as an action running on the lit icon, not on the dark one that was tapped.
    EXPECT_GT(actions->getNumberOfRunningActionsInTarget(map->getSceneIcon(1)), 0u);
    // Long enough for a scene change to show; a dark icon must not start one.
    advance(2);
    EXPECT_EQ(running<P010>(), map);
}

TEST_F(GameShellTest, AFreshUnlockLightsTheArrowThenTheIconOnceAndLeavingClearsTheFlag) {
    // With the win flag set the map opens one scene behind the stored frontier of 4, so that the
    // unlock can be played: icon 4 and arrow 3 start dark while arrow 2 is already lit.
    storeProgress(4, 4, true);
    launchToHomePage();
    P010* map = goToMap();
    ASSERT_NE(map, nullptr);
    for (int scene = 4; scene <= 9; ++scene) {
        EXPECT_TRUE(isDark(map->getSceneIcon(scene))) << scene;
    }
    EXPECT_TRUE(isLit(map->getArrow(2)));
    EXPECT_TRUE(isDark(map->getArrow(3)));
    advance(2.0);
    EXPECT_TRUE(isLit(map->getArrow(3)));
    // Touches stay off until the whole sequence is over: the arrow is lit by 2.0 s, the icon by
    // 2.6 s, and touches are on again by 3.3 s.
    EXPECT_FALSE(map->getSceneJson()->isEnabled());
    advance(0.6);
    EXPECT_TRUE(isLit(map->getSceneIcon(4)));
    advance(0.7);
    EXPECT_TRUE(map->getSceneJson()->isEnabled());

    // Leaving clears the flag, so the second visit shows icon 4 lit at once instead of repeating
    // the sequence.
    pressKey(EventKeyboard::KeyCode::KEY_BACK);
    ASSERT_NE(waitFor<P000>(), nullptr) << [this] { std::string all; for (auto& l : logLines()) all += l + "\n"; return all; }();
    EXPECT_FALSE(storedBool(ProgressKeys::IS_WIN_ENTER_MAIN));
    EXPECT_EQ(storedInt(ProgressKeys::LIGHT_SCENE_COUNT), 4);
    P010* again = goToMap();
    EXPECT_TRUE(isLit(again->getSceneIcon(4)));
    EXPECT_TRUE(isDark(again->getSceneIcon(5)));
}

TEST_F(GameShellTest, AtTheEndOfTheStoryTheMapKeepsTheStoredTenAndCelebratesOnce) {
    // Ten means that all nine scenes are finished. There is no tenth icon, and the map must
    // neither look for one nor write back a smaller number.
    storeProgress(10, 10, false);
    UserDefault::getInstance()->setBoolForKey(ProgressKeys::FINISH_ALL_GAME, true);
    launchToHomePage();
    P010* map = goToMap();
    ASSERT_NE(map, nullptr);
    for (int scene = 1; scene <= 9; ++scene) {
        EXPECT_TRUE(isLit(map->getSceneIcon(scene))) << scene;
    }
    EXPECT_NE(map->getSceneJson()->getChildByName("particles/tongguan.plist"), nullptr);
    // Cleared while the map is still shown, which is what keeps the celebration from coming back
    // on the next visit.
    EXPECT_FALSE(storedBool(ProgressKeys::FINISH_ALL_GAME));
    pressKey(EventKeyboard::KeyCode::KEY_BACK);
    ASSERT_NE(waitFor<P000>(), nullptr);
    EXPECT_EQ(storedInt(ProgressKeys::SCENE_NO), 10);
    EXPECT_EQ(storedInt(ProgressKeys::LIGHT_SCENE_COUNT), 10);
}

TEST_F(GameShellTest, ADarkIconWithTheLitCountAtTenHintsNothingAndChangesNothing) {
    // The frontier of 5 keeps icon 7 dark, while a lit count of 10 points past the nine icons and
    // leaves no icon for the hint.
    storeProgress(5, 10, false);
    launchToHomePage();
    P010* map = goToMap();
    ASSERT_NE(map, nullptr);
    advance(5);
    ASSERT_TRUE(isDark(map->getSceneIcon(7)));
    tapNode(map->getSceneIcon(7));
    advance(1.2);
    EXPECT_EQ(running<P010>(), map);
    // The layout must remain usable after the tap that led to nothing.
    EXPECT_TRUE(map->getSceneJson()->isEnabled());
    pressKey(EventKeyboard::KeyCode::KEY_BACK);
    ASSERT_NE(waitFor<P000>(), nullptr);
    EXPECT_EQ(storedInt(ProgressKeys::SCENE_NO), 5);
    EXPECT_EQ(storedInt(ProgressKeys::LIGHT_SCENE_COUNT), 10);
}

// ---- the scene base and the finish flow

TEST_F(GameShellTest, FinishingAtTheFrontierStoresProgressAndTheNextButtonLeadsToTheLitMap) {
    storeProgress(3, 3, false);
    PlayScene<3>* scene = enterPlayScene<3>();
    ASSERT_NE(scene, nullptr);
    EXPECT_NE(scene->getPopupMenu(), nullptr);
    // The first argument is the finished scene. It equals the frontier, so both stored numbers go
    // to 4 and the win flag is set for the map. Without the prize flag no dialog is made and the
    // button shows directly.
    RKSprite* next = scene->showNextButton(3, 0, false);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->getParent(), scene->getUILayer());
    EXPECT_TRUE(next->isVisible());
    EXPECT_EQ(scene->frameDialog.get(), nullptr);
    EXPECT_EQ(storedInt(ProgressKeys::SCENE_NO), 4);
    EXPECT_EQ(storedInt(ProgressKeys::LIGHT_SCENE_COUNT), 4);
    EXPECT_TRUE(storedBool(ProgressKeys::IS_WIN_ENTER_MAIN));

    step(1);
    clearCalls();
    tapNode(next);
    P010* map = waitFor<P010>();
    ASSERT_NE(map, nullptr);
    // The play scene's exit hides its banner before the map's entrance shows the map's.
    const std::string sent = calls();
    const std::size_t hide = sent.find("cpp_actionvoid(13,");
    const std::size_t show = sent.find("cpp_actionvoid(12,");
    ASSERT_NE(hide, std::string::npos);
    ASSERT_NE(show, std::string::npos);
    EXPECT_LT(hide, show);
    // Outlasts the unlock sequence that the win flag starts on the map.
    advance(3.5);
    EXPECT_TRUE(isLit(map->getSceneIcon(4)));
}

TEST_F(GameShellTest, ProgressMovesOnlyAtTheFrontierAndStopsAtTen) {
    struct Case {
        int frontier;
        GameNumber finished;
        int frontierAfter;
        bool win;
        bool all;
    };
    // Repeating scene 3 with the frontier at 7 changes nothing. Finishing 9 at 9 moves to 10 and
    // sets the flag for the whole story instead of the win flag. Finishing 9 again at 10 sets
    // neither.
    for (const Case& c : {Case{7, 3, 7, false, false}, Case{9, 9, 10, false, true}, Case{10, 9, 10, false, false}}) {
        SCOPED_TRACE(c.finished);
        storeProgress(c.frontier, c.frontier, false);
        // Written for each case, so that the true left by the second case cannot decide the third.
        UserDefault::getInstance()->setBoolForKey(ProgressKeys::FINISH_ALL_GAME, false);
        PlayScene<3>* scene = enterPlayScene<3>();
        ASSERT_NE(scene, nullptr);
        // The finished number is passed in, so one play scene serves all cases.
        RKSprite* next = scene->showNextButton(c.finished, 0, false);
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(storedInt(ProgressKeys::SCENE_NO), c.frontierAfter);
        EXPECT_EQ(storedInt(ProgressKeys::LIGHT_SCENE_COUNT), c.frontierAfter);
        EXPECT_EQ(storedBool(ProgressKeys::IS_WIN_ENTER_MAIN), c.win);
        EXPECT_EQ(storedBool(ProgressKeys::FINISH_ALL_GAME), c.all);
        // Scenes 8 and 9 finish without the button's particle.
        EXPECT_EQ(next->getChildByName("particles/next.plist") == nullptr, c.finished == 9);
        restart();
    }
}

TEST_F(GameShellTest, SceneOneOpensTheFinishDialogAtOnceAndTheBackKeyLeavesTheNextButtonHidden) {
    storeProgress(1, 1, false);
    PlayScene<1>* scene = enterPlayScene<1>();
    ASSERT_NE(scene, nullptr);
    // Scene 1 opens the dialog without waiting for a tap and still returns its button, which stays
    // hidden.
    RKSprite* next = scene->showNextButton(1, 3, true);
    ASSERT_NE(next, nullptr);
    EXPECT_FALSE(next->isVisible());
    ASSERT_NE(scene->frameJson.get(), nullptr);
    ASSERT_NE(scene->frameDialog.get(), nullptr);
    EXPECT_EQ(scene->frameJson->getSubSprite("scenePic")->getSpriteFileName(), "game/common/pass/1.png");
    EXPECT_EQ(storedInt(ProgressKeys::SCENE_NO), 2);
    advance(1);
    EXPECT_TRUE(scene->frameDialog->isShown());

    pressKey(EventKeyboard::KeyCode::KEY_BACK);
    // Time for the dialog to close. The scene then goes on, with no button to leave by.
    advance(1.5);
    EXPECT_FALSE(next->isVisible());
    EXPECT_NE(running<PlayScene<1>>(), nullptr);
    // Still held after the dialog removed itself.
    EXPECT_EQ(scene->frameDialog->getParent(), nullptr);
    EXPECT_NE(scene->frameJson->getSubSprite("scenePic"), nullptr);
}

TEST_F(GameShellTest, TheFinishDialogsOkLeadsToTheMap) {
    storeProgress(2, 2, false);
    PlayScene<2>* scene = enterPlayScene<2>();
    ASSERT_NE(scene, nullptr);
    // Scene 2 also opens the dialog at once, here without the prize flag; the second that follows
    // lets it appear before the tap.
    scene->showNextButton(2, 0, false);
    advance(1);
    tapNode(scene->frameJson->getSubNode("ok"));
    EXPECT_NE(waitFor<P010>(), nullptr);
}

TEST_F(GameShellTest, WithThePrizeFlagTheNextButtonOpensTheDialogAndStays) {
    storeProgress(1, 1, false);
    PlayScene<3>* scene = enterPlayScene<3>();
    ASSERT_NE(scene, nullptr);
    // With the prize flag scene 3 waits for the button: no dialog exists until the tap, and the
    // tap then opens it instead of changing the scene.
    RKSprite* next = scene->showNextButton(3, 0, true);
    step(1);
    EXPECT_EQ(scene->frameDialog.get(), nullptr);
    tapNode(next);
    ASSERT_NE(scene->frameDialog.get(), nullptr);
    EXPECT_EQ(scene->frameJson->getSubSprite("scenePic")->getSpriteFileName(), "game/common/pass/3.png");
    advance(2);
    EXPECT_EQ(running<PlayScene<3>>(), scene);
    EXPECT_FALSE(Loading::isChangingScene());
}

TEST_F(GameShellTest, AStarLightsOnceAndAfterwardsOnlyShows) {
    PlayScene<3>* scene = enterPlayScene<3>();
    ASSERT_NE(scene, nullptr);
    RKSprite* star = RKSprite::create("button/next.png");
    scene->addChild(star);
    star->setVisible(false);
    scene->showStarAni(star);
    // The user string marks the star as already won. On the second call it makes the scene show
    // the star without a new particle.
    EXPECT_EQ(star->getUserString(), "get");
    EXPECT_NE(star->getChildByName("particles/star.plist"), nullptr);
    // The first particle has to be gone by now, or the last check could not tell it from a new
    // one.
    advance(2);
    star->setVisible(false);
    scene->showStarAni(star);
    EXPECT_TRUE(star->isVisible());
    EXPECT_EQ(star->getChildByName("particles/star.plist"), nullptr);
}

TEST_F(GameShellTest, WithoutAScreenshotPanelTheChromeIsBackInTheNextFrame) {
    PlayScene<3>* scene = enterPlayScene<3>();
    ASSERT_NE(scene, nullptr);
    // The chrome is hidden for the picture and otherwise waits for the panel; with no panel the
    // scene itself has to bring it back.
    scene->dropSnapshotPanel();
    scene->showSnapshot(nullptr);
    step(1);
    EXPECT_TRUE(scene->getPopupMenu()->isVisible());
    EXPECT_TRUE(scene->getUILayer()->isVisible());
    EXPECT_TRUE(scene->getAdsBannerLayer()->isVisible());
}

TEST_F(GameShellTest, MailAndShareWithNothingSavedSendNothing) {
    PlayScene<3>* scene = enterPlayScene<3>();
    ASSERT_NE(scene, nullptr);
    // Drops a picture that an earlier action may have left, so that the buttons find nothing to
    // send.
    RKUtils::releaseLastScreenShot();
    clearCalls();
    for (int tag : {PBase::TAG_SNAPSHOT_EMAIL, PBase::TAG_SNAPSHOT_SHARE}) {
        engine::RefPtr<engine::Node> button(engine::Node::create());
        // The handler tells the buttons apart by their tag, so a bare node is enough to stand for
        // one.
        button->setTag(tag);
        scene->onSnapshotClick(button.get(), nullptr);
    }
    EXPECT_EQ(countCalls("cpp_actionvoid(2,"), 0);
    EXPECT_EQ(countCalls("cpp_actionvoid(8,"), 0);
    EXPECT_TRUE(logContains("no mail sent"));
}

TEST_F(GameShellTest, AScreenshotShowsThePanelWithTheWatermarkGoneAfterwards) {
    PlayScene<3>* scene = enterPlayScene<3>();
    ASSERT_NE(scene, nullptr);
    const std::size_t children = scene->getChildren().size();
    scene->showSnapshot(nullptr);
    EXPECT_TRUE(scene->getSnapshotLayer()->isVisible());
    EXPECT_FALSE(scene->getPopupMenu()->isVisible());
    // The watermark is added for the picture only; an equal number of children shows that it was
    // taken out again.
    EXPECT_EQ(scene->getChildren().size(), children);
    clearCalls();
    engine::RefPtr<engine::Node> mail(engine::Node::create());
    mail->setTag(PBase::TAG_SNAPSHOT_EMAIL);
    scene->onSnapshotClick(mail.get(), nullptr);
    const std::string sent = calls();
    EXPECT_NE(sent.find("cpp_actionvoid(2, \"|Cradlewick!|Look at the best app for you!"), std::string::npos) << sent;
    EXPECT_NE(sent.find(GameSettings::get().storePageUrl + "|"), std::string::npos);
}

TEST_F(GameShellTest, ThePopupMenusHomeButtonLeadsToTheMapWithAds) {
    PlayScene<3>* scene = enterPlayScene<3>();
    ASSERT_NE(scene, nullptr);
    engine::RefPtr<engine::Node> home(engine::Node::create());
    home->setTag(3105);
    scene->onPopupMenuClick(home.get(), nullptr);
    // The second click falls into the change begun by the first and must not start another.
    scene->onPopupMenuClick(home.get(), nullptr);
    EXPECT_TRUE(Loading::s_isShowAds);
    ASSERT_NE(waitFor<Loading>(), nullptr);
    EXPECT_NE(waitFor<P010>(), nullptr);
}

// ---- small rules

TEST(CommonRules, SceneNamesWideScreensAndShuffles) {
    EXPECT_EQ(Common::getGameName(3), "P003");
    EXPECT_EQ(Common::getGameName(10), "P010");
    EXPECT_EQ(Common::getGameNumber("P007"), 7);
    // Both ends are included: (3, 3) gives one value and (-2, 6) gives nine. A lower end above the
    // upper one gives an empty list.
    EXPECT_EQ(PBase::getShuffleVectorWithInt(3, 3), std::vector<int>{3});
    EXPECT_TRUE(PBase::getShuffleVectorWithInt(1, 0).empty());
    std::vector<int> shuffled = PBase::getShuffleVectorWithInt(-2, 6);
    // The order is random, so only the sorted contents can be compared.
    std::sort(shuffled.begin(), shuffled.end());
    EXPECT_EQ(shuffled, (std::vector<int>{-2, -1, 0, 1, 2, 3, 4, 5, 6}));
}

TEST(GameSettingsRules, TheResourceHoldsRealPlaceholdersThatAreNeverTheDebugId) {
    const GameSettings& settings = GameSettings::get();
    EXPECT_EQ(settings.applicationKey.size(), 12u);
    for (const std::string* value :
         {&settings.applicationKey, &settings.bannerAdUnit, &settings.storePageUrl, &settings.storeListingUrl,
          &settings.promotionalPageUrl, &settings.socialPageInternational, &settings.socialPageChinese,
          &settings.socialNetworkAppId, &settings.supportMail, &settings.forParentsUrl}) {
        EXPECT_FALSE(value->empty());
        EXPECT_NE(*value, "debug_appid");
    }
    // Reading goes into a copy, so the shared settings stay as loaded. Keys absent from the JSON
    // keep their value, and text that does not parse returns false.
    GameSettings copy = settings;
    EXPECT_TRUE(copy.readFrom(R"({"supportMail": "help@example.org"})"));
    EXPECT_EQ(copy.supportMail, "help@example.org");
    EXPECT_EQ(copy.applicationKey, settings.applicationKey);
    EXPECT_FALSE(copy.readFrom("{not json"));
}

TEST_F(GameShellTest, NoSettingValueReachesTheLog) {
    // Start-up and the home page's entrance run first, so that their log lines are among those
    // searched.
    launchToHomePage();
    advance(3);
    for (const std::string& line : logLines()) {
        EXPECT_EQ(line.find(GameSettings::get().applicationKey), std::string::npos) << line;
        EXPECT_EQ(line.find(GameSettings::get().bannerAdUnit), std::string::npos) << line;
    }
}

// ---- wide screens

class WideScreenTest : public GameShellTest {
protected:
    // Twice as high as wide, which counts as a wide screen; the tall side decides here, not the
    // orientation.
    WideScreenTest() { configure({{384, 768}, {384, 768}, engine::ResolutionPolicy::UNKNOWN, true}); }
};

TEST_F(WideScreenTest, TheSceneWorksInACentredAreaBetweenWhiteBars) {
    PlayScene<3>* scene = enterPlayScene<3>();
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(Common::isWideScreenDevice());
    EXPECT_EQ(view()->getResolutionPolicy(), engine::ResolutionPolicy::FIXED_WIDTH);
    // The visible area is 768 x 1536 for a design height of 1363. The remaining 173 are split
    // evenly, so each bar is 86.5 high and the scene begins at y = 86.5.
    EXPECT_FLOAT_EQ(TO_SCALE_HEIGHT, 1363.0f / 1536.0f);
    EXPECT_FLOAT_EQ(scene->getVisibleOrigin().y, 86.5f);
    int bars = 0;
    for (engine::Node* child : scene->getChildren()) {
        if (child->getLocalZOrder() == PBase::WHITE_BAR_Z_ORDER) {
            EXPECT_FLOAT_EQ(child->getContentSize().height, 86.5f);
            ++bars;
        }
    }
    EXPECT_EQ(bars, 2);
}

TEST(WideScreenRule, TheRatioMustExceedTheLimit) {
    struct Case {
        float width;
        float height;
        bool wide;
    };
    engine::Director* director = engine::Director::getInstance();
    // 1404 / 768 is about 1.83 and exceeds the limit, while 1363 / 768, about 1.77, does not. The
    // last case swaps the sides and is still wide, so orientation makes no difference.
    for (const Case& c : {Case{768, 1404, true}, Case{768, 1363, false}, Case{1404, 768, true}}) {
        director->setOpenGLView(engine::GLView::create(nullptr, engine::Size(c.width, c.height)));
        EXPECT_EQ(Common::isWideScreenDevice(), c.wide) << c.width << "x" << c.height;
    }
    // This test has no fixture to tidy up, so it resets the shared director itself and drains the
    // pool for objects awaiting release.
    director->reset();
    engine::AutoreleasePool::current().drain();
}

} // namespace
