/*
 * Checks how a sprite gets, drops and swaps its picture, either at once or through the texture
 * cache in the background. A sprite keeps a recorded file or frame name next to a loaded flag, and
 * the flag is set when a load is requested, not when its picture arrives. Background answers come
 * in during later steps, so the tests wait for a visible effect: a size, a cached texture or a
 * reference count. Other tests cover suffix and disabled images, alpha handling, the drawing order
 * of the protected node, and cloning.
 */
#include "framework/nodes/RKSprite.h"

#include "engine/core/WeakPtr.h"
#include "engine/render/Image.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "WidgetFixture.h"

#include <gtest/gtest.h>

using namespace widgets_test;
using engine::Rect;
using engine::Size;
using engine::Vec2;

namespace {

class RKSpriteTest : public WidgetFixture {};

} // namespace

TEST_F(RKSpriteTest, CreationLoadsAtOnceOrAnswersNull) {
    RKSprite* sprite = RKSprite::create("img/red.png");
    ASSERT_TRUE(sprite);
    EXPECT_TRUE(sprite->isSpriteLoaded());
    EXPECT_EQ(sprite->getSpriteFileName(), "img/red.png");
    EXPECT_EQ(sprite->getContentSize(), Size(20, 10));
    EXPECT_EQ(sprite->getTexture(), texture("img/red.png"));

    // Each way of creating a sprite answers null when its source is missing, so callers can test
    // the pointer and never get a half-built sprite.
    EXPECT_EQ(RKSprite::create("img/missing.png"), nullptr);
    EXPECT_EQ(RKSprite::createWithSpriteFrameName("no frame"), nullptr);
    EXPECT_EQ(RKSprite::createWithSpriteFrame(nullptr), nullptr);
    EXPECT_EQ(RKSprite::createWithTexture(nullptr, "x"), nullptr);

    // The name given with a texture is only recorded. No file called shot.png has to exist.
    RKSprite* shot = RKSprite::createWithTexture(texture("img/blue.png"), "shot.png");
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->getSpriteFileName(), "shot.png");
    EXPECT_EQ(shot->getContentSize(), Size(30, 30));
}

TEST_F(RKSpriteTest, ALazySpriteShowsThePlaceholderThenLoadsSynchronouslyOnce) {
    // Only the name is recorded here. The sprite can be placed and styled before its picture is
    // read.
    RKSprite* sprite = RKSprite::spriteWithoutLoad("img/red.png");
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->getSpriteFileName(), "img/red.png");
    EXPECT_FALSE(sprite->isSpriteLoaded());
    EXPECT_EQ(sprite->getTexture(), texture(RKSprite::PLACEHOLDER_FILE));

    sprite->loadSpriteTexture(false);
    EXPECT_TRUE(sprite->isSpriteLoaded());
    EXPECT_EQ(sprite->getTexture(), texture("img/red.png"));
    EXPECT_EQ(sprite->getContentSize(), Size(20, 10));

    // Loaded: a second load of the recorded image does nothing, a load by file always reloads.
    sprite->setSpriteFileName("img/blue.png");
    // Changing the recorded name does not clear the loaded flag, so this call returns without
    // touching the red picture.
    sprite->loadSpriteTexture(false);
    EXPECT_EQ(sprite->getTexture(), texture("img/red.png"));
    sprite->loadSpriteTexture("img/blue.png", false, true);
    EXPECT_EQ(sprite->getTexture(), texture("img/blue.png"));
}

