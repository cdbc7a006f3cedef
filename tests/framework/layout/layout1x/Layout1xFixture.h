#pragma once

#include "engine/core/AutoreleasePool.h"
#include "engine/core/RefPtr.h"
#include "engine/render/SpriteFrameCache.h"
#include "framework/layout/RKLayerJson1x.h"
#include "tests/framework/layout/SkeletonNodeFixture.h"

#include <filesystem>
#include <string>
#include <vector>

// First-format layouts written into the resource folder (beside the skeleton "hero") and read with
// RKLayerJson1x; the layouts are kept alive until the test ends.
class Layout1xFixture : public SkeletonNodeFixture {
protected:
    void TearDown() override {
        _layouts.clear();
        engine::AutoreleasePool::current().drain();
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        SkeletonNodeFixture::TearDown();
    }

    RKLayerJson1x* load(const std::string& path, const std::string& text) {
        writeResource(path, text);
        RKLayerJson1x* layout = RKLayerJson1x::create(path);
        if (layout) {
            _layouts.emplace_back(layout);
        }
        return layout;
    }

    // A file whose root is a full-screen panel anchored at its corner, holding the given children
    // (a JSON list without its brackets), with more root members after it.
    static std::string screen(const std::string& children, const std::string& moreMembers = "") {
        return R"({"widgetTree": {"classname": "Panel", "options": {"classname": "Panel", "name": "root",
                   "width": 768, "height": 1363, "anchorPointX": 0, "anchorPointY": 0}, "children": [)" +
               children + "]}" + (moreMembers.empty() ? "" : ", " + moreMembers) + "}";
    }

    void writeSquare(const std::string& name, int size) const {
        std::filesystem::create_directories((resourceDir() / name).parent_path());
        saveImage(name, *makeImage(size, size, [](int, int) { return engine::Color4B(255, 0, 0, 255); }));
    }

private:
    std::vector<engine::RefPtr<RKLayerJson1x>> _layouts;
};
