/*
 * Checks through the pixels on screen that sprites come out at the right place, with the right
 * texels, colour, opacity and blending. Most tests build a sprite from a tiny generated texture,
 * pass it to draw() and compare single pixels. Others cover failed loads, batching, and frames cut
 * from an atlas written to the test's folder. Between two drawings in one test the canvas is
 * cleared by hand, since render() is not relied on to do it.
 */
#include "RenderTestSupport.h"

#include "engine/nodes/Sprite.h"
#include "engine/render/CustomCommand.h"

#include <fstream>

namespace engine::test {

namespace {

class SpriteTest : public RenderTest {
protected:
    // Visits with an identity parent transform and the dirty flag, so the node is placed anew on
    // each call, then renders so that pixels can be read straight after.
    void draw(Node* node) {
        node->visit(renderer(), Mat4{}, FLAGS_TRANSFORM_DIRTY);
        renderer()->render();
    }
    // Left half red, right half green, top row blue: orientation shows.
    Texture2D* orientationTexture() {
        std::vector<unsigned char> pixels;
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 4; ++x) {
                Color4B c = y == 0 ? kBlue : (x < 2 ? kRed : kGreen);
                pixels.insert(pixels.end(), {c.r, c.g, c.b, c.a});
            }
        }
        Image* image = Image::create();
        image->initWithRawData(pixels.data(), 4, 4, false);
        Texture2D* texture = Texture2D::createWithImage(image);
        // Nearest-texel sampling keeps hard edges when 4 texels are stretched over 64 pixels.
        // Linear filtering would mix neighbouring colours and the exact comparisons would fail.
        texture->setAliasTexParameters();
        return texture;
    }
};

} // namespace

TEST_F(SpriteTest, DrawsItsColourWhereItStandsAndNotBeside) {
    Sprite* sprite = Sprite::createWithTexture(solidTexture(Color4B::WHITE));
    ASSERT_NE(sprite, nullptr);
    sprite->setTextureRect(Rect(0, 0, 4, 4));
    sprite->setScale(4); // 16 x 16
    sprite->setPosition(20, 40);
    // The sprite's colour multiplies the texels, so white texels come out as pure green.
    sprite->setColor(Color3B::GREEN);
    draw(sprite);
    // Position means the centre here: 16 x 16 around (20, 40) covers x 12 to 27 and y 32 to 47.
    // The two points after this one lie just inside opposite corners, the black ones just outside
    // the edges.
    EXPECT_EQ(pixelAt(20, 40), kGreen);
    EXPECT_EQ(pixelAt(13, 33), kGreen);
    EXPECT_EQ(pixelAt(27, 47), kGreen);
    EXPECT_EQ(pixelAt(10, 40), kBlack);
    EXPECT_EQ(pixelAt(30, 40), kBlack);
    EXPECT_EQ(pixelAt(20, 50), kBlack);
}

TEST_F(SpriteTest, FlipsAndRectanglesPickTheRightTexels) {
    struct Case {
        const char* what;
        bool flipX, flipY;
        Rect rect;
        Color4B topLeft, bottomRight;
    };
    // The rectangle counts from the texture's top left. Flipping x brings the red half to the
    // right, so the bottom right turns red; flipping y brings the blue row to the bottom. The last
    // rectangle starts at column 2, row 1, and holds nothing but green.
    const std::vector<Case> cases = {
        {"upright", false, false, Rect(0, 0, 4, 4), kBlue, kGreen},
        {"flipped x", true, false, Rect(0, 0, 4, 4), kBlue, kRed},
        {"flipped y", false, true, Rect(0, 0, 4, 4), kRed, kBlue},
        {"rectangle below the top row", false, false, Rect(2, 1, 2, 3), kGreen, kGreen},
    };
    for (const Case& c : cases) {
        // Without this, a sprite that drew nothing could pass on the pixels of the case before.
        glClear(GL_COLOR_BUFFER_BIT);
        Sprite* sprite = Sprite::createWithTexture(orientationTexture(), c.rect);
        sprite->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
        // Stretches any rectangle over the whole canvas: 64 / 4 = 16 for the full texture, 64 / 2
        // = 32 across for the narrow one. Pixels near the canvas corners then sample the corner
        // texels.
        sprite->setScale(64.0f / c.rect.size.width, 64.0f / c.rect.size.height);
        sprite->setFlippedX(c.flipX);
        sprite->setFlippedY(c.flipY);
        draw(sprite);
        EXPECT_EQ(pixelAt(1, 62), c.topLeft) << c.what;
        EXPECT_EQ(pixelAt(62, 1), c.bottomRight) << c.what;
    }
}

