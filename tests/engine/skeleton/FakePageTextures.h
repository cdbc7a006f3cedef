/*
 * Stands in for a real texture source: it answers lookups from a set of paths, adds to that set on
 * load, and records the requests under a mutex so that threads may share it.
 */
#pragma once

#include "engine/skeleton/PageTextureSource.h"

#include <mutex>
#include <set>
#include <string>
#include <vector>

// Textures by page path without a renderer: "loaded" paths are found, others are loaded on request.
class FakePageTextures : public engine::PageTextureSource {
public:
    struct Texture : engine::Ref {};

    engine::PageTexture findTexture(const std::string& path) override {
        std::lock_guard lock(mutex);
        finds.push_back(path);
        return loaded.count(path) ? make() : engine::PageTexture{};
    }
    engine::PageTexture loadTexture(const std::string& path) override {
        std::lock_guard lock(mutex);
        loads.push_back(path);
        loaded.insert(path);
        return make();
    }

    std::mutex mutex;
    std::set<std::string> loaded;
    std::vector<std::string> finds, loads;
    int width = 128, height = 64;

private:
    // Called with the mutex held. Each call creates a new texture, even for the same path.
    engine::PageTexture make() {
        auto texture = engine::RefPtr<engine::Ref>::adopt(new Texture());
        return {texture, width, height};
    }
};
