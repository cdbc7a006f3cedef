#pragma once

#include "engine/core/Rect.h"
#include "engine/core/RefPtr.h"
#include "engine/core/Size.h"
#include "engine/core/Vec2.h"
#include "framework/nodes/RKLayer.h"
#include "game/shell/CanvasCleanInfo.h"
#include "game/shell/Common.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class LayerColor;
class Node;
class ParticleSystem;
class Scene;
class Sprite;
} // namespace engine

class KVModalDialog;
class KVPopupMenu;
class KVSnapshotLayer;
class RKLayerJson;
class RKSprite;
class RKTouchEvent;

// The base of every scene: a centred 768 x 1363 area (white bars above and below on tall screens), an
// interface layer that slides out of the banner's way, the back key of the home page and the map, and,
// for play scenes, the popup menu, the screenshot panel and the banner placeholder. It starts the
// scene's music after its entrance, releases what nothing uses, opens the info dialog and offers the
// finish services (star, particle, Next button, finish dialog).
//
// A scene derives from it, answers getGameNumber and overrides setUpScene, onSceneShown and
// onSceneExit, calling the base version first. Scenes are made by their registered create function
// (see createSceneWith) and entered through Loading::gotoScene. Main thread only.
class PBase : public RKLayer {
public:
    // Node tags of the popup menu and the screenshot panel.
    static constexpr int TAG_CAMERA = 109;
    static constexpr int TAG_INFO = 111;
    static constexpr int TAG_MORE_GAME = 125;
    static constexpr int TAG_CUSTOM_CAMERA = 132;
    static constexpr int TAG_SNAPSHOT_EMAIL = 102;
    static constexpr int TAG_SNAPSHOT_SHARE = 104;
    static constexpr int TAG_SNAPSHOT_PHOTOS = 110;
    static constexpr int TAG_SNAPSHOT_CLOSE = 3104;
    static constexpr int UI_LAYER_Z_ORDER = 1000;
    static constexpr int NEXT_BUTTON_Z_ORDER = 7999;
    static constexpr int FRAME_DIALOG_Z_ORDER = 7998;
    static constexpr int BANNER_Z_ORDER = 8000;
    static constexpr int WHITE_BAR_Z_ORDER = 8999;
    static constexpr int SNAPSHOT_Z_ORDER = 9000;
    static constexpr int PARTICLE_Z_ORDER = 9999;
    static constexpr float BANNER_CHECK_INTERVAL = 0.2f;
    static constexpr const char* NEXT_BUTTON_NAME = "finishNextButton";
    static constexpr const char* FINISH_DIALOG_FILE = "game/json/finishAndPrizeDialog.json";
    static constexpr const char* INFO_DIALOG_FILE = "infoDialog/infoDialog.json";
    // The crown chosen in scene 1 and worn in scene 2.
    static int s_selectCrownInt;

    ~PBase() override;

    // Constructs a scene of type T, gives it the data pointer, lets the engine manage it, runs its
    // creation step (a failed one still shows it, with a log line) and puts it in a new engine scene.
    template <typename T>
    static engine::Scene* createSceneWith(void* data);

    // ---- the scene's own operations, in slot order
    virtual GameNumber getGameNumber() = 0;
    // Creates the scene layout once, centred, its part "layer" hidden, at z 0. A missing layout is
    // skipped with a log line.
    virtual void initSceneJson(const std::string& file);
    virtual void initPopupMenu();
    virtual void initSnapshot();
    virtual void initAdsBanner();
    // The banner ad, in every scene but the home page.
    virtual void showGameAds();
    virtual void onPopupMenuClick(engine::Node* node, RKTouchEvent* event);
    // Null: no frame.
    virtual void showSnapshot(const char* frameFile);
    virtual void onSnapshotClick(engine::Node* node, RKTouchEvent* event);
    virtual void onSnapshotBefore();
    virtual void onSnapshotAfter();
    virtual void onSnapshotClosed();
    virtual void playGameBgMusic();
    virtual void showInfoDialog();
    virtual void onCustomCameraClick(engine::Node* node, RKTouchEvent* event);

    // ---- the three engine moments
    // False when the layer cannot be initialised.
    virtual bool setUpScene();
    virtual void onSceneShown();
    virtual void onSceneExit();
    void onEnterTransitionDidFinish() final;
    void onExit() final;

    // ---- helpers
    std::string getGameName();
    // from..to inclusive in a uniformly random order; empty when from > to.
    static std::vector<int> getShuffleVectorWithInt(int from, int to);
    // The seed of the scenes' shuffles: the system's random device in play; on the virtual clock (tests,
    // scripted and random-play runs) the clock, so that the same input plays the same game.
    static std::uint32_t getShuffleSeed();
    static void setVisibleWithNode(engine::Node* node, bool visible);
    static void darkeningThisSprite(engine::Sprite* sprite);
    static void lightThisSprite(engine::Sprite* sprite);
    // Slides the placeholder and the interface layer when the banner's visibility has changed.
    void refreshAdBanner(float duration);

