/*
 * Carries numbered actions between C++ and the Java class over JNI and routes what Java sends
 * back. Outgoing calls go through three small wrappers, one of which also remembers a callback.
 * Answers enter at receiveAnswer, which tries texture purging, then event posting, then the
 * built-in action table, and only then parks the answer for the pending callback;
 * deliverWaitingAnswer hands it over later. Events raised by the built-in table go out after a
 * short timer delay, not inside the JNI call. The shared state is static, and reset() returns it
 * to its starting values.
 */
#include "framework/platform/RKUtils.h"

#include "framework/platform/RKUtilsTimer.h"

#include "engine/app/Director.h"
#include "engine/app/JniHelper.h"
#include "engine/core/Value.h"
#include "engine/events/EventDispatcher.h"
#include "engine/render/TextureCache.h"
#include "engine/storage/UserDefault.h"
#include "framework/platform/RKLog.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

using engine::Director;
using engine::EventDispatcher;
using engine::JniHelper;
using engine::UserDefault;
using engine::Value;

namespace {

constexpr const char* kJavaClass = "rk/utils/RKUtils";
constexpr const char* kVoidSignature = "(ILjava/lang/String;)V";
constexpr const char* kStringSignature = "(ILjava/lang/String;)Ljava/lang/String;";
constexpr const char* kCallbackSignature = "(IILjava/lang/String;)V";

constexpr int kPurgeTexturesResult = 15;
constexpr int kPostEventAction = 56;
constexpr float kNotificationDelay = 0.1f;

constexpr const char* kFirstRunKey = "isFirstRunAfterInstall";
// Both keys read as true while unset. The first start() clears this one and a later run's start()
// clears the other, so "isFirstRunAfterInstall" stays true for the whole first run.
constexpr const char* kInstallRunKey = "isFirstRunAfterInstall2";

// The framework's own events: a payload from Java would not be what their listeners read.
bool isFrameworkEventName(std::string_view name) {
    // A listener for kvMoreGameEvent, for example, gets a raw char pointer from
    // postMoreGameEventLater, while an event posted from Java carries a Value.
    static const std::array<std::string_view, 5> names = {
        "AsyncPreloadStartNotification", "AsyncPreloadCompleteNotification", "kvMoreGameEvent", EndTouchesEvent,
        Director::EVENT_COME_TO_FOREGROUND};
    return std::find(names.begin(), names.end(), name) != names.end();
}

} // namespace

RKUtils::ActionCallback RKUtils::s_pendingCallback;
int RKUtils::s_lastCallbackType = 0;
RKUtils::Answer RKUtils::s_currentAnswer;
// Empty means nothing is waiting, which differs from an answer whose result is 0 and whose data is
// empty.
std::optional<RKUtils::Answer> RKUtils::s_waitingAnswer;
bool RKUtils::s_started = false;
std::vector<int> RKUtils::permissionListCache;

// The JVM finds this function by its exported name, so renaming the Java package, class or native
// method means renaming it here too.
extern "C" JNIEXPORT void JNICALL Java_rk_utils_RKUtils_cppcallback(JNIEnv* env, jclass, jint result, jstring data,
                                                                    jint action) {
    RKUtils::receiveAnswer(result, JniHelper::toUtf8(env, data), action);
}

void RKUtils::callaction_void(int action, const char* data) {
    JniHelper::callStaticVoidMethod(kJavaClass, "cpp_actionvoid", kVoidSignature, {action, data});
}

// Returns Java's answer directly, without the callback path; a null data is sent as an empty
// string.
std::string RKUtils::callaction_retstr(int action, const char* data) {
    return JniHelper::callStaticStringMethod(kJavaClass, "cpp_action_retstring", kStringSignature,
                                             {action, data ? data : ""});
}

