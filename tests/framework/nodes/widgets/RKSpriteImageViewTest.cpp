/*
 * Checks a sprite that shows its picture through an inner Scale9Sprite in its protected node while
 * its own texture stays empty. The tests change the outer view's size, image, gray state or
 * slicing and then look at the inner image, at drawn pixels or at both. A content size is met by
 * scaling the inner image, or by giving it that size once slicing is on. Further tests cover a
 * kept size, images that cannot be loaded, and clones made in the loaded and unloaded state.
 */
#include "framework/nodes/RKSpriteImageView.h"

#include "engine/nodes/Scale9Sprite.h"
#include "WidgetFixture.h"

#include <gtest/gtest.h>

using namespace widgets_test;
using engine::Rect;
using engine::Scale9Sprite;
using engine::Size;
using engine::Vec2;

namespace {

// img/panel.png: 30 x 30, red 10 x 10 corners, green edges, blue centre.
class RKSpriteImageViewTest : public WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        // Pixel (5, 5) is on both edges and turns red, (15, 5) is on one and turns green, (15, 15)
        // is on neither and turns blue. The picture is symmetric, so it does not matter from which
        // side rows are counted.
        writePng("img/panel.png", 30, 30, [](int x, int y) {
            const bool edgeX = x < 10 || x >= 20, edgeY = y < 10 || y >= 20;
            return edgeX && edgeY ? kRed : (edgeX || edgeY) ? kGreen : kBlue;
        });
    }

    // Needs a child in the protected node, and gives null if the first one is not a Scale9Sprite.
    // The tests fetch it afresh for each check and do not hold on to the pointer.
    static Scale9Sprite* innerImage(RKSpriteImageView* view) {
        return dynamic_cast<Scale9Sprite*>(view->getProtectedNode()->getChildren().at(0));
    }
    // With the bottom left corner at (100, 100), a point inside the view is that corner plus its
    // offset. The file has to be loadable, because create() answers null otherwise.
    RKSpriteImageView* placed(const std::string& file) {
        RKSpriteImageView* view = RKSpriteImageView::create(file);
        view->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
        view->setPosition(100, 100);
        scene->addChild(view);
        return view;
    }
};

} // namespace

TEST_F(RKSpriteImageViewTest, ThePictureFillsTheSizeScaledOrSliced) {
    RKSpriteImageView* view = placed("img/panel.png");
    ASSERT_TRUE(view);
    EXPECT_EQ(view->getContentSize(), Size(30, 30));
    EXPECT_EQ(view->getTexture(), nullptr) << "the sprite itself stays empty";
    EXPECT_EQ(view->getSpriteFileName(), "img/panel.png");
    ASSERT_EQ(view->getProtectedNode()->getChildrenCount(), 1u);

    view->setContentSize(Size(120, 90));
    // The 30 x 30 picture has to fill 120 x 90, so the factors are 120 / 30 = 4 and 90 / 30 = 3.
    EXPECT_EQ(innerImage(view)->getScaleX(), 4);
    EXPECT_EQ(innerImage(view)->getScaleY(), 3);
    step();
    EXPECT_TRUE(near(pixelAt(130, 125), kRed)) << "the corner is scaled to 40 x 30";

    view->setCapInsets(Rect(10, 10, 10, 10));
    view->setScale9Enabled(true);
    // Slicing needs the target size as the inner content size. A scale left over from before would
    // enlarge it a second time, so it goes back to 1.
    EXPECT_EQ(innerImage(view)->getScale(), 1);
    EXPECT_EQ(innerImage(view)->getContentSize(), Size(120, 90));
    // The view now spans 100 to 220 by 100 to 190. (130, 105) was in the red corner when scaled,
    // but the sliced corner ends at 110, so that point is now green.
    step();
    // The corners keep their 10 x 10 pixels while the middle stretches.
    for (const auto& [x, y, colour] : {std::tuple{105, 105, kRed}, {215, 185, kRed}, {108, 108, kRed},
                                       {130, 105, kGreen}, {105, 150, kGreen}, {160, 140, kBlue}}) {
        EXPECT_TRUE(near(pixelAt(x, y), colour)) << x << "," << y;
    }
    // The strip begins just past the right edge at 220 and would light up if the inner image grew
    // beyond the view.
    EXPECT_EQ(litPixels(Rect(221, 100, 20, 90)), 0);
}

