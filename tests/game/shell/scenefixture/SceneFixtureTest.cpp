#include "tests/game/shell/scenefixture/standin/StandInScene.h"
#include "tests/support/SceneFixture.h"

#include "engine/core/WeakPtr.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/MenuItemLabel.h"
#include "framework/nodes/KVModalDialog.h"
#include "game/shell/Loading.h"
#include "game/shell/PLoader.h"
#include "game/shell/ProgressKeys.h"
#include "game/shell/TestGameMenu.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

class SceneFixtureTest : public SceneFixture {};

// The lookup goes by number, so it succeeds only if the scene's registration ran in this binary; a
// linker may drop library objects that nothing refers to.
TEST_F(SceneFixtureTest, ASceneLibraryLinkedWholeKeepsItsRegistration) {
    PLoader* loader = PLoader::getLoader(StandInScene::NUMBER);
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(loader->getGameNumber(), StandInScene::NUMBER);
}

TEST_F(SceneFixtureTest, SeededProgressLightsTheIconAndADragReachesTheTargetThroughTheTouchProtocol) {
    // Progress has to be seeded before the map is entered, since it decides whether the icon is
    // lit.
    seedProgress(10, 10);
    PBase* scene = enterSceneFromMap(StandInScene::NUMBER);
    ASSERT_NE(dynamic_cast<StandInScene*>(scene), nullptr);
    EXPECT_EQ(storedInt(ProgressKeys::SCENE_NO), 10);

    engine::Node* tool = findNode("tool");
    engine::Node* target = findNode("target");
    ASSERT_NE(tool, nullptr);
    dragNodeTo(tool, target, 0.5);

    // A repeated event is listed once here, so the many moves of the drag show as a single
    // "moving"; their number is kept in s_counts.
    const std::vector<std::string> expected{"touch-able", "will-move-to", "moving", "move-ended", "touch-ended"};
    EXPECT_EQ(StandInScene::s_events, expected);
    EXPECT_GT(StandInScene::s_counts["moving"], 10) << "a move every frame of the drag";
    EXPECT_EQ(StandInScene::s_counts["touch-ended"], 1);
    EXPECT_LT(centreOf(tool).distance(centreOf(target)), 1.0f);
}

// ---- the developer menu, in a binary where only the home page, the map and scene 5 are registered

class TestGameMenuTest : public SceneFixture {
protected:
    KVModalDialog* openMenu() {
        // The home page comes first so that there is a running scene for the menu, and for item()
        // to search.
        launchToHomePage();
        KVModalDialog* dialog = TestGameMenu::show();
        step(60);
        return dialog;
    }
    // The menu's item showing the text, or null.
    engine::MenuItemLabel* item(const std::string& text) const {
        auto isItem = [&text](engine::Node* node) {
            auto* label = dynamic_cast<engine::MenuItemLabel*>(node);
            auto* shown = label ? dynamic_cast<engine::Label*>(label->getLabel()) : nullptr;
            return shown && shown->getString() == text;
        };
        // A failed search yields null, which the cast passes on.
        return dynamic_cast<engine::MenuItemLabel*>(findIn(director()->getRunningScene(), isItem));
    }
    // Depth first, testing a node before its children, so the first match in tree order wins. The
    // node must not be null.
    static engine::Node* findIn(engine::Node* node, const std::function<bool(engine::Node*)>& test) {
        if (test(node)) {
            return node;
        }
        for (engine::Node* child : node->getChildren()) {
            if (engine::Node* found = findIn(child, test)) {
                return found;
            }
        }
        return nullptr;
    }
};

TEST_F(TestGameMenuTest, ListsTheElevenScenesInRowsOfFourAroundTheCentreAndBackBelow) {
    ASSERT_NE(openMenu(), nullptr);
    const engine::Size window = director()->getWinSize();
    for (GameNumber number = 0; number <= 10; ++number) {
        SCOPED_TRACE(number);
        engine::MenuItemLabel* entry = item(Common::getGameName(number));
        ASSERT_NE(entry, nullptr);
        // Number 6 falls in column 2 of row 1: 375 from the left of the 600 wide block, and 25
        // above the window's centre.
        const engine::Vec2 expected((window.width - 600) / 2 + 75 + 150 * static_cast<float>(number % 4),
                                    window.height / 2 + 75 - 50 * static_cast<float>(number / 4));
        // The node's origin is its lower left corner, so half the item's size is taken from the
        // expected centre.
        EXPECT_LT(entry->convertToWorldSpace(engine::Vec2::ZERO).distance(
                      expected - engine::Vec2(entry->getContentSize().width, entry->getContentSize().height) * 0.5f),
                  1.0f);
    }
    engine::MenuItemLabel* back = item("Back");
    ASSERT_NE(back, nullptr);
    // The third row lies 100 below the first, and Back another 100 below that.
    EXPECT_FLOAT_EQ(back->getPosition().y, window.height / 2 + 75 - 100 - 100);
}

TEST_F(TestGameMenuTest, ARegisteredItemLeadsThroughTheLoadingSceneAndAnUnregisteredOneStays) {
    ASSERT_NE(openMenu(), nullptr);
    // The unregistered item is tapped first, because the registered one leaves the menu's scene.
    tapNode(item("P003"));
    step(60);
    EXPECT_TRUE(logContains("TestGameMenu::onMenuItemClick: no scene registered for 3"));
    EXPECT_NE(item("P003"), nullptr) << "the menu stays";

    tapNode(item("P005"));
    EXPECT_NE(waitFor<Loading>(), nullptr);
    EXPECT_NE(waitFor<StandInScene>(), nullptr);
}

TEST_F(TestGameMenuTest, BackClosesTheMenu) {
    KVModalDialog* dialog = openMenu();
    ASSERT_NE(dialog, nullptr);
    // A weak pointer reads null once the dialog is destroyed, where the plain one would dangle.
    engine::WeakPtr<KVModalDialog> weakDialog(dialog);
    tapNode(item("Back"));
    step(120);
    EXPECT_EQ(weakDialog.get(), nullptr) << "the dialog removed itself";
    EXPECT_EQ(item("P000"), nullptr);
}

} // namespace