// The action and the callback are stored before the Java call because the answer may come back
// before that call returns. There is one slot, so a new request replaces the callback of the one
// before it.
void RKUtils::callaction_void_callback(int action, int param, const char* data, ActionCallback callback) {
    s_lastCallbackType = action;
    s_pendingCallback = std::move(callback);
    JniHelper::callStaticVoidMethod(kJavaClass, "cpp_actionvoid_callback", kCallbackSignature, {action, param, data});
}

// A waiting answer is not removed here; deliverWaitingAnswer then finds no callback and discards
// it.
void RKUtils::clearActionCallback() {
    s_pendingCallback = nullptr;
}

int RKUtils::getLastActionCallbackType() {
    return s_lastCallbackType;
}

void RKUtils::receiveAnswer(int result, std::string data, int action) {
    // The result is tested before the action, so a purge result ends here whatever action came
    // with it.
    if (result == kPurgeTexturesResult) {
        engine::TextureCache::getInstance()->removeUnusedTextures();
        return;
    }
    if (action == kPostEventAction) {
        postEventFromJava(data);
        return;
    }
    // Has to be set before handleActionCallback, which takes the action and its data from this
    // field and not from parameters.
    s_currentAnswer = Answer{result, action, std::move(data)};
    // An action the table handles is used up here and never reaches the pending callback. An
    // unhandled answer with no callback set is dropped.
    if (handleActionCallback() || !s_pendingCallback) {
        return;
    }
    s_waitingAnswer = s_currentAnswer; // an earlier undelivered answer is dropped
    RKUtilsTimer::getInstance()->start();
}

void RKUtils::postEventFromJava(const std::string& data) {
    // The data is "name,payload", split at the first comma only: "score,1,2" posts the event
    // "score" with the payload "1,2". Text without a comma, or with nothing before it, posts
    // nothing.
    std::size_t comma = data.find(',');
    if (comma == std::string::npos || comma == 0) {
        return;
    }
    std::string name = data.substr(0, comma);
    if (isFrameworkEventName(name)) {
        RKLog::line("Java_rk_utils_RKUtils_cppcallback", "refused to post the framework's event " + name);
        return;
    }
    Value payload(data.substr(comma + 1));
    EventDispatcher::getInstance()->dispatchCustomEvent(name, &payload);
}

// The lambda keeps the name as a bare pointer, so it must outlive the delay; the callers here pass
// string literals. The text is moved into the lambda and needs no such care.
void RKUtils::postTextEventLater(const char* name, std::string text) {
    delayExecute(kNotificationDelay, [name, text = std::move(text)](float) {
        Value payload(text);
        EventDispatcher::getInstance()->dispatchCustomEvent(name, &payload);
    });
}

void RKUtils::postMoreGameEventLater(const char* payload) {
    // Listeners receive this pointer itself as the event's data, not a Value, so it too must stay
    // valid until the delay has passed.
    delayExecute(kNotificationDelay, [payload](float) {
        EventDispatcher::getInstance()->dispatchCustomEvent("kvMoreGameEvent", const_cast<char*>(payload));
    });
}

// Returns true when the action was dealt with here, which tells receiveAnswer not to keep the
// answer for a callback.
bool RKUtils::handleActionCallback() {
    const std::string& data = s_currentAnswer.data;
    switch (s_currentAnswer.action) {
    case 16:
        Director::getInstance()->end();
        return true;
    case 68:
        postMoreGameEventLater("show");
        return true;
    case 69:
        postMoreGameEventLater("close");
        return true;
    case 70:
        postMoreGameEventLater("selected");
        return true;
    case 76:
    case 95:
        resumeGameSound();
        return true;
    case 94:
        pauseGameSound();
        return true;
    // Sound and animation stop at once, while the events wait for the delay. The lambda takes a
    // copy of the text because the next answer may overwrite s_currentAnswer before it runs.
    // Touches are ended before listeners hear of the interstitial.
    case 119:
        pauseGameSound();
        Director::getInstance()->stopAnimation();
        delayExecute(kNotificationDelay, [text = data](float) {
            EventDispatcher* dispatcher = EventDispatcher::getInstance();
            dispatcher->dispatchCustomEvent(EndTouchesEvent);
            Value payload(text);
            dispatcher->dispatchCustomEvent("kvInterstitialStartedNotif", &payload);
        });
        return true;
    case 120:
        Director::getInstance()->startAnimation();
        resumeGameSound();
        postTextEventLater("kvInterstitialClosedNotif", data);
        return true;
    case 121:
        postTextEventLater("kvInterstitialFailNotif", data);
        return true;
    case 122:
        postTextEventLater("kvAdsClick", data);
        return true;
    // Only the exact answer "Y" sends the cached permission codes, joined as in "3,7"; any other
    // answer sends an empty payload.
    case 6002:
        postTextEventLater("kvAndroidPermissionNotif", data == "Y" ? permission2Str(permissionListCache) : "");
        return true;
    default:
        return false;
    }
}

