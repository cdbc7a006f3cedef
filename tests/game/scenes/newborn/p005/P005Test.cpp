// The newborn check-up played by touches on the real game, from the map on seeded progress.
#include "tests/support/SceneFixture.h"

#include "engine/actions/Action.h"
#include "engine/nodes/Label.h"
#include "engine/skeleton/Slot.h"
#include "engine/storage/UserDefault.h"
#include "framework/nodes/KVModalDialog.h"
#include "framework/layout/RKLayerJson.h"
#include "framework/layout/RKSkeletonAnimation.h"
#include "framework/nodes/RKLayer.h"
#include "framework/nodes/RKSprite.h"
#include "game/scenes/newborn/p005/P005.h"
#include "game/shell/ProgressKeys.h"
#include "game/shell/SpriteAnimation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>
#include <string>
#include <vector>

namespace {

using engine::Vec2;

// The pulse of a refused touch runs under this tag (the tip animation of kind 1).
constexpr int PULSE_TAG = SpriteAnimation::TIP_TAG_BASE - 1;

// Runs the check-up with a simulated finger and records each sound the scene asks for. The helpers
// build on each other in the order the tools unlock: wipeEverySpot, placeInjector, pushHandle, the
// mosquitoes, the bites, the machine. A test that skips a stage has to set the tools' tags itself.
// Places are taken from the layout and the skeleton at run time, so the tests follow a moved part
// but depend on the offsets from it.
class P005Test : public SceneFixture {
protected:
    // A small frame: the scene is played in design units, and drawing a smaller frame keeps the binary fast.
    P005Test() { configure({{192, 341}, {192, 341}, engine::ResolutionPolicy::UNKNOWN, true}); }

    void SetUp() override {
        SceneFixture::SetUp();
        // Keys are kept in the order of the requests, repeats included, so tests can count how
        // often a sound was asked for rather than just whether it is playing.
        Common::sound.setPlayObserver([this](const std::string& key) { _sounds.push_back(key); });
    }

    void TearDown() override {
        // The observer holds this fixture and writes to its list, so it has to go before the game
        // is taken down and before the fixture dies.
        Common::sound.setPlayObserver(nullptr);
        SceneFixture::TearDown();
    }

    // The scene from the map, its entrance transition over (the stork still bringing the baby).
    P005* enter(int sceneNo = 5) {
        seedProgress(sceneNo, std::max(sceneNo, 5));
        // The cast gives null when the map led to another scene or to none. Callers must check the
        // result before using the helpers, which all go through _scene.
        _scene = dynamic_cast<P005*>(enterSceneFromMap(P005::NUMBER));
        return _scene;
    }

    // The scene once the stork has brought the baby in: the tools answer.
    P005* enterAndPlay(int sceneNo = 5) {
        if (!enter(sceneNo)) {
            return nullptr;
        }
        // The black layer disappearing marks the end of the entrance. Sounds heard until then are
        // dropped, so the counts in tests begin with the player's first touch.
        EXPECT_TRUE(runUntil([this] { return !layout("BlackBg")->isVisible(); }, 5));
        _sounds.clear();
        return _scene;
    }

    // The scene's layout with one part renamed away, in the test's resources (found before the pack).
    void stripLayoutPart(const std::string& key) const {
        // Reads the pack's own file and not a copy written earlier, so each call removes one part
        // from a whole layout and removals do not add up.
        std::ifstream in(std::string(ASSET_PACK_DIR) + "/" + P005::LAYOUT_FILE);
        std::stringstream text;
        text << in.rdbuf();
        std::string json = text.str();
        const std::string name = "\"Name\": \"" + key + "\"";
        const std::size_t at = json.find(name);
        ASSERT_NE(at, std::string::npos) << key;
        json.replace(at, name.size(), "\"Name\": \"stripped\"");
        writeResource(P005::LAYOUT_FILE, json);
    }

    engine::Node* layout(const char* key) const { return _scene->getSceneJson()->getSubNode(key); }
    RKSprite* tool(int number) const { return _scene->getTool(number); }
    RKSkeletonAnimation* baby() const { return _scene->getSceneJson()->getSubSkeleton("baby_skeleton"); }
    // Gives the node's own zero point in the world, whereas positionWorld gives its position.
    // Callers add an offset such as (150, 250) to get from there to a place inside the part.
    static Vec2 worldOf(engine::Node* node) { return node->convertToWorldSpace(Vec2()); }
    static Vec2 positionWorld(RKSprite* node) { return node->getPositionWorld(); }

    int countSound(const std::string& key) const {
        return static_cast<int>(std::count(_sounds.begin(), _sounds.end(), key));
    }

    // ---- a finger, frame by frame
    void press(const Vec2& point) {
        // The place is remembered so that lift releases where the finger last was and jiggle can
        // rock around it. A frame follows each event, so the scene has updated before the next
        // one.
        _finger = point;
        touchBegan(1, point);
        step();
    }
    void moveFinger(const Vec2& point) {
        _finger = point;
        touchMoved(1, point);
        step();
    }
    void lift() {
        touchEnded(1, _finger);
        step();
    }
    // Picks the tool up at its centre and brings its centre to the point (one step, which the tool's
    // own check sees before the move).
    void pickAndMove(int number, const Vec2& to) {
        press(positionWorld(tool(number)));
        moveFinger(to);
    }
    // Drag steps of one unit back and forth about the finger's place; the tool covers the same spots.
    void jiggle(int steps) {
        // The base is copied because moveFinger changes _finger, and without the copy the steps
        // would drift to the right. The finger goes to +1, 0, +1 and so on: after an even number
        // of steps it is back, after an odd number it rests one unit to the right.
        const Vec2 base = _finger;
        for (int i = 0; i < steps; ++i) {
            moveFinger(base + Vec2(i % 2 == 0 ? 1.0f : 0.0f, 0));
        }
    }
    // The towel's centre for which its 140 x 140 rectangle covers the point at its lower right corner.
    static Vec2 coveringAtCorner(const Vec2& point) { return point + Vec2(-65, 65); }

