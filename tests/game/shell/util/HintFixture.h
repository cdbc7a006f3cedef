#pragma once

#include "engine/audio/AudioEngine.h"
#include "engine/nodes/Scene.h"
#include "framework/nodes/RKSprite.h"
#include "framework/platform/RKUtils.h"
#include "tests/engine/drawnodes/DrawFixture.h"

#include <cstdlib>
#include <string>

// A running scene with a few pictures, on the virtual clock; the hint sounds go to SDL's dummy driver (their files are not
// there, so they only register and log).
class HintFixture : public drawnodes_test::DrawFixture {
protected:
    // Nothing here reads pixels: a small frame keeps the many stepped frames cheap.
    HintFixture() { configure({.frameSize = {128, 128}, .designSize = {128, 128}}); }

    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        DrawFixture::SetUp();
        RKUtils::reset();
        for (const char* file : {"img/arrow.png", "img/star.png", "img/star_blink.png", "img/btn_play.png"}) {
            writeSolidPng(file, 40, 20, drawnodes_test::kRed);
        }
        scene = runScene();
    }
    void TearDown() override {
        engine::AudioEngine::end();
        RKUtils::reset();
        DrawFixture::TearDown();
    }

    // A sprite on the scene at `at` with its properties saved, as a layout leaves its nodes.
    RKSprite* addSprite(const std::string& file, const engine::Vec2& at, float scale = 1) {
        RKSprite* sprite = RKSprite::create(file);
        sprite->setPosition(at);
        sprite->setScale(scale);
        sprite->saveCurrentProperties();
        scene->addChild(sprite);
        return sprite;
    }

    engine::Scene* scene = nullptr;
};
