/*
 * Plays the hospital from entry to the finish dialog, once for each order of the three shuffled
 * treatments and once as a script run by the game program. The ordered runs let the scene's own
 * state pick the next action through treatWhatIsDue.
 */
#include "tests/game/scenes/mother/p004/P004Fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::Vec2;

namespace {

class P004WholeSceneTest : public P004Fixture {};

// One order a case, so that the six run side by side.
class P004TreatmentOrderTest : public P004Fixture, public ::testing::WithParamInterface<std::vector<int>> {};

TEST_P(P004TreatmentOrderTest, TheTreatmentsPlayInTheShuffledOrderToTheFinishDialog) {
    P004* scene = enterAfterTheBox(GetParam());
    ASSERT_NE(scene, nullptr);
    std::vector<int> played;
    // Three treatments and the anaesthesia make four rounds, after which treatWhatIsDue returns
    // false. The bound of five stops the loop if the scene keeps asking for treatments.
    while (played.size() < 5 && treatWhatIsDue(scene)) {
        played.push_back(scene->getState());
    }
    EXPECT_EQ(scene->getState(), P004::ANAESTHESIA_RUNNING);
    EXPECT_EQ(storedInt(ProgressKeys::SCENE_NO), 5);
    EXPECT_NE(scene->frameJson.get(), nullptr) << "the finish dialog";
}

// Three treatments give 3 x 2 x 1 = 6 orders. Each list is played from its last entry to its
// first.
INSTANTIATE_TEST_SUITE_P(
    EveryOrder, P004TreatmentOrderTest,
    ::testing::Values(std::vector<int>{P004::TRANSFUSION_DUE, P004::BLOOD_DUE, P004::OXYGEN_DUE},
                      std::vector<int>{P004::BLOOD_DUE, P004::TRANSFUSION_DUE, P004::OXYGEN_DUE},
                      std::vector<int>{P004::TRANSFUSION_DUE, P004::OXYGEN_DUE, P004::BLOOD_DUE},
                      std::vector<int>{P004::OXYGEN_DUE, P004::TRANSFUSION_DUE, P004::BLOOD_DUE},
                      std::vector<int>{P004::BLOOD_DUE, P004::OXYGEN_DUE, P004::TRANSFUSION_DUE},
                      std::vector<int>{P004::OXYGEN_DUE, P004::BLOOD_DUE, P004::TRANSFUSION_DUE}));

TEST_F(P004WholeSceneTest, AScriptedRunPlaysTheHospitalFromTheMapToTheFinishDialog) {
    seedProgress(4, 4);
    // The script starts from the progress seeded above, and its output is printed when the status
    // is not 0.
    const ScriptOutcome outcome = runGameScript(std::string(SCRIPTS_DIR) + "/p004.txt");
    EXPECT_EQ(outcome.status, 0) << outcome.output;
}

} // namespace
