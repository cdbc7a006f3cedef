/*
 * Runs the service calls of RKUtils against a Java double and checks the action code and the exact
 * text that each one sends, because that text is all the Java side receives. Two tables cover the
 * plain senders and the queries. The later tests cover state that outlives a call, such as the
 * disabled ads, the interstitial counter, the throttle and the remembered device type. This state
 * is static, so the fixture resets it around each test. The album tests add a kept screenshot and
 * compare the files written with what Java is told about them.
 */
#include "framework/platform/RKUtils.h"

#include "tests/support/DirectorFixture.h"
#include "tests/support/JavaTestDouble.h"

#include "engine/core/Clock.h"
#include "engine/render/Image.h"
#include "engine/storage/UserDefault.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using engine::Rect;
using engine::Size;
using engine::Vec2;

namespace java_double = engine::test::java_double;
using java_double::recordedCalls;
using java_double::scriptString;

// The double gets its environment and the native entry during the initialisation of globals, so
// both are in place when the first SetUp resets it.
const auto* const jvmEnvironment = java_double::addEnvironment(&Java_rk_utils_RKUtils_cppcallback);

// The query table compares texts, so a boolean result is turned into a word first.
std::string yesNo(bool value) {
    return value ? "true" : "false";
}

// The view scale is 2: a design of 100 x 200 on a frame of 200 x 400 pixels.
class RKUtilsServicesTest : public engine::test::DirectorFixture {
protected:
    // Both axes give the same factor, 200 / 100 and 400 / 200, so the scale is 2 whichever axis
    // the policy goes by.
    RKUtilsServicesTest() { configure({{200, 400}, {100, 200}, engine::ResolutionPolicy::NO_BORDER, true}); }

    void SetUp() override {
        DirectorFixture::SetUp();
        RKUtils::reset();
        RKUtils::resetServices();
        RKUtils::resetCapture();
        // The double is reset last, so that nothing the resets above might send is left in the
        // record a test compares.
        ASSERT_NO_FATAL_FAILURE(java_double::reset());
    }

    void TearDown() override {
        // The kept screenshot is an engine image, so it is released while the director fixture is
        // still up.
        RKUtils::resetCapture();
        RKUtils::resetServices();
        RKUtils::reset();
        DirectorFixture::TearDown();
    }

    // Stands in where a call takes a callback but only the outgoing text is checked.
    static void ignoreAnswer(int, const char*) {}

    // The album saves' paths, as the Java side was told them.
    std::vector<std::string> albumPathsSent() const {
        std::vector<std::string> paths;
        const std::string marker = "cpp_actionvoid(17, \"";
        std::string calls = recordedCalls();
        // Each path runs from the end of the marker to the next quote, so a path holding a quote
        // itself would be cut short. The paths come in the order of the calls.
        for (std::size_t at = calls.find(marker); at != std::string::npos; at = calls.find(marker, at + 1)) {
            std::size_t start = at + marker.size();
            paths.push_back(calls.substr(start, calls.find('"', start) - start));
        }
        return paths;
    }
};

// A row pairs one call with the whole record it must leave. When a call sends two actions, the
// record holds both in order, with a line break between them.
struct SendCase {
    const char* name;
    std::function<void()> call;
    const char* calls; // as the double records them
};

