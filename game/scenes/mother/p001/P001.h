#pragma once

#include "engine/core/Vec2.h"
#include "engine/core/WeakPtr.h"
#include "framework/layout/RKLayerJson.h"
#include "framework/nodes/KVModalDialog.h"
#include "framework/nodes/RKSprite.h"
#include "framework/nodes/RKVScrollLayer.h"
#include "game/shell/PBase.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class Node;
class Scene;
} // namespace engine

class RKBase;
class RKLayer;
class RKScrollLayer;
class RKSkeletonAnimation;
class RKTouchEvent;

// Scene 1, caring for the expecting mother: five care items (music, hand cream, food, a fruit drink
// and the comb with a crown), each lighting one of five stars; with all five the Next button and the
// finish dialog come. Until the crown is worn every item but the comb refuses and points at the comb.
//
// The scene layout owns every node; the fields only refer to them. Held copies and lists are kept
// weakly, so a delayed step whose node has gone does nothing. Frames over the scene are shown by
// PBase::showFrameTopOfScene; each task keeps the layout and dialog it opened. The crown chosen stays
// in PBase::s_selectCrownInt for the check-up scene. Main thread only.
//
// The class is split by task: P001.cpp (frame), P001Items.cpp (items, stars, finger prompt),
// P001Music.cpp, P001HandCream.cpp, P001Food.cpp, P001Drink.cpp, P001Hair.cpp (combing and crown).
class P001 : public PBase {
public:
    static constexpr GameNumber GAME_NUMBER = 1;
    static constexpr const char* LAYOUT_FILE = "game/json/p001.json";
    static constexpr const char* MP3_FRAME_FILE = "game/json/p001_mp3.json";
    static constexpr const char* CREAM_FRAME_FILE = "game/json/p001_handcream.json";
    static constexpr const char* DRINK_FRAME_FILE = "game/json/p001_frame.json";
    static constexpr int ITEM_COUNT = 5;
    static constexpr int STAR_COUNT = 5;
    static constexpr int CROWN_COUNT = 4;
    static constexpr int FINGER_Z_ORDER = 7999;
    static constexpr int HELD_COPY_Z_ORDER = 1000;
    // Delays before the completion check: after a finished task, after the crown.
    static constexpr float TASK_CHECK_DELAY = 0.3f;
    static constexpr float CROWN_CHECK_DELAY = 0.8f;
    static constexpr float PANEL_SLIDE_TIME = 0.5f;
    static constexpr float GO_HOME_TIME = 0.3f;
    static constexpr long COMB_THROTTLE_MS = 2000;
    // Scene layout keys more than one task looks up.
    static constexpr const char* KEY_MIRELLE = "mirelleSpine";
    static constexpr const char* KEY_PANEL = "foodFrame";
    static constexpr const char* KEY_COMB = "comb";
    static constexpr const char* KEY_MOUTH_RECT = "mouthRect";
    static constexpr const char* KEY_HAIR_RECT = "hairRect";
    static constexpr const char* KEY_BUBBLE = "bubbleWithEat";
    // The side panel's lists: where an entry sits across the list, and its pressed look.
    static constexpr float LIST_ENTRY_X = 85;
    static constexpr std::uint8_t LIST_PRESSED_OPACITY = 180;

    // The mother's animations on "mirelleSpine".
    enum MirelleAni { ANI_CHANGE_BLK = 0, ANI_IDLE = 1, ANI_EAT = 2, ANI_SAD = 3, ANI_HAPPY = 4 };
    enum PromptShowAniType { PROMPT_TAP = 0, PROMPT_THERE_AND_BACK = 1, PROMPT_ONE_WAY = 2 };
    enum PromptHideAniType { PROMPT_FADE_OUT = 0, PROMPT_AT_ONCE = 1 };
    enum HairState { HAIR_MESSY = 0, HAIR_COMBED_ONCE = 1, HAIR_DONE = 2 };
    enum FruitBottleState { BOTTLE_FULL = 0, BOTTLE_EMPTY = 1 };

