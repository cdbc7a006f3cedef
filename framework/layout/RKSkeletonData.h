#pragma once

#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/SkeletonData.h"

// One built skeleton, shared by every skeleton node that shows it. It is born with one reference, the
// cache's; each node built over it holds one more, so a count of exactly 1 means nothing shows it.
class RKSkeletonData : public engine::Ref {
public:
    RKSkeletonData(engine::RefPtr<engine::SkeletonData> skeletonData, engine::RefPtr<engine::Atlas> atlas);
    ~RKSkeletonData() override;

    engine::SkeletonData* getSkeletonData() const { return _skeletonData.get(); }
    engine::Atlas* getAtlas() const { return _atlas.get(); }
    bool isUnused() const { return getReferenceCount() == 1; }

private:
    engine::RefPtr<engine::SkeletonData> _skeletonData;
    engine::RefPtr<engine::Atlas> _atlas;
};
