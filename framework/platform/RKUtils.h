#pragma once

#include "engine/actions/FiniteTimeAction.h"
#include "engine/core/Color.h"
#include "engine/core/Rect.h"
#include "engine/core/RefPtr.h"
#include "engine/core/Size.h"
#include "engine/core/Vec2.h"
#include "engine/core/Vector.h"
#include "framework/platform/AndroidPermission.h"
#include "framework/platform/RKAlignment.h"
#include "framework/platform/RKChartboostLocation.h"

#include <jni.h>

#include <concepts>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Image;
class Node;
class ParticleSystem;
class RenderTexture;
class Scene;
class Texture2D;
class TransitionScene;
} // namespace engine

// The Java side answers every request here, on the engine's thread (registered with RegisterNatives).
extern "C" JNIEXPORT void JNICALL Java_rk_utils_RKUtils_cppcallback(JNIEnv* env, jclass cls, jint result,
                                                                    jstring data, jint action);

// Posted (without payload) when a full-screen ad takes over the screen, so no touch stays stuck under it.
inline constexpr const char* EndTouchesEvent = "RKEndTouchesEvent";

// The last screen capture (or the picture a scene put in its place), and the image file standing in for
// it; RKUtils::setLastScreenShotImage replaces the image, captureScreenFromFile sets the file.
extern const engine::RefPtr<engine::Image>& last_screenshot_image;
extern const std::string& last_screenshot_fromfilename;

// A list of heap points owned by whoever holds the list.
using RKPointArray = std::vector<engine::Vec2*>;

// One point of a Bézier curve file: the anchor the curve passes through and its two control handles.
struct RKBezierPoint {
    engine::Vec2 anchor;
    engine::Vec2 handle1;
    engine::Vec2 handle2;
};

// The framework's link to the app's Java side and its general helpers: numbered actions with one text
// argument, the answers and notifications that come back, the audio manager with its stored mute
// switches and volume fades, and the text, file, time, geometry and node helpers. Static functions and
// data only; everything runs on the engine's thread.
class RKUtils {
public:
    RKUtils() = delete;

    using ActionCallback = std::function<void(int result, const char* data)>;
    using DelayedFunction = std::function<void(float elapsedSeconds)>;

    // ---- the channel to the Java side

    // "cpp_actionvoid"; a null text arrives as a null Java string.
    static void callaction_void(int action, const char* data);
    // "cpp_action_retstring"; a null text is sent as "". The empty text when there is no answer.
    static std::string callaction_retstr(int action, const char* data);
    // Replaces the one pending callback (an empty one empties the slot), then "cpp_actionvoid_callback".
    // The answer reaches the callback from the scheduler, a frame after it arrives.
    static void callaction_void_callback(int action, int param, const char* data, ActionCallback callback);
    static void clearActionCallback();
    static int getLastActionCallbackType();
    // Dispatches the current answer by its action code; false when the code is not one the bridge
    // handles itself (the answer then goes to the pending callback).
    static bool handleActionCallback();

    // Runs the function once on the engine's thread, delay seconds from now (never within the call).
    static void delayExecute(float delay, DelayedFunction function);

    // Once per process: creates the timer object and updates the first-run flags.
    static void start();
    static bool isFirstRunAfterInstall();
    static bool isInstallRun();
    static void onAppResume(bool);
    static void setKovaraNativeAndroidVersion(int version);
    // The last permission list requested from the Java side, reported back with its answer.
    static std::vector<int> permissionListCache;
    // Decimal codes joined by ",".
    static std::string permission2Str(const std::vector<int>& permissions);

    // ---- audio manager

    static bool getIsBGMusicMute();
    static void setIsBGMusicMute(bool mute);
    static bool getIsEffectMute();
    static void setIsEffectMute(bool mute);
    static void setVolume0ToMute(bool mute);

    static int playBackgroundMusic(const char* path, float volume);
    static void stopBackgroundMusic();
    static void setBackgroundMusicVolume(float volume);
    static float getBackgroundMusicVolume();
    static void pauseBackgroundMusic();
    static void resumeBackgroundMusic();
    static int getBackgroundMusicId();

