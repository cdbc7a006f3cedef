#include "game/shell/Common.h"

#include "framework/platform/RKUtils.h"

KVAudioControllerT<SoundTemplate>& Common::sound = *new KVAudioControllerT<SoundTemplate>();

std::map<GameNumber, std::string> Common::s_gameNamesMap;

std::string Common::getGameName(GameNumber number) {
    auto named = s_gameNamesMap.find(number);
    if (named != s_gameNamesMap.end()) {
        return named->second;
    }
    return RKUtils::stringAddInt("P", number, 3);
}
