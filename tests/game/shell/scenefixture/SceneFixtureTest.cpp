#include "tests/game/shell/scenefixture/standin/StandInScene.h"
#include "tests/support/SceneFixture.h"

#include "game/shell/PLoader.h"
#include "game/shell/ProgressKeys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class SceneFixtureTest : public SceneFixture {};

TEST_F(SceneFixtureTest, ASceneLibraryLinkedWholeKeepsItsRegistration) {
    PLoader* loader = PLoader::getLoader(StandInScene::NUMBER);
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(loader->getGameNumber(), StandInScene::NUMBER);
}

TEST_F(SceneFixtureTest, SeededProgressLightsTheIconAndADragReachesTheTargetThroughTheTouchProtocol) {
    seedProgress(10, 10);
    PBase* scene = enterSceneFromMap(StandInScene::NUMBER);
    ASSERT_NE(dynamic_cast<StandInScene*>(scene), nullptr);
    EXPECT_EQ(storedInt(ProgressKeys::SCENE_NO), 10);

    engine::Node* tool = findNode("tool");
    engine::Node* target = findNode("target");
    ASSERT_NE(tool, nullptr);
    dragNodeTo(tool, target, 0.5);

    const std::vector<std::string> expected{"touch-able", "will-move-to", "moving", "move-ended", "touch-ended"};
    EXPECT_EQ(StandInScene::s_events, expected);
    EXPECT_GT(StandInScene::s_counts["moving"], 10) << "a move every frame of the drag";
    EXPECT_EQ(StandInScene::s_counts["touch-ended"], 1);
    EXPECT_LT(centreOf(tool).distance(centreOf(target)), 1.0f);
}

} // namespace