    static void addEffect(const char* path);
    static void addEffect(const char* key, const char* path);
    static void addEffectOnce(const char* path);
    static int getEffectIndexByKey(const char* key);
    static std::string getEffectKeyByFileName(const std::string& path);
    static std::string getEffectFileNameByKey(const char* key);
    static int playEffect(const char* key, bool loop, float volume);
    static int playEffectForce(const char* key, bool loop, float volume);
    static int playEffectByIndex(int index, bool loop, float volume);
    static int playEffectForceByIndex(int index, bool loop, float volume);
    static void stopEffect(int id);
    static void pauseEffect(int id);
    static void resumeEffect(int id);
    static void stopAllEffect();
    static void pauseAllEffect();
    static void resumeAllEffect();
    // Every sound but the listed ids and the music.
    static void stopAllEffectExcept(const std::vector<int>& ids);
    static void stopAllEffectExcept(std::initializer_list<int> ids);
    static bool isEffectPlaying(int id);
    static bool isEffectPaused(int id);
    static bool isEffectPlayingOrPaused(int id);
    static void releaseEffect(const char* path);
    static void releaseEffectByKey(const char* key);
    // Unregisters (and uncaches) every effect whose path is not listed.
    static void clearAllEffectExcept(const std::vector<std::string>& paths);
    static void clearAllEffectExcept(std::initializer_list<const char*> paths);
    static void clearEffect();
    static void clearAllEffect();

    static void pauseGameSound();
    static void resumeGameSound();
    // Around trips to the background: resumeSound resumes only what pauseSound3x paused.
    static void pauseSound3x();
    static void resumeSound();

    // Fades a sound's volume every frame; answers the key that breakEffectVolumeFade takes.
    static std::string setEffectVolumeFadeTo(int id, float duration, float target, float delay, bool stopAtEnd,
                                             std::function<void()> done);
    static std::string stopEffectFadeOut(int id, float duration, float delay, std::function<void()> done);
    static void breakEffectVolumeFade(const std::string& key);

    static int s_bgMusicMute;
    static int s_effectMute;
    static float s_bgMusicVolume;
    static int s_bgMusicEffectId;
    static std::string s_currentBGMusic;
    static bool s_bgMusicIsPlaying;
    static std::vector<std::string> s_effectKeyVector;
    static std::vector<std::string> s_effectVector;
    static bool s_volume0Mute;

    // ---- time, random numbers and the tap throttle

    // Milliseconds of the engine's clock (monotonic; it keeps running while the frame loop is stopped).
    static std::int64_t millisecond();
    // True when strictly more than ms milliseconds have passed since the key last passed.
    static bool canClick(const char* key, long ms);
    static void randomize();
    static int randomInt(int n);
    static std::string getSystemYMDHMS();
    static std::string getSystemYMD();

    // ---- text

    // Widths 0 to 9 pad with zeros, 10 and more with blanks, negative widths pad on the right.
    static void stringAddInt(std::string& s, int n, int width);
    static std::string stringAddInt(const char* s, int n, int width);
    // An empty "from" changes nothing.
    static bool replace(std::string& s, const char* from, const char* to);
    static std::string replace(const char* s, const char* from, const char* to);
    static bool replaceAll(std::string& s, const char* from, const char* to);
    static std::string replaceAll(const char* s, const char* from, const char* to);
    // A run of separator characters counts as one separator; an empty separator gives the whole text.
    static void split(const std::string& s, const char* sep, std::vector<std::string>& out);
    static void split(const char* s, const char* sep, std::vector<std::string>& out);
    static bool startWith(const std::string& s, const char* prefix);
    static bool startWith(const char* s, const char* prefix);
    static bool endWith(const std::string& s, const char* suffix);
    static bool endWith(const char* s, const char* suffix);
    static bool equals(const std::string& a, const char* b);
    static bool equals(const char* a, const char* b);

    // "{x,y}": the first and last characters are skipped whatever they are; without a comma x and y
    // stay as they were.
    static void parsePositionCString(const char* s, float& x, float& y);
    static void parsePositionString(const std::string& s, float& x, float& y);
    // "r|g|b", each cut to 8 bits; black without two separators.
    static engine::Color3B parseColorString(const std::string& s);
    static void parseIntString(const char* s, std::vector<int>& out);