TEST_F(RKSpriteTest, ABackgroundLoadKeepsTheLookTheSpriteHad) {
    RKSprite* sprite = RKSprite::spriteWithoutLoad("img/red.png");
    scene->addChild(sprite);
    sprite->setAnchorPoint(Vec2(0.25f, 0));
    sprite->setOpacity(100);
    sprite->setColor({10, 20, 30});
    sprite->setFlippedX(true);
    sprite->setGrayEnabled(true);
    // The pointer is kept so that the check after the load can compare the very same program
    // state, not just another gray one.
    engine::GLProgramState* gray = sprite->getGLProgramState();

    sprite->loadSpriteTexture(true);
    EXPECT_TRUE(sprite->isSpriteLoaded()) << "marked at the request";
    EXPECT_EQ(sprite->getTexture(), texture(RKSprite::PLACEHOLDER_FILE)) << "never answered inside the call";
    // Waiting for the natural size of red.png shows that the answer has been applied. The loaded
    // flag would not do, as it is already true.
    ASSERT_TRUE(stepUntil([&] { return sprite->getContentSize() == Size(20, 10); }));
    EXPECT_EQ(sprite->getTexture(), engine::TextureCache::getInstance()->getTextureForKey("img/red.png"));
    // Putting in the new texture could reset anchor, opacity, colour, flips and shader, so each is
    // compared with the value set before the load.
    EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0.25f, 0));
    EXPECT_EQ(sprite->getOpacity(), 100);
    EXPECT_EQ(sprite->getColor(), engine::Color3B(10, 20, 30));
    EXPECT_TRUE(sprite->isFlippedX());
    EXPECT_FALSE(sprite->isFlippedY());
    EXPECT_EQ(sprite->getGLProgramState(), gray) << "a gray sprite stays gray";
}

TEST_F(RKSpriteTest, APendingLoadKeepsARemovedSpriteAliveUntilItsAnswer) {
    RKSprite* sprite = RKSprite::spriteWithoutLoad("img/red.png");
    scene->addChild(sprite);
    engine::WeakPtr<RKSprite> watch(sprite);
    sprite->loadSpriteTexture(true);
    sprite->removeFromParent();
    // Drops the reference left in the pool by creation. The parent has let go already, so from
    // here only the pending request keeps the sprite alive.
    engine::AutoreleasePool::current().drain();
    ASSERT_TRUE(watch) << "the request holds it";
    ASSERT_TRUE(stepUntil([&] { return !watch; })) << "the answer lets it go";
}

TEST_F(RKSpriteTest, AnAnswerOvertakenByANewerImageIsDroppedAndAFailureKeepsThePicture) {
    RKSprite* sprite = RKSprite::spriteWithoutLoad("img/red.png");
    scene->addChild(sprite);
    // The pool's reference has to go before the count is taken. Otherwise a later drain would
    // lower the count and spoil the comparisons.
    engine::AutoreleasePool::current().drain();
    const auto references = sprite->getReferenceCount();
    sprite->loadSpriteTexture(true);
    // This newer image arrives while the red one is still on its way, so the red answer must not
    // replace it.
    sprite->loadSpriteTexture("img/blue.png", false, true);
    auto* cache = engine::TextureCache::getInstance();
    // Red appearing in the cache shows that the overtaken load did finish. Without this wait the
    // checks could pass simply because no answer had come yet.
    ASSERT_TRUE(stepUntil([&] { return cache->getTextureForKey("img/red.png") != nullptr; }));
    EXPECT_EQ(sprite->getTexture(), texture("img/blue.png"));
    EXPECT_EQ(sprite->getSpriteFileName(), "img/blue.png");
    // A dropped answer still has to release the sprite, or it would never be freed.
    EXPECT_EQ(sprite->getReferenceCount(), references);

    sprite->loadSpriteTexture("img/missing.png", true, true);
    // A failed load leaves no texture to wait for, so the return of the reference count marks its
    // end.
    ASSERT_TRUE(stepUntil([&] { return sprite->getReferenceCount() == references; }));
    EXPECT_EQ(sprite->getTexture(), texture("img/blue.png"));
    EXPECT_TRUE(sprite->isSpriteLoaded()) << "not tried again until a new image is asked for";
}

