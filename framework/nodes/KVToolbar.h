#pragma once

#include "engine/events/EventKeyboard.h"
#include "framework/nodes/RKBase.h"
#include "framework/nodes/RKLayer.h"

#include <cstdint>
#include <functional>
#include <string>

namespace engine {
class Event;
}

class RKButton;

// A layer of RKButtons known by node tag. Every button click goes to one callback; the bar owns the
// music on/off button and turns the device keys into actions: the back key presses the bar's close,
// home or second-choice button (or runs a function), the menu key asks the Java side to leave the game.
// A bar without buttons (createBackKey) is how any screen, dialog or panel catches the back key.
//
// Every bar on the running scene hears each key release, front-most first. The times of the last
// accepted back and menu key are shared by all bars, so one press acts on exactly one bar: the first
// visible one that has something to do. Main thread only.
class KVToolbar : public RKLayer {
public:
    // Node tags with a fixed meaning.
    static constexpr int TAG_MAIN_BUTTON = 3101;
    static constexpr int TAG_MUSIC_BUTTON = 3102;
    static constexpr int TAG_CLOSE_BUTTON = 3103;
    static constexpr int TAG_SECOND_CHOICE_BUTTON = 3104;
    static constexpr int TAG_HOME_BUTTON = 3105;

    // A key is accepted only when more than this has passed since the last accepted one.
    static constexpr std::int64_t KEY_REPEAT_MS = 800;
    // The bridge action the menu key sends (the same request as the home page's back key).
    static constexpr int MENU_KEY_ACTION = 16;

    static constexpr const char* DEFAULT_MUSIC_ON_FILE = "button/music_def_on.png";
    static constexpr const char* DEFAULT_MUSIC_OFF_FILE = "button/music_def_off.png";

    using ClickCallback = RKBase::TouchCallback;
    using BackKeyFunction = std::function<void()>;

    static KVToolbar* create(ClickCallback onClick);
    // No buttons, no click callback: the back key runs the function.
    static KVToolbar* createBackKey(BackKeyFunction onBackKey);

    // Registers the keyboard listener and stores the callback.
    virtual bool init(ClickCallback onClick);
    using RKLayer::init;

    // Null, with one log line, when the image cannot be loaded. A null suffix sets no selected image.
    RKButton* addButton(const std::string& file, float x, float y, int tag, float scale = 1.0f,
                        const char* selectedSuffix = nullptr, const char* selectedSecondString = nullptr,
                        int zOrder = 0, int touchPriority = 0);
    // The child with the tag when it is an RKButton.
    RKButton* getButtonByTag(int tag) const;

    void setMusicButtonFile(const std::string& onFile, const std::string& offFile);
    // Shows on the music button the image of the stored music switch.
    void musicButtonStatus();
    void resetMusicButtonStatus() { musicButtonStatus(); }

    // Every button click arrives here; a simulated click (back key, menu operations) has a null event.
    virtual void onMenuButtonClick(engine::Node* node, RKTouchEvent* event);

    void setOnBackKey(BackKeyFunction onBackKey) { _onBackKey = std::move(onBackKey); }
    // On: the back key may press a target button that is not visible.
    void setInvisibleBackKey(bool on) { _invisibleBackKey = on; }
    bool isInvisibleBackKey() const { return _invisibleBackKey; }
    // For every bar.
    static void setBackKeyEnabled(bool on) { s_backKeyEnabled = on; }
    static bool isBackKeyEnabled() { return s_backKeyEnabled; }
    // Tests: the shared key state back to program load.
    static void resetKeyState();

    void onEnter() override;
    virtual void onKeyReleased(engine::EventKeyboard::KeyCode code, engine::Event* event);

protected:
    KVToolbar() = default;

    const ClickCallback& getClickCallback() const { return _onClick; }

private:
    void onBackKey();
    void onMenuKey();
    // The close button, else the home button, else the second choice.
    RKButton* backKeyTarget() const;
    // Records the time and answers true when more than KEY_REPEAT_MS passed since *lastAccepted.
    static bool acceptKey(std::int64_t* lastAccepted);

    std::string _musicOnFile;
    std::string _musicOffFile;
    ClickCallback _onClick;
    BackKeyFunction _onBackKey;
    bool _invisibleBackKey = false;

    static bool s_backKeyEnabled;
    static std::int64_t s_lastBackKeyTime;
    static std::int64_t s_lastMenuKeyTime;
};