    // ---- files and folders

    static bool fileExists(const char* path);
    // The writable folder, with the sub-path's folders created; a sub-path that climbs out of it
    // (".." or a leading "/") is refused and the writable folder itself answered.
    static std::string getWritableFolderPath(const char* sub);
    static std::string getCachesFolderPath(const char* sub);
    static std::string getTemporaryFolderPath();
    static int deleteFile(const char* path);
    static void copyFile(const char* from, const char* to);
    static std::string getFilePath(const char* path);
    static std::string getFileName(const char* path);
    static int getFileNameNo(const char* path);
    static std::string removeFileSuffix(const char* path, const char* suffix);
    static std::string addFileSuffix(const char* path, const char* prefix, const char* suffix);
    static std::string addFileSuffix(const char* path, const char* prefix, int n);
    // sortMode 1 sorts the whole list, 2 reverses it.
    static void getFolderFiles(const char* folder, std::vector<std::string>& out, const char* suffix, int sortMode);

    // count entries "<prefix><start + i>.png"; free them with deleteFileList.
    static const char** createFileList(const char* prefix, int count, int start, int width);
    static void deleteFileList(const char** list, int count);
    // A null suffix means ".png".
    static std::string createFileName(const char* prefix, int n, int width, const char* suffix);
    static std::string createFileNameSuffix(const char* prefix, int a, int b, int width);

    // ---- design and screen coordinates

    static int design2RuntimeX(int x, RKAlignment alignment);
    static int design2RuntimeY(int y, RKAlignment alignment);
    static int design2RuntimeW(int w);
    static int design2RuntimeH(int h);
    static float runtime2DesignW(int w);
    static float runtime2DesignH(int h);

    // ---- bounding boxes and rectangles

    static engine::Rect calculateAABBInWorld(engine::Node* node);
    static engine::Rect combineAABBInWorld(engine::Rect& r, engine::Node* node);
    static engine::Rect combineAABBInWorld(std::initializer_list<engine::Node*> nodes);
    static void zoomRect(engine::Rect& r, float factor);

    // ---- node searches and accumulated properties

    static engine::Node* findChildByTag(engine::Node* node, int tag);
    static engine::Node* findChildByNameStartWith(engine::Node* node, const std::string& prefix);
    static engine::Vec2 getNodeToWorldScale(engine::Node* node);
    static float getNodeToWorldRotation(engine::Node* node);
    static engine::Vec2 getNodeToWorldRotationXY(engine::Node* node);
    static bool isVisibleInParent(engine::Node* node);
    // Keeps the node in place for nodes that are not rotated or skewed.
    static void setNodeAnchorPoint(engine::Node* node, const engine::Vec2& anchor);
    // Keeps the node in place whatever its transform; the node needs a parent.
    static void setNodeAnchorPoint2(engine::Node* node, const engine::Vec2& anchor);

    // ---- angles (radians unless named otherwise)

    static float radianToDegree(float r);
    static float degreeToRadian(float d);
    static float twoPointRadian(const engine::Vec2& a, const engine::Vec2& b);
    // The direction from b to a in [0, 2π): 0 right, π/2 up.
    static float twoPointRadianNormal(const engine::Vec2& a, const engine::Vec2& b);
    static float twoPointDegreeNormal(const engine::Vec2& a, const engine::Vec2& b);
    static float subDegree(float a, float b);

    // ---- point lists

    static RKPointArray* clonePtsArray(const RKPointArray* list);
    static void clearPtsArray(RKPointArray* list);
    static void releasePtsArray(RKPointArray* list);

    // ---- Bézier paths

    // Appends points spaced about `spacing` apart along the cubic curve, the end point excluded.
    static void getPointVector(std::vector<engine::Vec2>& out, const engine::Vec2& p0, const engine::Vec2& p1,
                               const engine::Vec2& p2, const engine::Vec2& p3, int spacing, int samples);
    static std::vector<std::vector<RKBezierPoint>> preReadBezierPlist(const char* file);
    static std::vector<std::vector<engine::Vec2>> readBezierPonitsFromPlist(const char* file, int spacing,
                                                                            int samples);
    // One list of actions per curve (a place, then one Bézier step per segment), to run as a sequence.
    static std::vector<engine::Vector<engine::FiniteTimeAction>> readBezierActionPlist(const char* file,
                                                                                      float duration,
                                                                                      bool closed);