TEST_F(RKSpriteTest, UnloadingKeepsOnlyTheAnchorPointAndFramesAreLookedUpAgain) {
    RKSprite* sprite = RKSprite::create("img/red.png");
    sprite->setAnchorPoint(Vec2(1, 1));
    sprite->unloadSpriteTexture();
    EXPECT_FALSE(sprite->isSpriteLoaded());
    // The recorded name survives the unload, which is what lets a later load bring back the same
    // picture.
    EXPECT_EQ(sprite->getTexture(), texture(RKSprite::PLACEHOLDER_FILE));
    EXPECT_EQ(sprite->getAnchorPoint(), Vec2(1, 1));
    EXPECT_EQ(sprite->getSpriteFileName(), "img/red.png");

    // A frame of the right half of the blue picture.
    engine::SpriteFrameCache::getInstance()->addSpriteFrame(
        engine::SpriteFrame::createWithTexture(texture("img/blue.png"), Rect(15, 0, 15, 30)), "half");
    // In frame mode the recorded name is that of the cached frame, here "half", and not of an
    // image file.
    RKSprite* framed = RKSprite::createWithSpriteFrameName("half");
    ASSERT_TRUE(framed);
    EXPECT_TRUE(framed->isFrameMode());
    EXPECT_EQ(framed->getSpriteFileName(), "half");
    framed->unloadSpriteTexture();
    EXPECT_EQ(framed->getTexture(), texture(RKSprite::PLACEHOLDER_FILE));
    // The frame is looked up by name again, so the rectangle comes back along with the texture:
    // the right 15 of the 30 pixel columns.
    framed->loadSpriteTexture(true);
    EXPECT_TRUE(framed->isSpriteLoaded());
    EXPECT_EQ(framed->getTexture(), texture("img/blue.png")) << "a frame loads at once, whatever the flag";
    EXPECT_EQ(framed->getTextureRect(), Rect(15, 0, 15, 30));
}

TEST_F(RKSpriteTest, SuffixSwapsLoadOnlyWhenTheNameChanges) {
    RKSprite* sprite = RKSprite::create("img/btn.png");
    // A reload re-initialises the engine sprite, which resets a blend function set by hand.
    const engine::BlendFunc custom{GL_ONE, GL_ONE};
    // True once the blend function is no longer the custom one, which happens only when the sprite
    // has been initialised again.
    auto reloaded = [&] { return !(sprite->getBlendFunc() == custom); };

    struct Swap {
        const char* what;
        std::function<void()> call;
        const char* file;
        bool loads;
    };
    // The rows depend on their order, since each starts from the file the previous one left. With
    // "_" the part after the mark is added, replaced or removed: btn to btn_on to btn_off and back
    // to btn. With "|" the suffix is a whole file name, and removing it goes to the normal file,
    // or changes nothing while none is set.
    const Swap swaps[] = {
        {"add", [&] { sprite->loadSpriteTextureAddSuffix("_", "on", false); }, "img/btn_on.png", true},
        {"add again", [&] { sprite->loadSpriteTextureAddSuffix("_", "on", false); }, "img/btn_on.png", false},
        {"replace", [&] { sprite->loadSpriteTextureAddSuffix("_", "off", false); }, "img/btn_off.png", true},
        {"remove", [&] { sprite->loadSpriteTextureRemoveSuffix("_", false); }, "img/btn.png", true},
        {"remove again", [&] { sprite->loadSpriteTextureRemoveSuffix("_", false); }, "img/btn.png", false},
        {"whole file", [&] { sprite->loadSpriteTextureAddSuffix("|", "img/red.png", false); }, "img/red.png", true},
        {"no normal file", [&] { sprite->loadSpriteTextureRemoveSuffix("|", false); }, "img/red.png", false},
        {"normal file", [&] { sprite->setNormalFileName("img/btn.png"); sprite->loadSpriteTextureRemoveSuffix("|", false); },
         "img/btn.png", true},
    };
    for (const Swap& swap : swaps) {
        // Set again before each row, because a row that loads wipes it and the next one needs it
        // to detect its own load.
        sprite->setBlendFunc(custom);
        swap.call();
        EXPECT_EQ(sprite->getSpriteFileName(), swap.file) << swap.what;
        EXPECT_EQ(sprite->getTexture(), texture(swap.file)) << swap.what;
        EXPECT_EQ(reloaded(), swap.loads) << swap.what;
    }

    // Without a recorded name there is nothing to attach a suffix to, so the sprite stays empty
    // instead of looking for a file called "_on".
    RKSprite* unnamed = RKSprite::create();
    unnamed->loadSpriteTextureAddSuffix("_", "on", false);
    EXPECT_EQ(unnamed->getSpriteFileName(), "");
    EXPECT_EQ(unnamed->getTexture(), nullptr);
}

