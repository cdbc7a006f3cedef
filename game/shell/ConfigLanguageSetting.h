#pragma once

#include <string>

// The language the game runs in: the stored setting "LanguageType" when there is one (other than -1),
// else the device's. Read once, when the singleton is made; the tables are built for its name.
class ConfigLanguageSetting {
public:
    static ConfigLanguageSetting* instance();
    // Drops the singleton; the next instance() reads the language again.
    static void release();

    // Reads "LanguageType" (-1, the default, stands for the device language), keeps the number and its
    // name and answers the number.
    int queryUsedLanguage();
    int getCurLanguage() const { return _curLanguage; }
    std::string getCurLanguageName() const { return _curLanguageName; }
    // Stores the number as "LanguageType" and takes it up at once.
    void setCurLanguage(int language);

    // The name of an engine language number; "Default" for the numbers the game has no name for.
    static std::string calcLanguageName(int language);

private:
    ConfigLanguageSetting() = default;

    std::string _curLanguageName;
    int _curLanguage = -1;
};
