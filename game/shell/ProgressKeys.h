#pragma once

// The stored-setting keys of the story's progress: written when a scene is finished, read by the scene
// map. The names are the stored file's own and must not change.
class ProgressKeys {
public:
    ProgressKeys() = delete;

    // The scene the player has reached, 1 to 10 (integer, default 1).
    static constexpr const char* SCENE_NO = "getSceneNo";
    // How many map icons are lit (integer, default 1).
    static constexpr const char* LIGHT_SCENE_COUNT = "lightSceneCount";
    // A scene was just finished at the frontier: the map lights the new icon (boolean, default false).
    static constexpr const char* IS_WIN_ENTER_MAIN = "isWinEnterMain";
    // The last scene was finished: the map celebrates once (boolean, default false).
    static constexpr const char* FINISH_ALL_GAME = "finishAllGame";
};
