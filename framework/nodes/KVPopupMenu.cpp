/*
 * Lays out and moves the buttons of a menu that unfolds from a main button. Rows hold tags rather
 * than pointers, and buttons are looked up by tag at each use, so a tag without a button is passed
 * over. A click on the main button goes through toggleMenu to openRow or closeRow, and
 * closeRowButton decides where a button rests while the menu is closed. Positions are counted from
 * the main button, so it must exist before a row can be placed; onEnter places both rows again.
 */
#include "framework/nodes/KVPopupMenu.h"

#include "engine/actions/Hide.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Show.h"
#include "engine/actions/TweenEase.h"
#include "engine/app/Director.h"
#include "framework/nodes/RKButton.h"
#include "framework/nodes/RKCreate.h"

#include <algorithm>

using engine::Vec2;

namespace {

// Opening and closing share one action tag, so a new move replaces the one under way and the two
// never pull at the same button. Other actions on the button keep running.
void runRowMove(RKButton* button, engine::Action* move) {
    button->stopActionByTag(KVPopupMenu::ROW_MOVE_ACTION_TAG);
    move->setTag(KVPopupMenu::ROW_MOVE_ACTION_TAG);
    button->runAction(move);
}

// A tag that is not in the list changes nothing, which lets removeItem try every list without
// asking where the tag belongs.
void eraseFirst(std::vector<int>& list, int tag) {
    const auto found = std::find(list.begin(), list.end(), tag);
    if (found != list.end()) {
        list.erase(found);
    }
}

} // namespace

KVPopupMenu* KVPopupMenu::create(ClickCallback onClick) {
    return rkFinishCreate(new KVPopupMenu(), [&](KVPopupMenu* menu) { return menu->init(std::move(onClick)); });
}

bool KVPopupMenu::init(ClickCallback onClick) {
    if (!KVToolbar::init(std::move(onClick))) {
        return false;
    }
    setInvisibleBackKey(true);
    // The whole layer hears the touches that miss the buttons (each button swallows its own) and lets
    // them go on to whatever lies below.
    setClickAble(true);
    noClickMoveEffect();
    setTouchSwallowsTouches(false);
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    setCustomizeTouchRect({0, 0, window.width, window.height}, false);
    setOnTouchAble([this](engine::Node*, RKTouchEvent*) { return onTouchOutsideButtons(); });
    return true;
}

bool KVPopupMenu::onTouchOutsideButtons() {
    if (_autoClose && _opened) {
        // Closes with the animation and reports a main button click, so the owner hears of it as
        // if the main button had been pressed.
        closeMenu(true, false);
    }
    return false;
}

// ---- buttons

RKButton* KVPopupMenu::mainButton() const { return getButtonByTag(_mainButtonTag); }

RKButton* KVPopupMenu::setMainButton(const std::string& file, float x, float y, int tag, float scale,
                                     const char* selectedSuffix, const char* selectedSecondString, int zOrder,
                                     int touchPriority) {
    _mainButtonTag = tag;
    RKButton* button = addButton(file, x, y, tag, scale, selectedSuffix, selectedSecondString, zOrder, touchPriority);
    // The size is looked up through the tag, so this has to follow both the tag's assignment and
    // the adding of the button.
    recordMainButtonSize();
    return button;
}

void KVPopupMenu::setMainButtonTag(int tag) {
    _mainButtonTag = tag;
    recordMainButtonSize();
    closeRow(_horizontal, true);
    closeRow(_vertical, true);
}

void KVPopupMenu::recordMainButtonSize() {
    if (RKButton* main = mainButton()) {
        const engine::Size& size = main->getContentSize();
        // Stores the size as scaled at this moment: 100 x 80 at scale 0.5 gives 50 x 40. Row
        // spacing uses this record, so a later change of the main button's scale does not move the
        // slots. Without a main button the old record stays.
        _mainButtonSize = {size.width * main->getScaleX(), size.height * main->getScaleY()};
    }
}

RKButton* KVPopupMenu::addRowButton(Row& row, bool fixed, const std::string& file, int tag, float scale,
                                    const char* selectedSuffix, const char* selectedSecondString,
                                    int touchPriority) {
    RKButton* button = addButton(file, 0, 0, tag, scale, selectedSuffix, selectedSecondString, 0, touchPriority);
    if (!button) {
        return nullptr;
    }
    // A fixed button is in both lists. Its place in tags gives its slot in the open menu, its
    // place in fixedTags the slot it keeps in the closed one. With tags 11, 12 and 13 of which
    // only 12 is fixed, 12 opens into slot 2 and closes into slot 1.
    if (fixed) {
        row.fixedTags.push_back(tag);
    }
    row.tags.push_back(tag);
    // A button added to a menu already on the stage would otherwise sit at the menu's origin until the
    // menu next opens or closes.
    closeRowButton(row, tag, true);
    return button;
}

