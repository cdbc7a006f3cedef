#pragma once

#include "engine/audio/AudioEngine.h"
#include "framework/platform/RKUtils.h"
#include "tests/support/DirectorFixture.h"

#include <cstdlib>

namespace engine::test {

// A director fixture for tests that play sound: SDL's dummy audio driver, the framework's helpers reset
// around each test, and the audio engine shut down with its master volume back at full afterwards.
// Header only: the tests that use it link the framework's platform layer.
class SoundFixture : public DirectorFixture {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        DirectorFixture::SetUp();
        RKUtils::reset();
    }

    void TearDown() override {
        AudioEngine::end();
        AudioEngine::setMasterVolumeValue(1.0f);
        RKUtils::reset();
        DirectorFixture::TearDown();
    }
};

} // namespace engine::test