TEST_F(RKSpriteImageViewTest, AKeptSizeSurvivesImageChangesAndLaterRequests) {
    RKSpriteImageView* view = RKSpriteImageView::create("img/panel.png");
    view->keepContentSize(true);
    view->loadSpriteTexture("img/red.png", false, true);
    EXPECT_EQ(view->getContentSize(), Size(20, 10)) << "nothing kept yet: the natural size";

    // The first size asked for after keepContentSize(true) becomes the kept one. The later request
    // for 50 x 50 has no effect.
    view->setContentSize(Size(300, 100));
    view->loadSpriteTexture("img/blue.png", true, true);
    EXPECT_EQ(view->getTexture(), nullptr);
    EXPECT_EQ(innerImage(view)->getTexture(), texture("img/blue.png")) << "loaded at once, whatever the flag";
    EXPECT_EQ(view->getContentSize(), Size(300, 100));
    // The new 30 pixel wide picture is fitted to the kept width: 300 / 30 = 10.
    EXPECT_EQ(innerImage(view)->getScaleX(), 10);
    view->setContentSize(Size(50, 50));
    EXPECT_EQ(view->getContentSize(), Size(300, 100));

    // A file that cannot be loaded leaves the picture as it was.
    view->loadSpriteTexture("img/missing.png", false, true);
    EXPECT_EQ(innerImage(view)->getTexture(), texture("img/blue.png"));
    EXPECT_TRUE(view->isSpriteLoaded());

    // The placeholder goes into the inner image, and neither it nor the next load may disturb the
    // kept size.
    view->unloadSpriteTexture();
    EXPECT_FALSE(view->isSpriteLoaded());
    EXPECT_EQ(innerImage(view)->getTexture(), texture(RKSprite::PLACEHOLDER_FILE));
    view->loadSpriteTexture("img/red.png", false, true);
    EXPECT_EQ(view->getContentSize(), Size(300, 100));

    EXPECT_EQ(RKSpriteImageView::create("img/missing.png"), nullptr);
}

TEST_F(RKSpriteImageViewTest, GrayReachesTheInnerImageAndItsReplacements) {
    RKSpriteImageView* view = RKSpriteImageView::create("img/btn.png");
    view->setGrayEnabled(true);
    EXPECT_TRUE(view->isGrayEnabled());
    EXPECT_EQ(innerImage(view)->getState(), Scale9Sprite::State::GRAY);
    // The swap puts a new picture into the inner image, so the gray state has to hold across the
    // change without a second setGrayEnabled() call.
    view->loadSpriteTextureAddSuffix("_", "on", false);
    EXPECT_EQ(innerImage(view)->getTexture(), texture("img/btn_on.png"));
    EXPECT_EQ(innerImage(view)->getState(), Scale9Sprite::State::GRAY);
    view->setGrayEnabled(false);
    EXPECT_EQ(innerImage(view)->getState(), Scale9Sprite::State::NORMAL);
}

TEST_F(RKSpriteImageViewTest, AcloneLooksLikeItsSource) {
    RKSpriteImageView* view = RKSpriteImageView::create("img/panel.png");
    view->setContentSize(Size(60, 45));
    view->setCapInsets(Rect(10, 10, 10, 10));
    view->setScale9Enabled(true);
    view->setOpacity(70);
    view->setColor({9, 8, 7});
    auto* copy = dynamic_cast<RKSpriteImageView*>(view->clone(false, false));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->getSpriteFileName(), "img/panel.png");
    EXPECT_EQ(innerImage(copy)->getTexture(), texture("img/panel.png"));
    EXPECT_EQ(copy->getContentSize(), Size(60, 45));
    EXPECT_EQ(copy->getCapInsets(), Rect(10, 10, 10, 10));
    EXPECT_TRUE(copy->isScale9Enabled());
    EXPECT_EQ(innerImage(copy)->getContentSize(), Size(60, 45));
    EXPECT_EQ(copy->getOpacity(), 70);
    EXPECT_EQ(copy->getColor(), engine::Color3B(9, 8, 7));
    // A new view brings its own inner image. If the clone also copied the protected children,
    // there would be two pictures on top of each other.
    EXPECT_EQ(copy->getProtectedNode()->getChildrenCount(), 1u) << "its own inner image, not a copy";

    view->unloadSpriteTexture();
    auto* unloaded = dynamic_cast<RKSpriteImageView*>(view->clone(false, false));
    ASSERT_TRUE(unloaded);
    EXPECT_FALSE(unloaded->isSpriteLoaded());
    // The unloaded copy has kept the file name, so it can load the picture without being told
    // which one.
    unloaded->loadSpriteTexture(false);
    EXPECT_EQ(innerImage(unloaded)->getTexture(), texture("img/panel.png"));
}