// Positions and sizes go out in pixels, twice the points: 10,20,30,40 become 20,40,60,80. A
// negative position is passed on unscaled, so -1 stays -1. The ad's offset is cut to whole points
// before scaling, so 1.6 gives 1 and then 2, not 3. A null text that is the whole argument stays
// null, while one among several leaves its place empty, so that the fields after it keep their
// positions.
TEST_F(RKUtilsServicesTest, EveryServiceSendsItsActionWithTheExactText) {
    // Whatever start sends is wiped before the first row, since the loop resets the double each
    // time.
    RKUtils::start();
    const RKUtils::ActionCallback cb = ignoreAnswer;
    // Optional parts do not all behave alike. A null title vanishes from showMessage, but leaves a
    // leading bar in showMessage3Button, where a null button is dropped: a, null, c sends a|c. The
    // values of umengEvent end at the first null, so the c behind one is not sent. promptForRating
    // also reports initiativeRate through 43, and updateMoreGameData shows a message through 7
    // before sending the id debug_appid.
    const std::vector<SendCase> cases = {
        {"showAds converts to pixels", [] { RKUtils::showAds("unit", '5', 10, 20, 30, 40, RKAlignmentOrigin, {1.6f, 2}); },
         "cpp_actionvoid(12, \"5,20,40,60,80,unit,2,4\")"},
        {"showAds keeps negatives and empty sizes",
         [] { RKUtils::showAds(nullptr, '5', -2, -1, 0, 0, RKAlignmentOrigin, Vec2::ZERO); },
         "cpp_actionvoid(12, \"5,-2,-1,0,0,,0,0\")"},
        {"hideAds", [] { RKUtils::hideAds(); }, "cpp_actionvoid(13, \"\")"},
        {"prepareAdsFullScreen", [] { RKUtils::prepareAdsFullScreen(nullptr); }, "cpp_actionvoid(41, null)"},
        {"showAdsFullScreen", [] { RKUtils::showAdsFullScreen(); }, "cpp_actionvoid(42, \"\")"},
        {"showChartboost", [] { RKUtils::showChartboost(RKChartboostLocationResume); }, "cpp_actionvoid(31, \"2\")"},
        {"parent control", [] { RKUtils::setChartboostParentControlEnabled(); }, "cpp_actionvoid(97, \"\")"},
        {"cross interstitial", [] { RKUtils::showKovaraCrossInterstitial(); }, "cpp_actionvoid(135, \"\")"},
        {"showMoreGameButton",
         [] { RKUtils::showMoreGameButton(-1, -1, 74, 74, "key", "store", RKAlignmentOrigin, '1'); },
         "cpp_actionvoid(19, \"-1,-1,148,148,1,key,store\")"},
        {"showMoreGameButton converts x and y", [] { RKUtils::showMoreGameButton(5, 6, 1, 2, "a", "b", RKAlignmentNone, 'x'); },
         "cpp_actionvoid(19, \"10,12,2,4,x,a,b\")"},
        {"hideMoreGameButton", [] { RKUtils::hideMoreGameButton(); }, "cpp_actionvoid(20, \"\")"},
        {"setMoreGameFolder", [] { RKUtils::setMoreGameFolder(nullptr); }, "cpp_actionvoid(24, null)"},
        {"showMoreGameDialog", [] { RKUtils::showMoreGameDialog("a", nullptr); }, "cpp_actionvoid(25, \"a,\")"},
        {"more-games click callback", [] { RKUtils::setMoreGameDialogClickCallbackEnabled(true); },
         "cpp_actionvoid(83, \"1\")"},
        {"more-games events", [] { RKUtils::setMoreGameEventCallbackEnabled(); }, "cpp_actionvoid(89, \"\")"},
        {"updateMoreGameData", [] { RKUtils::updateMoreGameData("", true, "app"); },
         "cpp_actionvoid(21, \",1,app\")"},
        {"updateMoreGameData without an app id warns first", [] { RKUtils::updateMoreGameData("a", false, "debug_appid"); },
         "cpp_actionvoid_callback(7, -1, \"ERROR|please set APPID\")\ncpp_actionvoid(21, \"a,0,debug_appid\")"},
        {"showOfferwall", [] { RKUtils::showOfferwall(); }, "cpp_actionvoid(92, \"\")"},
        {"checkRatingOnStartup", [] { RKUtils::checkRatingOnStartup(nullptr, "rate", "url", true); },
         "cpp_actionvoid(22, \",rate,url,1\")"},
        {"firstTimeRating", [] { RKUtils::firstTimeRating("id", "m", "u"); }, "cpp_actionvoid(22, \"id,m,u,0\")"},
        {"promptForRating", [] { RKUtils::promptForRating("id", "m", "u", false); },
         "cpp_actionvoid(23, \"id,m,u,0\")\ncpp_actionvoid(43, \"initiativeRate\")"},
        {"required rating texts", [] { RKUtils::callRating(true, "id", nullptr, nullptr, true); },
         "cpp_actionvoid(23, \"id,,,1\")"},
        {"rate click callback", [] { RKUtils::setRateClickCallbackEnabled(false); }, "cpp_actionvoid(86, \"0\")"},
        {"showMessage", [] { RKUtils::showMessage("hi"); }, "cpp_actionvoid_callback(7, -1, \"hi\")"},
        {"showMessage with a title", [] { RKUtils::showMessage("T", "hi"); },
         "cpp_actionvoid_callback(7, -1, \"T|hi\")"},
        {"showMessage with a null title", [] { RKUtils::showMessage(nullptr, "hi"); },
         "cpp_actionvoid_callback(7, -1, \"hi\")"},
        {"showMessageYesNo", [cb] { RKUtils::showMessageYesNo("sure?", 4, cb); },
         "cpp_actionvoid_callback(3, 4, \"sure?\")"},
        {"showMessageYesNo with a title", [cb] { RKUtils::showMessageYesNo("T", "sure?", 4, cb); },
         "cpp_actionvoid_callback(3, 4, \"T|sure?\")"},
        {"showMessage3Button as given", [cb] { RKUtils::showMessage3Button("a|b", 2, cb); },
         "cpp_actionvoid_callback(27, 2, \"a|b\")"},
        {"showMessage3Button with one button", [cb] { RKUtils::showMessage3Button(nullptr, "t", "ok", nullptr, nullptr, 1, cb); },
         "cpp_actionvoid_callback(27, 1, \"|t|ok\")"},
        {"showMessage3Button with three", [cb] { RKUtils::showMessage3Button("T", "t", "a", nullptr, "c", 1, cb); },
         "cpp_actionvoid_callback(27, 1, \"T|t|a|c\")"},
        {"showAwardDialog", [] { RKUtils::showAwardDialog("a", "b"); }, "cpp_actionvoid(29, \"a|b\")"},
        {"showForParentDialog", [] { RKUtils::showForParentDialog("k", nullptr); }, "cpp_actionvoid(63, \"k|\")"},
        {"showVerificationDialog", [] { RKUtils::showVerificationDialog(12); }, "cpp_actionvoid(108, \"12\")"},
        {"openURL", [] { RKUtils::openURL(nullptr); }, "cpp_actionvoid(1, null)"},
        {"openSugarloft", [] { RKUtils::openSugarloft(nullptr); },
         "cpp_actionvoid(1, \"https://www.kovara.example/apps\")"},
        {"openSugarloft with a page", [] { RKUtils::openSugarloft("http://x"); }, "cpp_actionvoid(1, \"http://x\")"},
        {"sendEMail", [] { RKUtils::sendEMail("to", nullptr, "s", "b"); }, "cpp_actionvoid(2, \"to||s|b\")"},
        {"facebookUploadPhoto", [] { RKUtils::facebookUploadPhoto("/p.png", nullptr, nullptr); },
         "cpp_actionvoid(8, \"|/p.png|\")"},
        {"sharePhoto", [] { RKUtils::sharePhoto("/p", "t", "id"); }, "cpp_actionvoid(8, \"id|/p|t\")"},
        {"richSharePhoto", [] { RKUtils::richSharePhoto("/p", "t", "c", "d"); }, "cpp_actionvoid(8, \"|/p|t\")"},
        {"showARCamera", [cb] { RKUtils::showARCamera(3, "x", true, false, true, false, cb, true, nullptr); },
         "cpp_actionvoid_callback(30, 3, \"x|1|0|1|0|1|\")"},
        {"selectPhotoFromDeviceAlbum", [cb] { RKUtils::selectPhotoFromDeviceAlbum(7, cb, true); },
         "cpp_actionvoid_callback(30, 7, \"|0|0|0|0|0|OPEN_ALBUM,1\")"},
        {"selectPhotoFromDeviceCamera", [cb] { RKUtils::selectPhotoFromDeviceCamera(0, cb, false); },
         "cpp_actionvoid_callback(30, 0, \"|0|0|0|0|0|OPEN_CAMERA,0\")"},
        {"playVideo", [cb] { RKUtils::playVideo("v.mp4", cb, nullptr, Rect(1, 2, 3, 4), Rect(0, 0, 10, 20)); },
         "cpp_actionvoid_callback(90, 0, \"v.mp4||2,4,6,8|0,0,20,40\")"},
        {"talkingStartRecord", [cb] { RKUtils::talkingStartRecord(1, 0.5f, 2, true, 3, 9, cb); },
         "cpp_actionvoid_callback(45, 9, \"1.000000,0.500000,2.000000,1,3.000000\")"},
        {"talkingStopRecord", [] { RKUtils::talkingStopRecord(); }, "cpp_actionvoid(46, \"\")"},
        {"talkingStartPlayLast", [cb] { RKUtils::talkingStartPlayLast(0.25f, 1, cb); },
         "cpp_actionvoid_callback(47, 1, \"0.250000\")"},
        {"talkingStopPlaying", [] { RKUtils::talkingStopPlaying(true); }, "cpp_actionvoid(48, \"1\")"},
        {"clearAllLocalNotifications", [] { RKUtils::clearAllLocalNotifications(); }, "cpp_actionvoid(49, \"\")"},
        {"addLocalNotification", [] { RKUtils::addLocalNotification("wake", 60, false, nullptr); },
         "cpp_actionvoid(50, \"wake|60.000000|0|\")"},
        {"umengEvent alone", [] { RKUtils::umengEvent("ev"); }, "cpp_actionvoid(43, \"ev\")"},
        {"umengEvent with values", [] { RKUtils::umengEvent("ev", "a", "b"); }, "cpp_actionvoid(43, \"ev,a,b\")"},
        {"umengEvent ends at a null", [] { RKUtils::umengEvent("ev", "a", nullptr, "c"); },
         "cpp_actionvoid(43, \"ev,a\")"},
        {"umengEvent0", [] { RKUtils::umengEvent0("x"); }, "cpp_actionvoid(43, \"x\")"},
        {"umengEvent1", [] { RKUtils::umengEvent1("x", "y"); }, "cpp_actionvoid(43, \"x,y\")"},
        {"playVibrateEffect", [] { RKUtils::playVibrateEffect(); }, "cpp_actionvoid(117, \"\")"},
        {"playUIImpactFeedback", [] { RKUtils::playUIImpactFeedback(2); }, "cpp_actionvoid(133, \"2\")"},
        {"requestAndroidPermission", [] { RKUtils::requestAndroidPermission({AndroidPermissionCamera, 5}); },
         "cpp_actionvoid(6001, \"1,5\")"},
        {"requestAndroidPermission of one", [] { RKUtils::requestAndroidPermission(AndroidPermissionRecordAudio); },
         "cpp_actionvoid(6001, \"2\")"},
    };
    for (const SendCase& c : cases) {
        java_double::reset();
        c.call();
        // The whole record is compared, so an extra call fails the row just as a wrong text does.
        EXPECT_EQ(recordedCalls(), c.calls) << c.name;
    }
    // Each request replaces the list instead of adding to it: 1 and 5 were asked for first, and
    // only the 2 of the last row remains. The list matters later, because the answer to a
    // permission request does not name the permissions.
    EXPECT_EQ(RKUtils::permissionListCache, std::vector<int>{AndroidPermissionRecordAudio});
}

