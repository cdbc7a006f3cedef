#pragma once

#include "engine/actions/FiniteTimeAction.h"
#include "engine/core/Color.h"
#include "engine/core/Rect.h"
#include "engine/core/Vec2.h"
#include "engine/core/Vector.h"
#include "framework/platform/RKAlignment.h"

#include <jni.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Node;
class Scene;
class TransitionScene;
} // namespace engine

// The Java side answers every request here, on the engine's thread (registered with RegisterNatives).
extern "C" JNIEXPORT void JNICALL Java_rk_utils_RKUtils_cppcallback(JNIEnv* env, jclass cls, jint result,
                                                                    jstring data, jint action);

// Posted (without payload) when a full-screen ad takes over the screen, so no touch stays stuck under it.
inline constexpr const char* EndTouchesEvent = "RKEndTouchesEvent";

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

    // Tests: back to the state at program load (the timer object stays).
    static void reset();

private:
    friend class RKUtilsTimer;
    friend void ::Java_rk_utils_RKUtils_cppcallback(JNIEnv*, jclass, jint, jstring, jint);

    struct Answer {
        int result = 0;
        int action = 0;
        std::string data;
    };

    // "%s: %s" lines under the tag "RKUtils".
    static void log(const char* function, const std::string& message);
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
};
