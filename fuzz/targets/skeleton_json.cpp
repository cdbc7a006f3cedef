// Skeleton JSON against an atlas of the pack, then every animation of a skeleton that reads played a while.
#include "engine/skeleton/Animation.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonJson.h"
#include "fuzz/support/FuzzDirector.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzDirector::prepare();
    // The seeds' own atlas from the pack, so that inputs reach the attachment readers.
    static engine::RefPtr<engine::Atlas> atlas =
        engine::Atlas::createFromFile("game/P000/baby.atlas", nullptr, engine::Atlas::TextureLookup::FindOnly);
    std::string error;
    engine::RefPtr<engine::SkeletonData> skeleton =
        engine::SkeletonJson::readText(std::string(reinterpret_cast<const char*>(data), size), atlas, 1.0f, &error);
    if (!skeleton) {
        return 0;
    }
    engine::SkeletonAnimation* node = engine::SkeletonAnimation::createWithData(skeleton.get());
    int track = 0;
    for (const auto& animation : skeleton->getAnimations()) {
        node->setAnimation(track++ % 4, animation->getName(), true);
    }
    fuzz::FuzzDirector::play(node, 4);
    return 0;
}
