/*
 * Plays the P003 room with simulated taps and stepped time, then reads the result from the
 * layout's sprites, node tags, sound ids, stored progress and the log. A test seeds progress,
 * enters the room through the fixture and keeps it in `room`, which the lookup helpers read, so
 * that assignment must come first. A choice then goes from a category button to the panel's icons
 * and ends as an ornament in the room. Waits are sized to the room's slides and delays, so
 * changing a duration there can break checks here. The lamp test must stay first because it
 * expects a static name that no earlier choice has set.
 */
#include "tests/support/SceneFixture.h"

#include "engine/core/Color.h"
#include "framework/layout/RKLayerJson.h"
#include "framework/layout/RKSkeletonAnimation.h"
#include "framework/nodes/RKSprite.h"
#include "game/scenes/mother/p003/P003.h"
#include "game/shell/Common.h"
#include "game/shell/Loading.h"
#include "game/shell/P010.h"
#include "game/shell/ProgressKeys.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

using engine::Vec2;

// Categories count from 1 but button keys from 0: category 3 is "item_2", whose pictures are
// category3.png and category3_01.png.
std::string categoryKey(int category) { return "item_" + std::to_string(category - 1); }
std::string iconKey(int icon) { return "icon_" + std::to_string(icon); }
std::string twoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }
// Only the category is padded: icon 2 of category 4 with "-l" gives ornament2_04-l.png. The tests
// expect "-s" on the panel's icons, "-l" on a lit lamp and an empty suffix on an ornament placed
// in the room.
std::string ornamentFile(int icon, int category, const std::string& suffix) {
    return "game/P003/ornament/ornament" + std::to_string(icon) + "_" + twoDigits(category) + suffix + ".png";
}

class P003Test : public SceneFixture {
protected:
    // Progress is seeded at 3 before entry, so finishing can be seen as a stored 4. The cast gives
    // null if another scene arrives, hence the ASSERT after each call. The result is only
    // returned: the caller has to store it in `room` before using the helpers.
    P003* enterRoom() {
        seedProgress(3, 3);
        return dynamic_cast<P003*>(enterSceneFromMap(P003::NUMBER));
    }

    RKSprite* part(const std::string& key) const { return room->getSceneJson()->getSubSprite(key); }
    // The button is dereferenced unchecked, so the layout test asserts the button before it asks
    // for the star.
    RKSprite* starOf(int category) const {
        return dynamic_cast<RKSprite*>(part(categoryKey(category))->getChildByName("star"));
    }

    // The panel shows the category when it is not showing it yet; the slide is over afterwards.
    void openCategory(int category) {
        // The icons carry 100 plus the shown category as user tag, 103 for category 3. Both
        // conditions matter: a closed panel still has its category's tag, and tapping the selected
        // button of an open panel would close it.
        if (part("icon_1")->getUserTag() == 100 + category && room->isPanelOpen()) {
            return;
        }
        tapNode(categoryKey(category));
        // Longer than the slowest slide, the 1.5 s change of category; a shorter wait would lose
        // the next icon tap, as touches are ignored during a slide.
        advance(1.6);
    }
    // No time is advanced after the icon tap, so callers can check sounds that start with the
    // choice and decide themselves how long to wait.
    void choose(int category, int icon) {
        openCategory(category);
        tapNode(iconKey(icon));
    }

    // Looks at the layout's direct children only. A count of 1 after a second choice shows that
    // the earlier ornament was removed and not merely covered.
    int countTagged(int tag) const {
        int count = 0;
        for (engine::Node* child : room->getSceneJson()->getChildren()) {
            count += child->getTag() == tag ? 1 : 0;
        }
        return count;
    }
    float panelX() const { return part("frame02")->getPositionX(); }

    static bool playing(const char* key) { return Common::sound.isPlaying(key); }
    // The audio id of the key's last start: a new start changes it.
    static int started(const char* key) { return Common::sound.getFreeConParam(key)->audioId; }

    // Null until the test assigns it, and not to be used once the test has left for another scene.
    P003* room = nullptr;
};

// ---- the lamp (first: the kept name lasts for the run of the program, and the cases of one
// binary run in one program when it is started by hand)