// The action is the code whose answer gets scripted, and sent is the text the query must pass
// along with it. The result is compared after being turned into text, so booleans, numbers and
// sizes share one table.
struct AskCase {
    int action;
    const char* answer; // null: unscripted
    std::function<std::string()> query;
    const char* expected;
    const char* sent;
};

// The queries do not agree on what means yes. Codes 36, 57, 64 and 6000 take Y, while 93 and 118
// take 1, and 118 reads Y as no. Code 79 counts as enabled on an empty answer and as disabled on
// 0. Code 32 accepts 1x, so text behind the 1 does no harm there, but an empty answer means no.
TEST_F(RKUtilsServicesTest, QueriesReadTheirAnswers) {
    auto size = [] {
        // The cast drops the fraction, so the table shows whole points only.
        Size s = RKUtils::getAdsSize('5');
        return std::to_string(static_cast<int>(s.width)) + "x" + std::to_string(static_cast<int>(s.height));
    };
    // Sizes come back in pixels and are halved: {100,50} gives 50x25. A text without braces gives
    // 0x0, and so does {1e30,nan}, whose parts have no int value to be converted to. The uptime
    // 12345678901 does not fit in 32 bits and must come through whole, while an answer that is no
    // number reads as 0.
    const std::vector<AskCase> cases = {
        {36, "Y", [] { return yesNo(RKUtils::isAdsVisible()); }, "true", ""},
        {36, "N", [] { return yesNo(RKUtils::isAdsVisible()); }, "false", ""},
        {57, "Y", [] { return yesNo(RKUtils::isAdsReallyVisible()); }, "true", ""},
        {64, "Y", [] { return yesNo(RKUtils::isNetworkAvailable()); }, "true", ""},
        {64, nullptr, [] { return yesNo(RKUtils::isNetworkAvailable()); }, "false", ""},
        {104, "1", [] { return yesNo(RKUtils::isWifiNetworkAvailable()); }, "false", ""},
        {79, "", [] { return yesNo(RKUtils::isMoreGameEnabled()); }, "true", ""},
        {79, "0", [] { return yesNo(RKUtils::isMoreGameEnabled()); }, "false", ""},
        {93, "1", [] { return yesNo(RKUtils::isOfferwallReady()); }, "true", ""},
        {118, "1", [] { return yesNo(RKUtils::isInterstitialReady(RKChartboostLocationStartup)); }, "true", ""},
        {118, "Y", [] { return yesNo(RKUtils::isInterstitialReady(RKChartboostLocationStartup)); }, "false", ""},
        {32, "1x", [] { return yesNo(RKUtils::backPressed()); }, "true", ""},
        {32, "", [] { return yesNo(RKUtils::backPressed()); }, "false", ""},
        {80, "12345678901", [] { return std::to_string(RKUtils::getSystemUptime()); }, "12345678901", ""},
        {80, "soon", [] { return std::to_string(RKUtils::getSystemUptime()); }, "0", ""},
        {6000, "Y", [] { return yesNo(RKUtils::hasAndroidPermission({1, 3})); }, "true", "1,3"},
        {6000, "Y", [] { return yesNo(RKUtils::hasAndroidPermission(AndroidPermissionCamera)); }, "true", "1"},
        {106, "Linux 6", [] { return RKUtils::getDeviceOSFullname(); }, "Linux 6", ""},
        {107, "phone", [] { return RKUtils::getWaypostStyleDeviceType(); }, "phone", ""},
        {114, "Hallo", [] { return RKUtils::getLocalizedString("hello"); }, "Hallo", "hello"},
        {102, "{100,50}", size, "50x25", "5"},
        {102, "{101.9,-8}", size, "50x-4", "5"},
        {102, "100x50", size, "0x0", "5"},
        {102, "{1e30,nan}", size, "0x0", "5"},
    };
    for (const AskCase& c : cases) {
        java_double::reset();
        // A row without an answer leaves the action unscripted, which must read as no instead of
        // failing.
        if (c.answer) {
            scriptString(c.action, c.answer);
        }
        std::string trace = std::to_string(c.action) + " answered " + (c.answer ? c.answer : "nothing");
        EXPECT_EQ(c.query(), c.expected) << trace;
        // Exactly one call may be recorded, so a query that asked twice would fail here even with
        // the right result.
        EXPECT_EQ(recordedCalls(), "cpp_action_retstring(" + std::to_string(c.action) + ", \"" + c.sent + "\")")
            << trace;
    }
}

