#pragma once

#include "game/shell/PBase.h"

#include <memory>
#include <string>
#include <vector>

class BabyDecoration;
class MirelleDecoration;
class PhotoDialog;
class RKSprite;

// The photo studio: the mother and the baby in the outfit last stored, in front of a chair and one of
// five animated backgrounds chosen on a board that slides in at the start; idles change at random, the
// baby laughing or smiling now and then. The photo button frames and shares a photo; the first photo
// brings Next. Leaving stops every sound the studio played through its sound list.
//
// Node pointers refer to nodes the scene layout or the photo dialog owns; the scene retains none of
// them. It owns its photo dialog's keeper. Main thread only.
class P009 : public PBase {
public:
    static constexpr GameNumber NUMBER = 9;
    static constexpr const char* LAYOUT_FILE = "game/json/p009.json";
    static constexpr int BACKGROUND_COUNT = 5;
    static constexpr int STATE_SET_UP = 2;
    static constexpr int STATE_RUNNING = 3;

    static engine::Scene* createScene(void* data);
    static void asyncLoadSceneResource();

    P009();
    ~P009() override;

    GameNumber getGameNumber() override { return NUMBER; }
    void initSceneJson(const std::string& file) override;
    bool setUpScene() override;
    void onSceneShown() override;
    void onSceneExit() override;
    void update(float dt) override;
    void onSnapshotBefore() override;
    void onSnapshotAfter() override;
    void onCustomCameraClick(engine::Node* node, RKTouchEvent* event) override;

    // ---- set-up steps
    void initGame();
    void initPhotoJson();
    void initEvent();

    // ---- the photo
    void ontakePhotoButtonClick(engine::Node* node, RKTouchEvent* event);
    // The pair without the board into the photo dialog; the first photo finishes the studio. False
    // when nothing was captured (no dialog, no finish).
    bool _takePhoto();
    void initPhotoGame();

    // ---- backgrounds
    void onItemButtonClick(engine::Node* node, RKTouchEvent* event);
    void _selectOne(engine::Node* button);
    void _changeBackground(int number);
    void _doObjectAnim(RKSprite* background, int number);
    void _playRandomMusic(engine::Node* background, const std::string& key, bool first);

    // ---- helpers
    void _playSound(const std::string& key, bool loop);
    void _stopAllSceneSnd();
    static int _randRng(int from, int to);
    static void _stopAllAct(engine::Node* node);
    void _playStar(engine::Node* node, const std::string& file);
    void _playStarAtPos(const engine::Vec2& point, const std::string& file, float delay, float scale);
    // Built though nothing in the studio calls them.
    bool onItemTouch(engine::Node* node, RKTouchEvent* event);
    bool onItemWillMoveTo(engine::Node* node, RKTouchEvent* event);
    bool ontakePhotoTouch(engine::Node* node, RKTouchEvent* event);
    bool ontakePhotoWillMoveTo(engine::Node* node, RKTouchEvent* event);
    void _playParticleOnNode(engine::Node* node, const std::string& file);
    void _loopMusic();

    // ---- what tests read
    int getState() const { return _state; }
    RKSprite* getBoard() const { return _board; }
    RKSprite* getCurrentBackground() const { return _currentBackground; }
    MirelleDecoration* getMirelle() const { return _mirelle; }
    BabyDecoration* getBaby() const { return _baby; }
    float getMirelleIdleTimer() const { return _mirelleIdleTimer; }
    float getBabyIdleTimer() const { return _babyIdleTimer; }
    const std::vector<std::string>& getSceneSounds() const { return _sceneSounds; }
    const std::string& getLastBabyAnimation() const { return _lastBabyAnimation; }
    PhotoDialog* getPhotoDialog() const { return _photo.get(); }
    bool isFinished() const;

private:
    void addCharacters();
    void slideBoardIn();
    void updateMirelleIdle(float dt);
    void updateBabyIdle(float dt);
    void setControlsVisible(bool visible);
    void finishOnce();
    void animatePalace(RKSprite* background);
    void animateRoom(RKSprite* background);
    void animateOutdoor(RKSprite* background);
    void animateButterfly(RKSprite* background);
    void animateBeach(RKSprite* background);
    void animateChristmas(RKSprite* background);
    // A direct child of the background, or null with a line.
    static engine::Node* element(engine::Node* background, const std::string& name);

    int _state = 0;
    RKSprite* _board = nullptr;
    RKSprite* _currentBackground = nullptr;
    MirelleDecoration* _mirelle = nullptr;
    BabyDecoration* _baby = nullptr;
    std::unique_ptr<PhotoDialog> _photo;
    float _mirelleIdleTimer = 0;
    float _babyIdleTimer = 0;
    std::vector<std::string> _sceneSounds;
    std::string _lastBabyAnimation;
    RKSprite* _nextBtn = nullptr;
    // The finish without a "nextBtn" to keep it.
    bool _finishedWithoutNextBtn = false;
};
