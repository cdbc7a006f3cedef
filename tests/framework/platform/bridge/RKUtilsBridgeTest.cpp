/*
 * Drives RKUtils against a Java double that records outgoing calls as text and sends back scripted
 * or queued answers through the native entry. A frame drains the queued answers; RKUtils acts on
 * some action codes itself and hands the others to the one registered callback, outside the native
 * entry. Deliveries and posted events gather in the fixture's lists, where the tests check their
 * order, timing and thread.
 */
#include "framework/platform/RKUtils.h"

#include "tests/support/SoundFixture.h"
#include "tests/support/JavaTestDouble.h"

#include "engine/app/JniBridge.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/RefPtr.h"
#include "engine/core/Value.h"
#include "engine/events/EventCustom.h"
#include "engine/events/EventDispatcher.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace java_double = engine::test::java_double;
using java_double::queueAnswer;
using java_double::recordedCalls;
using java_double::scriptRequest;
using java_double::scriptString;
using java_double::scriptThrow;

// The environment is added while globals are initialised, before any test body runs. The variable
// exists so that the call can stand at namespace scope, and the native entry passed here is the
// way by which answers come back.
const auto* const jvmEnvironment = java_double::addEnvironment(&Java_rk_utils_RKUtils_cppcallback);

struct Delivery {
    int result;
    // A copy, so that an entry does not depend on the callback's pointer after the callback has
    // returned.
    std::string data;
    bool onMainThread;

    bool operator==(const Delivery&) const = default;
};

class RKUtilsBridgeTest : public engine::test::SoundFixture {
protected:
    void SetUp() override {
        SoundFixture::SetUp();
        // A fatal failure in the double's reset ends SetUp here instead of letting it go on with a
        // broken double.
        ASSERT_NO_FATAL_FAILURE(java_double::reset());
        // Lets a frame drain the queued answers, which is why most tests only step.
        director()->setJavaAnswerPump(&engine::JniBridge::drainAnswers);
        mainThread = std::this_thread::get_id();
        runScene();
    }

    // The returned callback holds the fixture by pointer, so it must not run once the test is
    // over.
    RKUtils::ActionCallback recorder() {
        return [this](int result, const char* data) {
            deliveries.push_back({result, data, std::this_thread::get_id() == mainThread});
        };
    }

    // Records the text payloads of the named events in the order they are posted, as "name=text".
    void listenForText(std::initializer_list<const char*> names) {
        for (const char* name : names) {
            engine::EventDispatcher::getInstance()->addCustomEventListener(name, [this](engine::EventCustom* event) {
                // The payload is read as an engine::Value, so only events that carry one, or
                // nothing, may be listed. kvMoreGameEvent carries plain C text and gets listeners
                // of its own.
                auto* value = static_cast<engine::Value*>(event->getUserData());
                posted.push_back(event->getEventName() + "=" + (value ? value->asString() : "<none>"));
            });
        }
    }

    std::thread::id mainThread;
    std::vector<Delivery> deliveries;
    std::vector<std::string> posted;
};

TEST_F(RKUtilsBridgeTest, CallsReachTheJavaSideWithTheirTexts) {
    scriptString(18, "1.2.3");
    scriptString(40, "/tmp/rk/");
    RKUtils::callaction_void(12, "b,1,2");
    RKUtils::callaction_void(1, nullptr);
    EXPECT_EQ(RKUtils::callaction_retstr(18, nullptr), "1.2.3");
    EXPECT_EQ(RKUtils::callaction_retstr(33, "x"), "") << "no answer reads as the empty text";
    RKUtils::callaction_void_callback(3, 7, "sure?", recorder());
    RKUtils::setKovaraNativeAndroidVersion(2);
    EXPECT_EQ(RKUtils::getTemporaryFolderPath(), "/tmp/rk/");

    // A null text stays null in callaction_void but goes out as empty text in callaction_retstr.
    // The version number 2 is sent as the text of action 136.
    EXPECT_EQ(recordedCalls(), "cpp_actionvoid(12, \"b,1,2\")\n"
                               "cpp_actionvoid(1, null)\n"
                               "cpp_action_retstring(18, \"\")\n"
                               "cpp_action_retstring(33, \"x\")\n"
                               "cpp_actionvoid_callback(3, 7, \"sure?\")\n"
                               "cpp_action_retstring(136, \"2\")\n"
                               "cpp_action_retstring(40, \"\")");
    EXPECT_EQ(RKUtils::getLastActionCallbackType(), 3);
}

