#pragma once

#include <string>

// The addresses and identifiers the game passes to the Java side (ad unit, store pages, social pages,
// support mail). They come from one configuration resource, settings/GameSettings.json, built into the
// program; a file "game/config/settings.json" in the resource folders, when present, replaces values
// member by member. The values are never written to the log. Main thread only.
struct GameSettings {
    std::string applicationKey;
    std::string bannerAdUnit;
    std::string storePageUrl;
    std::string storeListingUrl;
    std::string promotionalPageUrl;
    std::string socialPageInternational;
    std::string socialPageChinese;
    std::string socialNetworkAppId;
    std::string supportMail;
    std::string forParentsUrl;

    static constexpr const char* OVERRIDE_FILE = "game/config/settings.json";

    // Read on first use.
    static const GameSettings& get();
    // Tests: read again (the resource folders changed).
    static void reload();

    // The members a text names replace this object's; false (nothing changed) when it does not parse.
    bool readFrom(const std::string& text);

private:
    static GameSettings& storage();
    static const char* builtInText();

    static bool s_loaded;
};
