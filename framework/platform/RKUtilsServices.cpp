/*
 * Turns typed game calls into numbered requests for the Java side: arguments are packed into one
 * string and handed to callaction_void, to callaction_void_callback when a callback goes along, or
 * to callaction_retstr when the answer is needed at once. Text arguments mostly pass through
 * optionalText or requiredText before joinFields puts them together. Device answers are cached in
 * the static members, and the device-class checks build on them until resetServices restores the
 * starting values.
 */
#include "framework/platform/RKUtils.h"

#include "engine/app/Director.h"
#include "engine/core/Log.h"
#include "framework/platform/RKLog.h"

#include <charconv>
#include <cstdio>
#include <string_view>

namespace {

constexpr const char* kDefaultPromotionPage = "https://www.kovara.example/apps";

// "%f", without a buffer that could be too small.
std::string decimalText(float value) {
    // The first snprintf only measures and the second writes, so 1.5 becomes "1.500000" and a huge
    // float keeps all its digits. A negative length, snprintf's error result, leads to an empty
    // string.
    double number = value;
    int length = std::snprintf(nullptr, 0, "%f", number);
    std::string text(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
    std::snprintf(text.data(), text.size() + 1, "%f", number);
    return text;
}

} // namespace

bool RKUtils::s_adsDisabled = false;
int RKUtils::s_adsLastPosY = -1;
int RKUtils::s_interstitialCounter = 0;
std::string RKUtils::s_deviceType;
std::string RKUtils::s_platformStoreName;
// Negative means not worked out yet, for -2 and -1 alike; computedOnce replaces it with 0 or 1.
int RKUtils::s_isIPhone5 = -2;
int RKUtils::s_isLowPerformanceDevice = -2;
int RKUtils::s_isIosLowPerformanceDevice = -1;

// ---- helpers shared by the services

const char* RKUtils::optionalText(const char* text) {
    // Building a std::string_view from a null pointer is undefined, so optional arguments come
    // through here before joinFields.
    return text ? text : "";
}

const char* RKUtils::flagText(bool flag) {
    return flag ? "1" : "0";
}

// Only the exact answer "Y" is a yes; an empty answer, "y" or "1" gives false.
bool RKUtils::askedYes(int action, const char* data) {
    return callaction_retstr(action, data) == "Y";
}

// Same fallback as optionalText, but null leaves a log line naming the calling function. The
// request still goes out.
const char* RKUtils::requiredText(const char* function, const char* text) {
    if (text) {
        return text;
    }
    RKLog::line(function, "a required text is null; sent as \"\"");
    return "";
}

// Nothing is escaped: {"a|b", "c"} with '|' is logged but still returned as "a|b|c". Empty fields
// keep their separator, so {"", "x"} gives "|x" and later fields do not shift. The views are
// copied, so they need to live only until the call returns.
std::string RKUtils::joinFields(const char* function, char separator, const std::vector<std::string_view>& fields) {
    std::string text;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].find(separator) != std::string_view::npos) {
            RKLog::line(function, "the field \"" + std::string(fields[i]) + "\" holds the separator '" +
                              std::string(1, separator) + "'; the Java side will read it as two fields");
        }
        if (i > 0) {
            text += separator;
        }
        text += fields[i];
    }
    return text;
}

// A false result also ends the director, so callers must return at once without sending their
// request.
bool RKUtils::hasStarted(const char* function) {
    if (s_started) {
        return true;
    }
    RKLog::line(function, "please call ::start");
    engine::Director::getInstance()->end();
    return false;
}

// ---- messages and dialogs

void RKUtils::showMessage(const char* text) {
    callaction_void_callback(7, -1, requiredText("showMessage", text), nullptr);
}

// A null title sends the body alone, as the one-argument overload does; an empty title is kept and
// gives "|body".
void RKUtils::showMessage(const char* title, const char* text) {
    const char* body = requiredText("showMessage", text);
    std::string data = title ? joinFields("showMessage", '|', {title, body}) : body;
    callaction_void_callback(7, -1, data.c_str(), nullptr);
}

void RKUtils::showMessageYesNo(const char* text, int param, ActionCallback callback) {
    callaction_void_callback(3, param, requiredText("showMessageYesNo", text), std::move(callback));
}

void RKUtils::showMessageYesNo(const char* title, const char* text, int param, ActionCallback callback) {
    const char* body = requiredText("showMessageYesNo", text);
    std::string data = title ? joinFields("showMessageYesNo", '|', {title, body}) : body;
    callaction_void_callback(3, param, data.c_str(), std::move(callback));
}

