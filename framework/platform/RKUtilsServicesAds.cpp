/*
 * Drives banners, interstitials, the more-games and offerwall features and rating prompts through
 * numbered requests to the Java side. Banner positions are converted from design to screen units
 * on the way out, and banner sizes back again on the way in. Startup, resume and play-button
 * triggers feed one shared counter that decides when an interstitial is due; s_adsDisabled can
 * still stop the request at the last step.
 */
#include "framework/platform/RKUtils.h"

#include "engine/app/Director.h"
#include "engine/app/GLView.h"
#include "engine/storage/UserDefault.h"
#include "framework/platform/RKLog.h"

#include <cmath>
#include <limits>
#include <string>

namespace {

// Stored under this key between runs; with another key, returning players would count as
// first-time players again.
constexpr const char* kFirstPlayKey = "isFirstPlay";
constexpr long kPlayButtonThrottleMillis = 3000;

// A number from the Java side cut to an int; out-of-range or NaN reads as 0 rather than overflowing.
int cutToInt(float value) {
    // As a float the limit rounds up to 2147483648, one past the largest int, so >= is needed to
    // keep that value out of the cast. The next float below, 2147483520, fits.
    if (!std::isfinite(value) || std::fabs(value) >= static_cast<float>(std::numeric_limits<int>::max())) {
        return 0;
    }
    return static_cast<int>(value);
}

} // namespace

// ---- banner ads

void RKUtils::showAds(const char* adUnitId, char type, int x, int y, int w, int h, RKAlignment align,
                      const engine::Vec2& offset) {
    if (!hasStarted("showAds")) {
        return;
    }
    // Recorded before the disabled check, so getAdsLastPosY gives the last requested y even when
    // no banner is sent.
    s_adsLastPosY = y;
    if (s_adsDisabled) {
        return;
    }
    // Negative positions and sizes of zero or less go out unscaled: y = -1 arrives as -1.
    int screenX = x >= 0 ? design2RuntimeX(x, align) : x;
    int screenY = y >= 0 ? design2RuntimeY(y, align) : y;
    int screenW = w > 0 ? design2RuntimeW(w) : w;
    int screenH = h > 0 ? design2RuntimeH(h) : h;
    // An offset is a distance, so it is scaled like a size, without alignment; 3.9 is cut to 3
    // first.
    std::string offsetX = std::to_string(design2RuntimeW(static_cast<int>(offset.x)));
    std::string offsetY = std::to_string(design2RuntimeH(static_cast<int>(offset.y)));
    // A single char has no terminator, hence the explicit length 1. The to_string temporaries last
    // until this statement ends, after joinFields has copied them.
    std::string data = joinFields("showAds", ',',
                                  {std::string_view(&type, 1), std::to_string(screenX), std::to_string(screenY),
                                   std::to_string(screenW), std::to_string(screenH), optionalText(adUnitId), offsetX,
                                   offsetY});
    callaction_void(12, data.c_str());
}

void RKUtils::hideAds() {
    // Sent even while s_adsDisabled is set, so a banner shown earlier can still be removed.
    callaction_void(13, "");
}

bool RKUtils::isAdsVisible() {
    return askedYes(36, "");
}

bool RKUtils::isAdsReallyVisible() {
    return askedYes(57, "");
}

engine::Size RKUtils::getAdsSize(char type) {
    std::string answer = callaction_retstr(102, std::string(1, type).c_str());
    float width = 0;
    float height = 0;
    parsePositionString(answer, width, height);
    engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
    // Without a view or a usable scale the answer cannot be converted to design units, so the size
    // is 0 by 0.
    if (!view || view->getScaleX() == 0 || view->getScaleY() == 0) {
        return engine::Size(0, 0);
    }
    return engine::Size(runtime2DesignW(cutToInt(width)), runtime2DesignH(cutToInt(height)));
}

void RKUtils::setAdsDisabled(bool disabled) {
    // Sends nothing, so a banner already on screen needs a separate hideAds.
    s_adsDisabled = disabled;
}

bool RKUtils::isAdsDisabled() {
    return s_adsDisabled;
}

int RKUtils::getAdsLastPosY() {
    return s_adsLastPosY;
}

// ---- full-screen ads and interstitials

void RKUtils::prepareAdsFullScreen(const char* data) {
    if (!s_adsDisabled) {
        callaction_void(41, data);
    }
}

void RKUtils::showAdsFullScreen() {
    if (!s_adsDisabled) {
        callaction_void(42, "");
    }
}

void RKUtils::showChartboost(RKChartboostLocation location) {
    if (!s_adsDisabled) {
        callaction_void(31, std::to_string(location).c_str());
    }
}

void RKUtils::showChartboost(int every, bool force1, bool force2, RKChartboostLocation location) {
    // With every = 3 the first two calls only count; the third shows and resets to 0. A force flag
    // shows at once and restarts the count. Counting goes on while ads are disabled, because the
    // other overload checks that flag.
    ++s_interstitialCounter;
    if (s_interstitialCounter == every || force1 || force2) {
        showChartboost(location);
        s_interstitialCounter = 0;
    }
}

