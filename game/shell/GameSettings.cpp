/*
 * Fills one shared settings object in two layers: the built-in JSON text first, then the override
 * file when it exists. Both layers pass through readFrom, which walks the table of names and
 * member pointers, so a later text wins for the members it gives as strings.
 */
#include "game/shell/GameSettings.h"

#include "engine/json/Json.h"
#include "engine/storage/FileUtils.h"
#include "framework/platform/RKLog.h"

#include <memory>

namespace {

struct Member {
    const char* name;
    std::string GameSettings::*field;
};

// A field without an entry here is never read from either text.
constexpr Member kMembers[] = {
    {"applicationKey", &GameSettings::applicationKey},
    {"bannerAdUnit", &GameSettings::bannerAdUnit},
    {"storePageUrl", &GameSettings::storePageUrl},
    {"storeListingUrl", &GameSettings::storeListingUrl},
    {"promotionalPageUrl", &GameSettings::promotionalPageUrl},
    {"socialPageInternational", &GameSettings::socialPageInternational},
    {"socialPageChinese", &GameSettings::socialPageChinese},
    {"socialNetworkAppId", &GameSettings::socialNetworkAppId},
    {"supportMail", &GameSettings::supportMail},
    {"forParentsUrl", &GameSettings::forParentsUrl},
};

} // namespace

bool GameSettings::s_loaded = false;

const GameSettings& GameSettings::get() {
    if (!s_loaded) {
        reload();
    }
    return storage();
}

GameSettings& GameSettings::storage() {
    static GameSettings settings;
    return settings;
}

void GameSettings::reload() {
    GameSettings& settings = storage();
    // Starting from a fresh object drops values of an earlier override. The object itself stays
    // the same, so references handed out by get() see the new values.
    settings = GameSettings();
    settings.readFrom(builtInText());
    engine::FileUtils* files = engine::FileUtils::getInstance();
    if (files->isFileExist(OVERRIDE_FILE) && !settings.readFrom(files->getStringFromFile(OVERRIDE_FILE))) {
        // The values themselves stay out of the log.
        RKLog::line("GameSettings", "cannot read game/config/settings.json");
    }
    s_loaded = true;
}

bool GameSettings::readFrom(const std::string& text) {
    std::unique_ptr<engine::Json> root = engine::Json::parse(text.data(), text.size());
    if (!root || root->type() != engine::Json::Type::Object) {
        return false;
    }
    for (const Member& member : kMembers) {
        const engine::Json* item = root->getItem(member.name);
        // A number or null under a known name leaves the earlier value standing, and the text
        // still counts as read.
        if (item && item->type() == engine::Json::Type::String) {
            this->*member.field = item->valueString();
        }
    }
    return true;
}