TEST_F(RKUtilsServicesTest, AdsSizeIsZeroWithoutAViewScale) {
    scriptString(102, "{100,50}");
    // Without a view there is no scale to divide by, and the size must be zero although Java has
    // answered.
    director()->setOpenGLView(nullptr);
    EXPECT_EQ(RKUtils::getAdsSize('5'), Size(0, 0));
}

TEST_F(RKUtilsServicesTest, DisabledAdsSendNothingButTheBannerStillRecordsItsY) {
    RKUtils::start();
    RKUtils::setAdsDisabled(true);
    // Java would say that the interstitial is ready, so the false below can only come from the
    // disabled ads. The empty record shows that Java is not even asked.
    scriptString(118, "1");
    RKUtils::showAds("unit", '5', 0, 77, 0, 0, RKAlignmentOrigin, Vec2::ZERO);
    RKUtils::prepareAdsFullScreen("x");
    RKUtils::showAdsFullScreen();
    // The second argument forces the interstitial, and disabled ads must win over that as well.
    RKUtils::showChartboost(3, true, false, RKChartboostLocationStartup);
    EXPECT_FALSE(RKUtils::isInterstitialReady(RKChartboostLocationStartup));
    EXPECT_EQ(recordedCalls(), "");
    // The Y is noted before the call gives up, and in points: 77, not the 154 pixels that would
    // have been sent.
    EXPECT_EQ(RKUtils::getAdsLastPosY(), 77);
    EXPECT_TRUE(RKUtils::isAdsDisabled());
}

