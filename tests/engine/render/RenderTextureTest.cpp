/*
 * Checks that drawing sent into a render texture lands there and not on screen, in queued and in
 * immediate mode. A pass is opened by begin() or beginWithClear(), filled by visits, quads or
 * plain GL, and closed by end(). A queued pass is drawn by the next render(), so reading the
 * texture before that shows its old content. Drawing has y pointing up, while newImage() puts the
 * top row first and newImage(false) the bottom row. In a texture 32 high, y 29 is therefore row 2
 * of the first and row 29 of the second.
 */
#include "RenderTestSupport.h"

#include "engine/nodes/RenderTexture.h"
#include "engine/nodes/Sprite.h"

#include <GLES2/gl2ext.h>

namespace engine::test {

namespace {

// Shares one lopsided scene, so that a flip in either direction changes the pixels checked.
class RenderTextureTest : public RenderTest {
protected:
    // A red square of 8 x 8 units in the upper-left quarter of a 32 x 32 texture, drawn in a pass.
    RenderTexture* textureWithRedSquareTopLeft(bool queued = true) {
        RenderTexture* target = RenderTexture::create(32, 32);
        target->setRenderQueueMode(queued);
        Sprite* square = Sprite::createWithTexture(solidTexture(kRed));
        square->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
        square->setScale(2); // 8 x 8
        // Scaled to 8 x 8 from its bottom left corner, the square covers x 0 to 7 and y 24 to 31,
        // the top of the texture with y pointing up.
        square->setPosition(0, 24);
        target->beginWithClear(0, 0, 1, 1);
        square->visit(renderer(), Mat4{}, FLAGS_TRANSFORM_DIRTY);
        target->end();
        // Needed in queued mode; in immediate mode end() has already drawn the pass.
        renderer()->render();
        return target;
    }
};

} // namespace

TEST_F(RenderTextureTest, ReadBackIsUprightWhenFlippedAndInGLOrderWhenNot) {
    for (bool queued : {true, false}) {
        RenderTexture* target = textureWithRedSquareTopLeft(queued);
        Image* upright = target->newImage(true);
        ASSERT_NE(upright, nullptr);
        // Row 2 counted from the top is y 31 - 2 = 29, inside the square.
        EXPECT_EQ(upright->getPixel(2, 2), kRed) << "top left, queued " << queued;
        EXPECT_EQ(upright->getPixel(2, 29), kBlue) << queued;
        EXPECT_EQ(upright->getPixel(29, 2), kBlue) << queued;
        Image* raw = target->newImage(false);
        EXPECT_EQ(raw->getPixel(2, 29), kRed) << "GL keeps the bottom row first, queued " << queued;
    }
}

TEST_F(RenderTextureTest, ImmediateModeDrawsInsideEndAndQueuedModeWithTheNextRender) {
    RenderTexture* target = RenderTexture::create(8, 8);
    target->beginWithClear(1, 0, 0, 1);
    target->end();
    // The read does not wait for the queued pass, so it finds the zero bytes of a fresh texture.
    EXPECT_EQ(target->newImage()->getPixel(4, 4), (Color4B{0, 0, 0, 0})) << "queued: not drawn yet";
    renderer()->render();
    EXPECT_EQ(target->newImage()->getPixel(4, 4), kRed);
    target->setRenderQueueMode(false);
    target->beginWithClear(0, 1, 0, 1);
    target->end();
    // No render() in between: end() alone must have drawn the pass.
    EXPECT_EQ(target->newImage()->getPixel(4, 4), kGreen);
}

TEST_F(RenderTextureTest, AnImmediateBeginBindsTheTextureAtOnceAndPassesNest) {
    RenderTexture* outer = RenderTexture::create(8, 8);
    RenderTexture* inner = RenderTexture::create(8, 8);
    outer->setRenderQueueMode(false);
    inner->setRenderQueueMode(false);
    outer->begin();
    inner->begin();
    glClearColor(0, 1, 0, 1); // straight GL, no command
    glClear(GL_COLOR_BUFFER_BIT);
    // Has to bind the outer texture again and not the default framebuffer, or the red clear below
    // would hit the screen.
    inner->end();
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    outer->end();
    EXPECT_EQ(inner->newImage()->getPixel(4, 4), kGreen);
    EXPECT_EQ(outer->newImage()->getPixel(4, 4), kRed);
    renderer()->render();
    EXPECT_NE(pixelAt(4, 4), kRed) << "the screen is left alone";
}

TEST_F(RenderTextureTest, PassesRunAsOneGroupWhereEndWasCalled) {
    // Queued before the pass, a quad on screen; the pass reads nothing from the screen, but its clear
    // must not reach the default framebuffer, and the screen quad after it still lands on screen.
    queueQuad(solidTexture(kGreen), Rect(0, 0, 64, 64), 0);
    RenderTexture* target = RenderTexture::create(16, 16);
    target->beginWithClear(1, 0, 0, 1);
    // If this z were sorted among the outer commands, the blue quad would run after everything at
    // z 0 and so outside the pass.
    queueQuad(solidTexture(kBlue), Rect(0, 0, 4, 4), 10); // inside the pass, at a high z
    target->end();
    queueQuad(solidTexture(kRed), Rect(32, 32, 32, 32), 0);
    renderer()->render();
    // glClear ignores the viewport, so a pass clear that reached the default framebuffer would
    // have turned this pixel red.
    EXPECT_EQ(pixelAt(10, 10), kGreen);
    EXPECT_EQ(pixelAt(48, 48), kRed);
    Image* image = target->newImage();
    // The blue quad covers y 0 to 3, which is rows 12 to 15 of the upright 16-row image.
    EXPECT_EQ(image->getPixel(2, 14), kBlue);
    EXPECT_EQ(image->getPixel(10, 2), kRed);
}

TEST_F(RenderTextureTest, ANodeUnderAMovedScaledParentLandsAtItsOwnPosition) {
    Node* parent = Node::create();
    parent->setPosition(100, 50);
    parent->setScale(3);
    Sprite* child = Sprite::createWithTexture(solidTexture(kRed));
    child->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    // Under the parent the child stands at 100 + 3 * 4 = 112 and 50 + 3 * 8 = 74, off the canvas.
    // The first visit matters only because it works out a transform that the pass must not reuse.
    child->setPosition(4, 8);
    parent->addChild(child);
    // On screen the ancestors apply...
    parent->visit(renderer(), Mat4{}, FLAGS_TRANSFORM_DIRTY);
    renderer()->render();
    // ...in a pass only the child's own transform does.
    RenderTexture* target = RenderTexture::create(32, 32);
    target->beginWithClear(0, 0, 0, 0);
    child->visit(renderer(), Mat4{}, FLAGS_TRANSFORM_DIRTY);
    target->end();
    renderer()->render();
    Image* image = target->newImage(false); // GL order: row index = y from the bottom
    // With its own transform alone the 4 x 4 child covers x 4 to 7 and y 8 to 11. Had the parent's
    // scale of 3 crept in, it would be 12 units high and y 13 would be red too.
    EXPECT_EQ(image->getPixel(5, 9), kRed);
    EXPECT_EQ(image->getPixel(7, 11), kRed);
    EXPECT_EQ(image->getPixel(3, 9), (Color4B{0, 0, 0, 0}));
    EXPECT_EQ(image->getPixel(5, 13), (Color4B{0, 0, 0, 0}));
}

TEST_F(RenderTextureTest, APlainVisitDrawsAStageNodeIntoThePassAndLeavesItsStagePlaceAlone) {
    Node* parent = Node::create();
    parent->setPosition(20, 20);
    Sprite* child = Sprite::createWithTexture(solidTexture(kRed)); // 4 x 4
    child->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    child->setPosition(4, 8);
    parent->addChild(child);
    // Flags of 0 report no change from above, so the nodes must notice by themselves that they
    // were never placed. The child lands at (20 + 4, 20 + 8) = (24, 28) and covers (25, 29).
    parent->visit(renderer(), Mat4{}, 0);
    renderer()->render();
    ASSERT_EQ(pixelAt(25, 29), kRed);

    // The child's transform has not changed since that visit, yet the pass draws it from the origin.
    RenderTexture* target = RenderTexture::create(32, 32);
    target->beginWithClear(0, 0, 0, 0);
    // Without arguments the visit must use the child's own transform only. The target is 32 wide
    // so that drawing at the old stage place would still fall inside it and be caught at (25, 29).
    child->visit();
    target->end();
    renderer()->render();
    Image* image = target->newImage(false);
    EXPECT_EQ(image->getPixel(5, 9), kRed);
    EXPECT_EQ(image->getPixel(25, 29), (Color4B{0, 0, 0, 0}));

    // Back on the stage, with nothing marked changed, it is where it was.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // Flags of 0 again: had the pass overwritten the transform kept for the stage, the child would
    // now appear at (5, 9).
    parent->visit(renderer(), Mat4{}, 0);
    renderer()->render();
    EXPECT_EQ(pixelAt(25, 29), kRed);
    EXPECT_EQ(pixelAt(5, 9), kBlack);
}

TEST_F(RenderTextureTest, TheNodeShowsItsTextureUprightAPlainSpriteShowsItFlipped) {
    RenderTexture* target = textureWithRedSquareTopLeft();
    target->setPosition(0, 0);
    target->visit(renderer(), Mat4{}, FLAGS_TRANSFORM_DIRTY);
    // The texture holds its bottom row first, but a plain sprite draws the first row on top. The
    // square from y 24 to 31 therefore shows at the sprite's bottom, y 32 to 39 on screen.
    Sprite* plain = Sprite::createWithTexture(target->getTexture());
    plain->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    plain->setPosition(32, 32);
    plain->visit(renderer(), Mat4{}, FLAGS_TRANSFORM_DIRTY);
    renderer()->render();
    EXPECT_EQ(pixelAt(2, 29), kRed) << "render texture node: square at its top left";
    EXPECT_EQ(pixelAt(2, 2), kBlue);
    EXPECT_EQ(pixelAt(34, 34), kRed) << "plain sprite: the square at its bottom left";
    EXPECT_EQ(pixelAt(34, 61), kBlue);
}

TEST_F(RenderTextureTest, ReadUnflippedReplaceAndReadAgainGivesTheSameBytes) {
    RenderTexture* target = textureWithRedSquareTopLeft();
    // Unflipped, so that the rows go back in the order in which they were read.
    Image* before = target->newImage(false);
    ASSERT_NE(before, nullptr);
    // Painting over the scene proves that the bytes read later come from updateWithImage(). The
    // render() that follows must come before the replacement, or the queued clear would wipe what
    // was put back.
    target->clear(0, 1, 0, 1);
    renderer()->render();
    ASSERT_TRUE(target->getTexture()->updateWithImage(before));
    Image* after = Image::create();
    ASSERT_TRUE(target->readToImage(after, false));
    EXPECT_EQ(std::vector<unsigned char>(after->getData(), after->getData() + after->getDataLen()),
              std::vector<unsigned char>(before->getData(), before->getData() + before->getDataLen()));

    // The pass after a replacement draws into the replaced texture.
    target->begin();
    // This pass began without a clear, so the rest of the replaced content has to survive. The
    // quad's y 0 to 7 is rows 24 to 31 of the upright image.
    queueQuad(solidTexture(kGreen), Rect(24, 0, 8, 8));
    target->end();
    renderer()->render();
    Image* drawn = target->newImage();
    EXPECT_EQ(drawn->getPixel(28, 28), kGreen);
    EXPECT_EQ(drawn->getPixel(2, 2), kRed) << "what was put back stays";
}

TEST_F(RenderTextureTest, DepthStencilAndRgba4444TargetsWork) {
    for (GLenum depth : {GLenum(0), GLenum(GL_DEPTH_COMPONENT24_OES), GLenum(GL_DEPTH24_STENCIL8_OES)}) {
        RenderTexture* target = RenderTexture::create(8, 8, Texture2D::PixelFormat::RGBA8888, depth);
        ASSERT_NE(target, nullptr) << depth;
        // Immediate mode lets the read follow end() without a render().
        target->setRenderQueueMode(false);
        target->beginWithClear(1, 0, 0, 1, 1, 0);
        target->end();
        EXPECT_EQ(target->newImage()->getPixel(1, 1), kRed) << depth;
    }
    RenderTexture* small = RenderTexture::create(8, 8, Texture2D::PixelFormat::RGBA4444);
    ASSERT_NE(small, nullptr);
    small->setRenderQueueMode(false);
    small->beginWithClear(0, 0, 1, 1);
    small->end();
    // Four bits per channel still hold 0 and full intensity exactly, so the comparison needs no
    // tolerance.
    EXPECT_EQ(small->newImage()->getPixel(1, 1), kBlue);
    // A zero width, or a depth format that is none, gives null and not a half-built node.
    EXPECT_EQ(RenderTexture::create(0, 8), nullptr);
    EXPECT_EQ(RenderTexture::create(8, 8, Texture2D::PixelFormat::RGBA8888, GL_RGBA), nullptr);
}

TEST_F(RenderTextureTest, AQueuedPassOutlivesTheReleasedNode) {
    Image* image = nullptr;
    RefPtr<Texture2D> texture;
    {
        RenderTexture* target = RenderTexture::create(8, 8);
        // Held separately, because the node is gone by the time the result is looked at.
        texture = target->getTexture();
        target->beginWithClear(0, 1, 0, 1);
        target->end();
        AutoreleasePool::current().drain(); // the node's last outside reference goes
        // The pass runs after the drain, so its commands must not depend on the test's reference
        // to the node.
        renderer()->render();
    }
    // With no node left to call newImage() on, the texture is shown on screen by a sprite, 8 x 8
    // around the centre. It is one colour, so its flip does not matter.
    Sprite* sprite = Sprite::createWithTexture(texture.get());
    sprite->setPosition(32, 32);
    sprite->visit(renderer(), Mat4{}, FLAGS_TRANSFORM_DIRTY);
    renderer()->render();
    EXPECT_EQ(pixelAt(32, 32), kGreen);
    (void)image;
}

} // namespace engine::test