// Here data must already be joined with '|', in the order the overload below builds: title, text,
// then the buttons.
void RKUtils::showMessage3Button(const char* data, int param, ActionCallback callback) {
    callaction_void_callback(27, param, optionalText(data), std::move(callback));
}

void RKUtils::showMessage3Button(const char* title, const char* text, const char* b1, const char* b2,
                                 const char* b3, int param, ActionCallback callback) {
    std::vector<std::string_view> fields = {optionalText(title), requiredText("showMessage3Button", text),
                                            requiredText("showMessage3Button", b1)};
    // Null buttons are left out, not sent empty: title "T", text "Q" and b1 "A" alone give
    // "T|Q|A". With b2 null and b3 "C" the result is "T|Q|A|C", so C moves up to the second button
    // field.
    for (const char* button : {b2, b3}) {
        if (button) {
            fields.emplace_back(button);
        }
    }
    std::string data = joinFields("showMessage3Button", '|', fields);
    callaction_void_callback(27, param, data.c_str(), std::move(callback));
}

void RKUtils::showAwardDialog(const char* a, const char* b) {
    callaction_void(29, joinFields("showAwardDialog", '|', {optionalText(a), optionalText(b)}).c_str());
}

void RKUtils::showForParentDialog(const char* a, const char* b) {
    callaction_void(63, joinFields("showForParentDialog", '|', {optionalText(a), optionalText(b)}).c_str());
}

void RKUtils::showVerificationDialog(int n) {
    callaction_void(108, std::to_string(n).c_str());
}

// ---- sharing, mail, web, camera and video

void RKUtils::openURL(const char* url) {
    callaction_void(1, url);
}

// Only null picks the built-in page; an empty url is passed on unchanged.
void RKUtils::openSugarloft(const char* url) {
    openURL(url ? url : kDefaultPromotionPage);
}

void RKUtils::sendEMail(const char* a, const char* b, const char* c, const char* d) {
    callaction_void(2, joinFields("sendEMail", '|', {optionalText(a), optionalText(b), optionalText(c), optionalText(d)}).c_str());
}

// Field order differs from parameter order: appId goes first, so path "p" and text "t" without an
// appId give "|p|t".
void RKUtils::facebookUploadPhoto(const char* path, const char* text, const char* appId) {
    std::string data = joinFields("facebookUploadPhoto", '|',
                                  {optionalText(appId), requiredText("facebookUploadPhoto", path), optionalText(text)});
    callaction_void(8, data.c_str());
}

void RKUtils::sharePhoto(const char* path, const char* text, const char* appId) {
    facebookUploadPhoto(path, text, appId);
}

void RKUtils::richSharePhoto(const char* path, const char* text, const char*, const char*) {
    sharePhoto(path, text, nullptr);
}

void RKUtils::showARCamera(int param, const char* text, bool f1, bool f2, bool f3, bool f4, ActionCallback callback,
                           bool f5, const char* extra) {
    std::string data = joinFields("showARCamera", '|',
                                  {optionalText(text), flagText(f1), flagText(f2), flagText(f3), flagText(f4),
                                   flagText(f5), optionalText(extra)});
    callaction_void_callback(30, param, data.c_str(), std::move(callback));
}

// Reuses the camera request with a command in its last field. With flag true the string is
// "|0|0|0|0|0|OPEN_ALBUM,1": empty text, five flags off, then the command, whose comma does not
// clash with '|'.
void RKUtils::selectPhotoFromDeviceAlbum(int param, ActionCallback callback, bool flag) {
    std::string extra = std::string("OPEN_ALBUM,") + flagText(flag);
    showARCamera(param, "", false, false, false, false, std::move(callback), false, extra.c_str());
}

void RKUtils::selectPhotoFromDeviceCamera(int param, ActionCallback callback, bool flag) {
    std::string extra = std::string("OPEN_CAMERA,") + flagText(flag);
    showARCamera(param, "", false, false, false, false, std::move(callback), false, extra.c_str());
}

