/*
 * Cuts off a key's running sound first, so quick repeats do not overlap.
 */
#include "game/dressup/SceneSound.h"

#include "game/shell/Common.h"
#include "game/shell/KVAudioControllerT.h"
#include "game/shell/SoundTemplate.h"

void SceneSound::restart(const std::string& key) {
    Common::sound.stop(key);
    Common::sound.play(key);
}
