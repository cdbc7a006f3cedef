#pragma once

#include "engine/events/EventCustom.h"
#include "engine/events/EventDispatcher.h"
#include "engine/render/TextureCache.h"
#include "framework/layout/RKLayerJsonPreload.h"
#include "tests/framework/layout/SkeletonNodeFixture.h"

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

// The preloader over the resource folder (with the skeleton "hero"), recording its events and
// callbacks in the order they came. The preloader is shut down after each test.
class PreloadFixture : public SkeletonNodeFixture {
protected:
    struct Record {
        std::string what; // "start", "complete" or "callback <path>"
        void* userData;
    };

    void SetUp() override {
        SkeletonNodeFixture::SetUp();
        auto* events = engine::EventDispatcher::getInstance();
        events->addCustomEventListener(RKLayerJsonPreload::START_NOTIFICATION,
                                       [this](engine::EventCustom* e) { record("start", e->getUserData()); });
        events->addCustomEventListener(RKLayerJsonPreload::COMPLETE_NOTIFICATION,
                                       [this](engine::EventCustom* e) { record("complete", e->getUserData()); });
    }
    void TearDown() override {
        RKLayerJsonPreload::destroyInstance();
        SkeletonNodeFixture::TearDown();
    }

    RKLayerJsonPreload* preload() const { return RKLayerJsonPreload::getInstance(); }
    RKLayerJsonPreload::Callback recordingCallback() {
        return [this](const std::string& path, void* userData) { record("callback " + path, userData); };
    }
    void record(const std::string& what, void* userData) {
        records.push_back({what, userData});
        if (onRecord) {
            onRecord(records.back());
        }
    }
    int count(const std::string& what) const {
        int n = 0;
        for (const Record& r : records) {
            n += r.what == what ? 1 : 0;
        }
        return n;
    }
    // Frames until the condition holds, giving the workers and the texture loader real time between
    // frames; false when it never does. Answers the frames stepped through `frames`.
    bool stepUntil(const std::function<bool()>& done, int* frames = nullptr) {
        for (int i = 1; i <= 20000; ++i) {
            step(1);
            if (done()) {
                if (frames) {
                    *frames = i;
                }
                return true;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return false;
    }
    bool stepUntilIdle() {
        return stepUntil([this] { return preload()->getTaskCount() == 0 && count("start") == count("complete"); });
    }
    bool isCached(const std::string& image) const {
        return engine::TextureCache::getInstance()->getTextureForKey(image) != nullptr;
    }

    std::vector<Record> records;
    std::function<void(const Record&)> onRecord;
};