TEST_F(RKSpriteTest, DisablingShowsTheDisabledImageAtOnce) {
    RKSprite* sprite = RKSprite::create("img/btn.png");
    sprite->setDisabledSpriteSuffix("_", "off");
    // Disabling swaps btn.png for btn_off.png by the suffix rule, and enabling strips the suffix
    // again, so this form needs no normal file.
    sprite->setEnabled(false);
    EXPECT_FALSE(sprite->isEnabled());
    EXPECT_EQ(sprite->getTexture(), texture("img/btn_off.png"));
    sprite->setEnabled(true);
    EXPECT_EQ(sprite->getTexture(), texture("img/btn.png"));

    // The whole-file form goes back to the normal file; without one the disabled image and the name stay.
    RKSprite* whole = RKSprite::create("img/btn.png");
    whole->setDisabledFileName("img/btn_off.png");
    whole->setEnabled(false);
    EXPECT_EQ(whole->getSpriteFileName(), "img/btn_off.png");
    whole->setEnabled(true);
    EXPECT_EQ(whole->getSpriteFileName(), "img/btn_off.png");
    whole->setNormalFileName("img/btn.png");
    // The sprite is enabled already, yet the call must still go back to the normal file. An early
    // return for an unchanged state would leave the disabled image showing.
    whole->setEnabled(true);
    EXPECT_EQ(whole->getTexture(), texture("img/btn.png"));
}

TEST_F(RKSpriteTest, StraightAlphaIsTheLoadsOwnChoice) {
    // One RGBA pixel, full green at about half alpha. Partial alpha is what makes straight and
    // premultiplied storage differ: the green would be stored as 255 or as about 128.
    const unsigned char halfGreen[] = {0, 255, 0, 128};
    engine::Image* image = engine::Image::create();
    ASSERT_TRUE(image->initWithRawData(halfGreen, 1, 1, false));
    ASSERT_TRUE(image->saveToFile((resourceDir() / "img/half.png").string(), false));

    RKSprite* sprite = RKSprite::create("img/half.png", false);
    ASSERT_TRUE(sprite);
    // The false passed to create() asks for straight alpha for this one load. The global PNG
    // setting must read the same afterwards, or other images would change too.
    EXPECT_FALSE(sprite->getTexture()->hasPremultipliedAlpha());
    EXPECT_TRUE(engine::Image::isPNGPremultipliedAlphaEnabled()) << "the process-wide switch is left alone";

    // The cache would otherwise hand out the straight texture again, and the second load would not
    // show its own default.
    engine::TextureCache::getInstance()->removeTextureForKey("img/half.png");
    RKSprite* other = RKSprite::create("img/btn.png");
    other->loadSpriteTexture("img/half.png", false, true);
    EXPECT_TRUE(other->getTexture()->hasPremultipliedAlpha());
}