RKButton* KVPopupMenu::addHorizontalButton(const std::string& file, int tag, float scale, const char* selectedSuffix,
                                           const char* selectedSecondString, int touchPriority) {
    return addRowButton(_horizontal, false, file, tag, scale, selectedSuffix, selectedSecondString, touchPriority);
}

RKButton* KVPopupMenu::addVerticalButton(const std::string& file, int tag, float scale, const char* selectedSuffix,
                                         const char* selectedSecondString, int touchPriority) {
    return addRowButton(_vertical, false, file, tag, scale, selectedSuffix, selectedSecondString, touchPriority);
}

RKButton* KVPopupMenu::addFixedHorizontalButton(const std::string& file, int tag, float scale,
                                                const char* selectedSuffix, const char* selectedSecondString,
                                                int touchPriority) {
    return addRowButton(_horizontal, true, file, tag, scale, selectedSuffix, selectedSecondString, touchPriority);
}

RKButton* KVPopupMenu::addFixedVerticalButton(const std::string& file, int tag, float scale,
                                              const char* selectedSuffix, const char* selectedSecondString,
                                              int touchPriority) {
    return addRowButton(_vertical, true, file, tag, scale, selectedSuffix, selectedSecondString, touchPriority);
}

RKButton* KVPopupMenu::setVerticalMoreGameButton(const std::string& file, int tag, float scale,
                                                 const char* selectedSuffix, const char* selectedSecondString, int,
                                                 int touchPriority) {
    return addFixedVerticalButton(file, tag, scale, selectedSuffix, selectedSecondString, touchPriority);
}

void KVPopupMenu::setRowTags(Row& row, const std::vector<int>& tags) {
    // fixedTags is left alone, so a fixed tag that is still listed keeps its closed slot. A button
    // whose tag is left out is no longer moved by the row.
    row.tags = tags;
    closeRow(row, true);
}

void KVPopupMenu::setHorizontalButtonTags(const std::vector<int>& tags) { setRowTags(_horizontal, tags); }

void KVPopupMenu::setVerticalButtonTags(const std::vector<int>& tags) { setRowTags(_vertical, tags); }

int KVPopupMenu::getTagIndex(const std::vector<int>& list, int tag) {
    const auto found = std::find(list.begin(), list.end(), tag);
    return found == list.end() ? -1 : static_cast<int>(found - list.begin());
}

void KVPopupMenu::removeItem(int tag) {
    RKButton* button = getButtonByTag(tag);
    if (!button) {
        return;
    }
    engine::RefPtr<RKButton> keep(button);
    if (_opened) {
        // The button closes with the rest of its row before it goes.
        closeMenu(true, false);
        // The wait of 0.5 seconds outlasts the 0.2 second closing move, so the button is seen to
        // slide home first.
        button->runActionDelayRemoveSelf(REMOVE_DELAY);
    } else {
        button->removeFromParentAndCleanup(true);
    }
    // The tags go last because closeMenu walks them to find the buttons to move. Later buttons
    // then move up: without 12, a row of 11, 12 and 13 opens 13 into slot 2.
    for (Row* row : {&_horizontal, &_vertical}) {
        eraseFirst(row->tags, tag);
        eraseFirst(row->fixedTags, tag);
    }
}

// ---- layout

Vec2 KVPopupMenu::rowStep(const Row& row) const {
    // The main button must exist; callers check that first. With a recorded width of 60 and a
    // space of 10 the step is 70, to the left when the button is right of the window's centre,
    // otherwise to the right, also at the exact centre. The vertical row does the same with
    // heights.
    RKButton* main = mainButton();
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    const Vec2 world = main->getPositionWorld();
    if (row.horizontal) {
        const float step = static_cast<float>(_buttonSpace) + _mainButtonSize.width;
        return {world.x > window.width / 2 ? -step : step, 0};
    }
    const float step = static_cast<float>(_buttonSpace) + _mainButtonSize.height;
    return {0, world.y > window.height / 2 ? -step : step};
}