    // The care items in order: key and the star it lights.
    struct TouchKey {
        const char* key;
        const char* star;
    };
    static const TouchKey Scene_001_Touch_Key[ITEM_COUNT];

    static engine::Scene* createScene(void* data);
    static void asyncLoadSceneResource();

    // ---- frame (P001.cpp)
    GameNumber getGameNumber() override { return GAME_NUMBER; }
    bool setUpScene() override;
    void initSceneJson(const std::string& file) override;
    void onSceneShown() override;
    void onSceneExit() override;
    void onSnapshotBefore() override;
    void onSnapshotClosed() override;
    void initWithVariable();
    void playMirelleAni(int ani, bool loop, int track);
    void initWithSkeleton();
    void setAllTouchThingEnable(bool enabled);
    bool isTouchInNode(engine::Node* node, RKTouchEvent* event, const engine::Vec2& offset) const;
    bool isFinishAllTask() const;
    // Shows the Next button (and the finish dialog) once every star is visible.
    void checkFinish();
    void runFinishCheckAfter(float delay);

    // ---- care items, stars and finger prompt (P001Items.cpp)
    void initWithEvent();
    bool thingOnTouchAble(engine::Node* node, RKTouchEvent* event);
    bool thingOnWillMoveTo(engine::Node* node, RKTouchEvent* event);
    void thingOnTouchEnd(engine::Node* node, RKTouchEvent* event);
    void restorePosWithSprite(RKSprite* sprite, float delay, bool visible);
    // The star rule of the care item with that key, then the completion check.
    void finishTask(const std::string& itemKey);
    void showPromptWithPos(const engine::Vec2& p1, int type, const engine::Vec2& p2);
    void stopPromptWithPos(int type);
    void stopPromptAni();

    // ---- music player (P001Music.cpp)
    static constexpr int SONG_COUNT = 3;
    static constexpr int MUSIC_PARTICLE_TAG = 200;
    enum Mp3MusicState { MUSIC_CURRENT = 0, MUSIC_PREVIOUS = 1, MUSIC_NEXT = 2 };
    static const float Mp3_Music_Sound_Time[SONG_COUNT];
    static const char* const Mp3_Music_Sound_Key[SONG_COUNT];
    static const char* const Mp3_Music_Sound_Pic[SONG_COUNT];
    static const char* const Mp3_Music_Sound_Name[SONG_COUNT];
    static const char* const Mp3_Button_Frame_Key[3];
    void showHeadset();
    void hideHeadset();
    static void stopAllMp3Music();
    int getMusicNo(int state);
    int getMp3TaskTime() const { return m_mp3TaskTime; }
    int getMusicIndex() const { return m_musicIndex; }
    void progressBarRunAction(float duration);
    void mp3Frame();
    void mp3ButtonOnClick(engine::Node* node, RKTouchEvent* event);
    // Counts the seconds of music heard while the music frame is open.
    void update(float dt) override;

    // ---- hand cream (P001HandCream.cpp)
    void creamFrame();
    bool creamMoveLayerWillMoveTo(engine::Node* node, RKTouchEvent* event);
    void showCream();
    void hideCream(bool rubbedIn);
    void hideWrinkles();
    int getCreamState() const { return m_creamState; }
    bool isCreamReady() const { return m_creamReady; }

    // ---- food wish and list (P001Food.cpp)
    static constexpr int WISH_TAG = 10;
    static std::string foodFile(int number);
    void delayTimeShowPeopleWantEat();
    void showPeopleWantEatFood();
    void hidePeopleWantEatFood();
    bool isLikeEatThis(RKSprite* food) const;
    void createAndShowFoodScroll();
    void showFoodScrollAni();
    void hideFoodScrollAni();
    bool foodScrollOnTouchAble(engine::Node* node, RKTouchEvent* event);
    bool foodScrollWillMoveTo(engine::Node* node, RKTouchEvent* event);
    void foodScrollOnTouchEnd(engine::Node* node, RKTouchEvent* event);
    int getFeedCount() const { return m_feedCount; }
    RKVScrollLayer* getFoodScroll() const { return m_foodScroll.get(); }