    void wipeEverySpot() {
        // From this place the towel's rectangle covers all the spots. Sixteen steps are two more
        // than the fourteen a spot needs, and the half second lets the towel fly home, where it is
        // marked done.
        pickAndMove(P005_Tool_Towel, worldOf(layout("baby_event")) + Vec2(150, 250));
        jiggle(16);
        lift();
        advance(0.5);
    }

    void placeInjector() {
        pickAndMove(P005_Tool_Injector, worldOf(layout("injectorPutEvent")) + Vec2(60, 60));
        // The tool's check looks at where it was before the move, so the step that brings the
        // injector here does not yet count. One more unit makes the scene see it in place.
        moveFinger(_finger + Vec2(1, 0));
        lift();
    }

    void pushHandle() {
        const Vec2 start = worldOf(layout("injectorHandle")) + Vec2(50, 50);
        press(start);
        // Forty units up is well over the fifteen that the handle needs.
        moveFinger(start + Vec2(0, 40));
        lift();
    }

    // Wipe and shot, up to the mosquitoes flying.
    void reachMosquitoes() {
        wipeEverySpot();
        placeInjector();
        pushHandle();
        // Waits for the shot to end and the mosquitoes to appear, up to 8 s. A failure here leaves
        // this helper but not the test that called it.
        ASSERT_TRUE(runUntil([this] { return layout("mosquito1")->isVisible(); }, 8));
    }

    void tapMosquito(const char* key) { tap(1, worldOf(layout(key))); step(); }

    // Both mosquitoes tapped away, the bites shown.
    void reachBites() {
        reachMosquitoes();
        tapMosquito("mosquito1");
        tapMosquito("mosquito2");
        // Long enough for both mosquitoes to fade and for the bites to be shown.
        advance(0.7);
    }

    std::vector<RKSprite*> bitesUnder(const Vec2& jarCentre) const {
        // Repeats the scene's own dab area and must be kept equal to it: 140 x 140, with its
        // middle 30 above the jar's centre. A jar at (400, 700) covers x 330 to 470 and y 660 to
        // 800. Bites already healed have user tag 1 and are left out.
        const engine::Rect area(jarCentre.x - 70, jarCentre.y - 70 + 30, 140, 140);
        std::vector<RKSprite*> under;
        for (int i = 0; i < P005::BITE_COUNT; ++i) {
            RKSprite* bite = _scene->getBite(i);
            if (bite->getUserTag() == 0 && area.containsPoint(positionWorld(bite))) {
                under.push_back(bite);
            }
        }
        return under;
    }

    // A place for the jar over exactly `count` open bites, the same one unit to the right.
    Vec2 jarPlaceOver(std::size_t count) const {
        for (float y = 650; y < 1000; y += 5) {
            for (float x = 250; x < 520; x += 5) {
                const std::vector<RKSprite*> under = bitesUnder({x, y});
                // The same bites must also lie under the jar one unit to the right, because jiggle
                // moves it there on every other step. The lists can be compared directly since
                // both are filled in index order.
                if (under.size() == count && bitesUnder({x + 1, y}) == under) {
                    return {x, y};
                }
            }
        }
        // Records a failure without stopping and returns the zero point, so a caller that needs
        // bites has to check what lies there.
        ADD_FAILURE() << "no place over " << count << " bites";
        return {};
    }

    // The jar picked up and brought to the place (the step that brings it is not a dab).
    void dabAt(const Vec2& place, int steps) {
        pickAndMove(P005_Tool_Jar, place);
        jiggle(steps);
    }

    void treatEveryBite() {
        // The load count is tested first, so once every bite has had its load no further place is
        // searched and jarPlaceOver has no chance to report a failure over healed skin. Each load
        // gives one bite the 51 dabs it needs.
        for (int load = 0; load < P005::BITE_COUNT && !bitesUnder(jarPlaceOver(1)).empty(); ++load) {
            dabAt(jarPlaceOver(1), 51);
            lift();
        }
        step(2);
    }

    void placeMachine() {
        pickAndMove(P005_Tool_Machine, worldOf(layout("baby_event")) + Vec2(150, 250));
        // As with the injector, one more unit is needed before the check sees the machine over the
        // baby.
        moveFinger(_finger + Vec2(1, 0));
        lift();
    }

    // Down on the layer's centre, along the way in a few steps, up.
    void swipe(const char* key, const Vec2& by) {
        const Vec2 start = worldOf(layout(key)) + Vec2(100, 150);
        press(start);
        for (int i = 1; i <= 4; ++i) {
            // Four equal parts, the last landing exactly on the end point. For 201 units the steps
            // are 50.25, 100.5, 150.75 and 201, so a test can set a length just over or just on
            // the limit.
            moveFinger(start + by * (static_cast<float>(i) / 4));
        }
        lift();
    }

