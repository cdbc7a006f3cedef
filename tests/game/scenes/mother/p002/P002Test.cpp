/*
 * Plays scene P002 with simulated touches and frame steps, then checks positions, visibility,
 * sounds, counts and stored progress. A test calls enter() first, since the helpers read the scene
 * pointer it sets, then picks up or places tools through touch helpers and lets play() run the
 * frames. SoundRecorder and PlayCounter turn states polled after each frame into counted starts,
 * which is why many checks hang on how often they are polled. A second fixture adds helpers for
 * the tethered tools and the gel, and a last test runs a whole script from the map and back.
 */
#include "tests/support/SceneFixture.h"

#include "engine/skeleton/RegionAttachment.h"
#include "engine/skeleton/Slot.h"
#include "engine/skeleton/TrackEntry.h"
#include "engine/storage/FileUtils.h"
#include "framework/layout/RKLayerJson.h"
#include "framework/layout/RKSkeletonAnimation.h"
#include "framework/nodes/KVModalDialog.h"
#include "framework/nodes/RKSprite.h"
#include "game/scenes/mother/p002/P002.h"
#include "game/shell/ProgressKeys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

using engine::Vec2;
using Instrument = P002::Instrument;

namespace {

// play() turns seconds into frames with the same 60, so the two must change together or the
// recorded times drift from the frames played.
constexpr double kFrame = 1.0 / 60;

// Counts the starts of sound keys by watching, every frame, the audio id the controller keeps for each.
class SoundRecorder {
public:
    // Takes the present id of each key as the baseline, so a sound already running when the
    // recorder is made is not counted.
    explicit SoundRecorder(std::vector<std::string> keys) : _keys(std::move(keys)) {
        // Walks the member and not the parameter, which has just been moved from and may be empty.
        for (const std::string& key : _keys) {
            // Registered first: the controller registers a key's files only with its playing state.
            Common::sound.preloadOne(key);
            _lastIds[key] = Common::sound.getFreeConParam(key)->audioId;
        }
    }

    // A start is an id that differs from the last one seen and is not -1. Ids 4, 4, -1, 5 over
    // four polls, after a baseline of 4, give one start, at the 5. Two starts between two polls
    // count as one, so timings need a poll after every frame.
    void poll(double now) {
        for (const std::string& key : _keys) {
            const int id = Common::sound.getFreeConParam(key)->audioId;
            if (id != _lastIds[key] && id != -1) {
                _starts[key].push_back(now);
            }
            // Stored for -1 too, so a key that stopped and then plays again counts as a new start
            // even if it got the same id.
            _lastIds[key] = id;
        }
    }
    // Looks up with find() to stay const and add no entry; a key that never started and a key that
    // is not watched both give 0.
    int count(const std::string& key) const {
        auto found = _starts.find(key);
        return found == _starts.end() ? 0 : static_cast<int>(found->second.size());
    }
    // Not const because operator[] adds an empty list for a key without starts. The reference
    // stays valid while the recorder lives, and later polls add to the list it names.
    const std::vector<double>& starts(const std::string& key) { return _starts[key]; }

private:
    std::vector<std::string> _keys;
    std::map<std::string, int> _lastIds;
    // Start times as handed to poll(). play() hands in _clock; tests that poll with 0 may use only
    // the counts.
    std::map<std::string, std::vector<double>> _starts;
};

class P002Test : public SceneFixture {
protected:
    // A small frame: the scene is played in design units, and drawing a smaller frame keeps the binary fast.
    P002Test() { configure({{192, 341}, {192, 341}, engine::ResolutionPolicy::UNKNOWN, true}); }

    void TearDown() override {
        // The crown choice is a static and outlives the scene, so it is put back to 1 or the next
        // test would start with this one's crown.
        PBase::s_selectCrownInt = 1;
        SceneFixture::TearDown();
    }

    P002* enter() {
        // Progress is written before the map is entered so that the scene can be opened from it.
        seedProgress(2, 2);
        // The cast gives null when the map led to something other than P002. Callers therefore
        // assert the result before using a helper, as the helpers follow the scene pointer
        // unchecked.
        scene = dynamic_cast<P002*>(enterSceneFromMap(P002::NUMBER));
        return scene;
    }

    RKSprite* part(const std::string& key) const { return scene->getSceneJson()->getSubSprite(key); }
    // The tool must exist: getTool() gives null for one cut from the layout, and this follows that
    // pointer.
    RKSprite* sprite(Instrument instrument) const { return scene->getTool(instrument)->getTool(); }
    // A node's position is in its parent's space, so the parent converts it. The result can be
    // compared with bones and used as a touch point; a node without a parent cannot be passed.
    static Vec2 world(engine::Node* node) { return node->getParent()->convertToWorldSpace(node->getPosition()); }
    Vec2 bone(const std::string& name) const { return scene->getModel()->getBoneWorldPosition(name); }

    // Frames, with the recorder (when given) polled after each.
    void play(double seconds, SoundRecorder* recorder = nullptr) {
        // Adding 0.5 before the cut rounds to the nearest frame, so a product that lands just
        // under a whole number loses none: 2.9 s gives 174 frames, and kFrame alone gives exactly
        // 1.
        const int frames = static_cast<int>(seconds * 60 + 0.5);
        for (int i = 0; i < frames; ++i) {
            step();
            _clock += kFrame;
            if (recorder) {
                recorder->poll(_clock);
            }
        }
    }

    // Picks the tool up at its centre and moves the finger to `to` in one event: the tool is there after it.
    void pickUpAndMove(engine::Node* tool, const Vec2& to) {
        // Read before the touch, as picking the tool up may already move it. The finger is still
        // down on return, so the caller has to end touch 1.
        const Vec2 from = world(tool);
        touchBegan(1, from);
        touchMoved(1, to);
    }