TEST_F(P003Test, TheSwitchChangesTheLampButNotTheKeptNameAndALampChosenLitKeepsTheLitName) {
    EXPECT_EQ(P003::getCurrentLightFileName(), "");
    room = enterRoom();
    ASSERT_NE(room, nullptr);
    choose(1, 1);
    EXPECT_EQ(P003::getCurrentLightFileName(), "") << "only a lamp sets it";

    choose(4, 2);
    RKSprite* lamp = part("houseItem_04");
    EXPECT_EQ(lamp->getSpriteFileName(), ornamentFile(2, 4, ""));
    EXPECT_EQ(P003::getCurrentLightFileName(), ornamentFile(2, 4, ""));
    advance(1.5);
    tapNode(lamp);
    // The switch swaps the sprite to the "-l" picture, while the kept name stays as it was when
    // the lamp was chosen.
    EXPECT_TRUE(room->isLampLit());
    EXPECT_EQ(lamp->getSpriteFileName(), ornamentFile(2, 4, "-l"));
    EXPECT_TRUE(playing("General:switch"));
    advance(1.0);
    tapNode(lamp);
    EXPECT_EQ(lamp->getSpriteFileName(), ornamentFile(2, 4, ""));
    EXPECT_TRUE(playing("General:switch"));
    EXPECT_EQ(P003::getCurrentLightFileName(), ornamentFile(2, 4, ""));

    // Lights the lamp again, so that the next choice is made while it is lit. The panel still
    // shows category 4, which lets icon_5 be tapped directly; both the sprite and the kept name
    // then get ornament5_04-l.png.
    tapNode(lamp);
    tapNode("icon_5");
    EXPECT_EQ(lamp->getSpriteFileName(), ornamentFile(5, 4, "-l"));
    EXPECT_EQ(P003::getCurrentLightFileName(), ornamentFile(5, 4, "-l"));

    // Leaves the room to show that the name outlives it; from here only the static getter is used.
    ASSERT_TRUE(Loading::gotoScene(Common::SCENE_MAP, nullptr, false));
    ASSERT_NE(waitFor<P010>(), nullptr);
    EXPECT_EQ(P003::getCurrentLightFileName(), ornamentFile(5, 4, "-l"));
}

// ---- the layout

TEST_F(P003Test, EveryPartTheRoomLooksUpIsInThePackWithItsKindAndTag) {
    room = enterRoom();
    ASSERT_NE(room, nullptr);
    const RKLayerJson* layout = room->getSceneJson();
    for (int number = 1; number <= 7; ++number) {
        SCOPED_TRACE(number);
        ASSERT_NE(part("houseItem_" + twoDigits(number)), nullptr);
        EXPECT_FALSE(part("houseItem_" + twoDigits(number))->isVisible());
        RKSprite* button = part(categoryKey(number));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->getTag(), number);
        ASSERT_NE(starOf(number), nullptr);
        EXPECT_FALSE(starOf(number)->isVisible());
    }
    EXPECT_EQ(part("houseItem_04")->getTag(), P003::LAMP_TAG);
    for (const char* key : {"pendantPos", "pillowPos"}) {
        EXPECT_NE(layout->getSubNode(key), nullptr) << key;
    }
    for (int icon = 1; icon <= 6; ++icon) {
        SCOPED_TRACE(icon);
        ASSERT_NE(part(iconKey(icon)), nullptr);
        // These tags are the kind of number changePendant takes: icon 2 has 302.
        EXPECT_EQ(part(iconKey(icon))->getTag(), 300 + icon);
        EXPECT_EQ(part(iconKey(icon))->getSpriteFileName(), ornamentFile(icon, 1, "-s"));
        for (const char* kind : {"pendant/pendant", "pillow/pillow00"}) {
            // For number 1 this gives pendant/pendant1 and pillow/pillow001, without an extension.
            const std::string file = std::string("game/skeleton/p003/") + kind + std::to_string(icon);
            engine::RefPtr<RKSkeletonAnimation> skeleton(RKSkeletonAnimation::createWithFile(file, 1.0f));
            ASSERT_NE(skeleton.get(), nullptr) << file;
            // The second letter tells the two kinds apart: 'e' in "pendant", 'i' in "pillow".
            EXPECT_NE(skeleton->getAnimation(kind[1] == 'e' ? "aniPendant" : "aniPillow"), nullptr) << file;
        }
    }
    EXPECT_EQ(part("frame02")->getChildrenCount(), 6u);
    EXPECT_FALSE(part("tipFinger")->isVisible());
    const Vec2 origin = room->getVisibleOrigin();
    EXPECT_LT(part("frame01")->getPosition().distance(Vec2(origin.x, origin.y - 10)), 0.01f);
    EXPECT_NEAR(panelX(), room->getVisibleRect().size.width, 0.01f);
    // The "_01" picture marks the selected button of an open panel, so the room starts with
    // category 1 showing.
    EXPECT_EQ(part("item_0")->getSpriteFileName(), "game/P003/category/category1_01.png");
}