    // Belongs to the running game. After restart it points at a scene that is gone until enter is
    // called again.
    P005* _scene = nullptr;
    std::vector<std::string> _sounds;
    Vec2 _finger;
};

TEST_F(P005Test, NothingAnswersUntilTheStorkHasBroughtTheBaby) {
    ASSERT_NE(enter(), nullptr);
    EXPECT_EQ(countSound("P005:voice14"), 1);
    tapNode(tool(P005_Tool_Towel));
    // The first tap alone would prove little, so the press is held while the picture is checked: a
    // tool that answered would have one now.
    press(positionWorld(tool(P005_Tool_Towel)));
    EXPECT_EQ(_scene->getHeldPicture(), nullptr) << "the layout is disabled during the entrance";
    lift();
    ASSERT_TRUE(runUntil([this] { return !layout("BlackBg")->isVisible(); }, 5));
    EXPECT_EQ(countSound("P005:voice15"), 1);
    EXPECT_FALSE(layout("left_hand")->isVisible());
    EXPECT_FALSE(layout("right_hand")->isVisible());
    EXPECT_EQ(baby()->getAnimationName(0), "aniChangeidle");
    EXPECT_TRUE(_scene->getMucusSpot(0)->isVisible());

    press(positionWorld(tool(P005_Tool_Towel)));
    // Lifting a tool hides the tool itself and shows a separate held picture, so a test has to
    // look at both to know whether something is in the hand.
    EXPECT_NE(_scene->getHeldPicture(), nullptr);
    EXPECT_FALSE(tool(P005_Tool_Towel)->isVisible()) << "the tool hides under its held picture";
    EXPECT_EQ(countSound("Common:pickRight"), 1);
    lift();
}

// Each row marks the first `done` tools as finished and touches a locked one. The first unfinished
// tool pulses: with one done that is the injector, with two the jar, shown by its closed picture.
// voice17 is heard while nothing is done yet, and a tool bar tag of 1 makes the refusal silent.
TEST_F(P005Test, ALockedToolIsRefusedWithAPulseOfTheFirstOpenTool) {
    ASSERT_NE(enterAndPlay(), nullptr);
    struct Case {
        int done;
        int touched;
        const char* pulsing;
        bool voice17;
        float toolBarTag;
    };
    const std::vector<Case> cases{
        {0, P005_Tool_Injector, "towel", true, 0},  {0, P005_Tool_Machine, "towel", true, 0},
        {1, P005_Tool_Jar, "injector", false, 0},   {2, P005_Tool_Cloth, "closeJar", false, 0},
        {3, P005_Tool_Cloth, nullptr, false, 1},
    };
    auto* toolBar = dynamic_cast<RKLayer*>(layout("ToolBar"));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("done ") + std::to_string(c.done) + ", touched " + P005_Tool_Key[c.touched]);
        for (int number = 0; number < P005_Tool_Count; ++number) {
            tool(number)->setUserTag(number < c.done ? 1 : 0);
        }
        toolBar->setUserTag(c.toolBarTag);
        _sounds.clear();
        press(positionWorld(tool(c.touched)));
        lift();
        EXPECT_EQ(_scene->getHeldPicture(), nullptr) << "refused";
        EXPECT_TRUE(tool(c.touched)->isVisible());
        EXPECT_EQ(countSound("P005:voice17"), c.voice17 ? 1 : 0);
        EXPECT_EQ(countSound("Common:pickRong"), c.pulsing ? 1 : 0);
        if (c.pulsing) {
            engine::Node* pulsing = layout(c.pulsing);
            EXPECT_NE(pulsing->getActionByTag(PULSE_TAG), nullptr) << c.pulsing;
            // The jar has no shadow part, so the shadow's pulse is checked for the towel rows
            // alone.
            if (c.touched != P005_Tool_Jar && std::string(c.pulsing) != "closeJar") {
                EXPECT_NE(layout((std::string(c.pulsing) + "_shadow").c_str())->getActionByTag(PULSE_TAG), nullptr);
            }
        } else {
            EXPECT_TRUE(_sounds.empty()) << "silent while the machine measures";
        }
        advance(1.0); // the pulse is over
    }
}

TEST_F(P005Test, TheTowelWipesASpotInFourteenCoveredStepsAndKeepsPartialWipes) {
    ASSERT_NE(enterAndPlay(), nullptr);
    RKSprite* first = _scene->getMucusSpot(0);
    RKSprite* third = _scene->getMucusSpot(2);

    // The towel's centre goes 65 left of and 65 above the spot, which puts the spot 5 units inside
    // the lower right corner. The other spots then stay outside.
    pickAndMove(P005_Tool_Towel, coveringAtCorner(positionWorld(first)));
    jiggle(13);
    // Each covered step takes 10 from the opacity: 255 - 13 x 10 = 125. The step that brought the
    // towel here is not counted, and the tag keeps the same value as the opacity.
    EXPECT_EQ(first->getOpacity(), 125);
    EXPECT_EQ(first->getTag(), 125);
    EXPECT_EQ(third->getOpacity(), 255) << "only the covered spot is wiped";
    EXPECT_EQ(countSound("General:stroke"), 13) << "one request a covered spot a step";
    lift();
    advance(0.5);
    EXPECT_EQ(first->getOpacity(), 125) << "kept over the flight home";
    EXPECT_TRUE(tool(P005_Tool_Towel)->isVisible());
    EXPECT_EQ(tool(P005_Tool_Towel)->getPosition(), tool(P005_Tool_Towel)->getSavedPosition());
    EXPECT_EQ(_scene->getHeldPicture(), nullptr);

    _sounds.clear();
    pickAndMove(P005_Tool_Towel, coveringAtCorner(positionWorld(third)));
    jiggle(1);
    // One more step would give 115, but the spot is cleared entirely instead. The wiping from the
    // first lift still counted, so this second lift needed a single step on it.
    EXPECT_EQ(first->getOpacity(), 0) << "the fourteenth covered step";
    EXPECT_EQ(first->getTag(), 0);
    EXPECT_EQ(third->getOpacity(), 245) << "two spots in one step";
    // The sound is requested per covered spot, so one step over two spots asks for it twice.
    EXPECT_EQ(countSound("General:stroke"), 2);
    lift();
}

TEST_F(P005Test, TheStepThatCleansTheLastSpotFinishesTheTowel) {
    ASSERT_NE(enterAndPlay(), nullptr);
    pickAndMove(P005_Tool_Towel, worldOf(layout("baby_event")) + Vec2(150, 250));
    jiggle(13);
    EXPECT_EQ(tool(P005_Tool_Towel)->getUserTag(), 0);
    // All spots lie under the towel and lose 10 together, so none is clean after 13 steps and all
    // are after the next.
    jiggle(1);
    for (int i = 0; i < P005::SPOT_COUNT; ++i) {
        EXPECT_EQ(_scene->getMucusSpot(i)->getTag(), 0) << i;
    }
    // The finger is still down: the step that cleans the last spot finishes the work, and lifting
    // merely sends the towel home. The done mark comes after that flight.
    EXPECT_EQ(baby()->getPlayingAnimationName(0), "aniChangesmile");
    EXPECT_EQ(countSound("P005:babySmile"), 1);
    EXPECT_EQ(countSound("Common:bling"), 1) << "the particle over the baby";
    lift();
    _sounds.clear();
    // The towel is still flying home. Taking a tool now would mix two held pictures, so the press
    // must not even give the pick sound.
    press(positionWorld(tool(P005_Tool_Towel)));
    EXPECT_EQ(countSound("Common:pickRight"), 0) << "no tool is taken during the flight";
    lift();
    advance(0.5);
    RKSprite* towel = tool(P005_Tool_Towel);
    EXPECT_EQ(towel->getUserTag(), 1);
    EXPECT_TRUE(towel->isVisible());
    EXPECT_TRUE(towel->getChildByName("sign")->isVisible());
    EXPECT_TRUE(layout("towel_shadow")->isVisible());
    EXPECT_EQ(_scene->getHeldPicture(), nullptr);
    // toolLimit returns true for a locked tool, so false here means that the finished towel has
    // opened the injector.
    EXPECT_FALSE(_scene->toolLimit(P005_Tool_Injector));
    advance(1.0);
    EXPECT_EQ(baby()->getPlayingAnimationName(0), "aniChangeidle") << "idle after the smile";
}