TEST_F(RKUtilsServicesTest, TheInterstitialCounterShowsEveryNthCallOrWhenForced) {
    // Reports whether one call sent anything. The interval is 2, and the double is reset each time
    // so that an earlier show is not counted again.
    auto shownAfter = [](bool force) {
        java_double::reset();
        RKUtils::showChartboost(2, force, false, RKChartboostLocationStartup);
        return !recordedCalls().empty();
    };
    // A braced list is evaluated from left to right, so these calls run in the order written; as
    // function arguments they would have no fixed order.
    EXPECT_EQ((std::vector<bool>{shownAfter(false), shownAfter(false), shownAfter(false), shownAfter(false)}),
              (std::vector<bool>{false, true, false, true}));
    // The count goes to 1, the forced call shows and sets it back to 0, and then 1 shows nothing
    // and 2 shows again. Without the restart the third call would already show.
    EXPECT_EQ((std::vector<bool>{shownAfter(false), shownAfter(true), shownAfter(false), shownAfter(false)}),
              (std::vector<bool>{false, true, false, true}))
        << "forcing shows at once and restarts the count";

    java_double::reset();
    // The resume call takes no location, as it sends its own, the same 2 that
    // RKChartboostLocationResume has in the table of senders.
    RKUtils::showChartboostOnAppResume(true, false, 1);
    EXPECT_EQ(recordedCalls(), "cpp_actionvoid(31, \"2\")");
}

