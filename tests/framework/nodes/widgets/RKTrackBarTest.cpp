/*
 * Checks a row of dots in which a marker stands in for the selected one. Dots are children tagged
 * by index and the marker has a tag of its own, so the tests find both by tag and compare
 * positions and visibility. Selecting hides the dot at that index and moves the marker there. Dots
 * need images as well as a count, and changing either lays the row out again.
 */
#include "framework/nodes/RKTrackBar.h"

#include "WidgetFixture.h"

#include <gtest/gtest.h>

#include <vector>

using namespace widgets_test;
using engine::Size;
using engine::Vec2;

namespace {

class RKTrackBarTest : public WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        writeSolidPng("img/dot.png", 20, 20, kWhite);
        writeSolidPng("img/dot_on.png", 20, 20, kRed);
        bar = RKTrackBar::create();
        scene->addChild(bar);
    }

    // Which dots are hidden.
    std::vector<int> hiddenDots() const {
        std::vector<int> hidden;
        for (int i = 0; i < bar->getCount(); ++i) {
            if (!bar->getChildByTag(i)->isVisible()) {
                hidden.push_back(i);
            }
        }
        return hidden;
    }
    engine::Node* marker() const { return bar->getChildByTag(RKTrackBar::SELECTED_DOT_TAG); }

    RKTrackBar* bar = nullptr;
};

} // namespace

TEST_F(RKTrackBarTest, DotsAreLaidOutAndTheSecondIsSelected) {
    EXPECT_EQ(bar->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_FALSE(bar->isIgnoreAnchorPointForPosition());
    bar->setSpriteFile(std::string("img/dot.png"), std::string("img/dot_on.png"), 1, 10);
    bar->setCount(4);
    // Four dots of 20 with three gaps of 10 make 110, and each dot starts 20 + 10 = 30 after the
    // one before.
    EXPECT_EQ(bar->getContentSize(), Size(110, 20));
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(bar->getChildByTag(i)->getPosition(), Vec2(30.0f * i, 0));
    }
    EXPECT_EQ(bar->getSelectedIndex(), 1);
    EXPECT_EQ(hiddenDots(), std::vector<int>{1});
    ASSERT_TRUE(marker());
    EXPECT_TRUE(marker()->isVisible());
    EXPECT_EQ(marker()->getPosition(), Vec2(30, 0));
    EXPECT_EQ(marker()->getLocalZOrder(), 1);

    bar->setSelectIndex(2);
    EXPECT_EQ(hiddenDots(), std::vector<int>{2});
    EXPECT_EQ(marker()->getPosition(), Vec2(60, 0));
    for (int outOfRange : {-1, 4}) {
        // One below the first and one past the last index: both are ignored and do not clear or
        // clamp the selection.
        bar->setSelectIndex(outOfRange);
        EXPECT_EQ(bar->getSelectedIndex(), 2);
    }

    bar->setSpriteFile("img/dot.png", "img/dot_on.png", 0.5f, 4);
    // The scale applies to the dots but not to the gap: 4 x 10 + 3 x 4 = 52.
    EXPECT_EQ(bar->getContentSize(), Size(52, 10));
    EXPECT_EQ(bar->getSelectedIndex(), 2) << "new images keep the selection";
    EXPECT_EQ(hiddenDots(), std::vector<int>{2});
}

TEST_F(RKTrackBarTest, CountChangesAndABarWithoutImages) {
    bar->setSpriteFile("img/dot.png", "img/dot_on.png", 1, 0);
    bar->setCount(3);
    bar->setSelectIndex(2);
    // Index 2 no longer exists with one dot. The selection becomes -1, the remaining dot is shown
    // and the marker is hidden.
    bar->setCount(1);
    EXPECT_EQ(bar->getSelectedIndex(), -1) << "shrinking forgets the selection";
    EXPECT_TRUE(hiddenDots().empty());
    EXPECT_FALSE(marker()->isVisible());
    bar->setCount(0);
    // A count of 0 is refused and the earlier count stays.
    EXPECT_EQ(bar->getCount(), 1);

    RKTrackBar* bare = RKTrackBar::create();
    bare->setCount(3);
    EXPECT_EQ(bare->getChildrenCount(), 0u);
    // With no images there are no dots to select, so the request is ignored.
    bare->setSelectIndex(1);
    EXPECT_EQ(bare->getSelectedIndex(), -1);
}

TEST_F(RKTrackBarTest, ACloneShowsTheSameDotsAndSelection) {
    bar->setSpriteFile("img/dot.png", "img/dot_on.png", 1, 10);
    bar->setCount(5);
    bar->setSelectIndex(3);
    auto* copy = dynamic_cast<RKTrackBar*>(bar->clone(false, false));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->getCount(), 5);
    EXPECT_EQ(copy->getSelectedIndex(), 3);
    EXPECT_EQ(copy->getContentSize(), bar->getContentSize());
    EXPECT_FALSE(copy->getChildByTag(3)->isVisible());
    // The marker sits on dot 3 of the copy: 3 x 30 = 90.
    EXPECT_EQ(copy->getChildByTag(RKTrackBar::SELECTED_DOT_TAG)->getPosition(), Vec2(90, 0));
}
