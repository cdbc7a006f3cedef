#pragma once

#include "engine/core/AutoreleasePool.h"
#include "engine/nodes/Scene.h"
#include "engine/render/Image.h"
#include "framework/layout/RKLayerJson.h"
#include "framework/layout/RKSkeletonDataCache.h"
#include "framework/nodes/RKBase.h"
#include "tests/support/DirectorFixture.h"

#include <string>
#include <vector>

// A director with a resource folder that layout files, pictures and skeletons are written into.
class LayoutFixture : public engine::test::DirectorFixture {
protected:
    void SetUp() override {
        DirectorFixture::SetUp();
        RKBase::globalMovingTouchId = -1;
    }
    void TearDown() override {
        RKSkeletonDataCache::getInstance()->removeAllSkeletonData();
        RKBase::globalMovingTouchId = -1;
        DirectorFixture::TearDown();
    }

    // A second-format file around the root node object; extra members go beside "ObjectData".
    static std::string layoutText(const std::string& objectData, const std::string& extra = "") {
        return R"({"Content":{"Content":{"ObjectData":)" + objectData + (extra.empty() ? "" : "," + extra) + "}}}";
    }
    // A layer root holding the children (a JSON array's elements, without brackets).
    static std::string rootWith(const std::string& children) {
        return R"({"Name":"root","ctype":"LayerObjectData","Size":{"X":768,"Y":1363},"Children":[)" + children + "]}";
    }
    void writeLayout(const std::string& path, const std::string& objectData, const std::string& extra = "") const {
        writeResource(path, layoutText(objectData, extra));
    }
    RKLayerJson* load(const std::string& objectData, const std::string& extra = "") const {
        writeLayout("test.json", objectData, extra);
        return RKLayerJson::create("test.json");
    }

    // A PNG of one colour.
    void writePicture(const std::string& path, int width, int height) const {
        std::vector<unsigned char> pixels(static_cast<std::size_t>(width * height * 4), 200);
        auto image = engine::RefPtr<engine::Image>::adopt(new engine::Image());
        ASSERT_TRUE(image->initWithRawData(pixels.data(), width, height, false));
        writeResource(path, "");
        ASSERT_TRUE(image->saveToFile((resourceDir() / path).string(), false));
    }

    // A one-bone skeleton "<name>.json" with its atlas and page, and an animation "idle".
    void writeSkeleton(const std::string& name) const {
        writePicture(name + ".png", 16, 16);
        const std::string page = name.substr(name.find_last_of('/') + 1) + ".png";
        writeResource(name + ".atlas", "\n" + page +
                                           "\nsize: 16, 16\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n"
                                           "body\n  rotate: false\n  xy: 0, 0\n  size: 16, 16\n  orig: 16, 16\n"
                                           "  offset: 0, 0\n  index: -1\n");
        writeResource(name + ".json", R"({"skeleton":{"width":16,"height":16},"bones":[{"name":"root"}],
            "slots":[{"name":"body","bone":"root","attachment":"body"}],
            "skins":{"default":{"body":{"body":{"width":16,"height":16}}},"blue":{"body":{"body":{"width":16,"height":16}}}},
            "animations":{"idle":{"bones":{"root":{"rotate":[{"time":0},{"time":1,"angle":10}]}}}}})");
    }

    // Runs a scene holding the layout, so that its actions step.
    void stage(engine::Node* layout) {
        engine::RefPtr<engine::Node> keep(layout); // running the scene drains the pool
        engine::Scene* scene = runScene();
        scene->addChild(layout);
    }
};