TEST_F(RKUtilsServicesTest, ThePlayButtonInterstitialSkipsTheFirstPressAndIsThrottled) {
    RKUtils::showChartboostOnPlayButton(true, false, false, 1);
    EXPECT_EQ(recordedCalls(), "") << "the first press ever only clears the flag";
    // The flag is stored in UserDefault and defaults to true, so a missing key counts as a press
    // that has not happened yet.
    EXPECT_FALSE(engine::UserDefault::getInstance()->getBoolForKey("isFirstPlay", true));

    // The first press showed nothing but still started the wait, which passes only after more than
    // 3000 ms. The refused press at exactly 3000 ms does not restart it, so one more millisecond
    // is enough.
    engine::Clock::advance(3000 * 1000);
    RKUtils::showChartboostOnPlayButton(true, false, false, 1);
    EXPECT_EQ(recordedCalls(), "") << "3000 ms is not more than 3000 ms";
    engine::Clock::advance(1000);
    RKUtils::showChartboostOnPlayButton(true, false, false, 1);
    EXPECT_EQ(recordedCalls(), "cpp_actionvoid(31, \"1\")");
}

TEST_F(RKUtilsServicesTest, TheStartupInterstitialWaitsForTheSecondRun) {
    RKUtils::showChartboostOnAppStartup(false, true, false, 1);
    EXPECT_EQ(recordedCalls(), "") << "first run after installation";
    // Storing this key as false makes the next calls count as a later run. From here only the
    // first argument, which skips the interstitial, differs between them.
    engine::UserDefault::getInstance()->setBoolForKey("isFirstRunAfterInstall", false);
    RKUtils::showChartboostOnAppStartup(true, true, false, 1);
    EXPECT_EQ(recordedCalls(), "") << "skipped";
    RKUtils::showChartboostOnAppStartup(false, true, false, 1);
    EXPECT_EQ(recordedCalls(), "cpp_actionvoid(31, \"1\")");
}

