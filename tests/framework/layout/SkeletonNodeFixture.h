#pragma once

#include "engine/core/AutoreleasePool.h"
#include "engine/core/Mat4.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/scheduler/Scheduler.h"
#include "engine/skeleton/SlotTextureRegistry.h"
#include "framework/layout/RKSkeletonDataCache.h"
#include "framework/nodes/RKBase.h"
#include "tests/support/DirectorFixture.h"

#include <functional>
#include <string>

// The character "hero" in the resource folder, drawn from a 32 x 32 page:
//   body  16 x 16 red square at (0, 0), on bone "hip" (20, 30);
//   head  a 16 x 8 green picture packed turned at (16, 0), on bone "arm" 20 along the hip, turned 90
//         degrees and stretched 2 on x (world (40, 30));
//   hat   8 x 8 blue at (16, 16): the "badge" slot's region on the root, offset (4, -2), turned 90;
//   cloth a mesh over the hat region on slot "cloth"; slot "empty" on the hip has no attachment.
// Animations: "walk" (1 s, loops in tests), "jump" (0.5 s, events), "idle" (1 s).
namespace hero {

inline const char* const ATLAS = "\nhero.png\nsize: 32, 32\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n"
                                 "body\n  rotate: false\n  xy: 0, 0\n  size: 16, 16\n  orig: 16, 16\n  offset: 0, 0\n"
                                 "  index: -1\n"
                                 "head\n  rotate: true\n  xy: 16, 0\n  size: 16, 8\n  orig: 16, 8\n  offset: 0, 0\n"
                                 "  index: -1\n"
                                 "hat\n  rotate: false\n  xy: 16, 16\n  size: 8, 8\n  orig: 8, 8\n  offset: 0, 0\n"
                                 "  index: -1\n";

inline const char* const SKELETON = R"({
"skeleton": { "width": 40, "height": 40 },
"bones": [
  { "name": "root" },
  { "name": "hip", "parent": "root", "x": 20, "y": 30 },
  { "name": "arm", "parent": "hip", "x": 20, "rotation": 90, "scaleX": 2 }
],
"slots": [
  { "name": "body", "bone": "hip", "attachment": "body" },
  { "name": "head", "bone": "arm", "attachment": "head" },
  { "name": "badge", "bone": "root", "attachment": "hat" },
  { "name": "cloth", "bone": "root", "attachment": "cloth" },
  { "name": "empty", "bone": "hip" }
],
"skins": {
  "default": {
    "body": { "body": { "width": 16, "height": 16 } },
    "head": { "head": { "width": 16, "height": 8 } },
    "badge": { "hat": { "x": 4, "y": -2, "rotation": 90, "width": 8, "height": 8 },
               "flat": { "path": "hat", "width": 0, "height": 8 } },
    "cloth": { "cloth": { "type": "mesh", "path": "hat", "uvs": [ 0, 1, 1, 1, 1, 0 ], "triangles": [ 0, 1, 2 ],
                          "vertices": [ 100, 100, 108, 100, 108, 108 ], "hull": 3 } },
    "empty": { "spare": { "path": "hat", "width": 8, "height": 8 } }
  }
},
"events": { "step": { "string": "" }, "land": {} },
"animations": {
  "walk": { "bones": { "hip": { "translate": [ { "time": 0 }, { "time": 1, "x": 10 } ] } } },
  "jump": {
    "bones": { "hip": { "translate": [ { "time": 0 }, { "time": 0.5, "y": 10 } ] } },
    "events": [ { "time": 0.25, "name": "step", "string": "left" }, { "time": 0.4, "name": "step", "string": "right" },
                { "time": 0.45, "name": "land" } ]
  },
  "idle": { "bones": { "hip": { "rotate": [ { "time": 0 }, { "time": 1, "angle": 0 } ] } } }
}
})";

} // namespace hero

class SkeletonNodeFixture : public engine::test::DirectorFixture {
protected:
    void SetUp() override {
        DirectorFixture::SetUp();
        RKBase::globalMovingTouchId = -1;
        writeResource("hero.atlas", hero::ATLAS);
        writeResource("hero.json", hero::SKELETON);
        writePage("hero.png");
    }
    void TearDown() override {
        RKSkeletonDataCache::getInstance()->removeAllSkeletonData();
        engine::SlotTextureRegistry::getInstance()->clear();
        RKBase::globalMovingTouchId = -1;
        DirectorFixture::TearDown();
    }

    // A picture of the given size, each pixel the colour the function gives for (x, y), top row first.
    static engine::RefPtr<engine::Image> makeImage(int width, int height,
                                                    const std::function<engine::Color4B(int, int)>& color) {
        std::vector<unsigned char> pixels(static_cast<std::size_t>(width * height * 4));
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                engine::Color4B c = color(x, y);
                unsigned char* p = &pixels[static_cast<std::size_t>((y * width + x) * 4)];
                p[0] = c.r;
                p[1] = c.g;
                p[2] = c.b;
                p[3] = c.a;
            }
        }
        engine::RefPtr<engine::Image> image = engine::RefPtr<engine::Image>::adopt(new engine::Image());
        image->initWithRawData(pixels.data(), width, height, false);
        return image;
    }
    void saveImage(const std::string& name, const engine::Image& image) const {
        ASSERT_TRUE(image.saveToFile((resourceDir() / name).string(), false));
    }
    // The page: red body, green head, blue hat, grey elsewhere.
    void writePage(const std::string& name) const {
        saveImage(name, *makeImage(32, 32, [](int x, int y) {
            if (x < 16 && y < 16) {
                return engine::Color4B(255, 0, 0, 255);
            }
            if (x >= 16 && x < 24 && y < 16) {
                return engine::Color4B(0, 255, 0, 255);
            }
            if (x >= 16 && x < 24 && y >= 16 && y < 24) {
                return engine::Color4B(0, 0, 255, 255);
            }
            return engine::Color4B(128, 128, 128, 255);
        }));
    }

    // Draws the node into a 64 x 64 render texture; answers the pixels, top row first.
    static engine::RefPtr<engine::Image> draw(engine::Node* node) {
        engine::RenderTexture* target = engine::RenderTexture::create(64, 64);
        target->beginWithClear(0, 0, 0, 0);
        node->visit(engine::Renderer::getInstance(), engine::Mat4{}, 0);
        target->end();
        engine::Renderer::getInstance()->render();
        return engine::RefPtr<engine::Image>(target->newImage(true));
    }
    // x from the left, y from the bottom, as node space counts.
    static engine::Color4B pixel(const engine::Image& image, int x, int y) {
        return image.getPixel(x, image.getHeight() - 1 - y);
    }
};