TEST_F(RKSpriteTest, AProtectedNodeIsDrawnBetweenTheImageAndTheChildren) {
    // Back to front: a green child at z -1 (larger than the sprite), the red sprite, the blue protected
    // node's picture, a white child at z 0.
    writeSolidPng("img/big.png", 60, 60, kGreen);
    writeSolidPng("img/small.png", 10, 10, kWhite);
    writeSolidPng("img/square.png", 40, 40, kRed);
    RKSprite* sprite = RKSprite::create("img/square.png");
    sprite->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    sprite->setPosition(100, 100);
    scene->addChild(sprite);
    // Hands the node back so that it can be placed right inside the addChild() call.
    auto place = [](engine::Node* node, float x, float y) {
        node->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
        node->setPosition(x, y);
        return node;
    };
    // From the sprite's corner at (100, 100), green covers 90 to 150, red 100 to 140, blue 100 to
    // 130 and white 100 to 110. Each test point below therefore has a different picture on top: 95
    // green, 135 red, 120 blue, 105 white.
    sprite->addChild(place(engine::Sprite::create("img/big.png"), -10, -10), -1);
    sprite->addChild(place(engine::Sprite::create("img/small.png"), 0, 0), 0);
    // Asking whether there is a protected node must not create one. The next line does so on first
    // use.
    EXPECT_FALSE(sprite->hasProtectedNode());
    sprite->getProtectedNode()->addChild(place(engine::Sprite::create("img/blue.png"), 0, 0));
    EXPECT_TRUE(sprite->hasProtectedNode());
    step();
    EXPECT_TRUE(near(pixelAt(95, 95), kGreen));
    EXPECT_TRUE(near(pixelAt(135, 135), kRed));
    EXPECT_TRUE(near(pixelAt(120, 120), kBlue));
    EXPECT_TRUE(near(pixelAt(105, 105), kWhite));

    sprite->setOpacity(0);
    EXPECT_EQ(sprite->getProtectedNode()->getChildren().at(0)->getDisplayedOpacity(), 0) << "it follows the sprite";
    sprite->setOpacity(255);
    // Opacity is back at 255 first, so the empty area can only come from the visibility flag,
    // which has to hide the children and the protected node as well.
    sprite->setVisible(false);
    step();
    EXPECT_EQ(litPixels(Rect(85, 85, 80, 80)), 0);
}

TEST_F(RKSpriteTest, ACloneShowsTheSamePartOfItsTextureAndCopiesItsLook) {
    // A rotated frame with an offset, whose 10 x 20 part belongs to an original of 14 x 26. A
    // clone that copied only the texture and rectangle would lose the rotation and the size.
    engine::SpriteFrameCache::getInstance()->addSpriteFrame(
        engine::SpriteFrame::createWithTexture(texture("img/blue.png"), Rect(5, 5, 10, 20), true, Vec2(1, 2), Size(14, 26)),
        "part");
    RKSprite* sprite = RKSprite::createWithSpriteFrameName("part");
    ASSERT_TRUE(sprite);
    sprite->setOpacity(90);
    sprite->setColor({1, 2, 3});
    sprite->setFlippedY(true);
    sprite->setScale(2);
    sprite->getProtectedNode()->addChild(RKSprite::create("img/red.png"));
    sprite->addChild(RKSprite::create("img/btn.png"), 3, 7);

    auto* copy = dynamic_cast<RKSprite*>(sprite->clone(false, false));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->getTexture(), sprite->getTexture());
    EXPECT_EQ(copy->getTextureRect(), Rect(5, 5, 10, 20));
    EXPECT_TRUE(copy->isTextureRectRotated());
    // The size is the frame's original 14 x 26, not the 10 x 20 of the part that is drawn.
    EXPECT_EQ(copy->getContentSize(), Size(14, 26));
    EXPECT_EQ(copy->getSpriteFileName(), "part");
    EXPECT_TRUE(copy->isFrameMode());
    EXPECT_TRUE(copy->isSpriteLoaded());
    EXPECT_EQ(copy->getOpacity(), 90);
    EXPECT_EQ(copy->getColor(), engine::Color3B(1, 2, 3));
    EXPECT_TRUE(copy->isFlippedY());
    EXPECT_EQ(copy->getScale(), 2);
    ASSERT_TRUE(copy->hasProtectedNode());
    ASSERT_EQ(copy->getProtectedNode()->getChildrenCount(), 1u);
    // The protected child is a sprite of its own in the copy and keeps its file name, just as
    // ordinary children keep their tag and z order.
    EXPECT_EQ(dynamic_cast<RKSprite*>(copy->getProtectedNode()->getChildren().at(0))->getSpriteFileName(), "img/red.png");
    auto* child = dynamic_cast<RKSprite*>(copy->getChildByTag(7));
    ASSERT_TRUE(child);
    EXPECT_EQ(child->getLocalZOrder(), 3);

    // Cloning must not create a protected node as a side effect of looking for one to copy.
    auto* plain = dynamic_cast<RKSprite*>(RKSprite::create("img/red.png")->clone(false, false));
    EXPECT_FALSE(plain->hasProtectedNode());
}