TEST_F(RKUtilsBridgeTest, JavaExceptionsCountAsNoAnswer) {
    scriptThrow(12);
    // Action 18 both throws and has an answer, so the empty result shows that the exception wins.
    scriptThrow(18);
    scriptString(18, "never");
    scriptString(19, "fine");
    RKUtils::callaction_void(12, "x");
    EXPECT_EQ(RKUtils::callaction_retstr(18, ""), "");
    // JNI allows few calls while an exception is pending, so this answer arrives only if the
    // earlier one was cleared.
    EXPECT_EQ(RKUtils::callaction_retstr(19, ""), "fine") << "the next call starts clean";
}

TEST_F(RKUtilsBridgeTest, AnAnswerReachesThePendingCallbackAFrameLater) {
    scriptRequest(3, 1, "Y", 0);
    RKUtils::callaction_void_callback(3, -1, "sure?", recorder());
    // Draining by hand runs the native entry without a frame, which keeps taking an answer apart
    // from delivering it.
    engine::JniBridge::drainAnswers();
    EXPECT_TRUE(deliveries.empty()) << "never inside the native entry";
    step(1);
    EXPECT_EQ(deliveries, (std::vector<Delivery>{{1, "Y", true}}));

    // Action 900 was never requested. The callback still gets the answer, because it is tied to no
    // code and stays after its first use.
    queueAnswer(4, "again", 900);
    step(3);
    EXPECT_EQ(deliveries.size(), 2u) << "the callback stays registered for later answers of any code";
    EXPECT_EQ(deliveries.back(), (Delivery{4, "again", true}));
}

TEST_F(RKUtilsBridgeTest, OnlyTheLatestUnhandledAnswerIsDelivered) {
    RKUtils::callaction_void_callback(3, 0, "", recorder());
    queueAnswer(0, "first", 3);
    queueAnswer(1, "second", 5);
    // Both answers come in before a frame can deliver one, and only one can wait, so the second
    // takes the place of the first.
    engine::JniBridge::drainAnswers();
    step(3);
    EXPECT_EQ(deliveries, (std::vector<Delivery>{{1, "second", true}}));
}

TEST_F(RKUtilsBridgeTest, AHandledAnswerLeavesTheWaitingOneAlone) {
    RKUtils::callaction_void_callback(3, 0, "", recorder());
    queueAnswer(0, "late", 3);
    // RKUtils acts on 94 itself, so this answer must not push out the one that still waits for its
    // frame.
    queueAnswer(0, "", 94);
    engine::JniBridge::drainAnswers();
    EXPECT_EQ(engine::AudioEngine::getMasterVolume(), 0.0f) << "94 pauses the game's sound at once";
    step(1);
    EXPECT_EQ(deliveries, (std::vector<Delivery>{{0, "late", true}}));
    queueAnswer(0, "", 95);
    step(1);
    EXPECT_EQ(engine::AudioEngine::getMasterVolume(), 1.0f);
    EXPECT_EQ(deliveries.size(), 1u);
}

TEST_F(RKUtilsBridgeTest, AnswersWithoutACallbackAreDropped) {
    RKUtils::callaction_void_callback(3, 0, "", recorder());
    // A request without a callback also removes the one registered before, so the answer to 3
    // finds nobody.
    RKUtils::callaction_void_callback(7, -1, "a message", nullptr);
    queueAnswer(1, "Y", 3);
    step(3);
    RKUtils::callaction_void_callback(3, 0, "", recorder());
    RKUtils::clearActionCallback();
    queueAnswer(1, "Y", 3);
    step(3);
    EXPECT_TRUE(deliveries.empty());
}