    // ---- fruit drink and bottle (P001Drink.cpp)
    static constexpr int RECIPE_SIZE = 3;
    static const char* const Random_Fruit_Frame_key[RECIPE_SIZE];
    static std::string fruitFile(int number);
    void setFruitBottleState(int state);
    int getFruitBottleState() const;
    bool bottleSpineOuTouchAble(engine::Node* node, RKTouchEvent* event);
    bool bottleSpineOnWillMoveTo(engine::Node* node, RKTouchEvent* event);
    void bottleSpineOnTouchEnded(engine::Node* node, RKTouchEvent* event);
    void drinkFrame();
    void changeBottleAndFruitColor(const std::vector<int>& numbers);
    bool isLikeThisFruit(RKSprite* fruit);
    bool isSelectAllLikeFruit() const;
    void selectFruitFinish();
    bool fruitOnTouchAble(engine::Node* node, RKTouchEvent* event);
    bool fruitOnWillMoveTo(engine::Node* node, RKTouchEvent* event);
    void fruitOnTouchEnd(engine::Node* node, RKTouchEvent* event);
    int getJuiceColor() const { return m_juiceColor; }

    // ---- hair and crown (P001Hair.cpp)
    void combHair(RKTouchEvent* event);
    void setHairState(int state);
    void showCrownScrollLayer();
    void hideCrownScrollLayer();
    bool crownOnTouchAble(engine::Node* node, RKTouchEvent* event);
    bool crownOnWillMoveTo(engine::Node* node, RKTouchEvent* event);
    void crownOnTouchEnd(engine::Node* node, RKTouchEvent* event);
    void crownOnClick(engine::Node* node, RKTouchEvent* event);

    // ---- what tests read
    int getHairState() const { return m_hairState; }
    bool isCrownSelected() const { return m_crownSelected; }
    RKVScrollLayer* getCrownScroll() const { return m_crownScroll.get(); }
    RKSprite* getFingerSprite() const { return m_fingerSprite; }

protected:
    P001() = default;
    friend class PBase;

private:
    // A frame a task opened over the scene: the task acts on these, not on whatever frame is newest.
    struct TaskFrame {
        engine::WeakPtr<RKLayerJson> layout;
        engine::WeakPtr<KVModalDialog> dialog;
    };
    // Opens the frame over the scene and keeps it in `frame`; false, with a line, when it cannot be made.
    bool openTaskFrame(const char* file, int maskOpacity, TaskFrame& frame);
    // The same for a care item dropped on its target: the prompt stops and the scene's touches are off
    // until the frame is shown (back on at once when it cannot be made).
    bool openFrameForItem(const char* file, int maskOpacity, TaskFrame& frame);
    static void closeTaskFrame(const TaskFrame& frame);
    // The item dropped on the headset: the frame is open, so the item stays hidden at the drop point.
    void parkItemForFrame(RKSprite* item);
    void openMusicFrame(RKSprite* item);
    void openCreamFrame(RKSprite* item);
    void startMusic(KVModalDialog* dialog);
    void closeMusic();
    void playSong(int index);
    void toggleMusicPause(RKSprite* play);
    RKSprite* mp3Part(const std::string& key) const;
    void startCream();
    void closeCream();
    void onTubeFinished();
    RKSprite* creamPart(const std::string& key) const;
    static std::string creamKey(int number);
    static std::string wrinkleKey(int number);

    // Slides the crown list away first and runs `retry` 0.5 s later; false when there is none.
    bool waitForCrownList(void (P001::*retry)());
    void wireFood(RKBase* food);
    void startEating();
    void finishEating(RKSprite* food);
    RKSprite* drinkPart(const std::string& key) const;
    void wireFruit(RKSprite* fruit);
    void finishDrinking(RKSkeletonAnimation* bottle);
    void juicerStepDone(const TaskFrame& frame, RKSkeletonAnimation* juicer, const std::string& done);

