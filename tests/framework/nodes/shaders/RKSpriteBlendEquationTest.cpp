/*
 * Draws sprites over a known background with each blend equation, reads the pixels back and
 * compares them with the same arithmetic done on the CPU. Each round places a sprite, a child
 * beside it and an unrelated sprite drawn afterwards, so one picture shows both how far the
 * equation reaches and that it is undone. A last test covers a missing image.
 */
#include "ShaderFixture.h"

#include "framework/nodes/RKSprite.h"
#include "framework/nodes/RKSpriteBlendEquation.h"

#include <algorithm>

namespace shaders_test {
namespace {

const Color4B kDestination{128, 96, 160, 255};
const Color4B kSprite{64, 192, 128, 255};
const Color4B kChild{200, 32, 48, 255};
const Color4B kNext{100, 50, 25, 255};
constexpr engine::BlendFunc kOneOne{GL_ONE, GL_ONE};

using Equation = int (*)(int source, int destination);

// With both factors at one, the equation acts on the raw channel values and the target clamps the
// result. Subtracting the destination from the sprite gives red 64 - 128, which becomes 0, and
// green 192 - 96 = 96.
Color4B combine(Color4B s, Color4B d, Equation eq) {
    auto channel = [eq](int a, int b) { return static_cast<std::uint8_t>(std::clamp(eq(a, b), 0, 255)); };
    return {channel(s.r, d.r), channel(s.g, d.g), channel(s.b, d.b), channel(s.a, d.a)};
}

int add(int s, int d) { return s + d; }

class RKSpriteBlendEquationTest : public ShaderFixture {};

// With (ONE, ONE) the equations differ even for opaque pictures (the default premultiplied blend
// gives a destination factor of 0 there, and every equation the same pixels).
TEST_F(RKSpriteBlendEquationTest, TheEquationCoversTheSpriteAndItsChildrenAndTheNextSpriteAddsAgain) {
    struct Case {
        const char* name;
        void (RKSpriteBlendEquation::*set)();
        Equation equation;
    };
    const Case cases[] = {
        {"add", &RKSpriteBlendEquation::setBlendGlFuncAdd, add},
        {"subtract: source - destination", &RKSpriteBlendEquation::setBlendGlFuncSubtract,
         [](int s, int d) { return s - d; }},
        {"reverse subtract: destination - source", &RKSpriteBlendEquation::setBlendGlFuncReverseSutract,
         [](int s, int d) { return d - s; }},
    };
    const std::string spriteFile = solid(kSprite);
    const std::string childFile = solid(kChild, 8, 8);
    const std::string nextFile = solid(kNext, 8, 8);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RKSpriteBlendEquation* sprite = placed(RKSpriteBlendEquation::create(spriteFile), 8, 8);
        ASSERT_NE(sprite, nullptr);
        (sprite->*c.set)();
        // Parent, child and next sprite share the same factors, so a difference between them can
        // come from the equation alone.
        sprite->setBlendFunc(kOneOne);
        // Beside its parent: covers 32..39 x 8..15 of the target.
        RKSprite* child = placed(RKSprite::create(childFile), 24, 0);
        child->setBlendFunc(kOneOne);
        sprite->addChild(child);
        RKSprite* next = placed(RKSprite::create(nextFile), 48, 8);
        next->setBlendFunc(kOneOne);

        Picture picture = draw({sprite, next}, kDestination);
        EXPECT_TRUE(within(picture.at(15, 15), combine(kSprite, kDestination, c.equation), 1)) << "inside";
        EXPECT_TRUE(within(picture.at(35, 11), combine(kChild, kDestination, c.equation), 1)) << "the child";
        // The expected value uses add in every round, so an equation left set after the first
        // sprite would show here.
        EXPECT_TRUE(within(picture.at(51, 11), combine(kNext, kDestination, add), 1)) << "the next sprite";
        // These points lie just outside the three squares, between the child and the next sprite,
        // and in a far corner, so a picture drawn too large or in the wrong place is noticed.
        for (auto [x, y] : {std::pair{7, 15}, {24, 20}, {15, 24}, {44, 11}, {56, 11}, {60, 60}}) {
            EXPECT_TRUE(within(picture.at(x, y), kDestination, 1)) << "outside at " << x << ", " << y;
        }
    }
}

TEST_F(RKSpriteBlendEquationTest, AMissingImageAnswersNull) {
    EXPECT_EQ(RKSpriteBlendEquation::create("none.png"), nullptr);
}

} // namespace
} // namespace shaders_test