    // The thermometer with its top-left corner 20 inside the forehead square: the read-out starts.
    void putThermometerOnForehead() {
        RKSprite* thermometer = sprite(Instrument::THERMOMETER);
        const Vec2 forehead = bone("forehead");
        const engine::Size size = thermometer->getContentSize();
        // The tool is moved by its centre, so half its size is added to the wanted corner. The
        // corner lies at forehead.x - 30 and the square begins at forehead.x - 50, which leaves
        // the 20.
        const Vec2 onTarget(forehead.x - 30 + size.width / 2, forehead.y - size.height / 2);
        pickUpAndMove(thermometer, onTarget);
        // A second small move, so that a move event also arrives with the thermometer already
        // lying on the forehead.
        touchMoved(1, onTarget + Vec2(0, 0.5f));
        touchEnded(1, onTarget);
    }

    // A pill carried from the bottle to the mouth; its use completes 0.7 s later.
    void feedPill() {
        RKSprite* bottle = sprite(Instrument::VITAMIN);
        // The finger holds the bottle while the pill travels, so the drag must end short of the
        // mouth by the distance between the two. With a pill 30 above the bottle, the finger stops
        // 30 below the mouth.
        const Vec2 pillOffset = scene->getPill()->getSavedPosition() - bottle->getSavedPosition();
        dragAlong({world(bottle), bone("mouth") - pillOffset}, 0.3);
        play(1.0);
    }