void RKUtils::showChartboostOnAppStartup(bool skip, bool force1, bool force2, int every) {
    if (!skip && !isFirstRunAfterInstall()) {
        showChartboost(every, force1, force2, RKChartboostLocationStartup);
    }
}

void RKUtils::showChartboostOnAppResume(bool force1, bool force2, int every) {
    showChartboost(every, force1, force2, RKChartboostLocationResume);
}

void RKUtils::showChartboostOnPlayButton(bool, bool force1, bool force2, int every) {
    // Checked first, so a refused tap neither uses up the first play nor moves the counter.
    if (!canClick("playClick", kPlayButtonThrottleMillis)) {
        return;
    }
    engine::UserDefault* store = engine::UserDefault::getInstance();
    // A missing key reads as true: the first accepted tap stores false and returns without an ad
    // or a count. The flush writes this out at once, before the app can be closed.
    if (store->getBoolForKey(kFirstPlayKey, true)) {
        store->setBoolForKey(kFirstPlayKey, false);
        store->flush();
        return;
    }
    showChartboost(every, force1, force2, RKChartboostLocationStartup);
}

bool RKUtils::isInterstitialReady(RKChartboostLocation) {
    return !s_adsDisabled && callaction_retstr(118, "") == "1";
}

void RKUtils::setChartboostParentControlEnabled() {
    callaction_void(97, "");
}

void RKUtils::showKovaraCrossInterstitial() {
    RKLog::line("showKovaraCrossInterstitial", "RKUtils::showKovaraCrossInterstitial Play Ads");
    callaction_void(135, "");
}

// ---- more games and the offerwall

void RKUtils::showMoreGameButton(int x, int y, int w, int h, const char* a, const char* b, RKAlignment align,
                                 char type) {
    // Positions follow the rule in showAds, but w and h are converted whatever their sign.
    int screenX = x >= 0 ? design2RuntimeX(x, align) : x;
    int screenY = y >= 0 ? design2RuntimeY(y, align) : y;
    std::string data = joinFields("showMoreGameButton", ',',
                                  {std::to_string(screenX), std::to_string(screenY),
                                   std::to_string(design2RuntimeW(w)), std::to_string(design2RuntimeH(h)),
                                   std::string_view(&type, 1), optionalText(a), optionalText(b)});
    callaction_void(19, data.c_str());
}

void RKUtils::hideMoreGameButton() {
    callaction_void(20, "");
}

void RKUtils::setMoreGameFolder(const char* folder) {
    callaction_void(24, folder);
}

void RKUtils::showMoreGameDialog(const char* a, const char* b) {
    callaction_void(25, joinFields("showMoreGameDialog", ',', {optionalText(a), optionalText(b)}).c_str());
}

void RKUtils::setMoreGameDialogClickCallbackEnabled(bool enabled) {
    callaction_void(83, flagText(enabled));
}

void RKUtils::setMoreGameEventCallbackEnabled() {
    callaction_void(89, "");
}

void RKUtils::updateMoreGameData(const char* a, bool flag, const char* appId) {
    std::string_view id = optionalText(appId);
    if (id.empty() || id == "debug_appid") {
        showMessage("ERROR", "please set APPID");
    }
    if (!hasStarted("updateMoreGameData")) {
        return;
    }
    callaction_void(21, joinFields("updateMoreGameData", ',', {optionalText(a), flagText(flag), id}).c_str());
}

bool RKUtils::isMoreGameEnabled() {
    // Anything but "0" means enabled, even an empty answer, whereas isOfferwallReady needs exactly
    // "1".
    return callaction_retstr(79, "") != "0";
}

void RKUtils::showOfferwall() {
    callaction_void(92, "");
}

bool RKUtils::isOfferwallReady() {
    return callaction_retstr(93, "") == "1";
}

// ---- rating

void RKUtils::callRating(bool initiative, const char* appId, const char* message, const char* url, bool flag) {
    // Both actions take the same string, for example "id,Rate us,u,0"; initiative only picks 23
    // over 22. A comma inside the message is logged by joinFields.
    std::string data = joinFields("callRating", ',',
                                  {optionalText(appId), requiredText("callRating", message),
                                   requiredText("callRating", url), flagText(flag)});
    callaction_void(initiative ? 23 : 22, data.c_str());
}

void RKUtils::checkRatingOnStartup(const char* appId, const char* message, const char* url, bool flag) {
    callRating(false, appId, message, url, flag);
}

void RKUtils::firstTimeRating(const char* appId, const char* message, const char* url) {
    callRating(false, appId, message, url, false);
}

void RKUtils::promptForRating(const char* appId, const char* message, const char* url, bool flag) {
    callRating(true, appId, message, url, flag);
    umengEvent0("initiativeRate");
}

void RKUtils::setRateClickCallbackEnabled(bool enabled) {
    callaction_void(86, flagText(enabled));
}