// ---- the panel

TEST_F(P003Test, ThePanelClosesOpensAndChangesByTheTableAndIgnoresTouchesWhileItSlides) {
    room = enterRoom();
    ASSERT_NE(room, nullptr);
    RKSprite* first = part("item_0");
    const float openX = panelX();

    // Open and the selected button: closed, the button still selected but plain.
    tapNode(first);
    step(1);
    EXPECT_TRUE(playing("Common:slideOut"));
    EXPECT_TRUE(room->isSliding());
    // One step plus 0.55 s covers the whole closing slide, which leaves the panel 140 to the right
    // of its open place.
    advance(0.55);
    EXPECT_FALSE(room->isSliding());
    EXPECT_FALSE(room->isPanelOpen());
    EXPECT_NEAR(panelX(), openX + 140, 0.01f);
    EXPECT_EQ(room->getSelectedCategoryButton(), first);
    EXPECT_EQ(first->getSpriteFileName(), "game/P003/category/category1.png");

    // Closed and any button: open in 0.2 s without a sound.
    advance(1.0);
    // Start ids are noted because isPlaying can't tell a new start from an older one still
    // sounding; unchanged ids prove that the opening was silent.
    const int slideOut = started("Common:slideOut");
    const int slideIn = started("Common:slideIn");
    tapNode(first);
    advance(0.25);
    EXPECT_FALSE(room->isSliding());
    EXPECT_TRUE(room->isPanelOpen());
    EXPECT_NEAR(panelX(), openX, 0.01f);
    EXPECT_EQ(started("Common:slideOut"), slideOut);
    EXPECT_EQ(started("Common:slideIn"), slideIn);
    EXPECT_EQ(first->getSpriteFileName(), "game/P003/category/category1_01.png");

    // Open and another: out, changed, back in 1.5 s with both sounds; a touch meanwhile does nothing.
    tapNode("item_2");
    step(1);
    EXPECT_NE(started("Common:slideOut"), slideOut);
    EXPECT_EQ(first->getSpriteFileName(), "game/P003/category/category1.png");
    advance(0.6);
    // By now the icons already show category 3, though the slide is not over.
    EXPECT_EQ(part("icon_4")->getSpriteFileName(), ornamentFile(4, 3, "-s"));
    EXPECT_EQ(part("icon_4")->getUserTag(), 103);
    // Both taps fall within the slide, so neither the selected button nor the selected icon may
    // change.
    tapNode("item_5");
    tapNode("icon_4");
    EXPECT_EQ(room->getSelectedCategoryButton(), part("item_2"));
    EXPECT_EQ(room->getSelectedIcon(), nullptr);
    // About 1.1 s after the tap the panel is on its way back; the next 0.45 s takes it past the
    // 1.5 s total.
    advance(0.5);
    EXPECT_NE(started("Common:slideIn"), slideIn);
    EXPECT_TRUE(room->isSliding());
    advance(0.45);
    EXPECT_FALSE(room->isSliding());
    EXPECT_TRUE(room->isPanelOpen());
    EXPECT_NEAR(panelX(), openX, 0.01f);
    EXPECT_EQ(part("item_2")->getSpriteFileName(), "game/P003/category/category3_01.png");
    EXPECT_EQ(part("item_5")->getSpriteFileName(), "game/P003/category/category6.png");
}

// ---- choices, stars and the finish