TEST_F(RKUtilsBridgeTest, ACallbackMayMakeANewRequestFromInsideItself) {
    scriptRequest(3, 1, "first", 0);
    scriptRequest(45, 2, "nested", -1); // answered inside the native call
    std::vector<std::string> seen;
    std::string label = "outer callback";
    // The label is copied into the closure. The nested request replaces the registered callback
    // while this one runs, so the label can be read afterwards only if the running closure is kept
    // alive until it returns.
    RKUtils::callaction_void_callback(3, 0, "", [&, label](int result, const char* data) {
        seen.push_back(label + " " + std::to_string(result) + " " + data);
        RKUtils::callaction_void_callback(45, 0, "again", [&](int nestedResult, const char* nestedData) {
            seen.push_back("inner " + std::to_string(nestedResult) + " " + nestedData);
        });
        seen.push_back(label + " still alive");
    });
    step(1); // the answer is drained and delivered in the same frame
    EXPECT_EQ(seen, (std::vector<std::string>{"outer callback 1 first", "outer callback still alive"}));
    // The nested answer came in during the outer delivery; clearing the waiting answer after that
    // callback returned would lose it.
    step(1);
    EXPECT_EQ(seen.back(), "inner 2 nested") << "the nested answer follows a frame later, not lost";
    step(3);
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(RKUtilsBridgeTest, InterstitialStopsTheLoopAndItsEventsFollowTheRestart) {
    listenForText({EndTouchesEvent, "kvInterstitialStartedNotif", "kvInterstitialClosedNotif"});
    queueAnswer(0, "ad-1", 119);
    step(1);
    EXPECT_FALSE(director()->isAnimating());
    EXPECT_EQ(engine::AudioEngine::getMasterVolume(), 0.0f);
    // The started event waits on a timer, and a stopped loop ticks no timers, so it stays unposted
    // until answer 120 restarts the loop.
    step(120); // two seconds pass without a tick
    EXPECT_TRUE(posted.empty());

    queueAnswer(0, "closed", 120);
    step(1);
    EXPECT_TRUE(director()->isAnimating());
    EXPECT_EQ(engine::AudioEngine::getMasterVolume(), 1.0f);
    EXPECT_TRUE(posted.empty());
    advance(0.1);
    step(1);
    EXPECT_EQ(posted, (std::vector<std::string>{std::string(EndTouchesEvent) + "=<none>",
                                                "kvInterstitialStartedNotif=ad-1", "kvInterstitialClosedNotif=closed"}));
    // The silence came from the master volume, so the separate effect and music settings stay as
    // they were.
    EXPECT_FALSE(RKUtils::getIsEffectMute());
    EXPECT_FALSE(RKUtils::getIsBGMusicMute());
}

TEST_F(RKUtilsBridgeTest, NotificationsArePostedATenthOfASecondLater) {
    listenForText({"kvInterstitialFailNotif", "kvAdsClick", "kvAndroidPermissionNotif"});
    std::vector<std::string> moreGames;
    engine::EventDispatcher::getInstance()->addCustomEventListener("kvMoreGameEvent", [&](engine::EventCustom* event) {
        moreGames.emplace_back(static_cast<const char*>(event->getUserData()));
    });
    // Answer 6002 brings only Y or N. The permissions come from this list: Y posts 3,5 and N posts
    // an empty text.
    RKUtils::permissionListCache = {3, 5};
    for (int action : {68, 69, 70}) {
        queueAnswer(0, "", action);
    }
    queueAnswer(0, "no fill", 121);
    queueAnswer(0, "banner", 122);
    queueAnswer(0, "Y", 6002);
    queueAnswer(0, "N", 6002);
    step(1);
    advance(0.05);
    EXPECT_TRUE(posted.empty());
    EXPECT_TRUE(moreGames.empty());
    advance(0.1);
    EXPECT_EQ(moreGames, (std::vector<std::string>{"show", "close", "selected"}));
    EXPECT_EQ(posted, (std::vector<std::string>{"kvInterstitialFailNotif=no fill", "kvAdsClick=banner",
                                                "kvAndroidPermissionNotif=3,5", "kvAndroidPermissionNotif="}));
}

TEST_F(RKUtilsBridgeTest, JavaPostsItsOwnEventsButNotTheFrameworks) {
    // The text is split at its first comma: a,b,c posts a with b,c. An empty name or a missing
    // comma posts nothing, and listening for 10 would catch a value mistaken for a name.
    listenForText({"score", "a", "10", "AsyncPreloadStartNotification", "AsyncPreloadCompleteNotification",
                   EndTouchesEvent, "event_come_to_foreground"});
    int moreGames = 0;
    // Listeners of this event read C text, so a Value posted under its name would be misread; it
    // is only counted here.
    engine::EventDispatcher::getInstance()->addCustomEventListener("kvMoreGameEvent",
                                                                   [&](engine::EventCustom*) { ++moreGames; });
    for (const char* data : {"score,10", "a,b,c", "a,", ",10", "score", "AsyncPreloadStartNotification,x",
                             "AsyncPreloadCompleteNotification,x", "kvMoreGameEvent,x", "event_come_to_foreground,x"}) {
        queueAnswer(0, data, 56);
    }
    queueAnswer(0, (std::string(EndTouchesEvent) + ",x").c_str(), 56);
    step(1);
    EXPECT_EQ(posted, (std::vector<std::string>{"score=10", "a=b,c", "a="})) << "posted at once";
    EXPECT_EQ(moreGames, 0);
    EXPECT_TRUE(logContains("RKUtils: Java_rk_utils_RKUtils_cppcallback: refused to post the framework's event "
                            "kvMoreGameEvent"));
}

TEST_F(RKUtilsBridgeTest, ResultFifteenPurgesUnusedTexturesAndNothingElse) {
    listenForText({"score"});
    RKUtils::callaction_void_callback(3, 0, "", recorder());
    engine::RefPtr<engine::Image> image = engine::RefPtr<engine::Image>::adopt(new engine::Image());
    const unsigned char pixel[4] = {1, 2, 3, 4};
    ASSERT_TRUE(image->initWithRawData(pixel, 1, 1, false));
    engine::TextureCache* cache = engine::TextureCache::getInstance();
    cache->addImage(image.get(), "unused");
    // Nothing but the cache uses the texture, so the purge must lower this count by exactly one.
    std::size_t before = cache->getTextureCount();

    // With another result, 56 would post score and 3 would reach the callback; result 15 must stop
    // both.
    queueAnswer(15, "score,1", 56);
    queueAnswer(15, "", 3);
    step(3);
    EXPECT_EQ(cache->getTextureCount(), before - 1);
    EXPECT_TRUE(posted.empty());
    EXPECT_TRUE(deliveries.empty());
}

TEST_F(RKUtilsBridgeTest, QuitAnswerRequestsTheEndAfterTheFrame) {
    queueAnswer(0, "", 16);
    step(1);
    EXPECT_TRUE(director()->isEndRequested());
}

TEST_F(RKUtilsBridgeTest, FolderListingsFromJavaKeepOnlyPlainNames) {
    // Empty names, the dot names and names with a slash are dropped, so no entry leads out of the
    // folder. Mode 1 sorts by name, while mode 2 only reverses the order given: b, a, c becomes c,
    // a, b.
    scriptString(28, "b.png|a.png|../up.png|.|..|sub/x.png||c.png|tail");
    std::vector<std::string> sorted{"/kept"};
    RKUtils::getFolderFiles("/sdcard/pics", sorted, ".png", 1);
    EXPECT_EQ(sorted, (std::vector<std::string>{"/kept", "/sdcard/pics/a.png", "/sdcard/pics/b.png",
                                                "/sdcard/pics/c.png"}));
    std::vector<std::string> reversed;
    RKUtils::getFolderFiles("/sdcard/pics", reversed, ".png", 2);
    EXPECT_EQ(reversed, (std::vector<std::string>{"/sdcard/pics/c.png", "/sdcard/pics/a.png", "/sdcard/pics/b.png"}));
    EXPECT_EQ(recordedCalls(), "cpp_action_retstring(28, \"/sdcard/pics|.png\")\n"
                               "cpp_action_retstring(28, \"/sdcard/pics|.png\")");
}

} // namespace
