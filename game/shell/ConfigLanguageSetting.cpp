/*
 * Decides the language number and name the game uses and keeps them in a singleton made on first
 * use. Both the first use and a change of setting go through queryUsedLanguage, which keeps number
 * and name in step. The tables compare that name on each access, so a change reaches them at their
 * next lookup.
 */
#include "game/shell/ConfigLanguageSetting.h"

#include "engine/app/Device.h"
#include "engine/storage/UserDefault.h"

namespace {

constexpr const char* kLanguageKey = "LanguageType";
constexpr int kDeviceLanguage = -1;

// Kept until the process ends unless release() is called.
ConfigLanguageSetting* s_instance = nullptr;

} // namespace

ConfigLanguageSetting* ConfigLanguageSetting::instance() {
    if (!s_instance) {
        s_instance = new ConfigLanguageSetting();
        // A new object holds -1 and an empty name; this fills both before anyone can see it.
        s_instance->queryUsedLanguage();
    }
    return s_instance;
}

void ConfigLanguageSetting::release() {
    delete s_instance;
    // Makes the next instance() build a new object; pointers handed out earlier are dangling from
    // here on.
    s_instance = nullptr;
}

int ConfigLanguageSetting::queryUsedLanguage() {
    int language = engine::UserDefault::getInstance()->getIntegerForKey(kLanguageKey, kDeviceLanguage);
    if (language == kDeviceLanguage) {
        // The device's number is not written to the store, so the game keeps following the device.
        language = static_cast<int>(engine::Device::getLanguage());
    }
    _curLanguage = language;
    _curLanguageName = calcLanguageName(language);
    return language;
}

void ConfigLanguageSetting::setCurLanguage(int language) {
    engine::UserDefault* store = engine::UserDefault::getInstance();
    store->setIntegerForKey(kLanguageKey, language);
    store->flush();
    // Reading back resolves -1 to the device language instead of keeping it as a number.
    queryUsedLanguage();
}

std::string ConfigLanguageSetting::calcLanguageName(int language) {
    switch (language) {
    case 0: return "English";
    case 1: return "Chinese";
    case 2: return "French";
    case 3: return "Italian";
    case 4: return "German";
    case 5: return "Spanish";
    case 7: return "Russian";
    case 8: return "Korean";
    case 9: return "Japanese";
    case 10: return "Hungarian";
    case 11: return "Portuguese";
    case 12: return "Arabic";
    // Number 6 and those outside 0 to 12 share this name, so a switch between two of them does not
    // rebuild the tables.
    default: return "Default";
    }
}
