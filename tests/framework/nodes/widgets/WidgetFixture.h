#pragma once

#include "engine/core/AutoreleasePool.h"
#include "engine/nodes/Scene.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "tests/engine/drawnodes/DrawFixture.h"

#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace widgets_test {

using drawnodes_test::kBlue;
using drawnodes_test::kGreen;
using drawnodes_test::kRed;
using drawnodes_test::kWhite;
using drawnodes_test::near;
using engine::Color4B;

inline const Color4B kMagenta{255, 0, 255, 255};
inline const Color4B kGray{128, 128, 128, 255};

// A running scene on the 768 x 1363 design (1 unit = 1 pixel) with the placeholder and a few small
// pictures in the resource folder:
//   base/none.png 2 x 2 magenta      img/red.png 20 x 10 red      img/blue.png 30 x 30 blue
//   img/btn.png, img/btn_on.png, img/btn_off.png 20 x 20 green, white, gray
class WidgetFixture : public drawnodes_test::DrawFixture {
protected:
    void SetUp() override {
        DrawFixture::SetUp();
        writeSolidPng("base/none.png", 2, 2, kMagenta);
        writeSolidPng("img/red.png", 20, 10, kRed);
        writeSolidPng("img/blue.png", 30, 30, kBlue);
        writeSolidPng("img/btn.png", 20, 20, kGreen);
        writeSolidPng("img/btn_on.png", 20, 20, kWhite);
        writeSolidPng("img/btn_off.png", 20, 20, kGray);
        scene = runScene();
    }

    static engine::Texture2D* texture(const std::string& file) {
        return engine::TextureCache::getInstance()->addImage(file);
    }

    // Steps frames until the condition holds; the texture loader thread works in real time.
    bool stepUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            std::this_thread::yield();
            step();
        }
        return true;
    }

    engine::Scene* scene = nullptr;
};

} // namespace widgets_test
