#pragma once

#include "engine/nodes/Scene.h"
#include "framework/nodes/KVToolbar.h"
#include "framework/platform/RKUtils.h"
#include "tests/engine/drawnodes/DrawFixture.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace dialogs_test {

using engine::Vec2;
using Key = engine::EventKeyboard::KeyCode;

// One click reported to a callback: the node's tag and whether it came with a touch event.
struct Click {
    int tag;
    bool withEvent;
    bool operator==(const Click&) const = default;
};

// A running scene on the 768 x 1363 design (1 unit = 1 pixel) with a few button images:
//   img/btn.png 40 x 40 (also img/big.png 100 x 60), button/music_def_on.png, button/music_def_off.png,
//   img/music_on.png, img/music_off.png (20 x 20, each its own colour).
// The shared key times and the bridge state start from program load.
class DialogFixture : public drawnodes_test::DrawFixture {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        DrawFixture::SetUp();
        RKUtils::reset();
        KVToolbar::resetKeyState();
        writeSolidPng("base/none.png", 2, 2, drawnodes_test::kWhite);
        writeSolidPng("img/btn.png", 40, 40, drawnodes_test::kGreen);
        writeSolidPng("img/big.png", 100, 60, drawnodes_test::kBlue);
        writeSolidPng("button/music_def_on.png", 20, 20, drawnodes_test::kGreen);
        writeSolidPng("button/music_def_off.png", 20, 20, drawnodes_test::kRed);
        writeSolidPng("img/music_on.png", 20, 20, drawnodes_test::kBlue);
        writeSolidPng("img/music_off.png", 20, 20, drawnodes_test::kWhite);
        scene = runScene();
    }

    void TearDown() override {
        KVToolbar::resetKeyState();
        DrawFixture::TearDown();
    }

    // A callback that records every click into `clicks`.
    KVToolbar::ClickCallback recorder() {
        return [this](engine::Node* node, RKTouchEvent* event) {
            clicks.push_back({node ? node->getTag() : -1, event != nullptr});
        };
    }

    void pressBack() { pressKey(Key::KEY_BACK); }

    engine::Scene* scene = nullptr;
    std::vector<Click> clicks;
};

} // namespace dialogs_test