TEST_F(P005Test, OnlyAnUpwardPushOfMoreThanFifteenGivesTheShotOnceAndTheInjectorComesHomeDone) {
    ASSERT_NE(enterAndPlay(), nullptr);
    wipeEverySpot();
    _sounds.clear();
    placeInjector();
    EXPECT_TRUE(layout("InjectorContainer")->isVisible());
    EXPECT_FALSE(tool(P005_Tool_Injector)->isVisible()) << "left hidden where it was dropped";
    EXPECT_EQ(_scene->getHeldPicture(), nullptr);
    EXPECT_TRUE(_scene->getToolUseState(P005_Tool_Injector));
    EXPECT_EQ(countSound("P005:voice18"), 1);

    auto* handle = dynamic_cast<RKLayer*>(layout("injectorHandle"));
    const Vec2 start = worldOf(handle) + Vec2(50, 50);
    auto* skeleton = _scene->getSceneJson()->getSubSkeleton("injectorSkeleton");
    struct Push {
        Vec2 by;
        bool starts;
    };
    // Down and sideways pushes of 40 do nothing, and neither does exactly 15 upwards; 16 starts
    // the shot, so the limit itself is excluded.
    for (const Push& push : std::vector<Push>{{{0, -40}, false}, {{40, 0}, false}, {{0, 15}, false}, {{0, 16}, true}}) {
        SCOPED_TRACE(std::to_string(push.by.x) + "," + std::to_string(push.by.y));
        press(start);
        // The push comes in two halves. For 16 these are 8 and 8, neither over the limit alone, so
        // the way must be measured from where the finger went down and not from step to step.
        moveFinger(start + push.by * 0.5f);
        moveFinger(start + push.by);
        lift();
        EXPECT_EQ(handle->getPosition(), handle->getSavedPosition()) << "the handle only measures";
        EXPECT_EQ(skeleton->getAnimationName(0), push.starts ? "aniInjector" : "");
        EXPECT_EQ(countSound("P005:push01"), push.starts ? 1 : 0);
        if (!push.starts) {
            EXPECT_EQ(handle->getPosition().y, handle->getSavedPosition().y);
        }
    }
    EXPECT_FALSE(handle->isEnabled());
    // The handle was disabled by the push that worked, and a second strong push must not start
    // another shot or sound.
    press(start);
    moveFinger(start + Vec2(0, 40));
    lift();
    EXPECT_EQ(countSound("P005:push01"), 1) << "once";
    EXPECT_TRUE(_scene->toolLimit(P005_Tool_Jar)) << "locked while the shot runs";

    ASSERT_TRUE(runUntil([this] { return tool(P005_Tool_Injector)->getUserTag() == 1; }, 5));
    EXPECT_FALSE(layout("InjectorContainer")->isVisible());
    EXPECT_TRUE(tool(P005_Tool_Injector)->isVisible());
    EXPECT_TRUE(tool(P005_Tool_Injector)->getChildByName("sign")->isVisible());
    EXPECT_TRUE(layout("injector_shadow")->isVisible());
    // The finished injector opens both the jar and the machine, although the ointment has not been
    // used yet.
    EXPECT_FALSE(_scene->toolLimit(P005_Tool_Jar));
    EXPECT_FALSE(_scene->toolLimit(P005_Tool_Machine));

    // Done and tapped without a move after its placing (the mosquitoes gone): shown where it is, with
    // its shadow back.
    ASSERT_TRUE(runUntil([this] { return layout("mosquito1")->isVisible(); }, 3));
    tapMosquito("mosquito1");
    tapMosquito("mosquito2");
    advance(0.7);
    RKSprite* injector = tool(P005_Tool_Injector);
    // The use state stays true after the placing. A press without a move must therefore not leave
    // the injector hidden, as a real drop on the baby would: it reappears where it was, with its
    // sign and its shadow.
    ASSERT_TRUE(_scene->getToolUseState(P005_Tool_Injector)) << "still true from the placing";
    const Vec2 home = injector->getPosition();
    press(positionWorld(injector));
    EXPECT_FALSE(layout("injector_shadow")->isVisible());
    lift();
    EXPECT_TRUE(injector->isVisible());
    EXPECT_EQ(injector->getPosition(), home);
    EXPECT_TRUE(injector->getChildByName("sign")->isVisible());
    EXPECT_TRUE(layout("injector_shadow")->isVisible());
    EXPECT_EQ(_scene->getHeldPicture(), nullptr);
}

