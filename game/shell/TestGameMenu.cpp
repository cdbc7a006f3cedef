/*
 * Lays out a title and a grid of text items on a layer and reacts to their clicks. show wraps the
 * layer in a modal dialog and adds that to the running scene; init fills the layer before the
 * dialog gets it. The two meet again in the Back handler, which finds the dialog as the layer's
 * parent, so the menu keeps no pointer to it.
 */
#include "game/shell/TestGameMenu.h"

#include "engine/app/Director.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/MenuItemFont.h"
#include "engine/nodes/Scene.h"
#include "framework/nodes/KVModalDialog.h"
#include "framework/nodes/RKCreate.h"
#include "framework/platform/RKLog.h"
#include "game/shell/Loading.h"
#include "game/shell/PLoader.h"

using engine::Vec2;

namespace {

// The rows are 600 units wide, a column every 150, a row every 50; "Back" 100 below the last row.
constexpr float kRowWidth = 600;
constexpr float kColumnStep = 150;
constexpr float kRowStep = 50;
constexpr float kTitleAbove = 175;
constexpr float kFirstRowAbove = 75;
constexpr float kBackBelowLastRow = 100;

engine::Size windowSize() { return engine::Director::getInstance()->getWinSize(); }

// Fills rows from the left, top row first, and answers the item's centre. In a 960 by 640 window
// index 6 is column 2, row 1: x = 180 + 75 + 300 = 555, y = 320 + 75 - 50 = 345.
Vec2 itemPosition(int index) {
    const engine::Size window = windowSize();
    const auto column = static_cast<float>(index % TestGameMenu::ITEMS_PER_ROW);
    const auto row = static_cast<float>(index / TestGameMenu::ITEMS_PER_ROW);
    return {(window.width - kRowWidth) / 2 + kColumnStep / 2 + kColumnStep * column,
            window.height / 2 + kFirstRowAbove - kRowStep * row};
}

} // namespace

TestGameMenu* TestGameMenu::create() {
    return rkFinishCreate(new TestGameMenu(), [](TestGameMenu* menu) { return menu->init(); });
}

KVModalDialog* TestGameMenu::show() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    // Each step depends on the one before, so a null from any of them ends in the single check
    // below, before the scene is touched.
    TestGameMenu* menu = scene ? create() : nullptr;
    KVModalDialog* dialog = menu ? KVModalDialog::create(menu, true) : nullptr;
    if (!dialog) {
        RKLog::line("TestGameMenu::show", "no running scene to show the menu over");
        return nullptr;
    }
    scene->addChild(dialog);
    dialog->show(SHOW_ANIMATION);
    return dialog;
}

bool TestGameMenu::init() {
    if (!RKLayer::init()) {
        return false;
    }
    addTitle();
    addItems();
    return true;
}

void TestGameMenu::addTitle() {
    engine::Label* title = engine::Label::createWithSystemFont(TITLE, engine::MenuItemFont::getFontName(), TITLE_FONT_SIZE);
    // A missing title is not fatal: init goes on and the items still appear.
    if (!title) {
        return;
    }
    title->setPosition(Vec2(windowSize().width / 2, windowSize().height / 2 + kTitleAbove));
    addChild(title);
}

void TestGameMenu::addItems() {
    engine::Menu* menu = engine::Menu::create();
    // With the menu at the origin, item positions can be given directly in the layer's
    // coordinates.
    menu->setPosition(Vec2::ZERO);
    for (GameNumber number = 0; number <= LAST_ITEM; ++number) {
        auto* item = engine::MenuItemFont::create(Common::getGameName(number),
                                                  [this, number](engine::Ref*) { onMenuItemClick(number); });
        item->setPosition(itemPosition(number));
        menu->addChild(item);
    }
    auto* back = engine::MenuItemFont::create(BACK_ITEM, [this](engine::Ref*) { onMenuItemBackClick(); });
    // Measured from the last item's row, so it moves down when more rows are added.
    back->setPosition(Vec2(windowSize().width / 2, itemPosition(LAST_ITEM).y - kBackBelowLastRow));
    menu->addChild(back);
    addChild(menu);
}

void TestGameMenu::onMenuItemClick(GameNumber number) {
    if (!PLoader::getLoader(number)) {
        RKLog::line("TestGameMenu::onMenuItemClick", "no scene registered for " + std::to_string(number));
        return;
    }
    Loading::gotoScene(number, nullptr, false);
}

void TestGameMenu::onMenuItemBackClick() {
    // A menu made with create() and placed in some other parent has no dialog to close, and the
    // click does nothing.
    if (auto* dialog = dynamic_cast<KVModalDialog*>(getParent())) {
        dialog->close(KVModalDialog::CLOSE_WITH_SHOW_TYPE);
    }
}