    // Null until enter() succeeds; after restart() it has to be set again by another enter().
    P002* scene = nullptr;
    // Sum of the frames run through play(). Frames run by step() or dragAlong() do not advance it,
    // so only differences taken across play() calls are real durations.
    double _clock = 0;
};

TEST_F(P002Test, TheMotherWearsTheCrownOfSceneOneElseCrownOne) {
    // 0 stands for leaving the choice alone, which must show crown 1. It goes first because
    // nothing in the loop puts the static back after 3.
    for (int crown : {0, 3}) {
        SCOPED_TRACE(crown);
        restart();
        if (crown) {
            PBase::s_selectCrownInt = crown;
        }
        ASSERT_NE(enter(), nullptr);
        engine::Slot* slot = scene->getModel()->findSlot("dress01");
        ASSERT_NE(slot, nullptr);
        auto* attachment = dynamic_cast<engine::RegionAttachment*>(slot->getAttachment());
        ASSERT_NE(attachment, nullptr);
        const std::string expected =
            crown == 3 ? "game/P001/crown/crown_On/crown_On003.png" : "game/P001/crown/crown_On/crown_On001.png";
        // The picture in the slot is told by the name of its atlas's first page, here the path of
        // the crown's image.
        EXPECT_EQ(attachment->getAtlas()->getPages().front().name, expected);
    }
}

TEST_F(P002Test, AToolInHandRefusesTheOthersUntilItIsPutDown) {
    ASSERT_NE(enter(), nullptr);
    RKSprite* bottle = sprite(Instrument::VITAMIN);
    RKSprite* thermometer = sprite(Instrument::THERMOMETER);
    const Vec2 home = world(thermometer);
    // The finger stays down on the bottle through the checks that follow, so the drag on the
    // thermometer happens while a tool is in hand.
    touchBegan(1, world(bottle));
    step();
    EXPECT_TRUE(scene->isToolInHand());
    for (const _tool_& tool : scene->getTools()) {
        // Only the held tool stays enabled; each other one has to be switched off for as long as
        // the hold lasts.
        EXPECT_EQ(tool.getTool()->isEnabled(), tool.getTool() == bottle);
    }
    dragAlong({home, home + Vec2(200, 0)}, 0.3, 2);
    // Compared exactly and not with a tolerance: a refused tool must not move at all.
    EXPECT_EQ(world(thermometer), home);

    touchEnded(1, world(bottle));
    // Time for the put-down to finish before the tools are expected to be enabled again.
    play(0.5);
    EXPECT_FALSE(scene->isToolInHand());
    for (const _tool_& tool : scene->getTools()) {
        EXPECT_TRUE(tool.getTool()->isEnabled());
    }
}

TEST_F(P002Test, ThreePillsLightTheirStarOnceAndShortOrExtraPillsCountNothing) {
    ASSERT_NE(enter(), nullptr);
    _tool_* vitamin = scene->getTool(Instrument::VITAMIN);
    RKSprite* bottle = vitamin->getTool();
    RKSprite* star = part("start001");
    SoundRecorder sounds({"P002:gulp", "Common:star"});

    // Dropped short: the pill flies back onto the bottle and hides, the cover shows again.
    dragAlong({world(bottle), world(bottle) + Vec2(150, -100)}, 0.3);
    play(0.5, &sounds);
    EXPECT_EQ(vitamin->getCurrentTimes(), 0);
    EXPECT_FALSE(scene->getPill()->isVisible());
    // The saved position is the resting place that feedPill() also measures from, so a pill left
    // elsewhere would spoil the next drag.
    EXPECT_EQ(scene->getPill()->getPosition(), scene->getPill()->getSavedPosition());
    EXPECT_TRUE(part("vitaminBottleCover")->isVisible());

    const Vec2 bottleHome = world(bottle);
    // One pill more than the target of three: the fourth is still swallowed and gulps, but the
    // count stays at 3 and the star sound does not come again.
    for (int pill = 1; pill <= 4; ++pill) {
        SCOPED_TRACE(pill);
        feedPill();
        // feedPill() plays its frames without a recorder, so this one poll picks up the id that
        // changed since the last pill. The time is a dummy 0, as only counts are read below.
        sounds.poll(0);
        EXPECT_EQ(world(bottle), bottleHome) << "the bottle never moves";
        EXPECT_EQ(vitamin->getCurrentTimes(), std::min(pill, 3));
        EXPECT_EQ(star->isVisible(), pill >= 3);
        EXPECT_TRUE(bottle->isEnabled());
    }
    EXPECT_EQ(sounds.count("P002:gulp"), 4);
    EXPECT_EQ(sounds.count("Common:star"), 1) << "lit once";
    // The user string marks the star as won, apart from its visibility, which changes below while
    // the bottle is held.
    EXPECT_EQ(star->getUserString(), "get");

    // Held again, the lit star hides; put down, it shows.
    touchBegan(1, world(bottle));
    EXPECT_FALSE(star->isVisible());
    touchEnded(1, world(bottle));
    play(0.5);
    EXPECT_TRUE(star->isVisible());
}

TEST_F(P002Test, TheThermometerStartsItsReadOutOnlyWithItsTopLeftCornerInTheForeheadSquare) {
    struct Case {
        const char* name;
        float cornerInsideLeftEdge;
        bool starts;
    };
    ASSERT_NE(enter(), nullptr);
    RKSprite* thermometer = sprite(Instrument::THERMOMETER);
    const engine::Size size = thermometer->getContentSize();
    // The miss comes first, because the hit starts a read-out that disables the thermometer.
    for (const Case& c : {Case{"just out", -1.0f, false}, Case{"just in", 1.0f, true}}) {
        SCOPED_TRACE(c.name);
        const Vec2 forehead = bone("forehead");
        // The left edge of the square is 50 left of the bone, so -1 puts the corner at forehead.x
        // - 51, outside, and 1 puts it at forehead.x - 49, inside. The y is that of the bone, so
        // only the left edge is tested.
        const Vec2 corner(forehead.x - 50 + c.cornerInsideLeftEdge, forehead.y);
        const Vec2 centre(corner.x + size.width / 2, corner.y - size.height / 2);
        pickUpAndMove(thermometer, centre);
        touchMoved(1, centre + Vec2(0, 0.5f));
        // Checked before the finger is lifted: the move itself starts the read-out and disables
        // the tool.
        EXPECT_EQ(thermometer->isEnabled(), !c.starts);
        touchEnded(1, centre);
        play(1.0);
        EXPECT_EQ(scene->getMachine()->isVisible(), c.starts);
    }
}

TEST_F(P002Test, TheReadOutRunsItsTableOnceAndBringsBothHome) {
    ASSERT_NE(enter(), nullptr);
    RKSprite* thermometer = sprite(Instrument::THERMOMETER);
    const Vec2 home = world(thermometer);
    const engine::Size size = thermometer->getContentSize();
    SoundRecorder sounds({"General:bi", "Common:bling2", "Common:subjectOut"});
    putThermometerOnForehead();
    ASSERT_FALSE(thermometer->isEnabled());

    // The machine slides in (0.3 s onto the forehead, 0.5 s in); the read-out starts with bar 1 and a tick.
    for (int frame = 0; frame < 120 && !part("tBar001")->isVisible(); ++frame) {
        play(kFrame, &sounds);
    }
    ASSERT_TRUE(part("tBar001")->isVisible());
    const double start = _clock;
    std::vector<int> barOrder{1};
    std::vector<double> numberShown;
    int safeBlinks = 0;
    bool safeWas = false;
    double starAt = -1;
    int bar = 1;
    // Twelve seconds, enough for the star at 11.4 s and the return home checked after the loop.
    for (int frame = 0; frame < 12 * 60; ++frame) {
        play(kFrame, &sounds);
        for (int b = 1; b <= 4; ++b) {
            // A bar is noted only when it was not the one showing in the frame before, so a bar
            // that stays on for many frames gives one entry, and bar 1 following bar 4 gives a new
            // one.
            if (part("tBar00" + std::to_string(b))->isVisible() && b != bar) {
                barOrder.push_back(b);
            }
        }
        // Drops to 0 when no bar shows, so the same bar coming back after a gap would be noted
        // again.
        bar = 0;
        for (int b = 1; b <= 4; ++b) {
            bar = part("tBar00" + std::to_string(b))->isVisible() ? b : bar;
        }
        if (part("tBarNumber")->isVisible()) {
            // Each visible frame is noted; the first and last entries then give the span in which
            // the number was on.
            numberShown.push_back(_clock);
        }
        const bool safe = part("tBarSafe")->isVisible();
        // Counts only the change from hidden to shown, so a mark that stays on for several frames
        // is one blink.
        safeBlinks += safe && !safeWas ? 1 : 0;
        safeWas = safe;
        if (starAt < 0 && part("start002")->isVisible()) {
            starAt = _clock;
        }
        if (_clock - start < 11.0) {
            // Half the size to the right and below the bone is where the centre lies when the
            // top-left corner sits on the forehead.
            EXPECT_LT(world(thermometer).distance(bone("forehead") + Vec2(size.width / 2, -size.height / 2)), 0.5f)
                << "bound to the forehead at " << _clock - start;
        }
    }
    EXPECT_EQ(barOrder, (std::vector<int>{1, 2, 3, 4, 1, 2, 3, 4}));
    ASSERT_EQ(sounds.count("General:bi"), 12) << "eight ticks, the number, three safe marks";
    const std::vector<double>& bi = sounds.starts("General:bi");
    EXPECT_NEAR(bi[0], start, kFrame);
    for (std::size_t tick = 1; tick < 8; ++tick) {
        // A tick can only fall on a frame, so a gap of 0.3 s may be seen as 17, 18 or 19 frames;
        // one and a half frames of tolerance takes in all three.
        EXPECT_NEAR(bi[tick] - bi[tick - 1], 0.3, 1.5 * kFrame);
    }
    ASSERT_FALSE(numberShown.empty());
    EXPECT_NEAR(numberShown.front() - start, 2.9, 2 * kFrame);
    // The last visible frame plus one is the first hidden one, so the number is on from 2.9 to 5.9
    // s, three seconds.
    EXPECT_NEAR(numberShown.back() + kFrame - start, 5.9, 2 * kFrame);
    EXPECT_EQ(safeBlinks, 3);
    EXPECT_EQ(sounds.count("Common:bling2"), 1);
    // A star that was never seen leaves starAt at -1 and fails here too, as the difference is then
    // negative.
    EXPECT_NEAR(starAt - start, 11.4, 2 * kFrame);
    EXPECT_EQ(scene->getTool(Instrument::THERMOMETER)->getCurrentTimes(), 1);
    EXPECT_EQ(world(thermometer), home);
    EXPECT_FALSE(scene->getMachine()->isVisible());
    EXPECT_TRUE(thermometer->isEnabled());
}

TEST_F(P002Test, TheArrowBlinksAfterThreeSecondsOffTargetAndHidesAtOnceOnTarget) {
    ASSERT_NE(enter(), nullptr);
    RKSprite* cuff = sprite(Instrument::SPHYGMOMANOMETER);
    SoundRecorder sounds({"Common:tips01"});
    touchBegan(1, world(cuff));
    // The cuff is held where it was picked up, away from the arm, and stops just short of three
    // seconds.
    play(2.9, &sounds);
    EXPECT_FALSE(scene->getHandArrow()->isVisible());
    EXPECT_EQ(sounds.count("Common:tips01"), 0);
    // Brings the hold to three seconds and adds one frame, so that rounding of the summed frame
    // times cannot leave the arrow one frame late.
    play(0.1 + kFrame, &sounds);
    EXPECT_TRUE(scene->getHandArrow()->isVisible());
    EXPECT_EQ(sounds.count("Common:tips01"), 1);
    EXPECT_LT(world(scene->getHandArrow()).distance(bone("arm")), 0.5f);

    // On the arm: hidden at once.
    touchMoved(1, bone("arm") + Vec2(25, -45));
    EXPECT_FALSE(scene->getHandArrow()->isVisible());
}

TEST_F(P002Test, TheCableFollowsAHeldTetheredToolAtItsOffsetWithinTheBound) {
    struct Case {
        Instrument instrument;
        Vec2 offset;
        int zFromHold;
    };
    ASSERT_NE(enter(), nullptr);
    RKSprite* line = scene->getLineSprite();
    // The offset is tool minus cable, so (-4, -128) means the cable lies 4 right of and 128 above
    // the electrode. The last value says whether the cable is drawn one step above or below the
    // hold order.
    for (const Case& c : {Case{Instrument::ELECTRODE, Vec2(-4, -128), 1},
                          Case{Instrument::SPHYGMOMANOMETER, Vec2(-5, -130), -1}}) {
        SCOPED_TRACE(static_cast<int>(c.instrument));
        RKSprite* tool = sprite(c.instrument);
        const Vec2 start = world(tool);
        touchBegan(1, start);
        play(0.2); // the pick-up move
        // The second point lies far enough left to reach the bound, so the last frame of this loop
        // is also the one the bound is checked on.
        for (const Vec2& to : {start + Vec2(-100, 50), start + Vec2(-700, -200)}) {
            touchMoved(1, to);
            step();
            // Checked after a step, since the cable follows the tool in the frame update and not
            // in the touch event.
            EXPECT_LT(world(line).distance(world(tool) - c.offset), 0.5f);
        }
        EXPECT_EQ(line->getLocalZOrder(), scene->getHoldZOrder() + c.zFromHold);
        EXPECT_TRUE(line->isVisible());
        // Far left: held 0.7 cable widths from the visible right edge, y free.
        const float bound = scene->getVisibleRect().getMaxX() - 0.7f * line->getContentSize().width;
        EXPECT_NEAR(world(tool).x, bound, 0.5f);
        // The finger is 200 below the start and the tool hangs 45 above it; y is not limited, only
        // x is.
        EXPECT_NEAR(world(tool).y, start.y - 200 + 45, 0.5f);
        touchEnded(1, world(tool));
        play(0.5);
        EXPECT_FALSE(line->isVisible());
        // The cable is shared by the tethered tools, so its order must return to the hold order
        // before the next one is picked up.
        EXPECT_EQ(line->getLocalZOrder(), scene->getHoldZOrder());
        EXPECT_EQ(world(tool), start);
    }
}

TEST_F(P002Test, TheMotherVariesHerIdlesOnlyAfterAnIdleWithNoToolInHand) {
    ASSERT_NE(enter(), nullptr);
    RKSkeletonAnimation* model = scene->getModel();
    const std::vector<std::string> table{"aniIdle01", "aniIdle02", "aniIdle03", "aniIdle04", "aniHappy", "aniFondle"};
    std::vector<bool> drawn(table.size(), false);
    for (unsigned seed = 1; seed <= 40; ++seed) {
        std::srand(seed);
        // Foretells the scene's choice: the same seed is set again below, so the scene's first
        // rand() gives this same number. The table's order and the 6 must match the scene's, and
        // nothing may call rand() in between.
        const int draw = std::rand() % 6;
        std::srand(seed);
        model->playAnimation("aniIdle02", false, 0);
        // Called directly in place of waiting for the animation to run out, which lets forty seeds
        // be tried without playing a frame.
        scene->modelComplete(0, 1);
        EXPECT_EQ(model->getAnimationName(0), table[static_cast<std::size_t>(draw)]);
        drawn[static_cast<std::size_t>(draw)] = true;

        // aniEat is not an idle, so its end must lead back to aniIdle01 whatever the random number
        // would have been.
        model->playAnimation("aniEat", false, 0);
        scene->modelComplete(0, 1);
        EXPECT_EQ(model->getAnimationName(0), "aniIdle01");
    }
    // Guards the test itself: forty seeds must have reached all six entries, otherwise a wrong
    // entry could go unnoticed.
    EXPECT_EQ(drawn, std::vector<bool>(table.size(), true));

    // With a tool held, even an idle is followed by aniIdle01, so the ten seeds below must make no
    // difference.
    touchBegan(1, world(sprite(Instrument::COUPLANT)));
    for (unsigned seed = 1; seed <= 10; ++seed) {
        std::srand(seed);
        model->playAnimation("aniIdle02", false, 0);
        scene->modelComplete(0, 1);
        EXPECT_EQ(model->getAnimationName(0), "aniIdle01") << "tool in hand";
    }
    touchEnded(1, world(sprite(Instrument::COUPLANT)));
}

TEST_F(P002Test, TheLastUseFinishesTheSceneAndNoToolMovesAfter) {
    ASSERT_NE(enter(), nullptr);
    for (Instrument other : {Instrument::VITAMIN, Instrument::COUPLANT, Instrument::ULTRASONIC, Instrument::ELECTRODE,
                             Instrument::SPHYGMOMANOMETER}) {
        _tool_* tool = scene->getTool(other);
        // Brings the five others to their targets without playing them, which leaves the
        // thermometer as the last use.
        tool->setCurrentTimes(tool->getTargetTimes());
    }
    SoundRecorder sounds({"P002:voice08", "Common:finish"});
    putThermometerOnForehead();
    // Covers the 0.8 s until the read-out starts and the 11.4 s until its star, about 12.2 s in
    // all, with some left for the finish.
    play(13, &sounds);
    EXPECT_EQ(sounds.count("P002:voice08"), 1);
    EXPECT_GE(sounds.count("Common:finish"), 1);
    EXPECT_EQ(storedInt(ProgressKeys::SCENE_NO), 3);
    ASSERT_TRUE(scene->frameDialog);
    EXPECT_TRUE(scene->frameDialog->isVisible());

    for (const _tool_& tool : scene->getTools()) {
        EXPECT_FALSE(tool.getTool()->isEnabled());
    }
    RKSprite* bottle = sprite(Instrument::VITAMIN);
    const Vec2 home = world(bottle);
    touchBegan(1, home);
    // A press on the bottle would bring out the pill if tools still answered after the finish.
    EXPECT_FALSE(scene->getPill()->isVisible());
    touchEnded(1, home);
}

// The layout with the node of that name (and its children) cut out.
std::string withoutNode(const std::string& json, const std::string& name) {
    // Goes back from the name to the nearest opening brace, so a node's name must stand before any
    // object nested in it. The name must be present: without it the search would start from the
    // end of the text and take the last brace.
    const std::size_t start = json.rfind('{', json.find("\"Name\": \"" + name + "\""));
    int depth = 0;
    for (std::size_t at = start; at < json.size(); ++at) {
        // Depth rises at the node's own brace and comes back to 0 at the matching one, so children
        // go with it: "{a{b}}" runs 1, 2, 1, 0.
        depth += json[at] == '{' ? 1 : json[at] == '}' ? -1 : 0;
        if (depth == 0) {
            std::size_t end = json.find_first_not_of(" \n", at + 1);
            // Takes the comma after the node as well, so its neighbours keep one between them: [a,
            // b, c] without b becomes [a, c].
            end += end != std::string::npos && json[end] == ',' ? 1 : 0;
            return json.substr(0, start) + json.substr(end);
        }
    }
    // Reached when the braces never close; the text is then given back whole.
    return json;
}

TEST_F(P002Test, ALayoutWithoutOneToolLogsItAndPlaysTheOthers) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    // The original text is read before the changed copy is written under the same name.
    writeResource(P002::LAYOUT_FILE, withoutNode(files->getStringFromFile(P002::LAYOUT_FILE), "couplant"));
    files->setSearchPaths(files->getSearchPaths()); // forget where the pack's copy was found
    ASSERT_NE(enter(), nullptr);
    EXPECT_TRUE(logContains("couplant"));
    // Null for the missing tool is the contract that callers of getTool() have to allow for.
    EXPECT_EQ(scene->getTool(Instrument::COUPLANT), nullptr);
    EXPECT_EQ(scene->getTools().size(), 5u);
    ASSERT_NE(scene->getTool(Instrument::VITAMIN), nullptr);
    // One full use shows that the others still work, not just that they were created.
    feedPill();
    EXPECT_EQ(scene->getTool(Instrument::VITAMIN)->getCurrentTimes(), 1);
}