TEST_F(P005Test, HintsPointAtTheNextSpotAndTheInjectorsPlace) {
    ASSERT_NE(enterAndPlay(), nullptr);
    RKSprite* water = dynamic_cast<RKSprite*>(layout("waterArrowTip"));
    // A spot counts as clean when its tag is 0, so with the first two cleared the hint has to
    // point at the third.
    _scene->getMucusSpot(0)->setTag(0);
    _scene->getMucusSpot(1)->setTag(0);
    press(positionWorld(tool(P005_Tool_Towel)));
    advance(2.9);
    EXPECT_FALSE(water->isVisible()) << "after 3.0 s";
    advance(0.2);
    EXPECT_TRUE(water->isVisible());
    const Vec2 spot = _scene->getSceneJson()->convertToNodeSpace(positionWorld(_scene->getMucusSpot(2)));
    // The arrow's place is 85 above the spot. The spot's world position is converted first because
    // the arrow's saved position is in the layout's space.
    EXPECT_EQ(water->getSavedPosition(), spot + Vec2(0, 85));
    lift();
    advance(0.5);
    EXPECT_FALSE(water->isVisible());

    _scene->getMucusSpot(1)->setTag(255);
    // The towel is let go before the three seconds are over. Without the cancelling, the waiting
    // hint would appear over a towel that nobody holds.
    press(positionWorld(tool(P005_Tool_Towel)));
    lift();
    advance(3.1);
    EXPECT_FALSE(water->isVisible()) << "a hint waiting for its delay is cancelled by the stop";

    // Clearing the tags alone does not open the injector. Its lock reads the towel's user tag, so
    // that is set too.
    for (int i = 0; i < P005::SPOT_COUNT; ++i) {
        _scene->getMucusSpot(i)->setTag(0);
    }
    tool(P005_Tool_Towel)->setUserTag(1);
    RKSprite* injectorArrow = dynamic_cast<RKSprite*>(layout("injectorArrowTip"));
    press(positionWorld(tool(P005_Tool_Injector)));
    step(2);
    EXPECT_TRUE(injectorArrow->isVisible()) << "at once";
    lift();
    advance(0.5);
    EXPECT_FALSE(injectorArrow->isVisible());

    RKSprite* handleArrow = dynamic_cast<RKSprite*>(layout("injectorHandleArrowTip"));
    placeInjector();
    EXPECT_FALSE(injectorArrow->isVisible()) << "stopped by the placing";
    // Placing the injector ends one hint and starts the count for the next: the handle's arrow is
    // hidden at 2.9 s and shown at 3.1 s.
    advance(2.9);
    EXPECT_FALSE(handleArrow->isVisible());
    advance(0.2);
    EXPECT_TRUE(handleArrow->isVisible());
}

// Runs the end of the scene twice, first with stored progress 10 and then with 5. Replaying an
// earlier level must not set the player back, so 10 stays and 5 becomes 6.
TEST_F(P005Test, TheBowOpensTheFinishDialogAfterOneAndAHalfSecondsAndMovesProgressOnlyFromFive) {
    ASSERT_NE(enterAndPlay(10), nullptr);
    for (const int sceneNo : {10, 5}) {
        SCOPED_TRACE(sceneNo);
        engine::UserDefault::getInstance()->setIntegerForKey(ProgressKeys::SCENE_NO, sceneNo);
        _sounds.clear();
        // Clears the dialog of the round before, or the check at 1.4 s would find the old one.
        _scene->frameDialog = nullptr;
        // Sends the timeline's event by hand, which gives the ending without playing the
        // treatments. The dialog must be absent at 1.4 s and present at 1.6 s.
        _scene->OnActionTimeLineFrame("bowknotOver");
        EXPECT_EQ(countSound("P005:voice20"), 1);
        EXPECT_FALSE(dynamic_cast<RKLayer*>(layout("ToolBar"))->isEnabled());
        advance(1.4);
        EXPECT_EQ(_scene->frameDialog.get(), nullptr);
        advance(0.2);
        EXPECT_NE(_scene->frameDialog.get(), nullptr) << "the finish dialog at once, before the Next button";
        EXPECT_EQ(countSound("Common:finish"), 2) << "the scene's and the Next button's";
        EXPECT_EQ(storedInt(ProgressKeys::SCENE_NO), sceneNo == 5 ? 6 : 10);
    }
}

TEST_F(P005Test, ALayoutWithoutToolBarOrInjectorSkeletonLogsEachAndStillPlays) {
    for (const char* key : {"ToolBar", "injectorSkeleton"}) {
        SCOPED_TRACE(key);
        // Done before entering, because the scene looks up its parts when it is built. The log
        // must name the missing part and the layout it was expected in.
        stripLayoutPart(key);
        ASSERT_NE(enterAndPlay(), nullptr);
        EXPECT_TRUE(logContains(std::string("part ") + key + " is missing from game/json/p005.json"));
        wipeEverySpot();
        EXPECT_EQ(tool(P005_Tool_Towel)->getUserTag(), 1);
        placeInjector();
        const Vec2 start = worldOf(layout("injectorHandle")) + Vec2(50, 50);
        press(start);
        moveFinger(start + Vec2(0, 40));
        lift();
        advance(3);
        // The shot still gives its sound once, whichever part is missing, so the handle does not
        // depend on the tool bar or on the skeleton being there.
        EXPECT_EQ(countSound("P005:push01"), 1);
        restart();
    }
}

TEST_F(P005Test, TheGameProgramPlaysTheCheckUpFromTheMapToTheFinishAndBack) {
    seedProgress(5, 5);
    // Runs the game program with a script and a window size of its own. The loop below checks that
    // each screenshot was written, not what it shows.
    const ScriptOutcome outcome = runGameScript(std::string(SCRIPTS_DIR) + "/p005.txt", "--size 270x480");
    EXPECT_EQ(outcome.status, 0) << outcome.output;
    for (const char* shot : {"p005_entrance.png", "p005_play.png", "p005_wiped.png", "p005_injector_placed.png",
                             "p005_shot.png", "p005_injector_done.png", "p005_mosquitoes.png", "p005_ointment.png",
                             "p005_measuring.png", "p005_card.png", "p005_cloth.png", "p005_bow.png", "p005_finish.png",
                             "p005_map.png"}) {
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(screenshotsDir()) / shot)) << shot;
    }
}