TEST_F(RKUtilsServicesTest, DeviceTypeAndStoreNameAreAskedUntilKnownThenKept) {
    EXPECT_EQ(RKUtils::getDeviceType(), "");
    EXPECT_EQ(RKUtils::getPlatformStoreName(), "");
    // The empty results above were not kept, so both names are asked for again and these answers
    // are seen.
    scriptString(33, "iPhone5");
    scriptString(78, "GOOGLE_PLAY");
    EXPECT_EQ(RKUtils::getDeviceType(), "iPhone5");
    EXPECT_EQ(RKUtils::getPlatformStoreName(), "GOOGLE_PLAY");
    // New answers for both codes show that the values are now remembered: had they been asked for
    // again, other would come back.
    scriptString(33, "other");
    scriptString(78, "other");
    EXPECT_EQ(RKUtils::getDeviceType(), "iPhone5");
    EXPECT_EQ(RKUtils::getPlatformStoreName(), "GOOGLE_PLAY");
    // Two questions per code are recorded, one without an answer and one that learned the name.
    // The third round sends nothing.
    EXPECT_EQ(recordedCalls(), "cpp_action_retstring(33, \"\")\ncpp_action_retstring(78, \"\")\n"
                               "cpp_action_retstring(33, \"\")\ncpp_action_retstring(78, \"\")");
}

TEST_F(RKUtilsServicesTest, DeviceClassesFollowTheDeviceType) {
    struct Case {
        const char* type;
        // iPhone5, small screen, low performance, iOS low, iPad2 class, iPad2 or mini class
        std::vector<bool> classes;
    };
    // The iPad classes nest: iPad1 is in all three, iPad2 in the last two and iPadMini1 only in
    // the last. The plain iPhone is in every class but the first, whereas iPhone5 counts as a
    // small screen without being slow. Android-tablet is slow but in no iOS class.
    const std::vector<Case> cases = {
        {"iPhone", {false, true, true, true, true, true}},
        {"iPhone5", {true, true, false, false, false, false}},
        {"iPad1", {false, false, false, true, true, true}},
        {"iPad2", {false, false, false, false, true, true}},
        {"iPadMini1", {false, false, false, false, false, true}},
        {"Android-tablet", {false, false, true, false, false, false}},
    };
    for (const Case& c : cases) {
        // The classes are computed once and remembered, so without this reset the later rows would
        // repeat the results of the first.
        RKUtils::resetServices();
        scriptString(33, c.type);
        std::vector<bool> classes = {RKUtils::isIPhone5(),
                                     RKUtils::isSmallScreen(),
                                     RKUtils::isLowPerformanceDevice(),
                                     RKUtils::isIosLowPerformanceDevice(),
                                     RKUtils::isIosLowPerformanceDeviceIPad2(),
                                     RKUtils::isIosLowPerformanceDeviceIPad2Mini1()};
        EXPECT_EQ(classes, c.classes) << c.type;
    }
    scriptString(33, "iPhone");
    RKUtils::resetServices();
    // Setting the remembered type directly takes the place of an answer from Java.
    RKUtils::s_deviceType = "iPad1";
    EXPECT_TRUE(RKUtils::isIosLowPerformanceDevice());
    // By the table iPad2 alone gives false here, so the true below must be the result remembered
    // from iPad1.
    RKUtils::s_deviceType = "iPad2";
    EXPECT_TRUE(RKUtils::isIosLowPerformanceDevice()) << "computed once";
}

// ---- screenshot files in the folders the Java side names