TEST_F(P002Test, EveryPartThePlayLooksUpIsInThePackWithItsKind) {
    ASSERT_NE(enter(), nullptr);
    const RKLayerJson* layout = scene->getSceneJson();
    for (const char* key : {"bg", "layer", "vitaminBottle", "vitaminBottleCover", "thermometericon", "thermometericonS",
                            "couplant", "couplantS", "ultrasonic", "ultrasonicS", "electrode", "electrodeS",
                            "sphygmomanometer", "sphygmomanometerS", "thermometericonMachine", "tBar001", "tBar002",
                            "tBar003", "tBar004", "tBarNumber", "tBarSafe", "start001", "start002", "start003",
                            "start004", "start005", "start006"}) {
        // EXPECT and not ASSERT, so that one run lists each missing key by name.
        EXPECT_NE(layout->getSubSprite(key), nullptr) << key;
    }
    RKSkeletonAnimation* model = layout->getSubSkeleton("model");
    ASSERT_NE(model, nullptr);
    for (const char* name : {"mouth", "forehead", "tummy", "chest", "arm"}) {
        EXPECT_NE(model->findBone(name), nullptr) << name;
    }
    EXPECT_NE(model->findSlot("dress01"), nullptr);
    EXPECT_NE(model->getSkeleton().getSkin(), nullptr);
    // The first six are the table of idles that the scene draws from and aniEat follows a pill, so
    // a missing one could otherwise show up only for some random numbers.
    for (const char* name : {"aniIdle01", "aniIdle02", "aniIdle03", "aniIdle04", "aniHappy", "aniFondle", "aniEat"}) {
        EXPECT_NE(model->getAnimation(name), nullptr) << name;
    }
    const engine::FileUtils* files = engine::FileUtils::getInstance();
    for (const char* picture :
         {"game/common/arrow001.png", "game/P002/line.png", "game/P002/vitamin/vitamin001.png",
          "game/P002/vitamin/vitamin002.png", "game/P002/thermometer/96F.png", "game/P002/thermometer/97F.png",
          "game/P002/thermometer/98F.png", "game/P002/couplant/couplant_Open.png", "game/P002/couplant/couplant.png",
          "game/P002/bultrasonic/bultrasonic_Hold.png", "game/P002/bultrasonic/bultrasonic.png",
          "game/P002/echometer/echometer_Hold.png", "game/P002/echometer/echometer.png",
          "game/P002/sphygmomanometer/sphygmomanometer_Hold.png", "game/P002/sphygmomanometer/sphygmomanometer.png",
          "particles/magic.plist", "game/P001/crown/crown_On/crown_On004.png"}) {
        // Tests only that the file is found, which catches a missing picture here and not late in
        // a play-through.
        EXPECT_TRUE(files->isFileExist(picture)) << picture;
    }
}

} // namespace