// Both fades overlap, and each could end the phase, as could the timed fallback. Whichever comes
// first must win: a second ending would repeat the sounds.
TEST_F(P005Test, TwoMosquitoesTappedWithinTheirFadeEndThePhaseOnceWithFourDistinctBites) {
    ASSERT_NE(enterAndPlay(), nullptr);
    reachMosquitoes();
    EXPECT_FALSE(dynamic_cast<RKLayer*>(layout("ToolBar"))->isEnabled());
    _sounds.clear();
    tapMosquito("mosquito1");
    advance(0.2);
    tapMosquito("mosquito2");
    // The first mosquito was tapped 0.6 s ago and its fade is over, while the second was tapped
    // 0.4 s ago. The phase ends with the first.
    advance(0.4);
    EXPECT_FALSE(layout("mosquito1")->isVisible());
    EXPECT_EQ(countSound("P005:voice16"), 1) << "at the end of the first fade";
    EXPECT_EQ(countSound("General:babyCry"), 1);
    advance(4);
    EXPECT_EQ(countSound("P005:voice16"), 1) << "the second fade and the fallback do nothing";
    EXPECT_EQ(baby()->getPlayingAnimationName(0), "aniCry");
    EXPECT_TRUE(dynamic_cast<RKLayer*>(layout("ToolBar"))->isEnabled());
    std::vector<Vec2> places;
    for (int i = 0; i < P005::BITE_COUNT; ++i) {
        RKSprite* bite = _scene->getBite(i);
        EXPECT_TRUE(bite->isVisible());
        places.push_back(positionWorld(bite));
    }
    for (std::size_t i = 0; i < places.size(); ++i) {
        // Starting at i + 1 compares each pair once and no bite with itself. More than one unit
        // apart means that no two bites took the same point on the skin.
        for (std::size_t j = i + 1; j < places.size(); ++j) {
            EXPECT_GT(places[i].distance(places[j]), 1.0f) << "bites " << i << " and " << j << " share a point";
        }
    }
}

TEST_F(P005Test, AnUntappedMosquitoLeavesWhenTheLongerFlightIsOver) {
    ASSERT_NE(enterAndPlay(), nullptr);
    reachMosquitoes();
    _sounds.clear();
    // A tap well away from the mosquito must leave its user tag at 0. The tap after it hits and
    // starts the fade.
    tap(1, worldOf(layout("mosquito1")) + Vec2(200, -300));
    step();
    EXPECT_EQ(_scene->getSceneJson()->getSubSkeleton("mosquito1")->getUserTag(), 0) << "a tap beside them does nothing";
    tapMosquito("mosquito1");
    advance(1);
    EXPECT_TRUE(layout("mosquito2")->isVisible());
    EXPECT_EQ(countSound("P005:voice16"), 0);
    // About 3.7 s have passed since the tapped mosquito began to fade, and one is still flying, so
    // the phase is not over. Another 0.4 s passes the 4 s fallback.
    advance(2.7);
    EXPECT_EQ(countSound("P005:voice16"), 0);
    advance(0.4);
    EXPECT_EQ(countSound("P005:voice16"), 1) << "the fallback after 4 s";
    EXPECT_FALSE(layout("mosquito2")->isVisible());
    tapMosquito("mosquito2");
    advance(1);
    EXPECT_EQ(countSound("P005:voice16"), 1) << "once";
}

TEST_F(P005Test, TheHitAreaIsTheBoundingPolygonTheSlotShows) {
    RKSkeletonAnimation* mosquito =
        RKSkeletonAnimation::createWithFile("game/P005/mosquito.json", "game/P005/mosquito.atlas", 1);
    ASSERT_NE(mosquito, nullptr);
    // An update of zero seconds works out the pose without moving the animation, so the polygon
    // can be tested in its starting place.
    mosquito->update(0);
    struct Case {
        Vec2 point;
        const char* slot;
        bool inside;
    };
    // The polygon reaches beyond 55 but not to 70. A slot that shows something other than a
    // bounding polygon never counts as hit, even at the centre, and a slot name that does not
    // exist gives false too.
    for (const Case& c : std::vector<Case>{{{0, 0}, "box", true},
                                           {{55, -55}, "box", true},
                                           {{70, 0}, "box", false},
                                           {{0, 0}, "mosquito", false},
                                           {{0, 0}, "none", false}}) {
        SCOPED_TRACE(std::string(c.slot) + " " + std::to_string(c.point.x));
        EXPECT_EQ(P005::isClickInSkeleton(mosquito, c.point, c.slot), c.inside);
    }
    mosquito->findSlot("box")->setAttachment(nullptr);
    EXPECT_FALSE(P005::isClickInSkeleton(mosquito, {0, 0}, "box")) << "no attachment";
}

// Each dab takes 0.01 from a bite's scale, and one load lasts for 51 dabs. Two bites under the jar
// use two dabs a step: 50 after 25 steps, and the 26th step empties it.
TEST_F(P005Test, TheOintmentShrinksABiteInFiftyOneDabsAndTwoAtOnceUseTheLoadUpInTwentySix) {
    ASSERT_NE(enterAndPlay(), nullptr);
    reachBites();
    ASSERT_EQ(baby()->getPlayingAnimationName(0), "aniCry");
    _sounds.clear();

    const Vec2 overTwo = jarPlaceOver(2);
    const std::vector<RKSprite*> pair = bitesUnder(overTwo);
    ASSERT_EQ(pair.size(), 2u);
    dabAt(overTwo, 1);
    EXPECT_TRUE(layout("openJar")->isVisible());
    EXPECT_FALSE(layout("closeJar")->isVisible());
    EXPECT_FALSE(Common::sound.isPlaying("General:babyCry")) << "the first dab stops the crying";
    EXPECT_EQ(baby()->getPlayingAnimationName(0), "aniChangeidle");
    jiggle(24);
    ASSERT_NE(_scene->getHeldPicture(), nullptr);
    jiggle(1);
    EXPECT_EQ(_scene->getHeldPicture(), nullptr) << "the load is used up after 26 steps";
    EXPECT_FLOAT_EQ(pair[0]->getScaleX(), pair[1]->getScaleX());
    // Twenty-six dabs each leave the pair at about 0.74. Both are still open and need more
    // ointment, so sharing a load heals neither.
    EXPECT_GT(pair[0]->getScaleX(), 0.7f);
    EXPECT_EQ(pair[0]->getUserTag(), 0);
    EXPECT_TRUE(layout("closeJar")->isVisible()) << "the jar is back at rest";
    lift();

    const Vec2 overOne = jarPlaceOver(1);
    RKSprite* bite = bitesUnder(overOne).front();
    const float before = bite->getScaleX();
    // Ten dabs lower the scale by 0.1, and letting go keeps it. Unlike the towel, the jar is back
    // at rest without a flight.
    dabAt(overOne, 10);
    lift();
    EXPECT_FLOAT_EQ(bite->getScaleX(), before - 0.1f) << "kept on release";
    EXPECT_EQ(tool(P005_Tool_Jar)->getPosition(), tool(P005_Tool_Jar)->getSavedPosition()) << "at rest at once";

    RKSprite* fresh = nullptr;
    for (int i = 0; i < P005::BITE_COUNT; ++i) {
        // A scale of exactly 1 marks a bite that no dab has touched. Two were treated together and
        // at most one more alone, so of four bites at least one is left.
        if (_scene->getBite(i)->getScaleX() == 1.0f) {
            fresh = _scene->getBite(i);
        }
    }
    if (fresh) {
        Vec2 place = jarPlaceOver(1);
        // jarPlaceOver returns the first place it finds, which may lie over a bite already begun.
        // Such a bite is healed out of the way until the untouched one comes up.
        for (int attempt = 0; attempt < 4 && bitesUnder(place).front() != fresh; ++attempt) {
            dabAt(place, 51);
            lift();
            place = jarPlaceOver(1);
        }
        dabAt(place, 50);
        // Fifty dabs leave the scale just above 0.5. The next one takes it below the limit, where
        // the bite vanishes at once and is marked healed instead of shrinking further.
        EXPECT_GT(fresh->getScaleX(), 0.5f);
        EXPECT_EQ(fresh->getUserTag(), 0);
        jiggle(1);
        EXPECT_EQ(fresh->getScaleX(), 0.0f) << "the fifty-first dab";
        EXPECT_EQ(fresh->getUserTag(), 1);
        lift();
    }
}

