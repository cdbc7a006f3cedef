#pragma once

#include "game/shell/KVAudioControllerT.h"
#include "game/shell/SoundTemplate.h"

#include <map>
#include <string>

// A scene number: 0 the home page, 1 to 9 the play scenes, 10 the scene map.
using GameNumber = int;

// What the game's screens share: the one sound controller and the scene names.
class Common {
public:
    Common() = delete;

    // Made when the program is loaded and never destroyed, so that nothing unschedules its timer
    // against a scheduler that is already gone at exit.
    static KVAudioControllerT<SoundTemplate>& sound;

    // Names that replace the computed ones; nothing fills it.
    static std::map<GameNumber, std::string> s_gameNamesMap;

    // "P" and the number in three digits ("P003"), unless the map names the scene; also the group of
    // the scene's sound keys.
    static std::string getGameName(GameNumber number);
};
