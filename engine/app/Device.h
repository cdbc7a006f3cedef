#pragma once

#include <string>

namespace engine {

// Languages as the engine numbers them.
enum class LanguageType {
    ENGLISH = 0,
    CHINESE,
    FRENCH,
    ITALIAN,
    GERMAN,
    SPANISH,
    DUTCH,
    RUSSIAN,
    KOREAN,
    JAPANESE,
    HUNGARIAN,
    PORTUGUESE,
    ARABIC,
    NORWEGIAN,
    POLISH,
    TURKISH,
    UKRAINIAN,
    ROMANIAN,
    BULGARIAN,
};

// Facts of the device the program runs on.
class Device {
public:
    // The language as a lowercase ISO 639 code: the setting when one is made, else the locale's
    // (LC_ALL, LC_MESSAGES, LANG, the first that is set), "en" for the C locale or anything unreadable.
    static std::string getLanguageCode();
    // The language of that code; English for languages the engine does not number.
    static LanguageType getLanguage();
    // The setting; the empty text goes back to the locale.
    static void setLanguageCode(const std::string& code);

    // The language part of a locale name ("pt_BR.UTF-8" gives "pt"); "en" when there is none.
    static std::string languageCodeOfLocale(const std::string& locale);
};

} // namespace engine