TEST_F(P005Test, TheWholeCheckUpByTouchesToTheFinishDialog) {
    ASSERT_NE(enterAndPlay(), nullptr);
    reachBites();
    treatEveryBite();
    RKSprite* jar = tool(P005_Tool_Jar);
    EXPECT_EQ(jar->getUserTag(), 1);
    EXPECT_TRUE(layout("closeJar")->getChildByName("sign")->isVisible());
    EXPECT_EQ(countSound("P005:babySmile"), 3) << "towel, shot, ointment";
    // The finished jar can still be taken. A step over bare skin finds no open bite and completes
    // the ointment again, which is why the smile is counted a fourth time.
    dabAt(jarPlaceOver(0), 1);
    lift();
    EXPECT_EQ(countSound("P005:babySmile"), 4) << "the done jar's step finishes the ointment again";
    step(2);
    EXPECT_EQ(dynamic_cast<RKLayer*>(layout("ToolBar"))->getUserTag(), 0);

    // The machine: counters, card, pen, then home.
    _sounds.clear();
    placeMachine();
    EXPECT_TRUE(layout("MachineContainer")->isVisible());
    EXPECT_EQ(dynamic_cast<RKLayer*>(layout("ToolBar"))->getUserTag(), 1);
    // The tool bar's tag is 1 while the machine measures, and a locked tool touched then gives no
    // sound.
    press(positionWorld(tool(P005_Tool_Cloth)));
    lift();
    EXPECT_EQ(countSound("Common:pickRong"), 0) << "locked touches are silent while measuring";
    advance(1.0);
    auto label = [this](const char* key) { return _scene->getSceneJson()->getSubLabel(key)->getString(); };
    // The height and weight are read from the scene rather than fixed here. A stream gives the
    // shortest usual text, for instance 3.3 and not 3.300000, which is what the labels should
    // show.
    std::ostringstream height;
    height << _scene->getMeasuredHeight();
    std::ostringstream weight;
    weight << _scene->getMeasuredWeight();
    EXPECT_EQ(label("height"), height.str());
    EXPECT_EQ(label("weight"), weight.str());
    // The machine's own labels are filled first and the card is still empty. The card's weight is
    // the last to be written, so waiting for it covers the height too.
    EXPECT_EQ(label("heightInCard"), "");
    ASSERT_TRUE(runUntil([&] { return label("weightInCard") == weight.str(); }, 6));
    EXPECT_EQ(label("heightInCard"), height.str());
    ASSERT_TRUE(runUntil([this] { return tool(P005_Tool_Machine)->getUserTag() == 1; }, 5));
    EXPECT_FALSE(layout("MachineContainer")->isVisible());
    EXPECT_NEAR(layout("MachineContainer")->getScaleX(), 140.0f / 666, 1e-4);
    EXPECT_EQ(tool(P005_Tool_Machine)->getPosition(), tool(P005_Tool_Machine)->getSavedPosition());
    EXPECT_TRUE(tool(P005_Tool_Machine)->getChildByName("sign")->isVisible());
    EXPECT_EQ(dynamic_cast<RKLayer*>(layout("ToolBar"))->getUserTag(), 0);
    EXPECT_EQ(countSound("P005:voice19"), 1);

    // The cloth: flaps by swipes.
    pickAndMove(P005_Tool_Cloth, worldOf(layout("baby_event")) + Vec2(150, 250));
    moveFinger(_finger + Vec2(1, 0));
    lift();
    EXPECT_TRUE(layout("ClothContainer")->isVisible());
    EXPECT_FALSE(tool(P005_Tool_Cloth)->isVisible()) << "left hidden where it was dropped";
    struct Swipe {
        const char* layer;
        Vec2 by;
        const char* folded;
    };
    // Each flap folds towards the middle and needs more than 200 units: the right one moves left,
    // the left one right. Exactly 200, the wrong way and straight down leave it open.
    for (const Swipe& s : std::vector<Swipe>{{"cloth_right_event", {-200, 0}, nullptr},
                                             {"cloth_right_event", {250, 0}, nullptr},
                                             {"cloth_right_event", {0, -260}, nullptr},
                                             {"cloth_right_event", {-201, 0}, "cloth_right"},
                                             {"cloth_left_event", {200, 0}, nullptr},
                                             {"cloth_left_event", {201, 0}, "cloth_left"}}) {
        SCOPED_TRACE(std::string(s.layer) + " " + std::to_string(s.by.x) + "," + std::to_string(s.by.y));
        // Remembered before the swipe because a failed swipe on the left flap comes after the
        // right one has been folded, and must leave it folded.
        const bool rightFolded = layout("cloth_right")->isVisible();
        swipe(s.layer, s.by);
        EXPECT_EQ(layout(s.layer)->getPosition(), dynamic_cast<RKLayer*>(layout(s.layer))->getSavedPosition());
        if (s.folded) {
            EXPECT_TRUE(layout(s.folded)->isVisible());
        } else {
            EXPECT_EQ(layout("cloth_right")->isVisible(), rightFolded);
            EXPECT_FALSE(layout("cloth_left")->isVisible());
        }
        if (std::string(s.layer) == "cloth_right_event" && !s.folded) {
            auto* hint = layout("rightClothTip");
            // A failed swipe starts the hint's delay again from the lift, so the hint is hidden at
            // 2.9 s and shown at 3.1 s each time.
            advance(2.9);
            EXPECT_FALSE(hint->isVisible());
            advance(0.2);
            EXPECT_TRUE(hint->isVisible()) << "the flap hint 3.0 s after the lift";
        }
    }
    EXPECT_EQ(tool(P005_Tool_Cloth)->getUserTag(), 0) << "never marked done";
    // The cloth ends the scene instead of going home, so its done tag stays 0 and the dialog is
    // the sign that the check-up is complete.
    ASSERT_TRUE(runUntil([this] { return _scene->frameDialog.get() != nullptr; }, 5));
    EXPECT_EQ(storedInt(ProgressKeys::SCENE_NO), 6);
    EXPECT_EQ(countSound("P005:voice20"), 1);
}

