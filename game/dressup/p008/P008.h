#pragma once

#include "game/dressup/p008/SDecorationItem.h"
#include "game/shell/PBase.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class BabyDecoration;
class PhotoDialog;
class CharacterDecoration;
class MirelleDecoration;
class RKLayer;
class RKScrollLayer;
class RKSprite;
class RKVScrollLayer;

// The dress-up scene: the dressable mother and baby over the layout's skeletons, a bar with a button
// per character and four category buttons per character, and a panel sliding out from the right with
// one of eight decoration lists. An icon tapped, or dragged out of its list onto the body, is worn by
// the list's character with animation, voice and particle, and kept in store. Next is offered at once:
// dressing up has no end.
//
// Every node pointer refers to a node the scene layout owns; the scene retains none of them. It owns
// the icons' records and the photo dialog's keeper. Main thread only.
class P008 : public PBase {
public:
    // The decoration lists: list number of the list table, tag of its category button and index of
    // the per-list arrays. 1 to 4 the mother's, 5 to 8 the baby's.
    enum E_P008_Character_Decoration {
        NONE = 0,
        MIRELLE_BRACELETS = 1,
        MIRELLE_HEADWEAR = 2,
        MIRELLE_EARRINGS = 3,
        MIRELLE_DRESSES = 4,
        BABY_HEADDRESSES = 5,
        BABY_GLASSES = 6,
        BABY_DRESSES = 7,
        BABY_PYJAMAS = 8,
    };
    static constexpr int LIST_SLOTS = 9;
    static constexpr int CHARACTER_MIRELLE = 1;
    static constexpr int CHARACTER_BABY = 2;
    static constexpr GameNumber NUMBER = 8;
    static constexpr const char* LAYOUT_FILE = "game/json/p008.json";
    static constexpr float SLIDE_SECONDS = 0.5f;

    static engine::Scene* createScene(void* data);
    static void asyncLoadSceneResource();

    ~P008() override;

    GameNumber getGameNumber() override { return NUMBER; }
    void initSceneJson(const std::string& file) override;
    bool setUpScene() override;
    void onSceneShown() override;
    void onSceneExit() override;
    void onSnapshotBefore() override;
    void onSnapshotAfter() override;
    void onSnapshotClosed() override;
    // The photo button: disabled until the dialog has closed, then the photo.
    void onCustomCameraClick(engine::Node* node, RKTouchEvent* event) override;

    // ---- set-up steps
    void initVariable();
    void initEvent();
    void initScrollLayer();
    void initPhotoJson();

    // ---- bar and panel
    void setCharacterButtonEffect(RKSprite* button, bool selected);
    void setDecorationButtonEffect(RKSprite* button, bool selected);
    bool onChooseCharacterAble(engine::Node* node, RKTouchEvent* event);
    bool onChooseDecorationAble(engine::Node* node, RKTouchEvent* event);
    void onChooseCharacterEnded(engine::Node* node, RKTouchEvent* event);
    void onChooseDecorationEnded(engine::Node* node, RKTouchEvent* event);
    void showClothContainer(int list);
    void hideClothContainer(int list, bool showAfterwards);
    void resetDecorationScrollLayer(int list);
    // Takes the current category off the current character; nothing in the scene calls it.
    void onTakeOff(engine::Node* node, RKTouchEvent* event);

    // ---- lists, dragging and wearing
    bool onDecorationItemTouchAble(engine::Node* node, RKTouchEvent* event);
    bool onDecorationItemWillMoveTo(engine::Node* node, RKTouchEvent* event);
    void onDecorationItemTouchEnded(engine::Node* node, RKTouchEvent* event);
    void onDecorationItemTouchClick(engine::Node* node, RKTouchEvent* event);
    bool checkItemSpriteTrigger(engine::Node* icon);
    // The character owning the item's list wears it.
    void onWear(const SDecorationItem* item);

    // ---- the photo
    // The pair without bar and panel into the photo dialog; without a capture the camera comes back
    // and no dialog opens.
    void onTakePhoto(engine::Node* node, RKTouchEvent* event);

    // ---- what tests read
    int getCurrentCharacter() const { return _currentCharacter; }
    int getCurrentCategory() const { return _currentCategory; }
    RKLayer* getPanel() const { return _panel; }
    RKLayer* getBar() const { return _bar; }
    RKVScrollLayer* getList(int list) const { return _lists.at(list); }
    RKLayer* getDropArea(int list) const { return _dropAreas.at(list); }
    MirelleDecoration* getMirelle() const { return _mirelle; }
    BabyDecoration* getBaby() const { return _baby; }
    RKSprite* getCategoryButton(int list) const { return _categoryButtons.at(list); }
    // Null when the dialog's layout is missing.
    PhotoDialog* getPhotoDialog() const { return _photo.get(); }

private:
    void setBarEnabled(bool enabled);
    bool isPanelPutAway() const;
    static void setButtonSelected(RKSprite* button, bool selected);
    RKSprite* layoutButton(const std::string& key, int tag, bool character);
    // The character a list dresses.
    CharacterDecoration* ownerOf(int list) const;
    void playWearAnimation(int list);
    RKVScrollLayer* buildList(int list, engine::Node* leftBg);
    void installItemCallbacks(RKVScrollLayer* list);
    void liftOut(engine::Node* icon, RKScrollLayer* list, const SDecorationItem* item);
    void dropOn(engine::Node* icon, RKScrollLayer* list, RKTouchEvent* event, const SDecorationItem* item);
    void flyBack(engine::Node* icon);
    static void removeDragCopies(engine::Node* icon);
    static RKScrollLayer* listOf(engine::Node* icon);
    static const SDecorationItem* itemOf(engine::Node* icon);

    int _currentCharacter = CHARACTER_MIRELLE;
    RKLayer* _panel = nullptr;
    RKLayer* _bar = nullptr;
    std::array<RKVScrollLayer*, LIST_SLOTS> _lists{};
    MirelleDecoration* _mirelle = nullptr;
    BabyDecoration* _baby = nullptr;
    std::array<RKLayer*, LIST_SLOTS> _dropAreas{};
    RKSprite* _mirelleButton = nullptr;
    RKSprite* _babyButton = nullptr;
    std::array<RKSprite*, LIST_SLOTS> _categoryButtons{};
    RKLayer* _mirelleChooseContainer = nullptr;
    RKLayer* _babyChooseContainer = nullptr;
    int _currentCategory = MIRELLE_DRESSES;
    std::vector<std::unique_ptr<SDecorationItem>> _decorationItems;
    std::unique_ptr<PhotoDialog> _photo;
};