    // Parts of the scene layout, null with a log line when missing.
    RKSprite* sceneSprite(const std::string& key) const;
    RKSkeletonAnimation* sceneSkeleton(const std::string& key) const;
    engine::Node* sceneNode(const std::string& key) const;
    // The care item's key, or "" for a node that is none of them.
    std::string itemKeyOf(engine::Node* node) const;
    static std::string starKeyOf(const std::string& itemKey);
    RKSprite* shadowOf(const std::string& itemKey) const;
    // A point of the scene layout in the scene layer's space.
    engine::Vec2 layoutToScene(const engine::Vec2& layoutPoint) const;
    // Three pulses on the comb and its shadow: the gate's answer to an item picked up too early.
    void pointAtComb();
    bool isCombGateClosed() const;
    // The pick-up's own steps by item; false refuses the touch.
    bool pickUpItem(const std::string& key);
    void pickUpComb();
    void holdItem(RKSprite* item, const std::string& key);
    static void dropCopy(engine::WeakPtr<RKSprite>& copy);
    // The finger's run between two points of the scene layer.
    void runPrompt(const engine::Vec2& from, int type, const engine::Vec2& to);
    void initBottleEvents();
    void stopParticle(const std::string& key);
    void restartParticle(const std::string& key);
    bool starIsGot(const std::string& starKey) const;
    void lightStar(const std::string& starKey);

    // The list a crown or a food lies in.
    static RKScrollLayer* listOf(engine::Node* node);
    static void setEnabledIfThere(RKBase* node, bool enabled);
    // A copy of the sprite's picture on the parent that follows it (position, scale, rotation).
    static RKSprite* addFollowingCopy(RKSprite* original, engine::Node* parent);

    // Crown list pieces.
    void wireCrown(RKBase* crown);
    // The side panel to its open or closed place in 0.5 s, with a step before and after.
    static void slidePanel(RKLayer* panel, bool open, const std::function<void()>& before,
                           const std::function<void()>& after);
    static void removeListAtEnd(const engine::WeakPtr<RKVScrollLayer>& list, engine::WeakPtr<RKVScrollLayer>& field);
    // A list entry picked up: refused (null) while its list is paused or outside the list's window;
    // else hidden, with a following copy on the scene layout kept in `copy` (a former one goes).
    RKSprite* takeFromList(engine::Node* node, RKTouchEvent* event, engine::WeakPtr<RKSprite>& copy);
    // A list entry dragged: its list stops scrolling. Null when it is no entry of a list.
    static RKSprite* holdListStill(engine::Node* node);
    // A dragged list entry or fruit back to its saved place in 0.3 s; then its own copy goes (not a
    // newer one), it shows again and `after` runs.
    static void returnHome(RKSprite* node, engine::WeakPtr<RKSprite> copy, const std::function<void()>& before,
                           const std::function<void()>& after);
    void showCrownPrompt();
    void putCrownOn(RKSprite* crown, bool clicked);
    void playCrownParticle();

    engine::WeakPtr<RKSprite> m_holdSprite;
    RKSprite* m_fingerSprite = nullptr;
    int m_musicIndex = 0;
    int m_mp3TaskTime = 0;
    int m_creamState = 0;
    bool m_creamReady = false;
    bool m_creamPromptStopped = false;
    int m_feedCount = 0;
    engine::WeakPtr<RKVScrollLayer> m_foodScroll;
    engine::WeakPtr<RKSprite> m_foodHoldSprite;
    int m_juiceColor = 0;
    engine::WeakPtr<RKSprite> m_fruitHoldSprite;
    int m_hairState = HAIR_MESSY;
    bool m_crownSelected = false;
    engine::WeakPtr<RKVScrollLayer> m_crownScroll;
    engine::WeakPtr<RKSprite> m_crownHoldSprite;
    int m_nextValue = 3;
    TaskFrame m_mp3Frame;
    TaskFrame m_creamFrame;
    TaskFrame m_drinkFrame;
};
