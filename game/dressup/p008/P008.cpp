/*
 * Builds the dress-up scene from its layout and handles its showing and its snapshots. setUpScene
 * loads the layout, then finds the nodes and dresses the characters, wires the buttons, fills the
 * lists and adds the photo dialog. The later steps read pointers that the earlier ones stored, so
 * the order counts. Once the scene is shown the idle animations start, and button and icon touches
 * drive the rest.
 */
#include "game/dressup/p008/P008.h"

#include "framework/layout/RKLayerJson.h"
#include "framework/layout/RKLayerJsonPreload.h"
#include "framework/nodes/RKLayer.h"
#include "framework/nodes/RKSprite.h"
#include "framework/platform/RKUtils.h"
#include "game/dressup/BabyDecoration.h"
#include "game/dressup/MirelleDecoration.h"
#include "game/dressup/PhotoDialog.h"
#include "game/shell/LayoutParts.h"
#include "game/shell/PLoader.h"

namespace {

const PLoader dressUpLoader(P008::NUMBER, &P008::createScene, &P008::asyncLoadSceneResource);

constexpr int kCharacterZOrder = 20;
// The value handed to the Next button; it is stored by nobody.
constexpr int kNextValue = 3;

} // namespace

engine::Scene* P008::createScene(void* data) { return createSceneWith<P008>(data); }

void P008::asyncLoadSceneResource() { RKLayerJsonPreload::getInstance()->asyncPreload(LAYOUT_FILE, nullptr, {}); }

P008::~P008() = default;

void P008::initSceneJson(const std::string& file) { PBase::initSceneJson(file); }

bool P008::setUpScene() {
    if (!PBase::setUpScene()) {
        return false;
    }
    initSceneJson(LAYOUT_FILE);
    // Set-up still succeeds without a layout: the scene then has no characters, buttons or lists,
    // which is one reason why onSceneShown tests both characters before animating them.
    if (!sceneJson) {
        return true;
    }
    initVariable();
    initEvent();
    initScrollLayer();
    initPhotoJson();
    return true;
}

void P008::initVariable() {
    _currentCharacter = CHARACTER_MIRELLE;
    _currentCategory = MIRELLE_DRESSES;
    _panel = LayoutParts::layer(sceneJson, "ClothListCotainer");
    _bar = LayoutParts::layer(sceneJson, "ChooseContainer");
    if (_bar) {
        _bar->setPosition(engine::Vec2(visibleRect.getMinX(), visibleRect.getMinY()));
    }
    _mirelle = MirelleDecoration::createCharacterDecoration(LayoutParts::skeleton(sceneJson, "mirelleSkeleton"));
    _baby = BabyDecoration::createCharacterDecoration(LayoutParts::skeleton(sceneJson, "babySkeleton"));
    for (CharacterDecoration* character : {static_cast<CharacterDecoration*>(_mirelle), static_cast<CharacterDecoration*>(_baby)}) {
        if (character) {
            sceneJson->addChild(character, kCharacterZOrder);
            character->loadClothes();
        }
    }
    _mirelleChooseContainer = LayoutParts::layer(sceneJson, "MirelleChooseContainer");
    _babyChooseContainer = LayoutParts::layer(sceneJson, "BabyChooseContainer");
    setVisibleWithNode(_mirelleChooseContainer, true);
    // The saved position is where the panel rests when put away, so the scene opens with it slid
    // out: with a saved x of 1000 and a width of 300 it starts at 700. isPanelPutAway compares
    // against the same saved position.
    if (_panel) {
        _panel->setPositionX(_panel->getSavedPosition().x - _panel->getContentSize().width);
    }
}

void P008::initEvent() {
    _mirelleButton = layoutButton("mirelleButton", 0, true);
    _babyButton = layoutButton("babyButton", 1, true);
    // The tag carries the list number that onChooseDecorationEnded reads back; slot 0 stays null
    // because NONE is no list.
    for (int list = 1; list < LIST_SLOTS; ++list) {
        _categoryButtons[list] = layoutButton(RKUtils::stringAddInt("Sprite_", list, 1), list, false);
    }
    // Selecting a character clears the category buttons too, so it has to come before the dresses
    // button is marked; in the other order that mark would be lost.
    setCharacterButtonEffect(_mirelleButton, true);
    setDecorationButtonEffect(_categoryButtons[MIRELLE_DRESSES], true);
    // Indexed by list number. Lists 7 and 8 share babyClothes, since dresses and pyjamas go on the
    // same part of the body.
    const char* areas[LIST_SLOTS] = {nullptr,      "mirelleHand", "mirelleHead",  "mirelleEarrings", "mirelleClothes",
                                     "babyHead",   "babyGlasses", "babyClothes", "babyClothes"};
    for (int list = 1; list < LIST_SLOTS; ++list) {
        _dropAreas[list] = LayoutParts::layer(sceneJson, areas[list]);
    }
}

RKSprite* P008::layoutButton(const std::string& key, int tag, bool character) {
    RKSprite* button = LayoutParts::sprite(sceneJson, key);
    if (!button) {
        return nullptr;
    }
    button->setClickAble(true);
    button->setTag(tag);
    // User tag 0 means not selected and 1 selected; the touch handlers refuse a button at 1.
    button->setUserTag(0);
    if (character) {
        button->setOnTouchAble([this](engine::Node* n, RKTouchEvent* e) { return onChooseCharacterAble(n, e); });
        button->setOnTouchEnded([this](engine::Node* n, RKTouchEvent* e) { onChooseCharacterEnded(n, e); });
    } else {
        button->setOnTouchAble([this](engine::Node* n, RKTouchEvent* e) { return onChooseDecorationAble(n, e); });
        button->setOnTouchEnded([this](engine::Node* n, RKTouchEvent* e) { onChooseDecorationEnded(n, e); });
    }
    return button;
}

void P008::onSceneShown() {
    PBase::onSceneShown();
    if (_baby) {
        _baby->playAnimation("aniChangeidle", true, 0);
    }
    if (_mirelle) {
        _mirelle->playAnimation("aniIdle01", true, 0);
    }
    Common::sound.play("P008:voice30");
    showNextButton(NUMBER, kNextValue, false);
}

void P008::onSceneExit() { PBase::onSceneExit(); }

void P008::onSnapshotBefore() {
    PBase::onSnapshotBefore();
    setVisibleWithNode(_bar, false);
    setVisibleWithNode(_panel, false);
}

void P008::onSnapshotAfter() { PBase::onSnapshotAfter(); }

// The bar and panel return here and not in onSnapshotAfter, so they stay hidden until the snapshot
// is closed.
void P008::onSnapshotClosed() {
    PBase::onSnapshotClosed();
    setVisibleWithNode(_bar, true);
    setVisibleWithNode(_panel, true);
}

