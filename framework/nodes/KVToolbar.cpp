/*
 * Turns touches and device keys into one stream of clicks. A key release passes the visibility
 * test, then the search for something to do, then the shared time check, and a back press on a
 * button goes through onMenuButtonClick just as a touch does. The music switch is therefore
 * handled in one place before the callback runs. The static key state outlives the individual
 * bars, so it carries over from one screen to the next.
 */
#include "framework/nodes/KVToolbar.h"

#include "engine/core/WeakPtr.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerKeyboard.h"
#include "framework/nodes/RKButton.h"
#include "framework/nodes/RKCreate.h"
#include "framework/platform/RKLog.h"
#include "framework/platform/RKUtils.h"

using engine::EventKeyboard;

bool KVToolbar::s_backKeyEnabled = true;
// Zero lets the first press through once the clock reads more than KEY_REPEAT_MS.
std::int64_t KVToolbar::s_lastBackKeyTime = 0;
std::int64_t KVToolbar::s_lastMenuKeyTime = 0;

KVToolbar* KVToolbar::create(ClickCallback onClick) {
    return rkFinishCreate(new KVToolbar(), [&](KVToolbar* bar) { return bar->init(std::move(onClick)); });
}

KVToolbar* KVToolbar::createBackKey(BackKeyFunction onBackKey) {
    KVToolbar* bar = create(nullptr);
    if (bar) {
        bar->setOnBackKey(std::move(onBackKey));
    }
    return bar;
}

bool KVToolbar::init(ClickCallback onClick) {
    if (!RKLayer::init()) {
        return false;
    }
    auto* listener = engine::EventListenerKeyboard::create();
    listener->onKeyReleased = [this](EventKeyboard::KeyCode code, engine::Event* event) {
        engine::RefPtr<engine::Node> keep(this); // the back-key function may remove the bar
        onKeyReleased(code, event);
    };
    engine::EventDispatcher::getInstance()->addEventListenerWithSceneGraphPriority(listener, this);
    _onClick = std::move(onClick);
    return true;
}

void KVToolbar::resetKeyState() {
    s_backKeyEnabled = true;
    s_lastBackKeyTime = 0;
    s_lastMenuKeyTime = 0;
}

// ---- buttons

RKButton* KVToolbar::addButton(const std::string& file, float x, float y, int tag, float scale,
                               const char* selectedSuffix, const char* selectedSecondString, int zOrder,
                               int touchPriority) {
    RKButton* button = RKButton::create(file);
    if (!button) {
        RKLog::line("addButton", "cannot load " + file + " " + std::to_string(tag));
        return nullptr;
    }
    button->setPosition(x, y);
    button->setScale(scale);
    button->setTag(tag);
    button->setSelectedSpriteSuffix(selectedSuffix, selectedSecondString, false);
    button->setTouchSwallowsTouches(true);
    button->setTouchPriority(touchPriority);
    // A button taken out of the bar may outlive it.
    engine::WeakPtr<KVToolbar> bar(this);
    button->setOnClick([bar](engine::Node* node, RKTouchEvent* event) {
        if (KVToolbar* owner = bar.get()) {
            owner->onMenuButtonClick(node, event);
        }
    });
    addChild(button, zOrder);
    return button;
}

// The cast gives null for a child of another type as well, so callers need only one check.
RKButton* KVToolbar::getButtonByTag(int tag) const { return dynamic_cast<RKButton*>(getChildByTag(tag)); }

// ---- music button

void KVToolbar::setMusicButtonFile(const std::string& onFile, const std::string& offFile) {
    // Only stores the names; the button changes at the next musicButtonStatus. An empty name
    // selects the default image for that state.
    _musicOnFile = onFile;
    _musicOffFile = offFile;
}

void KVToolbar::musicButtonStatus() {
    RKButton* button = getButtonByTag(TAG_MUSIC_BUTTON);
    if (!button) {
        return;
    }
    const bool muted = RKUtils::getIsBGMusicMute();
    const std::string& chosen = muted ? _musicOffFile : _musicOnFile;
    const std::string file = !chosen.empty() ? chosen : (muted ? DEFAULT_MUSIC_OFF_FILE : DEFAULT_MUSIC_ON_FILE);
    button->loadSpriteTexture(file, false, true);
}

void KVToolbar::onMenuButtonClick(engine::Node* node, RKTouchEvent* event) {
    if (node && node->getTag() == TAG_MUSIC_BUTTON) {
        // The new value comes from the music switch alone and is written to both, so music and
        // effects agree after a click even if they differed before.
        const bool mute = !RKUtils::getIsBGMusicMute();
        RKUtils::setIsBGMusicMute(mute);
        RKUtils::setIsEffectMute(mute);
        musicButtonStatus();
    }
    if (_onClick) {
        _onClick(node, event);
    }
}

void KVToolbar::onEnter() {
    RKLayer::onEnter();
    // The switch may have changed while the bar was off the scene, so the image is refreshed on
    // each entry.
    musicButtonStatus();
}

// ---- keys

void KVToolbar::onKeyReleased(EventKeyboard::KeyCode code, engine::Event*) {
    // Tested before any time is recorded, so a hidden bar does not use up a press meant for
    // another.
    if (!RKUtils::isVisibleInParent(this)) {
        return;
    }
    if (code == EventKeyboard::KeyCode::KEY_BACK) {
        onBackKey();
    } else if (code == EventKeyboard::KeyCode::KEY_MENU) {
        onMenuKey();
    }
}

bool KVToolbar::acceptKey(std::int64_t* lastAccepted) {
    const std::int64_t now = RKUtils::millisecond();
    // Exactly 800 ms is still too soon: after a key accepted at 1000, one at 1800 is refused and
    // one at 1801 accepted. A refused key does not move the recorded time, so repeated presses
    // cannot extend the wait.
    if (now - *lastAccepted <= KEY_REPEAT_MS) {
        return false;
    }
    *lastAccepted = now;
    return true;
}

RKButton* KVToolbar::backKeyTarget() const {
    // The first button present wins even if disabled or hidden; a disabled close button is not
    // passed over for the home button. onBackKey checks the state afterwards.
    for (int tag : {TAG_CLOSE_BUTTON, TAG_HOME_BUTTON, TAG_SECOND_CHOICE_BUTTON}) {
        if (RKButton* button = getButtonByTag(tag)) {
            return button;
        }
    }
    return nullptr;
}

void KVToolbar::onBackKey() {
    if (!s_backKeyEnabled) {
        return;
    }
    RKButton* target = backKeyTarget();
    // A bar with nothing to do leaves the shared time alone, so a bar behind it can take the press.
    if (!target && !_onBackKey) {
        return;
    }
    // The time is recorded before anything runs, so another bar hearing the same release finds it
    // already taken.
    if (!acceptKey(&s_lastBackKeyTime)) {
        return;
    }
    // A disabled or hidden target gets no click, yet the press stays used up.
    if (target && target->isEnabled() && (_invisibleBackKey || RKUtils::isVisibleInParent(target))) {
        onMenuButtonClick(target, nullptr);
    }
    // Runs in addition to the button click, after it, and also when the target could not be
    // pressed.
    if (_onBackKey) {
        _onBackKey();
    }
}

void KVToolbar::onMenuKey() {
    // The menu key has its own time and ignores s_backKeyEnabled, so a recent back press does not
    // block it.
    if (acceptKey(&s_lastMenuKeyTime)) {
        RKUtils::callaction_void(MENU_KEY_ACTION, "");
    }
}