void RKUtils::playVideo(const char* file, ActionCallback callback, const char* extra, const engine::Rect& r1,
                        const engine::Rect& r2) {
    // Fractions are cut before conversion, so 10.9 is converted as 10. Commas inside the rectangle
    // let "x,y,w,h" travel as one '|' field.
    auto screenRect = [](const engine::Rect& r) {
        return std::to_string(design2RuntimeX(static_cast<int>(r.origin.x), RKAlignmentNone)) + "," +
               std::to_string(design2RuntimeY(static_cast<int>(r.origin.y), RKAlignmentNone)) + "," +
               std::to_string(design2RuntimeW(static_cast<int>(r.size.width))) + "," +
               std::to_string(design2RuntimeH(static_cast<int>(r.size.height)));
    };
    std::string first = screenRect(r1);
    std::string second = screenRect(r2);
    std::string data =
        joinFields("playVideo", '|', {requiredText("playVideo", file), optionalText(extra), first, second});
    callaction_void_callback(90, 0, data.c_str(), std::move(callback));
}

// ---- voice, notifications, analytics, haptics

void RKUtils::talkingStartRecord(float a, float b, float c, bool d, float e, int param, ActionCallback callback) {
    std::string data = decimalText(a) + "," + decimalText(b) + "," + decimalText(c) + "," + flagText(d) + "," +
                       decimalText(e);
    callaction_void_callback(45, param, data.c_str(), std::move(callback));
}

void RKUtils::talkingStopRecord() {
    callaction_void(46, "");
}

void RKUtils::talkingStartPlayLast(float v, int param, ActionCallback callback) {
    callaction_void_callback(47, param, decimalText(v).c_str(), std::move(callback));
}

void RKUtils::talkingStopPlaying(bool flag) {
    callaction_void(48, flagText(flag));
}

void RKUtils::clearAllLocalNotifications() {
    callaction_void(49, "");
}

void RKUtils::addLocalNotification(const char* text, float seconds, bool flag, const char* extra) {
    std::string when = decimalText(seconds);
    std::string data = joinFields("addLocalNotification", '|',
                                  {requiredText("addLocalNotification", text), when, flagText(flag), optionalText(extra)});
    callaction_void(50, data.c_str());
}

// The list ends at the first null, so {"a", nullptr, "b"} sends the event and "a" only.
void RKUtils::sendUmengEvent(const char* event, std::initializer_list<const char*> values) {
    std::vector<std::string_view> fields = {requiredText("umengEvent", event)};
    for (const char* value : values) {
        if (!value) {
            break;
        }
        fields.emplace_back(value);
    }
    callaction_void(43, joinFields("umengEvent", ',', fields).c_str());
}

void RKUtils::umengEvent0(const char* event) {
    sendUmengEvent(event, {});
}

// Null becomes an empty value first, so the event keeps its value field: "start" with null sends
// "start,".
void RKUtils::umengEvent1(const char* event, const char* value) {
    sendUmengEvent(event, {optionalText(value)});
}

void RKUtils::playVibrateEffect() {
    callaction_void(117, "");
}

void RKUtils::playUIImpactFeedback(int style) {
    callaction_void(133, std::to_string(style).c_str());
}

// ---- device, store, network and permission queries

std::string RKUtils::getDeviceType() {
    // An empty string marks "not asked yet", so an empty answer is not kept and the next call asks
    // again.
    if (s_deviceType.empty()) {
        s_deviceType = callaction_retstr(33, "");
    }
    return s_deviceType;
}

std::string RKUtils::getDeviceOSFullname() {
    return callaction_retstr(106, "");
}

std::string RKUtils::getWaypostStyleDeviceType() {
    return callaction_retstr(107, "");
}

std::string RKUtils::getLocalizedString(const std::string& key) {
    return callaction_retstr(114, key.c_str());
}

std::int64_t RKUtils::getSystemUptime() {
    std::string answer = callaction_retstr(80, "");
    std::int64_t uptime = 0;
    // Reading stops at the first character that is not a digit: "1234ms" gives 1234. A leading
    // space, no digits or a number too big for 64 bits gives 0, which callers cannot tell from a
    // real 0.
    auto [end, error] = std::from_chars(answer.data(), answer.data() + answer.size(), uptime);
    return error == std::errc() ? uptime : 0;
}

std::string RKUtils::getPlatformStoreName() {
    if (s_platformStoreName.empty()) {
        s_platformStoreName = callaction_retstr(78, "");
    }
    return s_platformStoreName;
}

bool RKUtils::isNetworkAvailable() {
    return askedYes(64, "");
}

bool RKUtils::isWifiNetworkAvailable() {
    return askedYes(104, "");
}