void KVPopupMenu::openRow(const Row& row) {
    Vec2 point = mainButton()->getPosition();
    const Vec2 step = rowStep(row);
    for (int tag : row.tags) {
        RKButton* button = getButtonByTag(tag);
        if (!button) {
            continue;
        }
        // The point moves on only for a button that was found, so a missing one leaves no gap.
        // From a main button at x 100 with a step of 70, the first two buttons go to 170 and 240.
        point += step;
        // Show comes first because a button that is not fixed was hidden when the row closed.
        runRowMove(button, engine::Sequence::create(
                               engine::Show::create(),
                               engine::EaseBackOut::create(engine::MoveTo::create(ROW_MOVE_DURATION, point))));
    }
}

void KVPopupMenu::closeRow(const Row& row, bool atOnce) {
    for (int tag : row.tags) {
        closeRowButton(row, tag, atOnce);
    }
}

void KVPopupMenu::closeRowButton(const Row& row, int tag, bool atOnce) {
    RKButton* main = mainButton();
    RKButton* button = getButtonByTag(tag);
    if (!main || !button) {
        return;
    }
    const Vec2 home = main->getPosition();
    const int fixedIndex = getTagIndex(row.fixedTags, tag);
    if (atOnce) {
        // A move still under way would carry the button away from its place again.
        button->stopActionByTag(ROW_MOVE_ACTION_TAG);
        if (fixedIndex < 0) {
            button->setVisible(false);
            button->setPosition(home);
        } else {
            // Slot 0 is the main button itself, hence the + 1: with home at x 100 and a step of
            // 70, the second fixed button rests at 240.
            button->setPosition(home + rowStep(row) * static_cast<float>(fixedIndex + 1));
        }
        // Stacked under the main button, the first of the row nearest to it.
        button->setLocalZOrder(main->getLocalZOrder() - (getTagIndex(row.tags, tag) + 1));
    } else if (fixedIndex < 0) {
        // Hiding comes after the move, so the button stays in sight until it is behind the main
        // one.
        runRowMove(button, engine::Sequence::create(engine::MoveTo::create(ROW_MOVE_DURATION, home),
                                                    engine::Hide::create()));
    } else {
        const Vec2 slot = home + rowStep(row) * static_cast<float>(fixedIndex + 1);
        runRowMove(button, engine::MoveTo::create(ROW_MOVE_DURATION, slot));
    }
}

// ---- opening and closing

void KVPopupMenu::openMenu(bool notify) {
    // rowStep and openRow use the main button without checking it, so opening stops here when
    // there is none.
    if (_opened || !mainButton()) {
        return;
    }
    // Set before the image is refreshed and the click reported, since refreshMainItem reads it and
    // a listener that asks isOpened should get the new state.
    _opened = true;
    openRow(_horizontal);
    openRow(_vertical);
    refreshMainItem();
    if (notify) {
        reportMainButtonClick();
    }
}

void KVPopupMenu::closeMenu(bool notify, bool atOnce) {
    // With atOnce the rows are laid out again even when the menu is already closed.
    if (!atOnce && !_opened) {
        return;
    }
    _opened = false;
    closeRow(_horizontal, atOnce);
    closeRow(_vertical, atOnce);
    refreshMainItem();
    if (notify) {
        reportMainButtonClick();
    }
}

void KVPopupMenu::toggleMenu(bool notify) {
    if (_opened) {
        // Both calls pass false for notify, so one toggle reports at most one click, below.
        closeMenu(false, false);
    } else {
        openMenu(false);
    }
    if (notify) {
        reportMainButtonClick();
    }
}

void KVPopupMenu::reportMainButtonClick() {
    if (RKButton* main = mainButton()) {
        // Calls the base version by name. The override in this class would toggle the menu again.
        KVToolbar::onMenuButtonClick(main, nullptr);
    }
}

void KVPopupMenu::refreshMainItem() {
    RKButton* main = mainButton();
    if (!main) {
        return;
    }
    if (_opened) {
        main->loadSpriteTextureAddSuffix("_", OPENED_IMAGE_SUFFIX, false);
    } else {
        main->loadSpriteTextureRemoveSuffix("_", false);
    }
}

void KVPopupMenu::onMenuButtonClick(engine::Node* node, RKTouchEvent* event) {
    if (node && node->getTag() == _mainButtonTag) {
        // The menu changes before the base class handles the click, so a handler finds the new
        // state. No notify here, as the call below already passes the click on. Other buttons
        // leave the menu as it is.
        toggleMenu(false);
    }
    KVToolbar::onMenuButtonClick(node, event);
}

void KVPopupMenu::onEnter() {
    KVToolbar::onEnter();
    // The direction of a row depends on the main button's world position, which can differ from
    // what it was when the buttons were added, so the resting places are worked out again on
    // entering the stage.
    closeRow(_horizontal, true);
    closeRow(_vertical, true);
}