class RKUtilsServicesAlbumTest : public RKUtilsServicesTest {
protected:
    void SetUp() override {
        RKUtilsServicesTest::SetUp();
        engine::RefPtr<engine::Image> image = engine::Image::create();
        // One opaque RGBA pixel is enough for an image that can be encoded and written.
        const unsigned char pixel[4] = {10, 20, 30, 255};
        ASSERT_TRUE(image->initWithRawData(pixel, 1, 1, false));
        // The local reference ends with SetUp, so the tests depend on RKUtils holding the image
        // itself.
        RKUtils::setLastScreenShotImage(image.get());
        album = dataDir() / "album";
        // The double only names this folder. A save does not create a missing one, so it has to
        // exist beforehand.
        std::filesystem::create_directories(album);
    }

    std::filesystem::path album;
};

TEST_F(RKUtilsServicesAlbumTest, AlbumSavesAreNamedByAlbumAndTimeAndNeverOverwriteEachOther) {
    scriptString(5, album.string().c_str()); // without the final "/"
    RKUtils::saveLastScreenShotToSystemAlbum("My/Album", true, false);
    // The second save follows at once and may fall within the same second, so the time alone
    // cannot keep the two names apart.
    RKUtils::saveLastScreenShotToSystemAlbum("My/Album", true, false);

    std::vector<std::string> paths = albumPathsSent();
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_NE(paths[0], paths[1]);
    for (const std::string& path : paths) {
        // The slash of My/Album is left out of the file name, where it would point into a
        // subfolder, while Java is asked for the folder with the album's text unchanged.
        EXPECT_TRUE(path.starts_with(album.string() + "/MyAlbum")) << path;
        EXPECT_TRUE(path.ends_with(".jpg")) << path;
        EXPECT_TRUE(std::filesystem::exists(path)) << path;
    }
    // The text /MyAlbum is 8 characters long, so the 14 digits of the time start right behind it.
    std::string stamp = paths[0].substr(album.string().size() + 8, 14);
    EXPECT_EQ(stamp.find_first_not_of("0123456789"), std::string::npos) << "%Y%m%d%H%M%S: " << stamp;
    // Each save asks for the folder with 5, names the finished file with 17 and then sends 34.
    // Java hears of a path only after the file exists.
    EXPECT_EQ(recordedCalls(), "cpp_action_retstring(5, \"My/Album\")\ncpp_actionvoid(17, \"" + paths[0] +
                                   "\")\ncpp_actionvoid(34, \"\")\ncpp_action_retstring(5, \"My/Album\")\n"
                                   "cpp_actionvoid(17, \"" + paths[1] + "\")\ncpp_actionvoid(34, \"\")");
}

TEST_F(RKUtilsServicesAlbumTest, TheAlbumIsToldNothingWhenNothingWasWritten) {
    // This folder is never created, so writing fails and neither 17 nor 34 may follow. The null
    // album name is sent as empty text.
    std::string missing = (album / "gone/").string();
    scriptString(5, missing.c_str());
    RKUtils::saveLastScreenShotToSystemAlbum(nullptr, false, false);
    EXPECT_EQ(recordedCalls(), "cpp_action_retstring(5, \"\")") << "the folder cannot be written";

    java_double::reset();
    scriptString(5, (album.string() + "/").c_str());
    // With no image kept the folder is still asked for, but no file is made and no path is
    // reported.
    RKUtils::releaseLastScreenShot();
    RKUtils::saveLastScreenShotToSystemAlbum("A", false, false);
    EXPECT_EQ(recordedCalls(), "cpp_action_retstring(5, \"A\")") << "nothing kept";
    EXPECT_TRUE(std::filesystem::is_empty(album));
}

TEST_F(RKUtilsServicesAlbumTest, TheTemporaryShotGoesToTheFolderTheJavaSideNames) {
    std::string folder = (dataDir() / "tmp/").string();
    std::filesystem::create_directories(folder);
    scriptString(40, folder.c_str());
    // The folder is used as Java gave it, final slash included, with the fixed name put behind it.
    // The full path is the result, so the caller can find the file.
    EXPECT_EQ(RKUtils::saveLastScreenShot(false, false), folder + "screenshot.png");
    EXPECT_TRUE(std::filesystem::exists(folder + "screenshot.png"));
}

} // namespace
