/*
 * Particle systems are created from plists written by the tests, run for a number of frames or
 * seconds, and judged by their particle count, their place in the scene and the pixels they light.
 * The shared burst() settings give dots that don't move, so the lit area shows where they were
 * emitted. Lifetime matters throughout: a system may remove itself when done, so tests hold a
 * RefPtr when they need it afterwards and a WeakPtr when they want to see it die.
 */
#include "engine/nodes/ParticleSystemQuad.h"

#include "DrawFixture.h"
#include "Fixtures.h"

#include "engine/core/WeakPtr.h"

#include <fstream>
#include <iterator>

using namespace engine;
using namespace drawnodes_test;

namespace {

class ParticleSystemTest : public DrawFixture {
protected:
    void SetUp() override {
        DrawFixture::SetUp();
        writeSolidPng("particles/dot.png", 8, 8, kWhite);
    }
    // A short burst of white dots that stay put.
    std::vector<std::pair<std::string, std::string>> burst(const std::string& duration) const {
        // Tests replace entries by place: index 0 is maxParticles, index 1 particleLifespan and
        // the last one textureFileName. Keep these places when adding a key.
        return {{"maxParticles", "20"},        {"particleLifespan", "0.3"}, {"duration", duration},
                {"startParticleSize", "8"},    {"finishParticleSize", "-1"}, {"emitterType", "0"},
                {"startColorRed", "1"},        {"startColorGreen", "1"},     {"startColorBlue", "1"},
                {"startColorAlpha", "1"},      {"finishColorRed", "1"},      {"finishColorGreen", "1"},
                {"finishColorBlue", "1"},      {"finishColorAlpha", "1"},    {"blendFuncSource", "1"},
                {"blendFuncDestination", "771"}, {"textureFileName", "dot.png"}};
    }
};

} // namespace

TEST_F(ParticleSystemTest, EmitsDrawsAndRemovesItselfWhenDone) {
    writePlist("particles/burst.plist", burst("0.2"));
    Scene* scene = runScene();
    ParticleSystemQuad* system = ParticleSystemQuad::create("particles/burst.plist");
    ASSERT_TRUE(system);
    system->setAutoRemoveOnFinish(true);
    system->setPosition(300, 300);
    scene->addChild(system);
    // A weak pointer doesn't keep the system alive, so it can show that removal also destroyed it.
    WeakPtr<ParticleSystem> watch(system);
    // Six frames must end within the 0.2 s of emission, or isActive() would already be false
    // below.
    step(6);
    EXPECT_GT(system->getParticleCount(), 0u);
    EXPECT_TRUE(system->isActive());
    EXPECT_GT(litPixels(Rect(290, 290, 20, 20)), 20);
    EXPECT_EQ(litPixels(Rect(200, 200, 50, 50)), 0);
    advance(0.2); // the emission has stopped; the last particles live on for their lifespan
    EXPECT_FALSE(system->isActive());
    // 0.5 s is longer than the 0.3 s lifespan, so even a particle born last is dead by now.
    advance(0.5);
    // The autorelease pool may still hold references. They must be dropped before the weak pointer
    // can become empty.
    AutoreleasePool::current().drain();
    EXPECT_FALSE(watch);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    // One more frame is drawn without the system, so that the pixels read next are not left over
    // from before.
    step();
    EXPECT_EQ(litPixels(Rect(290, 290, 20, 20)), 0);
}

TEST_F(ParticleSystemTest, InfiniteDurationNeverStopsAndStopThenResetRestarts) {
    writePlist("particles/fountain.plist", burst("-1"));
    Scene* scene = runScene();
    // The RefPtr carries the system over its own removal from the scene, so it can be reset and
    // added again.
    RefPtr<ParticleSystemQuad> system = ParticleSystemQuad::create("particles/fountain.plist");
    ASSERT_TRUE(system);
    system->setAutoRemoveOnFinish(true);
    scene->addChild(system.get());
    // Five seconds span many lifespans of 0.3 s, so particles must be replaced without the count
    // passing 20.
    advance(5);
    EXPECT_TRUE(system->isActive());
    EXPECT_EQ(system->getDuration(), ParticleConfig::kDurationInfinity);
    EXPECT_LE(system->getParticleCount(), 20u);
    system->stopSystem();
    advance(0.5);
    EXPECT_EQ(system->getParticleCount(), 0u);
    EXPECT_EQ(scene->getChildrenCount(), 0u); // done and auto-removed
    system->resetSystem();
    scene->addChild(system.get());
    step(3);
    EXPECT_TRUE(system->isActive());
    EXPECT_GT(system->getParticleCount(), 0u);
}

TEST_F(ParticleSystemTest, ASystemOffStageDoesNotEmitUntilItEnters) {
    writePlist("particles/burst.plist", burst("0.2"));
    Scene* scene = runScene();
    // No parent holds the system during the frames below, so this reference has to.
    RefPtr<ParticleSystemQuad> system = ParticleSystemQuad::create("particles/burst.plist");
    ASSERT_TRUE(system);
    // Frames that pass off stage must not use up the 0.2 s duration either, or nothing would be
    // emitted after addChild().
    step(10);
    EXPECT_EQ(system->getParticleCount(), 0u);
    scene->addChild(system.get());
    step(3);
    EXPECT_GT(system->getParticleCount(), 0u);
}

