#pragma once

#include "engine/core/Log.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonJson.h"
#include "tests/engine/skeleton/SkeletonFixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Collects log lines instead of printing them while it lives.
struct CapturedLog {
    CapturedLog()
        : previous(engine::Log::setSink([this](const std::string&, const std::string& text) { lines.push_back(text); })) {}
    ~CapturedLog() { engine::Log::setSink(previous); }
    std::vector<std::string> lines;
    engine::Log::Sink previous;
};

// The fixture skeleton over the fixture atlas, without textures.
inline engine::RefPtr<engine::SkeletonData> loadFixtureSkeleton() {
    engine::RefPtr<engine::Atlas> atlas = engine::Atlas::createFromText(skeleton_fixtures::ATLAS, "", nullptr);
    std::string error;
    engine::RefPtr<engine::SkeletonData> data =
        engine::SkeletonJson::readText(skeleton_fixtures::SKELETON, atlas, 1.0f, &error);
    EXPECT_TRUE(data) << error;
    return data;
}

// A skeleton file with the fixture atlas and the given bones, slots, skins and animations sections.
inline std::string skeletonText(const std::string& bones, const std::string& slots = "[]",
                                const std::string& skins = "{}", const std::string& animations = "{}") {
    return "{\"bones\":" + bones + ",\"slots\":" + slots + ",\"skins\":" + skins +
           ",\"events\":{\"step\":{}},\"animations\":" + animations + "}";
}
