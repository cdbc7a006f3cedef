/*
 * Checks what the individual actions do to a node: the exact values they end on, the values
 * part-way, and how sequences, spawns and repeats pass time from one member to the next. Each test
 * runs actions on a child of the fixture's running parent and steps whole ticks of 1/60 s. End
 * states are compared exactly, because an action must write its end value and not a rounded
 * neighbour, while positions part-way are compared within kClose. Timing tests place instant calls
 * between the members to record the tick on which each one finished.
 */
#include "ActionTestFixture.h"

#include "engine/actions/Actions.h"

#include <functional>
#include <string>
#include <vector>

namespace engine::test {
namespace {

using ActionsTest = ActionTestFixture;

// A node state that actions change, compared exactly.
struct Snapshot {
    Vec2 position;
    Vec2 scale;
    // The two axes are kept apart because RotateBy can turn them by different angles.
    Vec2 rotation;
    Vec2 skew;
    std::uint8_t opacity;
    Color3B color;
    bool visible;

    static Snapshot of(const Node& node) {
        // The values are matched to the members by position, so they must stay in the order in
        // which the members are declared.
        return {node.getPosition(),
                {node.getScaleX(), node.getScaleY()},
                {node.getRotationSkewX(), node.getRotationSkewY()},
                {node.getSkewX(), node.getSkewY()},
                node.getOpacity(),
                node.getColor(),
                node.isVisible()};
    }
    // The defaulted comparison goes member by member with no tolerance, so the last bit of a float
    // counts.
    friend bool operator==(const Snapshot&, const Snapshot&) = default;
};

// Values such as 0.1 and 0.7 have no exact float form, so an end value reached by adding up small
// steps would be likely to miss. The angle of 350 makes a turn to 10 pass 360, yet it has to end
// on 10.
void setAwkwardStart(Node& node) {
    node.setPosition(0.1f, 0.7f);
    node.setScale(0.3f, 1.1f);
    node.setRotationSkewX(350.0f);
    node.setRotationSkewY(350.0f);
    node.setSkewX(0.2f);
    node.setSkewY(-0.4f);
    node.setOpacity(77);
    node.setColor(Color3B{10, 20, 30});
}

TEST_F(ActionsTest, IntervalActionsEndExactlyOnTheirEndValueAlsoWhenEased) {
    struct Case {
        std::string name;
        // The action is built anew for each wrapper, so no run inherits state from an earlier one.
        std::function<ActionInterval*()> make;
        std::function<void(Snapshot&)> expectEnd;
    };
    // A duration of 0.37 s is not a whole number of ticks, so the last step overshoots and the
    // action must cut it to its end. The relative actions compute the expected value as start plus
    // change in float, as an exact match needs the same rounding.
    const std::vector<Case> cases = {
        {"moveTo", [] { return MoveTo::create(0.37f, Vec2{0.3f, 1.3f}); },
         [](Snapshot& s) { s.position = {0.3f, 1.3f}; }},
        {"moveBy", [] { return MoveBy::create(0.37f, Vec2{0.2f, -0.1f}); },
         [](Snapshot& s) { s.position = Vec2{0.1f, 0.7f} + Vec2{0.2f, -0.1f}; }},
        {"scaleTo", [] { return ScaleTo::create(0.37f, 0.7f, 1.9f); }, [](Snapshot& s) { s.scale = {0.7f, 1.9f}; }},
        {"scaleBy", [] { return ScaleBy::create(0.37f, 3.0f); },
         [](Snapshot& s) { s.scale = {0.3f * 3.0f, 1.1f * 3.0f}; }},
        {"rotateTo", [] { return RotateTo::create(0.37f, 10.0f); }, [](Snapshot& s) { s.rotation = {10.0f, 10.0f}; }},
        {"rotateBy", [] { return RotateBy::create(0.37f, 0.3f, -720.1f); },
         [](Snapshot& s) { s.rotation = {350.0f + 0.3f, 350.0f + -720.1f}; }},
        {"skewTo", [] { return SkewTo::create(0.37f, 0.9f, 1.7f); }, [](Snapshot& s) { s.skew = {0.9f, 1.7f}; }},
        {"fadeTo", [] { return FadeTo::create(0.37f, 200); }, [](Snapshot& s) { s.opacity = 200; }},
        {"fadeIn", [] { return FadeIn::create(0.37f); }, [](Snapshot& s) { s.opacity = 255; }},
        {"fadeOut", [] { return FadeOut::create(0.37f); }, [](Snapshot& s) { s.opacity = 0; }},
        {"tintTo", [] { return TintTo::create(0.37f, 250, 0, 99); }, [](Snapshot& s) { s.color = {250, 0, 99}; }},
        {"bezierTo", [] { return BezierTo::create(0.37f, BezierConfig{{0.3f, 0.9f}, {5, 5}, {-5, 2}}); },
         [](Snapshot& s) { s.position = {0.3f, 0.9f}; }},
        {"bezierBy", [] { return BezierBy::create(0.37f, BezierConfig{{0.3f, 0.9f}, {5, 5}, {-5, 2}}); },
         [](Snapshot& s) { s.position = Vec2{0.1f, 0.7f} + Vec2{0.3f, 0.9f}; }},
        {"blink", [] { return Blink::create(0.37f, 3); }, [](Snapshot&) {}},
        {"delay", [] { return DelayTime::create(0.37f); }, [](Snapshot&) {}},
    };
    using Wrap = std::function<ActionInterval*(ActionInterval*)>;
    // Some of these curves run past the end value on the way or bend back, but at full progress
    // each has to hand over exactly 1.
    const std::vector<std::pair<std::string, Wrap>> wrappers = {
        {"plain", [](ActionInterval* a) { return a; }},
        {"backOut", [](ActionInterval* a) { return EaseBackOut::create(a); }},
        {"elasticInOut", [](ActionInterval* a) { return EaseElasticInOut::create(a, 0.45f); }},
        {"sineIn", [](ActionInterval* a) { return EaseSineIn::create(a); }},
        {"bounceOut", [](ActionInterval* a) { return EaseBounceOut::create(a); }},
        {"rateInOut", [](ActionInterval* a) { return EaseInOut::create(a, 2.5f); }},
    };
    for (const Case& c : cases) {
        for (const auto& [wrapName, wrap] : wrappers) {
            Node* node = addChild();
            setAwkwardStart(*node);
            // The expected state begins as a copy of the start and only the action's own member is
            // changed, so an action that disturbs another property fails as well.
            Snapshot expected = Snapshot::of(*node);
            c.expectEnd(expected);
            node->runAction(wrap(c.make()));
            step(22); // 0.3667 s
            EXPECT_EQ(node->getNumberOfRunningActions(), 1u) << c.name << " " << wrapName;
            step(); // 0.3833 s: past the end
            EXPECT_EQ(node->getNumberOfRunningActions(), 0u) << c.name << " " << wrapName;
            EXPECT_TRUE(Snapshot::of(*node) == expected) << c.name << " " << wrapName;
            node->removeFromParent();
        }
    }
}

TEST_F(ActionsTest, ProgressPartWayThrough) {
    Node* node = addChild();
    node->setOpacity(0);
    node->runAction(MoveBy::create(0.5f, Vec2{30, -60}));
    node->runAction(FadeTo::create(0.5f, 200));
    node->runAction(TintTo::create(0.5f, Color3B{0, 100, 255}));
    node->runAction(EaseIn::create(ScaleTo::create(0.5f, 3.0f), 2.0f));
    // Fifteen ticks are half of 0.5 s. The tint goes from white to (0, 100, 255), so red is 127.5,
    // rounded to 128, and green 177.5, rounded to 178. The ease with rate 2 turns 0.5 into 0.25,
    // and the scale is 1 + 2 * 0.25 = 1.5.
    step(15);
    EXPECT_NEAR(node->getPositionX(), 15.0f, kClose);
    EXPECT_NEAR(node->getPositionY(), -30.0f, kClose);
    EXPECT_EQ(node->getOpacity(), 100);
    EXPECT_EQ(node->getColor(), (Color3B{128, 178, 255}));
    EXPECT_NEAR(node->getScale(), 1.0f + 2.0f * 0.25f, kClose);
}

TEST_F(ActionsTest, EasedOvershootIsClampedForColourAndOpacity) {
    Node* node = addChild();
    node->setOpacity(200);
    node->runAction(EaseBackOut::create(FadeTo::create(0.5f, 255)));
    node->runAction(EaseBackIn::create(TintTo::create(0.5f, Color3B{0, 0, 0})));
    // At 9 of 30 ticks the back-in curve is below 0, which pushes the tint away from black and
    // above 255. The channels must stop at 255, since a larger number does not fit in eight bits.
    step(9);
    EXPECT_EQ(node->getColor(), (Color3B{255, 255, 255})); // pulled back past white stays white
    step(12);
    EXPECT_EQ(node->getOpacity(), 255); // 259 before the clamp
    step(9);
    EXPECT_EQ(node->getColor(), (Color3B{0, 0, 0}));
}

TEST_F(ActionsTest, RotateToTurnsTheShortWayRound) {
    Node* node = addChild();
    node->setRotation(350.0f);
    // Going straight from 350 to 10 would turn back by 340 degrees; the short way is 20 forward.
    // Half-way is therefore 360, and the end is written as the 10 asked for, not as 370.
    node->runAction(RotateTo::create(0.5f, 10.0f));
    step(15);
    EXPECT_NEAR(node->getRotation(), 360.0f, kClose);
    step(15);
    EXPECT_EQ(node->getRotation(), 10.0f);
}

TEST_F(ActionsTest, BlinkHidesThenShowsEachTimeAndRestoresVisibilityWhenStopped) {
    Node* node = addChild();
    // Two blinks in 1 s take 0.5 s each, hidden for the first 0.25 s and visible for the rest. The
    // samples at 0.2 and 0.6 s fall in hidden parts, those at 0.4 and 0.8 s in visible ones.
    auto* blink = Blink::create(1.0f, 2);
    node->runAction(blink);
    std::vector<bool> visible;
    for (int i = 0; i < 4; ++i) {
        step(12); // 0.2 s, 0.4 s, 0.6 s, 0.8 s
        visible.push_back(node->isVisible());
    }
    EXPECT_EQ(visible, (std::vector<bool>{false, true, false, true}));
    node->runAction(Blink::create(1.0f, 2));
    // The first blink ends in this same tick and leaves the node visible, but the second was added
    // later and steps after it, so the node is hidden at 0.2 s of its run.
    step(12);
    EXPECT_FALSE(node->isVisible());
    node->stopAllActions();
    EXPECT_TRUE(node->isVisible());
}

TEST_F(ActionsTest, InstantActions) {
    Node* node = addChild();
    int calls = 0;
    node->runAction(Sequence::create(Hide::create(), Place::create(Vec2{4, 5}), CallFunc::create([&] {
        ++calls;
        EXPECT_FALSE(node->isVisible());
    }), Show::create()));
    // Starting the sequence does not run its first member: Hide waits for the first tick, and that
    // one step then goes through all four.
    EXPECT_TRUE(node->isVisible());
    step();
    EXPECT_TRUE(node->isVisible());
    EXPECT_EQ(node->getPosition(), (Vec2{4, 5}));
    EXPECT_EQ(calls, 1);
}

// Sets its duration when it starts, from whatever the game has decided by then.
class DurationFromStart : public ActionInterval {
public:
    // The action keeps the pointer and not the value, so the float has to outlive the action and
    // its clones.
    static DurationFromStart* create(const float* source) {
        auto* action = new DurationFromStart();
        action->_source = source;
        return finishCreate(action, action->initWithDuration(0.0f));
    }
    DurationFromStart* clone() const override { return create(_source); }
    void startWithTarget(Node* target) override {
        // The base start comes first, so the duration read from the source is set on an action
        // that has already started and nothing in the base start can overwrite it.
        ActionInterval::startWithTarget(target);
        setDuration(*_source);
    }
    // It changes nothing on the node; it only takes up time in the sequence.
    void update(float) override {}

private:
    const float* _source = nullptr;
};

TEST_F(ActionsTest, SequenceReadsAMemberDurationWhenTheMemberStartsAndCarriesTimeOver) {
    Node* node = addChild();
    // The sequence is created while this still says 10 s, and the call before the member lowers it
    // to 0.05 s. If the length were taken at creation, no mark would be reached within the 30
    // ticks.
    float decided = 10.0f;
    std::vector<int> ticks;
    auto mark = [&] { return CallFunc::create([&] { ticks.push_back(currentTick()); }); };
    node->runAction(Sequence::create(MoveBy::create(0.1f, Vec2{6, 0}), CallFunc::create([&] { decided = 0.05f; }),
                                     DurationFromStart::create(&decided), mark(),
                                     MoveBy::create(0.01f, Vec2{0, 1}), mark(), MoveBy::create(0.01f, Vec2{0, 1}),
                                     mark()));
    step(30);
    // 0.1 s ends on tick 6, 0.05 s more on tick 9; the two 0.01 s moves end at 0.16 s (tick 10) and
    // 0.17 s (tick 11, 0.1667 s < 0.17 s, so tick 11).
    EXPECT_EQ(ticks, (std::vector<int>{9, 10, 11}));
    EXPECT_EQ(node->getPosition(), (Vec2{6, 2}));
}

TEST_F(ActionsTest, SpawnEndsWithItsLongestMemberAndRepeatRunsBackToBack) {
    Node* node = addChild();
    std::vector<int> ends;
    auto mark = [&] { return CallFunc::create([&] { ends.push_back(currentTick()); }); };
    // The spawn lasts as long as the fade, 0.2 s or 12 ticks, although its move ends after 6. The
    // three runs of 0.05 s then take 3 ticks each with no tick lost between them: 15, 18 and 21.
    node->runAction(Sequence::create(Spawn::create(MoveBy::create(0.1f, Vec2{6, 0}), FadeTo::create(0.2f, 0)), mark(),
                                     Repeat::create(Sequence::create(MoveBy::create(0.05f, Vec2{0, 3}), mark()), 3)));
    step(40);
    EXPECT_EQ(ends, (std::vector<int>{12, 15, 18, 21}));
    EXPECT_EQ(node->getPosition(), (Vec2{6, 9}));
    EXPECT_EQ(node->getOpacity(), 0);
}

TEST_F(ActionsTest, RepeatForeverCarriesTheRemainderIntoTheNextRun) {
    Node* node = addChild();
    int runs = 0;
    // One run takes 0.02 s, or 1.2 ticks, so 60 ticks hold exactly 50 runs. If the remainder were
    // dropped each time, a run would take 2 whole ticks and only 30 would fit.
    node->runAction(RepeatForever::create(Sequence::create(DelayTime::create(0.02f), CallFunc::create([&] { ++runs; }))));
    step(60);
    EXPECT_EQ(runs, 50);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionsTest, EasedSequenceMovesForwardThroughItsMembers) {
    Node* node = addChild();
    // The ease acts on the progress of the whole sequence, not on each move separately, so the
    // sequence has to find the right member for an eased time.
    node->runAction(EaseSineInOut::create(
        Sequence::create(MoveBy::create(0.25f, Vec2{10, 0}), MoveBy::create(0.25f, Vec2{0, 10}))));
    step(15);
    EXPECT_NEAR(node->getPositionX(), 10.0f, kClose); // eased half time is half the sequence
    EXPECT_NEAR(node->getPositionY(), 0.0f, kClose);
    step(15);
    // By the last tick both moves have written their end values, so the position is compared
    // exactly.
    EXPECT_EQ(node->getPosition(), (Vec2{10, 10}));
}

TEST_F(ActionsTest, ClonesAreIndependentAndUnstarted) {
    Node* a = addChild();
    Node* b = addChild();
    auto* original = Sequence::create(MoveBy::create(0.1f, Vec2{6, 0}), RotateBy::create(0.1f, 30.0f, 60.0f));
    original->setTag(5);
    // The copy is made before either one runs, so it has no target yet, and each can then be
    // started on its own node.
    Action* copy = original->clone();
    EXPECT_EQ(copy->getTarget(), nullptr);
    a->runAction(original);
    b->runAction(copy);
    step(6);
    // After 6 ticks both nodes have finished the move and neither has turned. Stopping the copy
    // here must leave the original running, so only the first node gets the rotation.
    b->stopAllActions();
    step(6);
    EXPECT_EQ(a->getPosition(), (Vec2{6, 0}));
    EXPECT_EQ(a->getRotationSkewX(), 30.0f);
    EXPECT_EQ(a->getRotationSkewY(), 60.0f);
    EXPECT_EQ(b->getPosition(), (Vec2{6, 0}));
    EXPECT_EQ(b->getRotation(), 0.0f);
}

} // namespace
} // namespace engine::test