TEST_F(ParticleSystemTest, EmbeddedGzipTextureIsUsedWhenNoFileIsThere) {
    // The picture is 4 x 4 and green while dot.png is 8 x 8 and white, so width and colour both
    // tell which texture was used.
    writeSolidPng("particles/embedded-source.png", 4, 4, kGreen);
    std::ifstream file(resourceDir() / "particles/embedded-source.png", std::ios::binary);
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    std::vector<std::uint8_t> png((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    auto entries = burst("-1");
    // The named file doesn't exist, which leaves the embedded data as the only usable picture.
    entries.back() = {"textureFileName", "not-shipped.png"};
    entries.push_back({"textureImageData", base64Encode(deflateBytes(png, true))});
    writePlist("particles/embedded.plist", entries);
    Scene* scene = runScene();
    ParticleSystemQuad* system = ParticleSystemQuad::create("particles/embedded.plist");
    ASSERT_TRUE(system);
    ASSERT_TRUE(system->getTexture());
    EXPECT_EQ(system->getTexture()->getPixelsWide(), 4);
    system->setPosition(400, 400);
    scene->addChild(system);
    step(6);
    EXPECT_TRUE(near(pixelAt(400, 400), kGreen)) << ::testing::PrintToString(pixelAt(400, 400));
}

TEST_F(ParticleSystemTest, MissingOrUnusableFilesGiveNullAndALogLine) {
    EXPECT_EQ(ParticleSystemQuad::create("particles/missing.plist"), nullptr);
    // The text breaks off inside an element, so the file is found but can't be parsed. The case
    // after it parses well but lacks its picture.
    writeResource("particles/garbage.plist", "<plist><dict><key>maxParticles</key><real>");
    EXPECT_EQ(ParticleSystemQuad::create("particles/garbage.plist"), nullptr);
    auto noTexture = burst("1");
    noTexture.back() = {"textureFileName", "missing.png"};
    writePlist("particles/notexture.plist", noTexture);
    EXPECT_EQ(ParticleSystemQuad::create("particles/notexture.plist"), nullptr);
    EXPECT_TRUE(logContains("particles/missing.plist"));
    EXPECT_TRUE(logContains("particles/notexture.plist"));
}

TEST_F(ParticleSystemTest, ASystemWithNothingToEmitStillEndsAndRemovesItself) {
    auto entries = burst("0.5");
    // With no particles there is no last one whose death could trigger the removal, so the end has
    // to follow from the 0.5 s duration alone.
    entries[0] = {"maxParticles", "0"};
    writePlist("particles/empty.plist", entries);
    Scene* scene = runScene();
    ParticleSystemQuad* system = ParticleSystemQuad::create("particles/empty.plist");
    ASSERT_TRUE(system);
    system->setAutoRemoveOnFinish(true);
    scene->addChild(system);
    advance(1);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(ParticleSystemTest, AbsurdCountsAreCappedAndHugeStepsStayBounded) {
    auto entries = burst("-1");
    // 1e12 doesn't fit into an int, so it must be limited before it is converted.
    entries[0] = {"maxParticles", "1e12"};
    entries[1] = {"particleLifespan", "1000"};
    writePlist("particles/huge.plist", entries);
    Scene* scene = runScene();
    ParticleSystemQuad* system = ParticleSystemQuad::create("particles/huge.plist");
    ASSERT_TRUE(system);
    EXPECT_EQ(system->getTotalParticles(), ParticleConfig::kMaxParticles);
    scene->addChild(system);
    // update() is called directly to pass a single step of a billion seconds. The normal step
    // after it checks that nothing left over from the big one pushes the count past the limit.
    system->update(1e9f);
    EXPECT_LE(static_cast<int>(system->getParticleCount()), ParticleConfig::kMaxParticles);
    system->update(1.0f / 60);
    EXPECT_LE(static_cast<int>(system->getParticleCount()), ParticleConfig::kMaxParticles);
}

TEST_F(ParticleSystemTest, FreeParticlesStayWhereTheyWereEmittedGroupedOnesFollow) {
    // Emission must be over before the systems are moved, or the free one would emit new dots at
    // its new place. 0.05 s at 120 a second gives about 6 particles, and their 5 s lifespan keeps
    // them visible after the move.
    auto entries = burst("0.05");
    entries[0] = {"maxParticles", "600"}; // 120 a second over a lifespan of 5 s
    entries[1] = {"particleLifespan", "5"};
    writePlist("particles/still.plist", entries);
    Scene* scene = runScene();
    ParticleSystemQuad* free = ParticleSystemQuad::create("particles/still.plist");
    ParticleSystemQuad* grouped = ParticleSystemQuad::create("particles/still.plist");
    ASSERT_TRUE(free && grouped);
    // The other system keeps the default position type, which the checks expect to be the free
    // one.
    grouped->setPositionType(ParticleSystem::PositionType::GROUPED);
    free->setPosition(100, 100);
    grouped->setPosition(100, 300);
    scene->addChild(free);
    scene->addChild(grouped);
    step(6);
    free->setPosition(400, 100);
    grouped->setPosition(400, 300);
    step();
    // The old place of the free system is still lit and its new place dark. For the grouped one it
    // is the other way round.
    EXPECT_GT(litPixels(Rect(90, 90, 20, 20)), 20);
    EXPECT_EQ(litPixels(Rect(390, 90, 20, 20)), 0);
    EXPECT_EQ(litPixels(Rect(90, 290, 20, 20)), 0);
    EXPECT_GT(litPixels(Rect(390, 290, 20, 20)), 20);
}