TEST_F(P003Test, EachCategoryShowsItsOrnamentLightsItsStarOnceAndTheSeventhReleaseShowsNextOnce) {
    room = enterRoom();
    ASSERT_NE(room, nullptr);
    struct Case {
        int category;
        int icon;
        const char* sound;
    };
    // Category 1 is left out so that its star is the seventh and the finish can be watched on its
    // own below. A null sound means the category has none to check.
    const Case cases[] = {{2, 2, nullptr}, {3, 6, nullptr}, {4, 1, nullptr}, {5, 3, "P003:windbell"},
                          {6, 4, "P003:pillow"}, {7, 5, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.category);
        choose(c.category, c.icon);
        EXPECT_TRUE(playing("Common:bling2"));
        EXPECT_TRUE(playing("Common:star"));
        EXPECT_EQ(starOf(c.category)->getUserString(), "get");
        EXPECT_TRUE(starOf(c.category)->isVisible());
        advance(0.9);
        if (c.sound) {
            EXPECT_TRUE(playing(c.sound)) << "the pillow's sound comes 0.6 s late";
        }
        // The grey mark must move with each choice: after icon 2 in category 2 and icon 6 in
        // category 3, only icon 6 is grey.
        for (int icon = 1; icon <= 6; ++icon) {
            EXPECT_EQ(part(iconKey(icon))->getColor(), icon == c.icon ? engine::Color3B::GRAY : engine::Color3B::WHITE)
                << icon;
        }
        // Pendant and pillow are skeletons found among the layout's children by tag; the other
        // categories show and re-picture a houseItem sprite already in the layout.
        if (c.category == 5) {
            EXPECT_EQ(countTagged(P003::PENDANT_TAG), 1);
        } else if (c.category == 6) {
            EXPECT_EQ(countTagged(P003::PILLOW_TAG), 1);
        } else {
            RKSprite* ornament = part("houseItem_" + twoDigits(c.category));
            EXPECT_TRUE(ornament->isVisible());
            EXPECT_EQ(ornament->getSpriteFileName(), ornamentFile(c.icon, c.category, ""));
        }
        advance(0.1);
    }
    // A second choice in a lit category plays no star again; Next waits for category 1.
    const int star = started("Common:star");
    choose(2, 3);
    EXPECT_EQ(started("Common:star"), star);
    EXPECT_EQ(findNode(PBase::NEXT_BUTTON_NAME), nullptr);

    openCategory(1);
    const Vec2 icon = centreOf(part("icon_1"));
    // The touch is split by hand because its halves do different things: the press makes the
    // choice and lights the star, the release brings Next.
    touchBegan(1, icon);
    step(1);
    EXPECT_EQ(starOf(1)->getUserString(), "get");
    EXPECT_EQ(findNode(PBase::NEXT_BUTTON_NAME), nullptr) << "Next comes on the release";
    touchEnded(1, icon);
    step(1);
    ASSERT_NE(findNode(PBase::NEXT_BUTTON_NAME), nullptr);
    EXPECT_TRUE(playing("P003:voice06"));
    const int voice = started("P003:voice06");
    EXPECT_EQ(storedInt(ProgressKeys::SCENE_NO), 4);

    advance(3.5);
    tapNode("icon_2");
    step(1);
    EXPECT_EQ(started("P003:voice06"), voice) << "Next and its voice come once";
    EXPECT_EQ(storedInt(ProgressKeys::SCENE_NO), 4);

    tapNode(PBase::NEXT_BUTTON_NAME);
    EXPECT_NE(waitFor<P010>(), nullptr);
}

// With progress at 6, finishing room 3 still shows Next but must not pull the stored number back
// to 4.
TEST_F(P003Test, AReplayBehindTheFrontierChangesNoProgress) {
    seedProgress(6, 6);
    room = dynamic_cast<P003*>(enterSceneFromMap(P003::NUMBER));
    ASSERT_NE(room, nullptr);
    for (int category = 1; category <= 7; ++category) {
        choose(category, 1);
    }
    ASSERT_NE(findNode(PBase::NEXT_BUTTON_NAME), nullptr);
    EXPECT_EQ(storedInt(ProgressKeys::SCENE_NO), 6);
}