bool RKUtils::backPressed() {
    // Only the first character is tested, so "1" followed by more text still counts.
    return callaction_retstr(32, "").starts_with('1');
}

bool RKUtils::hasAndroidPermission(const std::vector<int>& permissions) {
    return askedYes(6000, permission2Str(permissions).c_str());
}

bool RKUtils::hasAndroidPermission(AndroidPermission permission) {
    return hasAndroidPermission(std::vector<int>{permission});
}

void RKUtils::requestAndroidPermission(const std::vector<int>& permissions) {
    // Remembered before the request goes out, replacing the list of an earlier request.
    permissionListCache = permissions;
    std::string text = permission2Str(permissions);
    callaction_void(6001, text.c_str());
    engine::Log::debugf("RKUtils", "RKUtils Request Android Permission : %s.", text.c_str());
}

void RKUtils::requestAndroidPermission(AndroidPermission permission) {
    requestAndroidPermission(std::vector<int>{permission});
}

std::vector<int> RKUtils::str2Permission(const std::string& text) {
    std::vector<int> permissions;
    std::size_t start = 0;
    // An empty piece still takes a place: "3,,7" gives 3, 0, 7. A trailing comma adds nothing, and
    // empty text gives an empty list.
    while (start < text.size()) {
        std::size_t comma = text.find(',', start);
        std::size_t end = comma == std::string::npos ? text.size() : comma;
        int code = 0;
        std::from_chars(text.data() + start, text.data() + end, code); // an unreadable piece stays 0
        permissions.push_back(code);
        start = end + 1;
    }
    return permissions;
}

// ---- device classes

bool RKUtils::deviceTypeIsOneOf(std::initializer_list<const char*> types) {
    // Compares whole strings, so "iPhone" in a list does not match the type "iPhone5".
    std::string type = getDeviceType();
    for (const char* candidate : types) {
        if (type == candidate) {
            return true;
        }
    }
    return false;
}

// Runs compute only while the cache is negative; the first answer then holds until resetServices,
// even if the device type would read differently later.
bool RKUtils::computedOnce(int& cache, bool (*compute)()) {
    if (cache < 0) {
        cache = compute() ? 1 : 0;
    }
    return cache == 1;
}

bool RKUtils::isIPhone5() {
    return computedOnce(s_isIPhone5, [] { return deviceTypeIsOneOf({"iPhone5"}); });
}

bool RKUtils::isSmallScreen() {
    return startWith(getDeviceType(), "iPhone");
}

bool RKUtils::isLowPerformanceDevice() {
    return computedOnce(s_isLowPerformanceDevice,
                        [] { return deviceTypeIsOneOf({"iPhone"}) || startWith(getDeviceType(), "Android"); });
}

bool RKUtils::isIosLowPerformanceDevice() {
    return computedOnce(s_isIosLowPerformanceDevice, [] { return deviceTypeIsOneOf({"iPad1", "iPhone"}); });
}

bool RKUtils::isIosLowPerformanceDeviceIPad2() {
    return deviceTypeIsOneOf({"iPhone", "iPad1", "iPad2"});
}

bool RKUtils::isIosLowPerformanceDeviceIPad2Mini1() {
    return deviceTypeIsOneOf({"iPhone", "iPad1", "iPad2", "iPadMini1"});
}

float RKUtils::getDeviceOSVersion() {
    // Like the getters after it, down to getSystemLanguage, this returns a fixed value without
    // asking the Java side. Compared with a positive version number, it reads as older.
    return 0.0f;
}

bool RKUtils::isIosRetina() {
    return true;
}

int RKUtils::getIOSDisplayScaleTimes() {
    return 1;
}

std::string RKUtils::getDeviceOrientation() {
    return "0";
}

std::string RKUtils::getStatusBarOrientation() {
    return "0";
}

std::string RKUtils::getSystemLanguage() {
    return "EN";
}

void RKUtils::resetServices() {
    // These must match the definitions at the top of the file, or a reset would differ from a
    // fresh start. Negative values and empty strings make the next query ask or compute again.
    // s_started and permissionListCache are left as they are.
    s_adsDisabled = false;
    s_adsLastPosY = -1;
    s_interstitialCounter = 0;
    s_deviceType.clear();
    s_platformStoreName.clear();
    s_isIPhone5 = -2;
    s_isLowPerformanceDevice = -2;
    s_isIosLowPerformanceDevice = -1;
}