    // ---- scenes

    static void showScene(engine::Scene* scene, float fade);
    static void showScene(engine::TransitionScene* transition);

    // ==== device services over the bridge (RKUtilsServices*.cpp)
    // Fields are joined with "|" or "," unescaped, as the Java side reads them; a field holding its
    // separator is sent anyway, with a warning in the log. A null optional text is sent as "", a null
    // required one as "" with a log line.

    // ---- banner, full-screen and interstitial ads, more games, offerwall

    // Before start() it logs and asks the director to end the program. Records y even while ads are
    // disabled; negative x or y and sizes of 0 or less are sent unconverted.
    static void showAds(const char* adUnitId, char type, int x, int y, int w, int h, RKAlignment align,
                        const engine::Vec2& offset);
    static void hideAds();
    static bool isAdsVisible();
    static bool isAdsReallyVisible();
    // In design units; 0 x 0 when the answer has no "," or there is no view scale to divide by.
    static engine::Size getAdsSize(char type);
    static void prepareAdsFullScreen(const char* data);
    static void showAdsFullScreen();
    static void showChartboost(RKChartboostLocation location);
    // Shows on the every-th call since the last one shown, or at once when forced.
    static void showChartboost(int every, bool force1, bool force2, RKChartboostLocation location);
    static void showChartboostOnAppStartup(bool skip, bool force1, bool force2, int every);
    static void showChartboostOnAppResume(bool force1, bool force2, int every);
    // Throttled to one call in 3 s; the very first press after installation shows nothing.
    static void showChartboostOnPlayButton(bool, bool force1, bool force2, int every);
    static bool isInterstitialReady(RKChartboostLocation location);
    static void setChartboostParentControlEnabled();
    static void showKovaraCrossInterstitial();
    static void showMoreGameButton(int x, int y, int w, int h, const char* a, const char* b, RKAlignment align,
                                   char type);
    static void hideMoreGameButton();
    static void setMoreGameFolder(const char* folder);
    static void showMoreGameDialog(const char* a, const char* b);
    static void setMoreGameDialogClickCallbackEnabled(bool enabled);
    static void setMoreGameEventCallbackEnabled();
    // Without a real app id it shows an error message first; before start() it ends the program.
    static void updateMoreGameData(const char* a, bool flag, const char* appId);
    static bool isMoreGameEnabled();
    static void showOfferwall();
    static bool isOfferwallReady();
    static void setAdsDisabled(bool disabled);
    static bool isAdsDisabled();
    static int getAdsLastPosY();

    static bool s_adsDisabled;
    static int s_adsLastPosY;

    // ---- rating

    static void callRating(bool initiative, const char* appId, const char* message, const char* url, bool flag);
    static void checkRatingOnStartup(const char* appId, const char* message, const char* url, bool flag);
    static void firstTimeRating(const char* appId, const char* message, const char* url);
    static void promptForRating(const char* appId, const char* message, const char* url, bool flag);
    static void setRateClickCallbackEnabled(bool enabled);

    // ---- messages and dialogs (requests answer through the pending callback)

    // Both forms empty the pending callback.
    static void showMessage(const char* text);
    static void showMessage(const char* title, const char* text);
    static void showMessageYesNo(const char* text, int param, ActionCallback callback);
    static void showMessageYesNo(const char* title, const char* text, int param, ActionCallback callback);
    static void showMessage3Button(const char* data, int param, ActionCallback callback);
    // A null b2 or b3 leaves that button out.
    static void showMessage3Button(const char* title, const char* text, const char* b1, const char* b2,
                                   const char* b3, int param, ActionCallback callback);
    static void showAwardDialog(const char* a, const char* b);
    static void showForParentDialog(const char* a, const char* b);
    static void showVerificationDialog(int n);

    // ---- sharing, mail, web, camera and video

