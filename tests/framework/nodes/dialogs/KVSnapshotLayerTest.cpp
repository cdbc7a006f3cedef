/*
 * Checks a panel that frames a picture over a background, with a close button and a row of other
 * buttons. Each test creates the panel, adds buttons, puts it on the scene and then calls show or
 * snapShow, which lays everything out and makes it visible, after a flash if one is asked for. The
 * layout tests compare bounding boxes with sizes worked out from the window and the images. The
 * others follow touches and the back key through the panel, using a clickable sprite behind it to
 * see which taps get past.
 */
#include "framework/nodes/KVSnapshotLayer.h"

#include "engine/nodes/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "framework/nodes/RKButton.h"
#include "framework/nodes/RKSprite.h"
#include "tests/framework/nodes/dialogs/DialogFixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace dialogs_test {
namespace {

using engine::Rect;

constexpr int kClose = KVSnapshotLayer::CLOSE_BUTTON_TAG;

// A 200 x 300 panel background, a small flash and a 384 x 682 screenshot picture; a clickable node
// under the panel covering the window.
class KVSnapshotLayerTest : public DialogFixture {
protected:
    void SetUp() override {
        DialogFixture::SetUp();
        writeSolidPng("snapshotBg.png", 200, 300, drawnodes_test::kBlue);
        writeSolidPng("snapshotEffect.png", 4, 4, drawnodes_test::kWhite);
        writeSolidPng("img/shot.png", 384, 682, drawnodes_test::kRed);
        writeSolidPng("img/wide.png", 682, 384, drawnodes_test::kRed);
        behind = RKSprite::create("img/big.png");
        behind->setScale(20);
        behind->setPosition(384, 681);
        // Counts the taps that the panel lets through; the tests tap (100, 300), which lies on
        // this sprite.
        behind->setOnClick([this](engine::Node*, RKTouchEvent*) { ++behindClicks; });
        scene->addChild(behind);
    }

    KVSnapshotLayer* makePanel() {
        KVSnapshotLayer* panel = KVSnapshotLayer::create(recorder());
        // An ASSERT cannot be used in a function that returns a value, so a failed creation is
        // only recorded here and the null pointer goes back to the test.
        EXPECT_NE(panel, nullptr);
        return panel;
    }

    static engine::Texture2D* shot(const char* file = "img/shot.png") {
        // The cache hands back the same texture for the same file, which lets a test compare
        // texture pointers after showing.
        return engine::TextureCache::getInstance()->addImage(file);
    }

    static Vec2 centreOf(const engine::Node* node) {
        const Rect box = node->getBoundingBox();
        // The bounding box is in the parent's coordinates, so the parent has to convert it. The
        // result stays right when the panel is scaled or moved.
        return node->getParent()->convertToWorldSpace({box.getMidX(), box.getMidY()});
    }