TEST_F(P005Test, TheCountersEndExactlyOnEachDrawnValue) {
    ASSERT_NE(enter(), nullptr);
    struct Count {
        float to;
        float step;
        const char* text;
    };
    // Steps of 0.1 have no exact binary form, so adding them up can end beside the target. The
    // last text must still be the drawn value.
    for (const Count& c : std::vector<Count>{{48, 2, "48"}, {50, 2, "50"}, {52, 2, "52"},
                                             {3.3f, 0.1f, "3.3"}, {3.4f, 0.1f, "3.4"}, {3.5f, 0.1f, "3.5"}}) {
        SCOPED_TRACE(c.text);
        engine::Label* label = engine::Label::createWithTTF("", "fonts/DejaVuSans.ttf", 20);
        ASSERT_NE(label, nullptr);
        _scene->addChild(label);
        // The returned time is the number of steps times 0.02 s: 48 in steps of 2 takes 24 steps
        // or 0.48 s, and 3.3 in steps of 0.1 takes 33 steps or 0.66 s.
        const float seconds = P005::changeNumberTo(label, 0, c.to, 0.02f, c.step);
        EXPECT_NEAR(seconds, c.to / c.step * 0.02f, 1e-4);
        EXPECT_EQ(label->getString(), "0");
        advance(seconds + 0.1);
        EXPECT_EQ(label->getString(), c.text);
        label->removeFromParent();
    }
}

// Ties the names used in code to the art files. Most checks are not fatal, so a single run lists
// all missing parts together.
TEST_F(P005Test, EveryPartTheSceneLooksUpIsInTheLayoutWithItsKind) {
    ASSERT_NE(enter(), nullptr);
    RKLayerJson* json = _scene->getSceneJson();
    for (const char* key : {"towel", "injector", "jar", "machine", "cloth", "towel_shadow", "injector_shadow",
                            "machine_shadow", "cloth_shadow", "closeJar", "openJar", "left_hand", "right_hand",
                            "cloth_left", "cloth_right", "cloth_left_bg", "cloth_right_bg", "waterArrowTip",
                            "injectorArrowTip", "injectorHandleArrowTip", "woundArrowTip", "bodyArrowTip",
                            "mopBodyArrowTip", "rightClothTip", "leftClothTip"}) {
        EXPECT_NE(json->getSubSprite(key), nullptr) << key;
    }
    for (const char* key : {"ToolBar", "BlackBg", "baby_event", "injectorPutEvent", "InjectorContainer",
                            "injectorHandle", "MachineContainer", "CardContainer", "ClothContainer",
                            "cloth_right_event", "cloth_left_event"}) {
        EXPECT_NE(json->getSubLayer(key), nullptr) << key;
    }
    for (const char* key : {"height", "weight", "heightInCard", "weightInCard"}) {
        EXPECT_NE(json->getSubLabel(key), nullptr) << key;
    }
    struct Skeleton {
        const char* key;
        std::vector<const char*> animations;
    };
    for (const Skeleton& s : std::vector<Skeleton>{{"baby_skeleton", {"aniChangeidle", "aniChangesmile", "aniCry"}},
                                                   {"injectorSkeleton", {"aniInjector"}},
                                                   {"machineSkeleton", {"animation"}},
                                                   {"penSkeleton", {"aniPen", "aniPen2"}},
                                                   {"mosquito1", {"aniMosquito", "aniMosquito2"}},
                                                   {"mosquito2", {"aniMosquito", "aniMosquito2"}}}) {
        RKSkeletonAnimation* skeleton = json->getSubSkeleton(s.key);
        // Fatal, unlike the checks around it, because the skeleton is used right below.
        ASSERT_NE(skeleton, nullptr) << s.key;
        for (const char* animation : s.animations) {
            EXPECT_NE(skeleton->getAnimation(animation), nullptr) << s.key << " " << animation;
        }
    }
    RKSkeletonAnimation* babySkeleton = json->getSubSkeleton("baby_skeleton");
    // The stains carry the spots to be wiped and the points are places for bites. A renamed bone
    // in the skeleton file shows up here by name.
    for (const char* bone : {"stains01", "stains02", "stains03", "stains04", "stains05", "stains06", "stains07",
                             "stains08", "point01", "point02", "point03", "point04", "point05", "point06"}) {
        EXPECT_NE(babySkeleton->findBone(bone), nullptr) << bone;
    }
    for (const char* slot : {"dress04", "dress05"}) {
        EXPECT_NE(babySkeleton->findSlot(slot), nullptr) << slot;
    }
    for (const char* key : {"mosquito1", "mosquito2"}) {
        EXPECT_NE(json->getSubSkeleton(key)->findSlot("box"), nullptr) << key;
    }
    // The jar's sign hangs on the closed jar's picture, so that name stands here in place of the
    // tool's own.
    for (const char* tool : {"towel", "injector", "machine", "cloth", "closeJar"}) {
        EXPECT_NE(json->getSubSprite(tool)->getChildByName("sign"), nullptr) << tool;
    }
}

} // namespace