TEST_F(SpriteTest, CascadedOpacityFadesTheChild) {
    Node* parent = Node::create();
    parent->setCascadeOpacityEnabled(true);
    Sprite* sprite = Sprite::createWithTexture(solidTexture(Color4B::WHITE));
    sprite->setScale(4);
    sprite->setPosition(32, 32);
    parent->addChild(sprite);
    parent->setOpacity(128);
    draw(parent);
    Color4B p = pixelAt(32, 32);
    // White at opacity 128 over black gives 255 * 128 / 255 = 128; the tolerance allows for
    // rounding.
    EXPECT_NEAR(p.r, 128, 2);
    EXPECT_EQ(p.r, p.g);

    glClear(GL_COLOR_BUFFER_BIT);
    // The parent keeps its opacity of 128, but the child must return to its own full one.
    parent->setCascadeOpacityEnabled(false);
    draw(parent);
    EXPECT_EQ(pixelAt(32, 32), (Color4B{255, 255, 255, 255}));
}

TEST_F(SpriteTest, ANonPremultipliedTextureBlendsByItsAlpha) {
    const unsigned char halfRed[] = {255, 0, 0, 128};
    Image* image = Image::create();
    image->initWithRawData(halfRed, 1, 1, false);
    Sprite* sprite = Sprite::createWithTexture(Texture2D::createWithImage(image));
    // The sprite picks its blend function from the texture, whose image was declared as straight
    // alpha.
    EXPECT_EQ(sprite->getBlendFunc(), BlendFunc::ALPHA_NON_PREMULTIPLIED);
    sprite->setScale(8);
    sprite->setPosition(32, 32);
    draw(sprite);
    // The red is weighted by its alpha: 255 * 128 / 255 = 128 over black. Blending it as
    // premultiplied would add the full 255.
    EXPECT_NEAR(pixelAt(32, 32).r, 128, 2);
}

TEST_F(SpriteTest, AFailedLoadGivesNull) {
    EXPECT_EQ(Sprite::create(path("missing.png")), nullptr);
    EXPECT_EQ(Sprite::createWithSpriteFrameName("no such frame"), nullptr);
    EXPECT_TRUE(logged("no such frame"));
    // Unlike a failed load, creating a sprite without a texture succeeds, and it must survive a
    // visit.
    Sprite* empty = Sprite::create();
    ASSERT_NE(empty, nullptr);
    draw(empty); // nothing to draw, nothing breaks
}

TEST_F(SpriteTest, ACustomCommandUnbindingTheTextureDoesNotTurnTheNextSpriteBlack) {
    Texture2D* texture = solidTexture(kRed);
    Sprite* first = Sprite::createWithTexture(texture);
    first->setPosition(8, 8);
    first->setScale(4);
    Sprite* second = Sprite::createWithTexture(texture);
    second->setPosition(40, 8);
    second->setScale(4);
    first->visit(renderer(), Mat4{}, FLAGS_TRANSFORM_DIRTY);
    CustomCommand unbind;
    // Both sprites share one texture, so a renderer that trusted its own record of the binding
    // would skip binding it for the second.
    unbind.init(0, [] { glBindTexture(GL_TEXTURE_2D, 0); });
    renderer()->addCommand(&unbind);
    second->visit(renderer(), Mat4{}, FLAGS_TRANSFORM_DIRTY);
    renderer()->render();
    EXPECT_EQ(pixelAt(8, 8), kRed);
    EXPECT_EQ(pixelAt(40, 8), kRed);
}

