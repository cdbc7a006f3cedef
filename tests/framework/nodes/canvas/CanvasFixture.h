#pragma once

#include "engine/nodes/Scene.h"
#include "engine/render/Image.h"
#include "framework/nodes/RKBase.h"
#include "framework/nodes/RKCanvas.h"
#include "framework/nodes/RKPen.h"
#include "tests/support/DirectorFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

// A running scene with brush files of known shape in the resources, and readers of a canvas's
// pixels in its own coordinates (origin bottom left). Queued mode is restored after each test.
class CanvasFixture : public engine::test::DirectorFixture {
protected:
    static constexpr int kSide = 64;

    void SetUp() override {
        DirectorFixture::SetUp();
        RKBase::globalMovingTouchId = -1;
        scene = runScene();
    }
    void TearDown() override {
        RKCanvas::setUseRenderQueueMode(true);
        RKBase::globalMovingTouchId = -1;
        DirectorFixture::TearDown();
    }

    // An opaque white brush of width x height pixels, by file name.
    std::string brush(int width, int height) {
        std::string name = "brush" + std::to_string(width) + "x" + std::to_string(height) + ".png";
        std::vector<unsigned char> rgba(static_cast<std::size_t>(width * height) * 4, 255);
        engine::Image image;
        image.initWithRawData(rgba.data(), width, height, false);
        image.saveToFile((resourceDir() / name).string(), false);
        return name;
    }

    // A 64 x 64 canvas with a 4 x 4 brush of step 1.
    RKCanvas* makeCanvas(RKPen* pen = nullptr) {
        RKCanvas* canvas = RKCanvas::create(kSide, kSide);
        canvas->setPen(pen ? pen : RKPen::create(brush(4, 4)));
        return canvas;
    }

    static std::vector<unsigned char> bytes(RKCanvas* canvas) {
        engine::Image* image = canvas->getCanvasImageNew();
        return {image->getData(), image->getData() + image->getDataLen()};
    }
    static engine::Color4B at(RKCanvas* canvas, int x, int y) {
        engine::Image* image = canvas->getCanvasImageNew();
        return image->getPixel(x, image->getHeight() - 1 - y);
    }
    // The pixels of the canvas, row by row from the bottom, as predicate results.
    static bool everyPixel(RKCanvas* canvas, const std::function<bool(int x, int y, const engine::Color4B&)>& ok) {
        engine::Image* image = canvas->getCanvasImageNew();
        for (int y = 0; y < image->getHeight(); ++y) {
            for (int x = 0; x < image->getWidth(); ++x) {
                if (!ok(x, y, image->getPixel(x, image->getHeight() - 1 - y))) {
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ")";
                    return false;
                }
            }
        }
        return true;
    }

    // The same painting in the queued and in the immediate mode: both pictures, which must be equal.
    // The generator is seeded after the canvas is made (its creation reseeds it).
    std::vector<unsigned char> inBothModes(const std::function<RKCanvas*()>& make,
                                           const std::function<void(RKCanvas*)>& paint) {
        std::vector<std::vector<unsigned char>> pictures;
        for (bool queued : {true, false}) {
            RKCanvas::setUseRenderQueueMode(queued);
            RKCanvas* canvas = make();
            std::srand(7);
            paint(canvas);
            pictures.push_back(bytes(canvas));
            last = canvas;
        }
        RKCanvas::setUseRenderQueueMode(true);
        EXPECT_EQ(pictures[0], pictures[1]) << "queued and immediate passes differ";
        return pictures[0];
    }

    engine::Scene* scene = nullptr;
    // The canvas of the last inBothModes run (immediate mode).
    RKCanvas* last = nullptr;
};