// The callback is copied, not moved, so it stays pending and can receive further answers until it
// is cleared or replaced.
void RKUtils::deliverWaitingAnswer() {
    // Both into locals first: the callback may make a new request, which replaces the pending callback
    // (destroying the function object that is running) and may bring its answer before it returns.
    ActionCallback callback = s_pendingCallback;
    std::optional<Answer> answer = std::move(s_waitingAnswer);
    // Moving from an optional leaves it engaged, so without this reset the same answer would still
    // count as waiting.
    s_waitingAnswer.reset();
    if (callback && answer) {
        callback(answer->result, answer->data.c_str());
    }
}

void RKUtils::delayExecute(float delay, DelayedFunction function) {
    RKUtilsTimer::delayExecute(delay, std::move(function));
}

// The body runs once until reset() clears s_started. A first run finds kInstallRunKey unset and
// only sets it to false; the next run finds it false and clears kFirstRunKey.
void RKUtils::start() {
    if (s_started) {
        return;
    }
    s_started = true;
    RKUtilsTimer::getInstance();
    UserDefault* store = UserDefault::getInstance();
    if (store->getBoolForKey(kInstallRunKey, true)) {
        store->setBoolForKey(kInstallRunKey, false);
    } else {
        store->setBoolForKey(kFirstRunKey, false);
    }
    store->flush();
}

bool RKUtils::isFirstRunAfterInstall() {
    return UserDefault::getInstance()->getBoolForKey(kFirstRunKey, true);
}

// True only until the first start() has run, unlike isFirstRunAfterInstall, which holds until the
// second.
bool RKUtils::isInstallRun() {
    return UserDefault::getInstance()->getBoolForKey(kInstallRunKey, true);
}

void RKUtils::onAppResume(bool) {}

void RKUtils::setKovaraNativeAndroidVersion(int version) {
    callaction_retstr(136, std::to_string(version).c_str());
}

// Joins the codes with commas and no trailing one: {3, 7} gives "3,7" and an empty list gives "".
std::string RKUtils::permission2Str(const std::vector<int>& permissions) {
    std::string text;
    for (int code : permissions) {
        if (!text.empty()) {
            text += ',';
        }
        text += std::to_string(code);
    }
    return text;
}

// With s_started false again, the next start() repeats its body and counts as a further run for
// the stored first-run flags. A pending callback is dropped without being called.
void RKUtils::reset() {
    s_pendingCallback = nullptr;
    s_lastCallbackType = 0;
    s_currentAnswer = Answer{};
    s_waitingAnswer.reset();
    s_started = false;
    permissionListCache.clear();

    s_bgMusicMute = -1;
    s_effectMute = -1;
    s_bgMusicVolume = 1.0f;
    s_bgMusicEffectId = -1;
    s_currentBGMusic.clear();
    s_bgMusicIsPlaying = false;
    s_effectKeyVector.clear();
    s_effectVector.clear();
    s_volume0Mute = true;
    s_fadeCounter = 0;
    s_startedSounds.clear();
    s_pausedByBackground.clear();

    s_lastClicks.clear();
    resetServices();
    resetCapture();
}
