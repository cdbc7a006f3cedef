/*
 * Finds the language from the setting or, without one, from the locale variables, and maps its
 * code to the engine's number. Nothing is cached, so a new setting counts from the next call.
 */
#include "engine/app/Device.h"

#include <cctype>
#include <cstdlib>
#include <utility>

namespace engine {

namespace {

constexpr const char* kDefaultCode = "en";

// A function-local static is built at first use, so it is ready even for calls made during static
// initialisation.
std::string& languageSetting() {
    static std::string setting;
    return setting;
}

} // namespace

std::string Device::languageCodeOfLocale(const std::string& locale) {
    std::string code;
    for (char c : locale) {
        // isalpha is undefined for negative values, which a plain char can hold, hence the cast.
        // "zh-Hans" stops at the hyphen and gives "zh".
        if (!std::isalpha(static_cast<unsigned char>(c))) {
            break;
        }
        code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    // "C" and "POSIX" are no languages; ISO 639 codes have two or three letters.
    if (code.size() < 2 || code.size() > 3) {
        return kDefaultCode;
    }
    return code;
}

std::string Device::getLanguageCode() {
    if (!languageSetting().empty()) {
        // The setting is cut like a locale name, so "pt_BR" works as "pt".
        return languageCodeOfLocale(languageSetting());
    }
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        // An empty variable counts as unset. The first filled one decides: LC_ALL=C gives "en"
        // whatever LANG says.
        if (value && *value) {
            return languageCodeOfLocale(value);
        }
    }
    return kDefaultCode;
}

LanguageType Device::getLanguage() {
    static const std::pair<const char*, LanguageType> kCodes[] = {
        {"en", LanguageType::ENGLISH},    {"zh", LanguageType::CHINESE},   {"fr", LanguageType::FRENCH},
        {"it", LanguageType::ITALIAN},    {"de", LanguageType::GERMAN},    {"es", LanguageType::SPANISH},
        {"nl", LanguageType::DUTCH},      {"ru", LanguageType::RUSSIAN},   {"ko", LanguageType::KOREAN},
        {"ja", LanguageType::JAPANESE},   {"hu", LanguageType::HUNGARIAN}, {"pt", LanguageType::PORTUGUESE},
        {"ar", LanguageType::ARABIC},     {"nb", LanguageType::NORWEGIAN}, {"no", LanguageType::NORWEGIAN},
        {"pl", LanguageType::POLISH},     {"tr", LanguageType::TURKISH},   {"uk", LanguageType::UKRAINIAN},
        {"ro", LanguageType::ROMANIAN},   {"bg", LanguageType::BULGARIAN},
    };
    std::string code = getLanguageCode();
    for (const auto& [known, language] : kCodes) {
        if (code == known) {
            return language;
        }
    }
    return LanguageType::ENGLISH;
}

void Device::setLanguageCode(const std::string& code) { languageSetting() = code; }

} // namespace engine