    static void openURL(const char* url);
    // A null url opens the maker's promotional page.
    static void openSugarloft(const char* url);
    static void sendEMail(const char* a, const char* b, const char* c, const char* d);
    static void facebookUploadPhoto(const char* path, const char* text, const char* appId);
    static void sharePhoto(const char* path, const char* text, const char* appId);
    static void richSharePhoto(const char* path, const char* text, const char* c, const char* d);
    static void showARCamera(int param, const char* text, bool f1, bool f2, bool f3, bool f4,
                             ActionCallback callback, bool f5, const char* extra);
    static void selectPhotoFromDeviceAlbum(int param, ActionCallback callback, bool flag);
    static void selectPhotoFromDeviceCamera(int param, ActionCallback callback, bool flag);
    // The rectangles are design units, sent as screen pixels.
    static void playVideo(const char* file, ActionCallback callback, const char* extra, const engine::Rect& r1,
                          const engine::Rect& r2);

    // ---- voice, notifications, analytics, haptics

    static void talkingStartRecord(float a, float b, float c, bool d, float e, int param, ActionCallback callback);
    static void talkingStopRecord();
    static void talkingStartPlayLast(float v, int param, ActionCallback callback);
    static void talkingStopPlaying(bool flag);
    static void clearAllLocalNotifications();
    static void addLocalNotification(const char* text, float seconds, bool flag, const char* extra);
    // The event name, then "," and each value; a null value ends the list, as a terminator did.
    template <typename... Values>
        requires(std::convertible_to<Values, const char*> && ...)
    static void umengEvent(const char* event, Values... values) {
        sendUmengEvent(event, {static_cast<const char*>(values)...});
    }
    static void umengEvent0(const char* event);
    static void umengEvent1(const char* event, const char* value);
    static void playVibrateEffect();
    static void playUIImpactFeedback(int style);

    // ---- device, store, network and permission queries

    // Asked until the Java side answers a non-empty text, then kept.
    static std::string getDeviceType();
    static std::string getDeviceOSFullname();
    static std::string getWaypostStyleDeviceType();
    static std::string getLocalizedString(const std::string& key);
    // 0 when the answer is empty or not a number.
    static std::int64_t getSystemUptime();
    // Asked until the Java side answers a non-empty text, then kept.
    static std::string getPlatformStoreName();
    static bool isNetworkAvailable();
    static bool isWifiNetworkAvailable();
    static bool backPressed();
    static bool hasAndroidPermission(const std::vector<int>& permissions);
    static bool hasAndroidPermission(AndroidPermission permission);
    // The answer arrives as Java action 6002 ("kvAndroidPermissionNotif").
    static void requestAndroidPermission(const std::vector<int>& permissions);
    static void requestAndroidPermission(AndroidPermission permission);
    // Cut at every ","; an empty piece inside reads 0, a final "," adds nothing.
    static std::vector<int> str2Permission(const std::string& text);

    // Device classes read from the device type; the cached ones are computed on their first call.
    static bool isIPhone5();
    static bool isSmallScreen();
    static bool isLowPerformanceDevice();
    static bool isIosLowPerformanceDevice();
    static bool isIosLowPerformanceDeviceIPad2();
    static bool isIosLowPerformanceDeviceIPad2Mini1();
    static float getDeviceOSVersion();
    static bool isIosRetina();
    static int getIOSDisplayScaleTimes();
    static std::string getDeviceOrientation();
    static std::string getStatusBarOrientation();
    static std::string getSystemLanguage();

    static std::string s_deviceType;
    static int s_isIPhone5;
    static int s_isLowPerformanceDevice;

    // Tests: the services' state back to program load.
    static void resetServices();

    // ==== screen capture and screenshot files (RKUtilsCapture*.cpp)

