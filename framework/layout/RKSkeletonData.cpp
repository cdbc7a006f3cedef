#include "framework/layout/RKSkeletonData.h"

RKSkeletonData::RKSkeletonData(engine::RefPtr<engine::SkeletonData> skeletonData, engine::RefPtr<engine::Atlas> atlas)
    : _skeletonData(std::move(skeletonData)), _atlas(std::move(atlas)) {}

RKSkeletonData::~RKSkeletonData() {
    // The data's attachments draw from the atlas: the data goes first.
    _skeletonData.reset();
    _atlas.reset();
}