TEST_F(SpriteTest, ThousandSpritesOfOneTextureDrawInOneCall) {
    Texture2D* texture = solidTexture(kRed);
    Node* root = Node::create();
    for (int i = 0; i < 1000; ++i) {
        Sprite* sprite = Sprite::createWithTexture(texture, Rect(0, 0, 2, 2));
        // Integer division comes first, so each 64 sprites move up one row of 4 units. The last,
        // number 999, stands at x 39, y 999 / 64 * 4 = 60, still on the canvas.
        sprite->setPosition(float(i % 64), float(i / 64 * 4));
        root->addChild(sprite);
    }
    draw(root);
    // One call has to carry all 4000 vertices.
    EXPECT_EQ(renderer()->getDrawCallCount(), 1u);
}

TEST_F(SpriteTest, FramesFromAPlistSelectTheirRectangle) {
    // Frame "b" is the green right half, listed rotated in a 4 x 4 atlas.
    Image* atlas = Image::create();
    std::vector<unsigned char> pixels;
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            Color4B c = x < 2 ? kRed : kGreen;
            pixels.insert(pixels.end(), {c.r, c.g, c.b, c.a});
        }
    }
    atlas->initWithRawData(pixels.data(), 4, 4, false);
    ASSERT_TRUE(atlas->saveToFile(path("atlas.png"), false));
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is loaded. A rotated frame lists its size as it looks when upright: b.png is given as 4 x 2
    // but takes up 2 columns and 4 rows of the atlas from x 2, which is the green half.
    std::ofstream(path("atlas.plist")) << R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>frames</key><dict>
  <key>a.png</key><dict><key>frame</key><string>{{0,0},{2,4}}</string><key>offset</key><string>{0,0}</string>
    <key>rotated</key><false/><key>sourceSize</key><string>{2,4}</string></dict>
  <key>b.png</key><dict><key>frame</key><string>{{2,0},{4,2}}</string><key>offset</key><string>{0,0}</string>
    <key>rotated</key><true/><key>sourceSize</key><string>{4,2}</string></dict>
  <key>bad.png</key><dict><key>frame</key><string>{{0,0},{0,0}}</string></dict>
</dict>
<key>metadata</key><dict><key>format</key><integer>2</integer><key>textureFileName</key><string>atlas.png</string></dict>
</dict></plist>)";
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    ASSERT_TRUE(frames->addSpriteFramesWithFile(path("atlas.plist")));
    EXPECT_TRUE(frames->isSpriteFramesWithFileLoaded(path("atlas.plist")));
    // The frame of size zero is left out, while the rest of the sheet still loads.
    EXPECT_EQ(frames->getSpriteFrameByName("bad.png"), nullptr);
    Sprite* b = Sprite::createWithSpriteFrameName("b.png");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->getContentSize(), Size(4, 2));
    b->getTexture()->setAliasTexParameters();
    b->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    // 4 * 16 and 2 * 32 both give 64, so the upright frame fills the canvas.
    b->setScale(16, 32);
    draw(b);
    EXPECT_EQ(pixelAt(2, 2), kGreen);
    EXPECT_EQ(pixelAt(60, 60), kGreen);

    glClear(GL_COLOR_BUFFER_BIT);
    // Changing the frame changes the content size as well. The scale stays, so 2 x 4 becomes 32 x
    // 128 and still covers the pixel read below.
    b->setSpriteFrame("a.png");
    EXPECT_EQ(b->getContentSize(), Size(2, 4));
    draw(b);
    EXPECT_EQ(pixelAt(2, 2), kRed);

    EXPECT_FALSE(frames->addSpriteFramesWithFile(path("missing.plist")));
    // Autoreleased objects may still hold frames, and a frame that is held counts as used, so the
    // pool is emptied before the removal.
    AutoreleasePool::current().drain();
    frames->removeUnusedSpriteFrames();
    EXPECT_EQ(frames->getSpriteFrameByName("b.png"), nullptr);
}

} // namespace engine::test