    RKSprite* behind = nullptr;
    int behindClicks = 0;
};

TEST_F(KVSnapshotLayerTest, WithoutItsBackgroundThereIsNoPanel) {
    // The file was written in SetUp, so it has to go before create looks for it.
    std::filesystem::remove(resourceDir() / "snapshotBg.png");
    EXPECT_EQ(KVSnapshotLayer::create(nullptr), nullptr);
}

TEST_F(KVSnapshotLayerTest, AButtonWhoseImageCannotLoadIsNotAdded) {
    KVSnapshotLayer* panel = makePanel();
    EXPECT_EQ(panel->addButton("img/missing.png", 102), nullptr);
    EXPECT_EQ(panel->addButton("img/missing.png", kClose), nullptr);
    EXPECT_EQ(panel->getRowButtons().size(), 0u);
    EXPECT_EQ(panel->getCloseButton(), nullptr);
}

TEST_F(KVSnapshotLayerTest, ThePortraitPictureIsFramedWithTheCloseButtonAtTheCornerAndOneRowButton) {
    KVSnapshotLayer* panel = makePanel();
    RKButton* close = panel->addButton("img/btn.png", kClose);
    RKButton* mail = panel->addButton("img/btn.png", 102, 0.5f);
    ASSERT_TRUE(close && mail);
    // The close button stays disabled until show, so it cannot be pressed on a panel that is not
    // up yet.
    EXPECT_FALSE(close->isEnabled());
    scene->addChild(panel, 10);
    EXPECT_FALSE(panel->isVisible());

    panel->show(shot(), false);
    ASSERT_TRUE(panel->isVisible());
    const Rect b = panel->getBackgroundSprite()->getBoundingBox();
    const Rect p = panel->getSnapshotSprite()->getBoundingBox();
    const float sx = panel->getBackgroundSprite()->getScaleX();
    const float sy = panel->getBackgroundSprite()->getScaleY();
    // The background spans the visible width and is as tall as the picture at that width, less 15.
    EXPECT_NEAR(b.size.width, 768, 1e-3);
    // 768 * 682 / 384 is 1364, less 15 gives 1349.
    EXPECT_NEAR(b.size.height, 768.0f * 682 / 384 - 15, 1e-2);
    EXPECT_NEAR(p.size.width, 768 * 0.8f, 1e-2);
    EXPECT_NEAR(p.getMidX(), 384, 1e-3);
    // The picture is 614.4 wide, so the side margin is (768 - 614.4) / 2 = 76.8. With sx = 768 /
    // 200 = 3.84, the top margin is 76.8 - 30.72 = 46.08.
    EXPECT_NEAR(b.getMaxY() - p.getMaxY(), (p.getMinX() - b.getMinX()) - 8 * sx, 1e-2);
    EXPECT_EQ(close->getAnchorPoint(), Vec2(1, 1));
    EXPECT_EQ(close->getPosition(), Vec2(b.getMaxX() - 5, b.getMaxY()));
    EXPECT_NEAR(mail->getBoundingBox().getMaxX(), p.getMaxX() - 20, 1e-3);
    EXPECT_NEAR(mail->getPositionY(), (p.getMinY() + b.getMinY() + 34 * sy) / 2, 1e-3);
    EXPECT_FLOAT_EQ(panel->getScale(), 1.0f);
    EXPECT_TRUE(close->isEnabled() && close->isVisible() && mail->isEnabled());
}

TEST_F(KVSnapshotLayerTest, SeveralRowButtonsDivideThePictureWidthIntoEqualGaps) {
    KVSnapshotLayer* panel = makePanel();
    // The buttons stand from left to right in the order they were added, not in the order of their
    // tags.
    RKButton* buttons[] = {panel->addButton("img/btn.png", 104), panel->addButton("img/btn.png", 102),
                           panel->addButton("img/btn.png", 110)};
    scene->addChild(panel);
    panel->show(shot(), false);
    const Rect p = panel->getSnapshotSprite()->getBoundingBox();
    const float gap = buttons[0]->getBoundingBox().getMinX() - p.getMinX();
    // Three buttons of 40 leave four gaps: (614.4 - 120) / 4 = 123.6.
    EXPECT_NEAR(gap, (p.size.width - 3 * 40) / 4, 1e-3);
    EXPECT_NEAR(buttons[1]->getBoundingBox().getMinX() - buttons[0]->getBoundingBox().getMaxX(), gap, 1e-3);
    EXPECT_NEAR(buttons[2]->getBoundingBox().getMinX() - buttons[1]->getBoundingBox().getMaxX(), gap, 1e-3);
    EXPECT_NEAR(p.getMaxX() - buttons[2]->getBoundingBox().getMaxX(), gap, 1e-3);
}

TEST_F(KVSnapshotLayerTest, ABackgroundWiderThanTheScreenShrinksThePanelAndACaptureIsShown) {
    KVSnapshotLayer* panel = makePanel();
    scene->addChild(panel);
    // The background becomes 200 * 7.68 = 1536 wide, twice the visible width, so the whole panel
    // is scaled by 0.5 to fit.
    panel->setScaleToWidth(2 * 768.0f / 200);
    panel->snapShow(scene, false, false);
    ASSERT_NE(panel->getSnapshotSprite(), nullptr);
    EXPECT_EQ(panel->getSnapshotSprite()->getTexture(), RKUtils::getLastScreenShotTexture());
    EXPECT_FLOAT_EQ(panel->getScale(), 0.5f);

    // Showing again replaces the picture.
    panel->show(shot(), false);
    int pictures = 0;
    for (engine::Node* child : panel->getChildren()) {
        // A picture left over from the first showing would be counted here as a second child at
        // this z order.
        pictures += child->getLocalZOrder() == KVSnapshotLayer::PICTURE_Z_ORDER ? 1 : 0;
    }
    EXPECT_EQ(pictures, 1);
    EXPECT_EQ(panel->getSnapshotSprite()->getTexture(), shot());
}

TEST_F(KVSnapshotLayerTest, ANullOrEmptyTextureShowsNothing) {
    KVSnapshotLayer* panel = makePanel();
    scene->addChild(panel);
    panel->show(nullptr, true);
    // A file that cannot be loaded ends the same way as a null texture: the panel stays hidden and
    // no picture sprite is made.
    panel->snapShow("img/missing.png", false);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(panel->getSnapshotSprite(), nullptr);
    panel->setControlVisibleEnabled(true); // before any show: the picture is left alone
    EXPECT_EQ(panel->getSnapshotSprite(), nullptr);
}

TEST_F(KVSnapshotLayerTest, DuringTheFlashThePanelTakesTouchesButNoButtonAnswers) {
    KVSnapshotLayer* panel = makePanel();
    RKButton* share = panel->addButton("img/btn.png", 104, 1.0f, 200, 200);
    scene->addChild(panel, 10);
    panel->show(shot(), true);
    // The position is read after show, once the buttons are laid out, and serves for the taps both
    // during and after the flash.
    const Vec2 at = centreOf(share);

    // The flash is still running at 0.5 s. One tap lands on the button's place and one beside it;
    // neither is reported and neither reaches the sprite behind. Little more than 0.05 s later the
    // same button answers.
    advance(0.5);
    tap(1, at);
    tap(2, {100, 300});
    EXPECT_FALSE(share->isVisible());
    EXPECT_FALSE(panel->getSnapshotSprite()->isVisible());
    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(behindClicks, 0);

    advance(0.05);
    step();
    tap(3, at);
    EXPECT_EQ(clicks, (std::vector<Click>{{104, true}}));
    EXPECT_TRUE(panel->getSnapshotSprite()->isVisible());
}

TEST_F(KVSnapshotLayerTest, HidingDuringTheFlashStopsIt) {
    KVSnapshotLayer* panel = makePanel();
    RKButton* close = panel->addButton("img/btn.png", kClose);
    scene->addChild(panel);
    panel->show(shot(), true);
    advance(0.1);
    panel->hide(false);
    // This runs well past the moment the flash would have ended, so a flash left running would
    // have shown the panel again.
    advance(1.0);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(close->isEnabled());
    EXPECT_FALSE(close->isVisible());
    tap(1, {100, 300});
    EXPECT_EQ(behindClicks, 1);
}

TEST_F(KVSnapshotLayerTest, TheBackKeyHidesTheShownPanelAndReportsTheCloseButton) {
    KVSnapshotLayer* panel = makePanel();
    panel->addButton("img/btn.png", kClose);
    scene->addChild(panel);
    pressBack(); // hidden: nothing
    EXPECT_TRUE(clicks.empty());

    panel->show(shot(), false);
    // The wait keeps the second press clear of the 800 ms in which a repeated back key is ignored.
    advance(1.0);
    pressBack();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(clicks, (std::vector<Click>{{kClose, false}}));
}

TEST_F(KVSnapshotLayerTest, TheCloseButtonHidesThePanelBeforeTheCallbackHearsTheClick) {
    // Starts as true, so the test also fails if the callback never runs.
    bool visibleInCallback = true;
    KVSnapshotLayer* panel = KVSnapshotLayer::create(nullptr);
    // The callback is set after create because it has to ask the finished panel whether it is
    // visible.
    panel->setOnButtonClick([&](engine::Node* node, RKTouchEvent* event) {
        visibleInCallback = panel->isVisible();
        clicks.push_back({node->getTag(), event != nullptr});
    });
    RKButton* close = panel->addButton("img/btn.png", kClose);
    scene->addChild(panel);
    panel->show(shot(), false);
    tap(1, centreOf(close));
    EXPECT_EQ(clicks, (std::vector<Click>{{kClose, true}}));
    EXPECT_FALSE(visibleInCallback);
}

TEST_F(KVSnapshotLayerTest, ARowButtonHiddenBeforeTheFirstEntryStaysHidden) {
    KVSnapshotLayer* panel = makePanel();
    RKButton* hidden = panel->addButton("img/btn.png", 110);
    RKButton* shown = panel->addButton("img/btn.png", 102);
    hidden->setVisible(false);
    scene->addChild(panel);
    // Two rounds are needed: after the first hide the panel must bring back the button it showed
    // before, but not the one the caller had hidden.
    for (int i = 0; i < 2; ++i) {
        panel->show(shot(), false);
        EXPECT_FALSE(hidden->isVisible());
        EXPECT_TRUE(shown->isVisible());
        panel->hide(false);
    }
}

class KVSnapshotLayerLandscapeTest : public KVSnapshotLayerTest {
protected:
    // The window size has to be set before SetUp builds the stage, hence the constructor.
    KVSnapshotLayerLandscapeTest() { configure({.frameSize = {1363, 768}, .designSize = {1363, 768}}); }
};

TEST_F(KVSnapshotLayerLandscapeTest, TheBackgroundSpansTheVisibleHeight) {
    KVSnapshotLayer* panel = makePanel();
    RKButton* close = panel->addButton("img/btn.png", kClose);
    scene->addChild(panel);
    panel->show(shot("img/wide.png"), false);
    const Rect b = panel->getBackgroundSprite()->getBoundingBox();
    const Rect p = panel->getSnapshotSprite()->getBoundingBox();
    EXPECT_NEAR(b.size.height, 768, 1e-3);
    // The height now sets the scale: 1364 - 20 = 1344 wide. The picture is 595.2 high, and 0.4 of
    // the remaining 172.8 puts 69.12 above it.
    EXPECT_NEAR(b.size.width, 768.0f * 682 / 384 - 20, 1e-2);
    EXPECT_NEAR(p.size.height, 768 * 0.775f, 1e-2);
    EXPECT_NEAR(b.getMaxY() - p.getMaxY(), 0.4f * (b.size.height - p.size.height), 1e-2);
    EXPECT_EQ(close->getAnchorPoint(), Vec2(0.5f, 0.5f));
    // The close button is anchored at its centre here, not at its corner as in portrait. The inset
    // grows with the background: 66 * 1344 / 200 = 443.52.
    EXPECT_NEAR(close->getPositionX(), b.getMaxX() - 66 * panel->getBackgroundSprite()->getScaleX(), 1e-3);
}

} // namespace
} // namespace dialogs_test
