#pragma once

#include "game/shell/Common.h"

#include <functional>
#include <map>
#include <vector>

namespace engine {
class Scene;
}

// One entry of the scene registry. Each scene's source file defines one static PLoader with its number,
// its createScene and its asyncLoadSceneResource, so the registry is complete before start-up. The
// first entry registered for a number wins; a later one stays out of the map. Read-only after static
// initialisation.
class PLoader {
public:
    using CreateSceneFunction = std::function<engine::Scene*(void* data)>;
    using AsyncLoadFunction = std::function<void()>;

    PLoader(GameNumber number, CreateSceneFunction createScene, AsyncLoadFunction asyncLoad);
    PLoader(const PLoader&) = delete;
    PLoader& operator=(const PLoader&) = delete;

    GameNumber getGameNumber() const { return _gameNumber; }
    const CreateSceneFunction& getCreateSceneSelector() const { return _createScene; }
    const AsyncLoadFunction& getAsyncLoadSceneSelector() const { return _asyncLoad; }

    // The registered entry, or null.
    static PLoader* getLoader(GameNumber number);
    // The registered numbers in ascending order.
    static std::vector<GameNumber> getRegisteredNumbers();

    // Created by the first registration and never freed; entries point at the static objects.
    static std::map<GameNumber, PLoader*>* s_loaderMap;

private:
    GameNumber _gameNumber;
    CreateSceneFunction _createScene;
    AsyncLoadFunction _asyncLoad;
};