    // ---- finish services
    void showStarAni(RKSprite* star);
    // Null, with a log line, when the file cannot be read or there is no node.
    engine::ParticleSystem* playParticle(engine::Node* node, const std::string& file, const engine::Vec2& position);
    // The value is accepted and not used. Null only when the button's image is missing.
    RKSprite* showNextButton(GameNumber finished, int value, bool prize);
    void nextButtonOnClick(engine::Node* node, RKTouchEvent* event);
    // The layout over the scene as a modal dialog; frameJson and frameDialog keep both (counted) until
    // the scene clears them or shows another. A missing layout is skipped with a log line.
    void showFrameTopOfScene(const std::string& file, int maskOpacity);
    void changeScenePic();

    // ---- what scenes and tests read
    void* getData() const { return data; }
    void setData(void* value) { data = value; }
    RKLayerJson* getSceneJson() const { return sceneJson; }
    RKLayer* getUILayer() const { return uiLayer; }
    KVPopupMenu* getPopupMenu() const { return popupMenu; }
    KVSnapshotLayer* getSnapshotLayer() const { return snapshotLayer; }
    engine::LayerColor* getAdsBannerLayer() const { return adsBannerLayer; }
    const engine::Rect& getVisibleRect() const { return visibleRect; }
    const engine::Vec2& getVisibleOrigin() const { return visibleOrigin; }

    // ---- scratch-off canvases: a node copied into a canvas laid over it, rubbed away with an eraser
    // The canvas covers the node's drawn size over its place (in the node's parent at the node's z
    // order), touch drawing off, an eraser pen of the given size. Null, with a log line, for a node
    // without a parent or of no size, or when the brush cannot be loaded.
    RKCanvas* createCanvas(engine::Node* node, const engine::Vec2& offset, float penSize, bool swallow);
    // Renders the node, shown and centred, into the canvas; its visibility and position are restored.
    void drawNodeToCanvas(engine::Node* node, RKCanvas* canvas);
    // A new record is made for a canvas without one.
    CanvasCleanInfo* getCanvasInfo(RKCanvas* canvas);
    // Cells of the given size over the rectangle (the canvas's parent space), those already clean
    // dropped. A side of 0 or below is refused with a log line.
    void divedeRect(RKCanvas* canvas, const engine::Rect& rect, float cellWidth, float cellHeight);
    // Whether no more than ratio x the initial cells are left dirty. Unforced checks read the canvas
    // at most once in 500 ms.
    bool checkCanvasCleanFinished(RKCanvas* canvas, float ratio, bool force);
    // Clears the picture and forgets the canvas's record.
    void clearCanvas(RKCanvas* canvas);
    // The canvas's render texture, top row first, into the image at the canvas's size.
    void setCanvesImageNewData(engine::Image* image, RKCanvas* canvas);

    // Counted: they stay valid after the dialog removed itself, until cleared or replaced.
    engine::RefPtr<RKLayerJson> frameJson;
    engine::RefPtr<KVModalDialog> frameDialog;

protected:
    PBase();

    void* data = nullptr;
    engine::Size winSize;
    engine::Size visibleSize;
    engine::Rect visibleRect;
    engine::Vec2 visibleOrigin;
    RKLayer* uiLayer = nullptr;
    RKLayerJson* sceneJson = nullptr;
    KVPopupMenu* popupMenu = nullptr;
    KVSnapshotLayer* snapshotLayer = nullptr;
    engine::LayerColor* adsBannerLayer = nullptr;
    bool isBannerShown = false;
    GameNumber finishedGameNumber = 0;
    bool isPrize = false;

    // The info dialog's layout and dialog, before the dialog is added anywhere; null when the layout
    // is missing. closeSound is played by "close".
    KVModalDialog* createInfoDialog(const char* closeSound);
    // Sound "Common:windowIn", then the layout with its anchor at its centre and its "layer" hidden.
    static RKLayerJson* createCentredLayout(const std::string& file);
    // Release of what nothing uses: skeleton data only the cache holds, the engine's cached data.
    static void releaseUnusedResources(const char* caller);

private:
    static engine::Scene* wrapInScene(PBase* layer, bool setUp);
    void addWhiteBars();
    void addBackKeyCatcher(GameNumber number);
    // Shows again what onSnapshotBefore hid.
    void restoreChrome();
    void onInfoDialogClick(engine::Node* node, const char* closeSound);
    static void advanceProgress(GameNumber finished);
    // The finish dialog over the scene with the finished scene's picture; "ok" leads to the map. False
    // when the dialog could not be made.
    bool openFinishDialog();
    static void goToSceneMap();
    // Clean cells of the record left after a read of its canvas; false early once an unforced walk
    // finds more dirty cells than the target.
    static bool walkCells(CanvasCleanInfo* info, float target, bool force);

    std::vector<std::unique_ptr<CanvasCleanInfo>> canvasCleanInfos;
};

template <typename T>
engine::Scene* PBase::createSceneWith(void* data) {
    T* layer = new T();
    layer->setData(data);
    layer->autorelease();
    return PBase::wrapInScene(layer, layer->setUpScene());
}
