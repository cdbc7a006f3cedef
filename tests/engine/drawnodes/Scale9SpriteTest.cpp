/*
 * A small panel with differently coloured corners, edges and centre is drawn at various sizes, and
 * single pixels show which part of the picture landed where. SetUp() writes the picture and
 * place() puts a sprite's bottom left corner at (100, 100), so a pixel's offset in the sprite is
 * its coordinate minus 100. Further tests cover the gray state, building from another sprite and
 * failed creation.
 */
#include "engine/nodes/Scale9Sprite.h"

#include "DrawFixture.h"

using namespace engine;
using namespace drawnodes_test;

namespace {

// 30 x 30: red 10 x 10 corners, green edges, blue centre.
class Scale9SpriteTest : public DrawFixture {
protected:
    void SetUp() override {
        DrawFixture::SetUp();
        writePng("ui/panel.png", 30, 30, [](int x, int y) {
            // Outside the middle third on both axes means corner, on one axis edge, on none
            // centre. The pattern is symmetric, so it looks the same upside down.
            bool edgeX = x < 10 || x >= 20, edgeY = y < 10 || y >= 20;
            return edgeX && edgeY ? kRed : (edgeX || edgeY) ? kGreen : kBlue;
        });
    }

    // The sprite is returned to allow chained calls. It must not be null.
    Scale9Sprite* place(Scene* scene, Scale9Sprite* sprite) {
        sprite->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
        sprite->setPosition(100, 100);
        scene->addChild(sprite);
        return sprite;
    }
};

} // namespace

TEST_F(Scale9SpriteTest, CornersKeepTheirSizeWhileTheMiddleStretches) {
    Scene* scene = runScene();
    // The last rectangle is the part that stretches: the middle 10 x 10 of the picture. Rect::ZERO
    // stands for the whole picture, as the original size of 30 x 30 confirms.
    Scale9Sprite* sprite = Scale9Sprite::create("ui/panel.png", Rect::ZERO, Rect(10, 10, 10, 10));
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->getOriginalSize(), Size(30, 30));
    EXPECT_EQ(sprite->getContentSize(), Size(30, 30));
    // The sprite now covers x 100 to 220 and y 100 to 190. Corners take 10 on each side, so the
    // middle grows from 10 x 10 to 100 x 70.
    place(scene, sprite)->setPreferredSize(Size(120, 90));
    step();
    struct Probe {
        int x, y;
        Color4B expected;
    };
    // The corners stay 10 x 10 (red up to 108, green from 116: the stretched texels blend in between).
    for (const Probe& p : {Probe{105, 105, kRed}, Probe{215, 185, kRed}, Probe{105, 185, kRed}, Probe{215, 105, kRed},
                           Probe{108, 108, kRed}, Probe{116, 105, kGreen}, Probe{160, 105, kGreen},
                           Probe{105, 140, kGreen}, Probe{160, 140, kBlue}, Probe{118, 118, kBlue}}) {
        EXPECT_TRUE(near(pixelAt(p.x, p.y), p.expected)) << p.x << "," << p.y << " "
                                                          << ::testing::PrintToString(pixelAt(p.x, p.y));
    }
    // The strip just right of x = 220 must be dark, which shows that the sprite doesn't exceed its
    // preferred size.
    EXPECT_EQ(litPixels(Rect(220, 100, 10, 90)), 0);
}

TEST_F(Scale9SpriteTest, WithoutSlicingThePictureStretchesWhole) {
    Scene* scene = runScene();
    Scale9Sprite* sprite = Scale9Sprite::create("ui/panel.png", Rect::ZERO, Rect(10, 10, 10, 10));
    ASSERT_TRUE(sprite);
    sprite->setScale9Enabled(false);
    place(scene, sprite)->setContentSize(Size(120, 90));
    step();
    // The scale is 4 across and 3 up, so this pixel maps to 30 / 4 = 7.5 and 25 / 3 = 8.3 in the
    // picture, both inside the red corner. With slicing it would be in the blue centre.
    EXPECT_TRUE(near(pixelAt(130, 125), kRed)); // the corner is now 40 x 30
    EXPECT_TRUE(near(pixelAt(160, 145), kBlue));
}

TEST_F(Scale9SpriteTest, GrayStateDrawsInGrayAndNormalRestoresColour) {
    Scene* scene = runScene();
    Scale9Sprite* sprite = place(scene, Scale9Sprite::create("ui/panel.png"));
    sprite->setState(Scale9Sprite::State::GRAY);
    step();
    Color4B gray = pixelAt(115, 115);
    // Black would also have equal channels, so this makes sure that something was drawn at all.
    EXPECT_GT(gray.b, 0);
    EXPECT_NEAR(gray.r, gray.b, 2);
    EXPECT_NEAR(gray.g, gray.b, 2);
    sprite->setState(Scale9Sprite::State::NORMAL);
    step();
    EXPECT_TRUE(near(pixelAt(115, 115), kBlue));
}

TEST_F(Scale9SpriteTest, BuiltOnASpriteOrEmptyAndAMissingPictureGivesNull) {
    Scale9Sprite* empty = Scale9Sprite::create();
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->getOriginalSize(), Size::ZERO);
    // The size is set while there is no picture to divide into parts.
    empty->setContentSize(Size(50, 50)); // nothing to slice: no crash, nothing drawn

    Sprite* source = Sprite::create("ui/panel.png");
    ASSERT_TRUE(source);
    Scale9Sprite* copy = Scale9Sprite::create(source, Rect::ZERO, Rect(10, 10, 10, 10));
    ASSERT_TRUE(copy);
    // The copy uses the same texture object as its source and doesn't load the file again.
    EXPECT_EQ(copy->getTexture(), source->getTexture());
    EXPECT_EQ(copy->getOriginalSize(), Size(30, 30));
    EXPECT_EQ(copy->getSprite()->getTexture(), source->getTexture());

    EXPECT_EQ(Scale9Sprite::create("ui/missing.png"), nullptr);
    EXPECT_EQ(Scale9Sprite::createWithSpriteFrameName("missing-frame"), nullptr);
    EXPECT_TRUE(logContains("ui/missing.png"));
}
