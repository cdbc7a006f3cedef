/*
 * Holds the sound controller and screen scale the screens share, and turns scene numbers into
 * names and back. The ad and sign-in calls pass straight to RKUtils with the game's fixed
 * arguments. A scene's name is also its sound group, so a name put in the map changes which sounds
 * a load by that name finds.
 */
#include "game/shell/Common.h"

#include "engine/app/Director.h"
#include "framework/platform/RKUtils.h"
#include "game/shell/GameSettings.h"

#include <algorithm>
#include <cstdlib>

KVAudioControllerT<SoundTemplate>& Common::sound = *new KVAudioControllerT<SoundTemplate>();

std::map<GameNumber, std::string> Common::s_gameNamesMap;

float TO_SCALE_HEIGHT = 1.0f;

namespace {

constexpr int kShowSignInButtonAction = 115;
constexpr int kHideSignInButtonAction = 116;
constexpr char kBannerType = '5';

} // namespace

std::string Common::getGameName(GameNumber number) {
    auto named = s_gameNamesMap.find(number);
    if (named != s_gameNamesMap.end()) {
        return named->second;
    }
    return RKUtils::stringAddInt("P", number, 3);
}

GameNumber Common::getGameNumber(const std::string& name) {
    // The map is walked in number order, so of two numbers with the same name the lower wins.
    for (const auto& [number, mapped] : s_gameNamesMap) {
        if (mapped == name) {
            return number;
        }
    }
    // "P007" gives 7. Text without digits after the first character gives 0, the same as the home
    // page. The empty check keeps the pointer from stepping past the terminator.
    return name.empty() ? 0 : std::atoi(name.c_str() + 1);
}

bool Common::isWideScreenDevice() {
    const engine::Size size = engine::Director::getInstance()->getWinSize();
    // Sorting the sides makes the answer the same in both orientations: 1080 x 2160 gives 2.0 and
    // is wide, 1080 x 1920 gives 1.78 and is not.
    const float longSide = std::max(size.width, size.height);
    const float shortSide = std::min(size.width, size.height);
    if (shortSide <= 0) {
        return false;
    }
    return longSide / shortSide > WIDE_SCREEN_RATIO;
}

void Common::showAds() {
    RKUtils::showAds(GameSettings::get().bannerAdUnit.c_str(), kBannerType, -2, -1, 0, 0, RKAlignmentOrigin,
                     engine::Vec2::ZERO);
}

engine::Size Common::getAdsSize() { return RKUtils::getAdsSize(kBannerType); }

void Common::showChartBoost(bool force1, bool force2, RKChartboostLocation location) {
    RKUtils::showChartboost(1, force1, force2, location);
}

void Common::showChartBoostOnPlayButton(bool skip) { RKUtils::showChartboostOnPlayButton(skip, true, true, 1); }

void Common::showHuaweiSignInButton() { RKUtils::callaction_void(kShowSignInButtonAction, ""); }

void Common::hideHuaweiSignInButton() { RKUtils::callaction_void(kHideSignInButtonAction, ""); }

void Common::loadCommonEffect() { loadGroupEffect("Common"); }

void Common::loadGroupEffect(const std::string& group) {
    // Lis hands out a list that the next call refills: copy the keys first.
    std::vector<std::string> keys;
    for (const SoundTemplate* row : ConfigDataTemplate<SoundTemplate>::Lis(group)) {
        // The text is copied, not the row pointer, because a table rebuilt for another language
        // deletes its rows.
        keys.push_back(row->key);
    }
    for (const std::string& key : keys) {
        sound.preloadOne(key);
    }
}
