#pragma once

#include "framework/nodes/RKLayer.h"
#include "game/shell/Common.h"

class KVModalDialog;

// The developer menu: the title "Test Menu", one item per scene number 0 to 10 named by
// Common::getGameName in rows of four around the window's centre, and "Back". An item goes to its
// scene through the loading scene when the number is registered (else a log line, and the menu
// stays); "Back" closes the dialog the menu sits in. No screen of the game opens it. Main thread.
class TestGameMenu : public RKLayer {
public:
    static constexpr const char* TITLE = "Test Menu";
    static constexpr const char* BACK_ITEM = "Back";
    static constexpr int TITLE_FONT_SIZE = 28;
    static constexpr GameNumber LAST_ITEM = Common::SCENE_MAP;
    static constexpr int ITEMS_PER_ROW = 4;
    static constexpr int SHOW_ANIMATION = 2;

    static TestGameMenu* create();
    // A menu in a self-removing modal dialog over the running scene, shown with animation 2; the
    // dialog, or null when there is no running scene.
    static KVModalDialog* show();

    void onMenuItemClick(GameNumber number);
    void onMenuItemBackClick();

protected:
    TestGameMenu() = default;
    bool init() override;

private:
    void addTitle();
    void addItems();
};