TEST_F(P003Test, TwoQuickChoicesRestartTheSparkleSoundAndLeaveOnePendantAndOnePillow) {
    room = enterRoom();
    ASSERT_NE(room, nullptr);
    choose(5, 1);
    const int sparkle = started("Common:bling2");
    // A few steps only, so the first sparkle is still sounding when the second choice comes.
    step(6);
    tapNode("icon_2");
    EXPECT_NE(started("Common:bling2"), sparkle) << "restarted, not refused while it sounds";
    EXPECT_TRUE(playing("Common:bling2"));
    EXPECT_EQ(countTagged(P003::PENDANT_TAG), 1);
    EXPECT_EQ(room->getPendant()->getTag(), P003::PENDANT_TAG);
    EXPECT_EQ(room->getPendant()->getPlayingAnimationName(0), "aniPendant");
    EXPECT_EQ(room->getPendant()->getPosition(), room->getSceneJson()->getSubNode("pendantPos")->getPosition());

    choose(6, 5);
    tapNode("icon_6");
    EXPECT_EQ(countTagged(P003::PILLOW_TAG), 1);
    EXPECT_EQ(room->getPillow()->getPosition(), room->getSceneJson()->getSubNode("pillowPos")->getPosition());

    // The ornaments answer a tap with their animation; the pendant with its bell.
    advance(1.5);
    // The animation must have run out first; only then does the completed flag turning false prove
    // that the tap started it again.
    ASSERT_TRUE(room->getPillow()->isSkeletonAniCompleted(0));
    tapNode(room->getPillow());
    EXPECT_FALSE(room->getPillow()->isSkeletonAniCompleted(0));
    EXPECT_EQ(room->getPillow()->getPlayingAnimationName(0), "aniPillow");
    advance(1.5);
    ASSERT_TRUE(room->getPendant()->isSkeletonAniCompleted(0));
    tapNode(room->getPendant());
    EXPECT_FALSE(room->getPendant()->isSkeletonAniCompleted(0));
    EXPECT_TRUE(playing("P003:windbell"));
}

// ---- the screenshot

TEST_F(P003Test, AScreenshotHidesTheColumnThePanelAndTheInterfaceWhichComeBackAfter) {
    room = enterRoom();
    ASSERT_NE(room, nullptr);
    const float openX = panelX();
    // Closes the panel first, since the case of interest is a closed panel keeping its offset
    // through the screenshot.
    tapNode("item_0");
    advance(0.6);
    room->onSnapshotBefore();
    EXPECT_FALSE(part("frame01")->isVisible());
    EXPECT_FALSE(part("frame02")->isVisible());
    EXPECT_FALSE(room->getUILayer()->isVisible());
    room->onSnapshotAfter();
    EXPECT_TRUE(part("frame01")->isVisible());
    EXPECT_TRUE(part("frame02")->isVisible());
    EXPECT_NEAR(panelX(), openX + 140, 0.01f) << "a closed panel comes back out of place";
    room->onSnapshotClosed();
    EXPECT_TRUE(room->getUILayer()->isVisible());
}

// ---- damaged files

std::string packFile(const std::string& path) {
    std::ifstream in(std::string(ASSET_PACK_DIR) + "/" + path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_F(P003Test, AMissingPanelOrPendantSkeletonIsLoggedAndThePlayGoesOn) {
    std::string layout = packFile(P003::LAYOUT_FILE);
    // Must come before the replace, which would throw if given npos as its position.
    ASSERT_NE(layout.find("\"frame02\""), std::string::npos);
    layout.replace(layout.find("\"frame02\""), 9, "\"frameXX\"");
    // Both damaged files are written before the room is entered, so that the room loads them and
    // not the good ones.
    writeResource(P003::LAYOUT_FILE, layout);
    writeResource("game/skeleton/p003/pendant/pendant6.json", "{ not a skeleton");
    room = enterRoom();
    ASSERT_NE(room, nullptr);
    EXPECT_TRUE(logContains("frame02"));

    tapNode("item_4");
    advance(0.3);
    EXPECT_FALSE(room->isSliding()) << "no panel, no slide to wait for";
    // Tag 301 belongs to icon 1 but leads to pendant6, the broken skeleton, so the tag's last
    // digit is not the file's number.
    room->changePendant(301);
    EXPECT_TRUE(logContains("pendant6"));
    EXPECT_EQ(room->getPendant(), nullptr);
    room->changePendant(302);
    ASSERT_NE(room->getPendant(), nullptr);
    // Now a good pendant is in place when the load fails: it has to go, leaving neither a pointer
    // nor a tagged child behind.
    room->changePendant(301);
    EXPECT_EQ(room->getPendant(), nullptr);
    EXPECT_EQ(countTagged(P003::PENDANT_TAG), 0);
    // One below the first icon's tag, 301: a number without an icon must add no pendant.
    room->changePendant(300);
    EXPECT_EQ(countTagged(P003::PENDANT_TAG), 0);
    advance(0.5);
}

// ---- the scripted run

TEST_F(P003Test, TheScriptedRunDecoratesTheRoomAndReachesNext) {
    seedProgress(3, 3);
    // The script plays the room by itself; its output is printed if the status is not 0.
    const ScriptOutcome outcome = runGameScript(std::string(SCRIPTS_DIR) + "/p003.txt");
    EXPECT_EQ(outcome.status, 0) << outcome.output;
}

} // namespace