namespace {

// Counts the starts of animations on track 0 of a skeleton, polled every frame.
class PlayCounter {
public:
    explicit PlayCounter(RKSkeletonAnimation* skeleton) : _skeleton(skeleton) {}
    void poll() {
        const engine::TrackEntry* entry = _skeleton->getCurrent(0);
        // A start is an entry that was not there before or a time that went back, as when a loop
        // jumps from 0.98 to 0.02. An animation already running at the first poll counts as one,
        // so the counter should be made before the start that is to be counted.
        if (entry && (!_had || entry->getTime() < _lastTime)) {
            ++plays;
        }
        _had = entry != nullptr;
        _lastTime = entry ? entry->getTime() : 0;
    }
    int plays = 0;

private:
    RKSkeletonAnimation* _skeleton;
    bool _had = false;
    float _lastTime = 0;
};

// Keeps the touch points of the tethered tools and the gel in one place. The places on the mother
// are given as fixed points in design units, so they depend on the scene's layout.
class P002InstrumentTest : public P002Test {
protected:
    // A tethered tool picked up and moved so that it hangs at `at` (the cable holds it 25 left of and
    // 45 above the finger).
    void holdTetheredAt(Instrument instrument, const Vec2& at) {
        touchBegan(1, world(sprite(instrument)));
        // For a tool wanted at (550, 630) the finger goes to (575, 585). The finger stays down,
        // and the caller ends the touch.
        touchMoved(1, at + Vec2(25, -45));
    }
    // Held there and let go (a placement has ended the touch for the tool already).
    void placeTetheredAt(Instrument instrument, const Vec2& at) {
        holdTetheredAt(instrument, at);
        touchEnded(1, at + Vec2(25, -45));
    }
    // The gel bottle over the tummy: its nozzle, 40 left of and 20 below its centre, on the coating.
    void putGelOn() {
        // Places the nozzle at (440, 570), the point that has to meet the coating.
        const Vec2 over(480, 590);
        pickUpAndMove(sprite(Instrument::COUPLANT), over);
        touchMoved(1, over + Vec2(0, 0.5f));
        touchEnded(1, over);
    }
    void playCounting(double seconds, PlayCounter& counter, SoundRecorder* sounds = nullptr) {
        for (int frame = 0; frame < static_cast<int>(seconds * 60 + 0.5); ++frame) {
            // One frame at a time, since a longer step could hide a restart of the animation from
            // the counter.
            play(kFrame, sounds);
            counter.poll();
        }
    }
    bool allEnabled() const {
        // Also true for an empty list, so it says something only once the scene has built its
        // tools.
        return std::all_of(scene->getTools().begin(), scene->getTools().end(),
                           [](const _tool_& tool) { return tool.getTool()->isEnabled(); });
    }
};

TEST_F(P002InstrumentTest, TheProbeIsRefusedUntilTheGelHasSpreadThenItScansFiveTimes) {
    ASSERT_NE(enter(), nullptr);
    RKSprite* probe = sprite(Instrument::ULTRASONIC);
    RKSprite* gel = sprite(Instrument::COUPLANT);
    const Vec2 probeHome = world(probe);
    const Vec2 gelHome = world(gel);

    // Before the gel: refused with a hint, the gel bottle hops.
    SoundRecorder refusal({"Common:pickRong", "Common:tips02"});
    touchBegan(1, probeHome);
    touchMoved(1, probeHome + Vec2(-200, 0));
    touchEnded(1, probeHome + Vec2(-200, 0));
    // Polled with no frame played since the touch: the refusal's sounds start in the touch events
    // themselves.
    refusal.poll(0);
    EXPECT_EQ(refusal.count("Common:pickRong"), 1);
    EXPECT_EQ(refusal.count("Common:tips02"), 1);
    play(0.3);
    // 0.3 s into the hop the bottle is near its top, about 50 above its place; after 1.2 s it is
    // back exactly.
    EXPECT_NEAR(world(gel).y, gelHome.y + 50, 3);
    play(0.9 + kFrame);
    EXPECT_EQ(world(gel), gelHome);
    EXPECT_EQ(world(probe), probeHome);
    EXPECT_TRUE(allEnabled());

    // The gel on ticks, from the bottle reaching the tummy.
    SoundRecorder sounds({"P002:drop", "P002:voice09", "P002:Bultrasonic", "Common:subjectOut"});
    putGelOn();
    EXPECT_FALSE(gel->isEnabled());
    RKSprite* coating = scene->getCoating();
    RKSprite* drop = scene->getCouplantDrop();
    // Waits up to a second for the coating, so the gel's times below count from the frame in which
    // it appears.
    for (int frame = 0; frame < 60 && !coating->isVisible(); ++frame) {
        play(kFrame, &sounds);
    }
    ASSERT_TRUE(coating->isVisible());
    EXPECT_EQ(sounds.count("P002:drop"), 1);
    // The coating starts at scale 0 and grows to full size over the next five seconds, while its
    // opacity is nearly full after the first.
    EXPECT_FLOAT_EQ(coating->getScale(), 0);
    EXPECT_TRUE(scene->getCouplantSkeleton()->isVisible());
    play(1.0);
    EXPECT_GE(coating->getOpacity(), 250);
    play(4.0 + kFrame);
    EXPECT_NEAR(coating->getScale(), 1, 0.01);
    EXPECT_FALSE(scene->getCouplantSkeleton()->isVisible());
    EXPECT_GT(world(probe).y, probeHome.y) << "the probe hops";
    play(0.3);
    EXPECT_TRUE(part("start003")->isVisible());
    EXPECT_TRUE(allEnabled());
    play(0.2);
    EXPECT_EQ(drop->getOpacity(), 255);
    play(1.0); // the hop settles

    // The tether: under the finger at pick-up, then no further left than 0.7 cable widths, y free.
    const float lineWidth = scene->getLineSprite()->getContentSize().width;
    touchBegan(1, probeHome);
    play(0.1 + kFrame);
    EXPECT_LT(world(probe).distance(probeHome + Vec2(-25, 45)), 0.5f);
    touchMoved(1, Vec2(0, 300));
    // The finger at x 0 asks for a place far beyond the cable's reach, so x stops at the bound
    // while y follows to 300 + 45.
    EXPECT_NEAR(world(probe).x, scene->getVisibleRect().getMaxX() - 0.7f * lineWidth, 0.5f);
    EXPECT_NEAR(world(probe).y, 345, 0.5f);

    // The scan: its head on the coating.
    PlayCounter scans(scene->getUltrasonicScreen());
    // The scan counter is made before this move, so the first of the five plays is seen as a
    // start.
    touchMoved(1, Vec2(468, 480) + Vec2(25, -45));
    touchEnded(1, Vec2(468, 480) + Vec2(25, -45));
    // Disabled while it scans, so it cannot be picked up again before it is home.
    EXPECT_FALSE(probe->isEnabled());
    playCounting(0.6, scans, &sounds);
    EXPECT_TRUE(scene->getUltrasonicScreen()->isVisible());
    EXPECT_TRUE(Common::sound.isPlaying("P002:Bultrasonic"));
    // Together with the 0.6 s before, 5.7 s for the five plays, the end of the scan sound and the
    // wiping of the gel.
    playCounting(5.1, scans, &sounds);
    EXPECT_EQ(scans.plays, 5);
    EXPECT_EQ(sounds.count("P002:Bultrasonic"), 1);
    EXPECT_EQ(sounds.count("P002:voice09"), 1);
    EXPECT_EQ(sounds.count("Common:subjectOut"), 1);
    EXPECT_FALSE(Common::sound.isPlaying("P002:Bultrasonic"));
    EXPECT_FALSE(coating->isVisible()) << "wiped";
    EXPECT_FALSE(drop->isVisible());
    play(0.7);
    EXPECT_EQ(world(probe), probeHome);
    EXPECT_TRUE(part("start004")->isVisible());
    EXPECT_FALSE(scene->getUltrasonicScreen()->isVisible());
    EXPECT_FALSE(scene->getLineSprite()->isVisible());
    // Checked once more after the return, with the screen hidden. The counter was not polled in
    // between, so this repeats the total of the scan.
    EXPECT_EQ(scans.plays, 5);
}

TEST_F(P002InstrumentTest, TheElectrodeCountsEachPlaceOnceAndItsArrowsPointAtThePlacesLeft) {
    const Vec2 tummy(550, 630);
    const Vec2 chest(460, 800);
    struct Placement {
        Vec2 at;
        bool places;
        int counted;
    };
    struct Case {
        const char* name;
        std::vector<Placement> placements;
    };
    // The second tummy fails because a place already done is not taken while the chest is open.
    // Once both are done the tummy is taken again, with its five traces, but the count stays at 2.
    const std::vector<Case> cases{{"tummy twice, chest, tummy again", {{tummy, true, 1}, {tummy, false, 1}, {chest, true, 2}, {tummy, true, 2}}},
                                  {"chest, then tummy", {{chest, true, 1}, {tummy, true, 2}}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        ASSERT_NE(enter(), nullptr);
        _tool_* electrode = scene->getTool(Instrument::ELECTRODE);
        const Vec2 home = world(electrode->getTool());

        // Held off both places: both arrows after 3 s, each with its sound.
        SoundRecorder tips({"Common:tips01"});
        // A point away from both places, so the three seconds off target begin to run.
        holdTetheredAt(Instrument::ELECTRODE, Vec2(650, 1000));
        play(2.9, &tips);
        EXPECT_EQ(tips.count("Common:tips01"), 0);
        play(0.1 + 2 * kFrame, &tips);
        EXPECT_TRUE(scene->getElectrodeTarget(0).hintArrow->isVisible());
        EXPECT_TRUE(scene->getElectrodeTarget(1).hintArrow->isVisible());
        // Both start in the same frame: the key's one playing state keeps the second.
        EXPECT_GE(tips.count("Common:tips01"), 1);
        EXPECT_LT(world(scene->getElectrodeTarget(0).hintArrow).distance(tummy), 0.5f);

        for (const Placement& placement : c.placements) {
            const std::string trace =
                placement.at == tummy ? "P002:echometer01" : "P002:echometer02";
            SoundRecorder sounds({trace});
            PlayCounter traces(scene->getElectrodeScreen());
            // The finger is still down from the last hold, so each placement begins with a move
            // and not with a new touch.
            touchMoved(1, placement.at + Vec2(25, -45));
            if (!placement.places) {
                // With the tummy done only the chest is tried: the electrode stays in hand.
                EXPECT_TRUE(electrode->getTool()->isEnabled());
                EXPECT_EQ(electrode->getCurrentTimes(), placement.counted);
                // Leaves the finger down and the electrode in hand, which is the state the next
                // placement starts from.
                continue;
            }
            touchEnded(1, placement.at + Vec2(25, -45));
            ASSERT_FALSE(electrode->getTool()->isEnabled());
            // Long enough for the five traces and the way home, both checked right after.
            playCounting(6.6, traces, &sounds);
            EXPECT_EQ(traces.plays, 5);
            EXPECT_EQ(sounds.count(trace), 5);
            EXPECT_EQ(world(electrode->getTool()), home);
            EXPECT_EQ(electrode->getCurrentTimes(), placement.counted);
            EXPECT_EQ(part("start005")->isVisible(), placement.counted == 2);
            EXPECT_TRUE(allEnabled());
            // Picks the electrode up again for the next placement and for the arrow check below.
            holdTetheredAt(Instrument::ELECTRODE, Vec2(650, 1000));
            play(0.1);
            // Holds only with the tummy done and the chest still open, which happens after the
            // first placement of the first case.
            if (placement.at == tummy && placement.counted == 1) {
                // Only the chest is left: only its arrow.
                play(3.0 + kFrame);
                EXPECT_FALSE(scene->getElectrodeTarget(0).hintArrow->isVisible());
                EXPECT_TRUE(scene->getElectrodeTarget(1).hintArrow->isVisible());
            }
        }
        // The finger's place for a tool held at (650, 1000); ends the last hold before the next
        // case restarts.
        touchEnded(1, Vec2(675, 955));
    }
}

TEST_F(P002InstrumentTest, TheCuffCountsOnlyAGoodReadingAfterTheThreeVitamins) {
    ASSERT_NE(enter(), nullptr);
    _tool_* cuff = scene->getTool(Instrument::SPHYGMOMANOMETER);
    _tool_* vitamin = scene->getTool(Instrument::VITAMIN);
    struct Case {
        int pills;
        bool good;
    };
    // The good reading comes last. The first two must leave the count at 0 and the star dark, so
    // each case starts from the same state.
    for (const Case& c : {Case{0, false}, Case{2, false}, Case{3, true}}) {
        SCOPED_TRACE(c.pills);
        // Sets the count directly, since the reading depends on how many vitamins were taken and
        // not on how.
        vitamin->setCurrentTimes(c.pills);
        SoundRecorder sounds({"P002:sphygmomanometer01", "P002:sphygmomanometer02", "Common:bling2"});
        holdTetheredAt(Instrument::SPHYGMOMANOMETER, Vec2(600, 760));
        EXPECT_FALSE(cuff->getTool()->isEnabled());
        // The finger's place for a cuff at (600, 760). The cuff was already disabled by the move,
        // so lifting the finger must change nothing.
        touchEnded(1, Vec2(625, 715));
        EXPECT_EQ(scene->getLineSprite()->getLocalZOrder(), scene->getHoldZOrder() - 1);
        play(0.7, &sounds);
        EXPECT_EQ(scene->getSphygmomanometerScreen()->getAnimationName(0),
                  c.good ? "aniphygmomanometerscreen01" : "aniphygmomanometerscreen02");
        play(2.5, &sounds);
        EXPECT_EQ(sounds.count("P002:sphygmomanometer01"), c.good ? 1 : 0);
        EXPECT_EQ(sounds.count("P002:sphygmomanometer02"), c.good ? 0 : 1);
        EXPECT_EQ(sounds.count("Common:bling2"), c.good ? 1 : 0) << "the sparkle";
        EXPECT_EQ(cuff->getCurrentTimes(), c.good ? 1 : 0);
        EXPECT_EQ(part("start006")->isVisible(), c.good);
        // The home comes from the saved position and not from where the cuff was before, so a cuff
        // left off its place by an earlier reading would fail here.
        EXPECT_EQ(world(cuff->getTool()), cuff->getTool()->getParent()->convertToWorldSpace(cuff->getTool()->getSavedPosition()));
    }
}

TEST_F(P002InstrumentTest, AllSixByTouchesFinishTheSceneWithTheCuffLast) {
    ASSERT_NE(enter(), nullptr);
    SoundRecorder sounds({"P002:voice08"});
    for (int pill = 0; pill < 3; ++pill) {
        feedPill();
    }
    putThermometerOnForehead();
    // Each wait outlasts the use before it, because the tools are disabled until that use has
    // ended and the next pick-up would be refused.
    play(12.5);
    putGelOn();
    play(7);
    placeTetheredAt(Instrument::ULTRASONIC, Vec2(468, 480));
    play(6.6);
    placeTetheredAt(Instrument::ELECTRODE, Vec2(550, 630));
    play(6.6);
    placeTetheredAt(Instrument::ELECTRODE, Vec2(460, 800));
    play(6.6);
    for (const _tool_& tool : scene->getTools()) {
        if (tool.getTool() != sprite(Instrument::SPHYGMOMANOMETER)) {
            EXPECT_EQ(tool.getCurrentTimes(), tool.getTargetTimes());
        }
    }
    // Five tools at their targets must not finish the scene; the stored number moves on only with
    // the cuff.
    EXPECT_EQ(storedInt(ProgressKeys::SCENE_NO), 2);
    placeTetheredAt(Instrument::SPHYGMOMANOMETER, Vec2(600, 760));
    // Covers the cuff's reading and the finish that follows; the recorder is polled only here, so
    // the voice is tied to the last use.
    play(3.5, &sounds);
    EXPECT_EQ(sounds.count("P002:voice08"), 1);
    EXPECT_EQ(storedInt(ProgressKeys::SCENE_NO), 3);
    ASSERT_TRUE(scene->frameDialog);
    EXPECT_TRUE(scene->frameDialog->isVisible());
    for (const _tool_& tool : scene->getTools()) {
        EXPECT_FALSE(tool.getTool()->isEnabled());
    }
    const Vec2 electrodeHome = world(sprite(Instrument::ELECTRODE));
    dragAlong({electrodeHome, electrodeHome + Vec2(-100, 0)}, 0.3);
    // The electrode may not move after the finish, even though the drag starts right on it.
    EXPECT_EQ(world(sprite(Instrument::ELECTRODE)), electrodeHome);
}

TEST_F(P002InstrumentTest, AMalformedScreenSkeletonLogsAndTheElectrodeStillCounts) {
    // Written before enter(), so the scene meets the broken file when it loads its skeletons.
    writeResource("game/skeleton/p002/echometerscreen/echometerscreen.json", "{ not a skeleton");
    ASSERT_NE(enter(), nullptr);
    EXPECT_TRUE(logContains("echometerscreen"));
    EXPECT_EQ(scene->getElectrodeScreen(), nullptr);
    placeTetheredAt(Instrument::ELECTRODE, Vec2(550, 630));
    // Far shorter than the 6.6 s of a normal placement: with no screen there are no five traces to
    // wait for, and the use must still count and free the tools.
    play(1.5);
    EXPECT_EQ(scene->getTool(Instrument::ELECTRODE)->getCurrentTimes(), 1);
    EXPECT_TRUE(allEnabled());
}

} // namespace

namespace {

// Built on the base fixture, as the script drives the game by itself and needs no scene pointer or
// touch helpers.
class P002ScriptTest : public SceneFixture {};

TEST_F(P002ScriptTest, AScriptedRunPlaysTheWholeCheckUpFromTheMapBackToTheMap) {
    seedProgress(2, 2);
    const ScriptOutcome outcome = runGameScript(std::string(SCRIPTS_DIR) + "/p002.txt");
    // Prints the run's output on failure, since the status alone does not tell which step went
    // wrong.
    EXPECT_EQ(outcome.status, 0) << outcome.output;
    // The names must match those the script saves. Each picture marks a stage, so the first
    // missing one shows how far the run came.
    for (const char* shot : {"entered.png", "pills.png", "readout.png", "thermometer.png", "gel.png", "scan.png",
                             "trace.png", "finish.png", "map.png"}) {
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(screenshotsDir()) / shot)) << shot;
    }
}

} // namespace
