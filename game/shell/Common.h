#pragma once

#include "engine/core/Size.h"
#include "framework/platform/RKChartboostLocation.h"
#include "game/shell/KVAudioControllerT.h"
#include "game/shell/SoundTemplate.h"

#include <map>
#include <string>

// A scene number: 0 the home page, 1 to 9 the play scenes, 10 the scene map.
using GameNumber = int;

// The visible height over the design height, set at launch (1.0 before); pictures that must keep their
// size on screen (screenshot buttons, photo watermarks) are scaled by it.
extern float TO_SCALE_HEIGHT;

// What the game's screens share: the one sound controller, the scene names, the wide-screen test and
// the ad and sign-in services as the game asks for them.
class Common {
public:
    Common() = delete;

    static constexpr GameNumber HOME_PAGE = 0;
    static constexpr GameNumber SCENE_MAP = 10;
    static constexpr float DESIGN_WIDTH = 768.0f;
    static constexpr float DESIGN_HEIGHT = 1363.0f;
    // Long side over short side above this is a wide (tall) screen.
    static constexpr float WIDE_SCREEN_RATIO = 1.8277777f;

    // Made when the program is loaded and never destroyed, so that nothing unschedules its timer
    // against a scheduler that is already gone at exit.
    static KVAudioControllerT<SoundTemplate>& sound;

    // Names that replace the computed ones; nothing fills it.
    static std::map<GameNumber, std::string> s_gameNamesMap;

    // "P" and the number in three digits ("P003"), unless the map names the scene; also the group of
    // the scene's sound keys.
    static std::string getGameName(GameNumber number);
    // The inverse: the map's number for the name, else the decimal number after the first character.
    static GameNumber getGameNumber(const std::string& name);

    // The engine's window: long side over short side strictly above WIDE_SCREEN_RATIO.
    static bool isWideScreenDevice();

    // The banner ad, with the ad unit of the settings.
    static void showAds();
    // The banner's size in design units.
    static engine::Size getAdsSize();
    // A full interstitial at every call.
    static void showChartBoost(bool force1, bool force2, RKChartboostLocation location);
    static void showChartBoostOnPlayButton(bool skip);
    // The store's sign-in button, drawn by the Java side.
    static void showHuaweiSignInButton();
    static void hideHuaweiSignInButton();

    // Registers every sound of the "Common" group, in key order.
    static void loadCommonEffect();
    // Registers every sound of a group, in key order.
    static void loadGroupEffect(const std::string& group);
};
