#pragma once

#include "engine/core/Size.h"
#include "engine/core/Vec2.h"
#include "framework/nodes/KVToolbar.h"

#include <string>
#include <vector>

// A button bar whose main button opens and closes two rows of buttons, one horizontal and one vertical,
// that slide out of the main button towards the middle of the screen. A fixed row button keeps its own
// slot next to the main button while the menu is closed; the others hide behind it. The whole layer
// catches the touches that miss its buttons (without taking them) so that, with auto close on, a tap
// anywhere else closes an open menu. The back key may press a hidden close button. Main thread only.
class KVPopupMenu : public KVToolbar {
public:
    // Tags the open and close moves of a row button.
    static constexpr int ROW_MOVE_ACTION_TAG = 9681;
    static constexpr float ROW_MOVE_DURATION = 0.2f;
    // How long a button removed from an open menu waits for the close to finish.
    static constexpr float REMOVE_DELAY = 0.5f;
    // Joined to the main button's image name with "_" while the menu is open.
    static constexpr const char* OPENED_IMAGE_SUFFIX = "opened";

    static KVPopupMenu* create(ClickCallback onClick);
    bool init(ClickCallback onClick) override;
    using KVToolbar::init;

    // Adds the button as addButton does, makes it the main one and records its scaled size.
    RKButton* setMainButton(const std::string& file, float x, float y, int tag = TAG_MAIN_BUTTON, float scale = 1.0f,
                            const char* selectedSuffix = nullptr, const char* selectedSecondString = nullptr,
                            int zOrder = 0, int touchPriority = 0);
    // Makes another button the main one (recording its size) and closes both rows at once.
    void setMainButtonTag(int tag);
    int getMainButtonTag() const { return _mainButtonTag; }
    const engine::Size& getMainButtonSize() const { return _mainButtonSize; }

    // Row buttons are added at (0, 0), z order 0, and placed behind the main button (a fixed one in its
    // slot) at once. Null, with one log line, when the image cannot be loaded.
    RKButton* addHorizontalButton(const std::string& file, int tag, float scale = 1.0f,
                                  const char* selectedSuffix = nullptr, const char* selectedSecondString = nullptr,
                                  int touchPriority = 0);
    RKButton* addVerticalButton(const std::string& file, int tag, float scale = 1.0f,
                                const char* selectedSuffix = nullptr, const char* selectedSecondString = nullptr,
                                int touchPriority = 0);
    RKButton* addFixedHorizontalButton(const std::string& file, int tag, float scale = 1.0f,
                                       const char* selectedSuffix = nullptr,
                                       const char* selectedSecondString = nullptr, int touchPriority = 0);
    RKButton* addFixedVerticalButton(const std::string& file, int tag, float scale = 1.0f,
                                     const char* selectedSuffix = nullptr, const char* selectedSecondString = nullptr,
                                     int touchPriority = 0);
    // addFixedVerticalButton; the integer is not used.
    RKButton* setVerticalMoreGameButton(const std::string& file, int tag, float scale, const char* selectedSuffix,
                                        const char* selectedSecondString, int unused, int touchPriority);

    // Replace a row by a copy of the list and close that row at once.
    void setHorizontalButtonTags(const std::vector<int>& tags);
    void setVerticalButtonTags(const std::vector<int>& tags);
    int getHorizontalButtonCount() const { return static_cast<int>(_horizontal.tags.size()); }
    int getVerticalButtonCount() const { return static_cast<int>(_vertical.tags.size()); }

    bool isOpened() const { return _opened; }
    int getButtonSpace() const { return _buttonSpace; }
    void setButtonSpace(int units) { _buttonSpace = units; }
    bool isAutoCloseMenu() const { return _autoClose; }
    void setAutoCloseMenu(bool on) { _autoClose = on; }

    // With notify, each reports a click of the main button with a null event.
    void openMenu(bool notify);
    // Acts when atOnce is true or the menu is open.
    void closeMenu(bool notify, bool atOnce);
    void toggleMenu(bool notify);

    // From an open menu the button leaves after the menu has closed; from a closed one at once. The tag
    // leaves both rows and both fixed lists.
    void removeItem(int tag);
    // The main button's image for the open or closed menu.
    void refreshMainItem();

    void onMenuButtonClick(engine::Node* node, RKTouchEvent* event) override;
    void onEnter() override;

    // The position of the first occurrence, or -1.
    static int getTagIndex(const std::vector<int>& list, int tag);

protected:
    KVPopupMenu() = default;

private:
    struct Row {
        bool horizontal;
        std::vector<int> tags;
        std::vector<int> fixedTags;
    };

    RKButton* mainButton() const;
    RKButton* addRowButton(Row& row, bool fixed, const std::string& file, int tag, float scale,
                           const char* selectedSuffix, const char* selectedSecondString, int touchPriority);
    void setRowTags(Row& row, const std::vector<int>& tags);
    // One step along the row's axis, towards the middle of the screen.
    engine::Vec2 rowStep(const Row& row) const;
    void openRow(const Row& row);
    void closeRow(const Row& row, bool atOnce);
    void closeRowButton(const Row& row, int tag, bool atOnce);
    void recordMainButtonSize();
    void reportMainButtonClick();
    // The touch catcher's answer: never takes the touch.
    bool onTouchOutsideButtons();

    int _mainButtonTag = TAG_MAIN_BUTTON;
    engine::Size _mainButtonSize;
    Row _horizontal{true, {}, {}};
    Row _vertical{false, {}, {}};
    bool _opened = false;
    int _buttonSpace = 10;
    bool _autoClose = false;
};
