/*
 * Keeps the scene registry, which PLoader constructors fill as they run and the static functions
 * then search by number or list.
 */
#include "game/shell/PLoader.h"

#include <utility>

// Zero-initialised before any dynamic initialisation, so registrations in other files find it null.
std::map<GameNumber, PLoader*>* PLoader::s_loaderMap = nullptr;

PLoader::PLoader(GameNumber number, CreateSceneFunction createScene, AsyncLoadFunction asyncLoad)
    : _gameNumber(number), _createScene(std::move(createScene)), _asyncLoad(std::move(asyncLoad)) {
    // Whichever static PLoader is built first makes the map, so the order of the source files does
    // not matter.
    if (!s_loaderMap) {
        s_loaderMap = new std::map<GameNumber, PLoader*>();
    }
    s_loaderMap->emplace(number, this);
}

PLoader* PLoader::getLoader(GameNumber number) {
    if (!s_loaderMap) {
        return nullptr;
    }
    auto found = s_loaderMap->find(number);
    return found == s_loaderMap->end() ? nullptr : found->second;
}

std::vector<GameNumber> PLoader::getRegisteredNumbers() {
    std::vector<GameNumber> numbers;
    if (s_loaderMap) {
        // std::map iterates by key, which gives the ascending order.
        for (const auto& entry : *s_loaderMap) {
            numbers.push_back(entry.first);
        }
    }
    return numbers;
}