    // Renders the node into a texture: the rectangle (in the node's parent space; width 0: the visible
    // area) at design size, or at screen pixels with frameSize. The node is moved, scaled and anchored
    // only while it draws. The image becomes last_screenshot_image and its texture is cached under
    // "_K_RK_SC". A rectangle under one pixel or a render that fails answers null, with the node
    // restored and the previous screenshot kept.
    static engine::Texture2D* captureScreen(engine::Node* node, const engine::Rect& rect, bool frameSize);
    static engine::Texture2D* captureScreen(engine::Node* node, bool frameSize);
    // An already drawn render texture becomes the last screenshot.
    static engine::Texture2D* captureScreenFromRender(engine::RenderTexture* renderTexture);
    // An image file stands in for the last screenshot; null (the previous one kept) when it cannot load.
    static engine::Texture2D* captureScreenFromFile(const char* path);
    static engine::Texture2D* getLastScreenShotTexture();
    static engine::Image* getLastScreenShotImage();
    // Retains the new image, releases the old; the cached texture follows the new image.
    static void setLastScreenShotImage(engine::Image* image);
    static void releaseLastScreenShot();
    // The writer's real result. Unpremultiplying works on a copy: the kept image stays as it is.
    static bool saveLastScreenShot(const char* path, bool jpg, bool unpremultiply);
    // Into the temporary folder (the writable folder when the Java side names none) as "screenshot"
    // with ".jpg" or ".png"; the path, or "" when nothing was written.
    static std::string saveLastScreenShot(bool jpg, bool unpremultiply);
    // Into the album folder the Java side names, under the name and the local time; the album is told
    // (actions 17 and 34) only about a file that was written. No folder named: nothing is written.
    static void saveLastScreenShotToSystemAlbum(const char* name, bool jpg, bool unpremultiply);

    // Read by clipped layers while a capture draws.
    static bool s_isCaptureScreen;
    static bool s_isCaptureScreenFrameSize;
    static engine::Vec2 s_isCaptureScreenOffset;

    // Tests: the capture state back to program load.
    static void resetCapture();

    // Tests: back to the state at program load, services and capture included (the timer object stays).
    static void reset();

    // ==== particles (built with the node framework: framework/nodes/RKUtilsParticle.cpp)

    // A particle system from the file, added to parent at z under the file's path as its name: at the
    // centre of the parent's content (its RKBase content rectangle when it has one) or at position.
    // Null without a parent or when the file cannot be read.
    static engine::ParticleSystem* playParticle(const char* file, engine::Node* parent, int z, bool autoRemove,
                                                bool atCentre, const engine::Vec2& position, float scale,
                                                float rotation);

private:
    friend class RKUtilsTimer;
    friend void ::Java_rk_utils_RKUtils_cppcallback(JNIEnv*, jclass, jint, jstring, jint);

    struct Answer {
        int result = 0;
        int action = 0;
        std::string data;
    };

    static void receiveAnswer(int result, std::string data, int action);
    static void postEventFromJava(const std::string& data);
    static void postTextEventLater(const char* name, std::string text);
    static void postMoreGameEventLater(const char* payload);
    static void deliverWaitingAnswer();
    static void rememberStartedSound(int id);
    static void applyFadeStep(int id, float volume);

    static ActionCallback s_pendingCallback;
    static int s_lastCallbackType;
    static Answer s_currentAnswer;
    static std::optional<Answer> s_waitingAnswer;
    static bool s_started;
    static int s_fadeCounter;
    static std::vector<int> s_startedSounds;
    static std::vector<int> s_pausedByBackground;
    static std::map<std::string, std::int64_t> s_lastClicks;

    // ---- device services and capture
    // The text, or "" with a log line naming the function when a required text is null.
    static const char* requiredText(const char* function, const char* text);
    // An optional text: null reads as "".
    static const char* optionalText(const char* text);
    static const char* flagText(bool flag);
    static bool askedYes(int action, const char* data);
    // The fields joined by the separator; a field that holds the separator is logged as a warning.
    static std::string joinFields(const char* function, char separator, const std::vector<std::string_view>& fields);
    static void sendUmengEvent(const char* event, std::initializer_list<const char*> values);
    static bool hasStarted(const char* function);
    static bool deviceTypeIsOneOf(std::initializer_list<const char*> types);
    static bool computedOnce(int& cache, bool (*compute)());
    static bool writeRememberedFile(const std::string& path, bool jpg);
    static bool saveLastScreenShotTo(const std::string& path, bool jpg, bool unpremultiply);

    static int s_interstitialCounter;
    static std::string s_platformStoreName;
    static int s_isIosLowPerformanceDevice;
};
