/*
 * Plays animations from a small fixture skeleton and checks the pose they give and the events they
 * report. Each test sets or queues animations on numbered tracks, advances them with step(), which
 * also poses the skeleton, and reads the recorded events with take(). The order of events within
 * one step is part of what is checked. Expected values rest on the fixture: "spin" lasts 1 s,
 * turns the hip from 90 to 180 degrees and has an event key "left" at 0.5 s, while "poseB" lasts
 * 0.5 s and holds the hip at 130.
 */
#include "engine/core/Log.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/BoneTimeline.h"
#include "engine/skeleton/MeshAttachment.h"
#include "engine/skeleton/Skeleton.h"
#include "tests/engine/skeleton/SkeletonTestSupport.h"

#include <cmath>

using namespace engine;

namespace {

// A posed fixture skeleton with its state; every state event is recorded as text.
struct Rig {
    // The skeleton and the state are built from data, so data must stay declared before them. The
    // listener keeps this, so a Rig must not be copied or moved.
    Rig() : data(loadFixtureSkeleton()), skeleton(data), state(data) {
        state.setListener([this](TrackEntry& entry, AnimationEventType type, const SkeletonEvent* event, int loops) {
            const std::string& name = entry.getAnimation().getName();
            switch (type) {
            case AnimationEventType::Start: log.push_back("start " + name); break;
            case AnimationEventType::End: log.push_back("end " + name); break;
            case AnimationEventType::Complete: log.push_back("complete " + name + " " + std::to_string(loops)); break;
            // event is read only for this type; the loop count is read only for Complete.
            case AnimationEventType::Event: log.push_back("event " + name + " " + event->stringValue); break;
            }
        });
    }
    void step(float seconds) { state.update(seconds, skeleton); }
    // Hands over the recorded events and leaves the log empty, so each check sees only what
    // happened since the previous take().
    std::vector<std::string> take() { return std::exchange(log, {}); }
    float hipRotation() { return skeleton.findBone("hip")->getRotation(); }

    RefPtr<SkeletonData> data;
    Skeleton skeleton;
    AnimationState state;
    std::vector<std::string> log;
};

using Log_ = std::vector<std::string>;

TEST(Curves, LinearSteppedAndBezier) {
    BoneTimeline curve(BoneTimeline::Property::Rotate, 0, 4);
    // Curve 0 is left as it was constructed, which must mean linear.
    curve.setStepped(1);
    // x(t) = t and y(t) = t * t: the eased value is the square of the progress.
    curve.setBezier(2, 1.0f / 3, 0, 2.0f / 3, 1.0f / 3);
    EXPECT_FLOAT_EQ(curve.getCurvePercent(0, 0.3f), 0.3f);
    // A stepped curve holds its start value until the next key, so even 0.99 of the way gives 0.
    EXPECT_FLOAT_EQ(curve.getCurvePercent(1, 0.99f), 0.0f);
    EXPECT_NEAR(curve.getCurvePercent(2, 0.5f), 0.25f, 1e-4);
    EXPECT_NEAR(curve.getCurvePercent(2, 0.9f), 0.81f, 1e-4);
}

TEST(Curves, TimelineKeysAreInterpolatedThroughTheirCurves) {
    Rig rig;
    rig.state.setAnimation(0, "ease", false);
    Bone* hip = rig.skeleton.findBone("hip");
    // The first second eases over 10 units by the square of the progress: 0.5 gives 2.5 and 0.9
    // gives 8.1. The second one is stepped and holds 10 up to its end.
    struct Case {
        float time;
        float x;
    } cases[] = {{0.5f, 10 + 2.5f}, {0.9f, 10 + 8.1f}, {1.5f, 10 + 10}, {1.99f, 10 + 10}, {2.5f, 10 + 20}};
    float at = 0;
    for (const Case& c : cases) {
        // step() takes a duration, so the absolute times of the table are turned into differences.
        rig.step(c.time - at);
        at = c.time;
        EXPECT_NEAR(hip->getX(), c.x, 1e-3) << "at " << c.time;
    }
}

TEST(AnimationState, PosesSlotsColourDrawOrderAndDeform) {
    Rig rig;
    rig.state.setAnimation(0, "blink", false);
    rig.step(0.25f);
    Slot* head = rig.skeleton.findSlot("head");
    EXPECT_EQ(head->getAttachment()->getName(), "hat");
    EXPECT_NEAR(head->getColor().g, 0.75f, 1e-5);
    EXPECT_EQ(rig.skeleton.getDrawOrder()[0]->getData().name, "body");
    rig.step(0.5f);
    EXPECT_EQ(head->getAttachment(), nullptr);
    EXPECT_EQ(rig.skeleton.getDrawOrder()[0]->getData().name, "head");
    EXPECT_EQ(rig.skeleton.getDrawOrder()[1]->getData().name, "body");

    rig.state.setAnimation(0, "warp", false);
    rig.step(0.5f);
    Slot* cloth = rig.skeleton.findSlot("cloth");
    // Three vertices as x, y pairs, so index 3 is the y of the second vertex.
    float vertices[6];
    dynamic_cast<MeshAttachment*>(cloth->getAttachment())->computeWorldVertices(rig.skeleton, *cloth, vertices);
    EXPECT_NEAR(vertices[3], 4 + 1.5f, 1e-4); // halfway to three more along the turned hip
}

TEST(AnimationState, MixesFromThePreviousAnimation) {
    Rig rig;
    ASSERT_TRUE(rig.state.setMix("poseA", "poseB", 0.5f));
    // Takes in the log output caused by the unknown animation name below.
    CapturedLog quiet;
    EXPECT_FALSE(rig.state.setMix("poseA", "ghost", 0.5f));
    rig.state.setAnimation(0, "poseA", true);
    rig.step(0.1f);
    EXPECT_NEAR(rig.hipRotation(), 90, 1e-4);
    // The mix lasts 0.5 s from 90 to 130 degrees: after 0.25 s the hip is at 90 + 0.5 * 40 = 110.
    // Once it is over, the entry must let go of the one it mixed from.
    TrackEntry* b = rig.state.setAnimation(0, "poseB", true);
    EXPECT_NE(b->getMixingFrom(), nullptr);
    rig.step(0.25f);
    EXPECT_NEAR(rig.hipRotation(), 90 + 20, 1e-3);
    rig.step(0.25f);
    EXPECT_NEAR(rig.hipRotation(), 90 + 40, 1e-3);
    EXPECT_EQ(b->getMixingFrom(), nullptr);
}

TEST(AnimationState, LoopingEntryCompletesAtEachLoopEndAndAOneShotOnce) {
    Rig rig;
    rig.state.setAnimation(0, "spin", true);
    EXPECT_EQ(rig.take(), (Log_{"start spin"}));
    rig.step(0.6f);
    EXPECT_EQ(rig.take(), (Log_{"event spin left"}));
    rig.step(0.6f);
    EXPECT_EQ(rig.take(), (Log_{"complete spin 1"}));
    // Time goes from 1.2 to 2.2, past the key at 1.5 and the loop end at 2.0. The completion is
    // reported first although the key lies earlier.
    rig.step(1.0f);
    EXPECT_EQ(rig.take(), (Log_{"complete spin 2", "event spin left"}));
    rig.step(1.0f);
    EXPECT_EQ(rig.take(), (Log_{"complete spin 3", "event spin left"}));

    rig.state.setAnimation(0, "spin", false);
    EXPECT_EQ(rig.take(), (Log_{"end spin", "start spin"}));
    rig.step(1.5f);
    rig.step(1.5f);
    EXPECT_EQ(rig.take(), (Log_{"complete spin 1", "event spin left"}));
    // A completed one-shot stays current, holding its last pose.
    ASSERT_NE(rig.state.getCurrent(0), nullptr);
    EXPECT_NEAR(rig.hipRotation(), 180, 1e-4);
}

TEST(AnimationState, UpdateByZeroPosesAndReportsNothing) {
    Rig rig;
    rig.state.setAnimation(0, "blink", false);
    rig.take();
    // A zero step must apply the pose without using up the key at time 0, which is still due on
    // the next step.
    rig.step(0);
    EXPECT_TRUE(rig.take().empty());
    EXPECT_EQ(rig.skeleton.findSlot("head")->getAttachment()->getName(), "hat");
    // A key at time 0 fires on the first real step.
    rig.step(0.1f);
    EXPECT_EQ(rig.take(), (Log_{"event blink "}));
}

TEST(AnimationState, QueuedEntryStartsAtTheEndOfTheCurrentLoop) {
    Rig rig;
    rig.state.setAnimation(0, "spin", true);
    rig.step(1.5f);
    rig.take();
    // In the second loop: the queued entry waits for time 2, not for the first loop's end.
    TrackEntry* next = rig.state.addAnimation(0, "poseB", false, 0);
    ASSERT_NE(next, nullptr);
    rig.step(0.4f);
    EXPECT_EQ(rig.state.getCurrent(0)->getAnimation().getName(), "spin");
    rig.take();
    // Time passes from 1.9 to 2.1, so the queued entry starts at 2.0 and takes over the remaining
    // 0.1 s. No mix is set for this pair, so the hip is at 130 at once.
    rig.step(0.2f);
    EXPECT_EQ(rig.take(), (Log_{"end spin", "complete spin 2", "start poseB"}));
    EXPECT_EQ(rig.state.getCurrent(0), next);
    EXPECT_NEAR(next->getTime(), 0.1f, 1e-5);
    EXPECT_NEAR(rig.hipRotation(), 130, 1e-3);
}

TEST(AnimationState, QueueDelaysAndChains) {
    Rig rig;
    rig.state.setAnimation(0, "poseA", false);
    // The delay counts from the start of poseA. At 0.35 s poseB is already 0.05 s in, so the 1.0 s
    // step leaves 0.05 + 1.0 - 0.5 = 0.55 s for spin, which is past its key at 0.5.
    rig.state.addAnimation(0, "poseB", false, 0.3f);
    rig.state.addAnimation(0, "spin", true, 0);
    rig.take();
    rig.step(0.35f);
    EXPECT_EQ(rig.take(), (Log_{"end poseA", "start poseB"}));
    // poseB lasts 0.5 s; a large step runs through it into spin.
    rig.step(1.0f);
    EXPECT_EQ(rig.take(), (Log_{"end poseB", "complete poseB 1", "start spin", "event spin left"}));
    EXPECT_NEAR(rig.state.getCurrent(0)->getTime(), 0.55f, 1e-4);
}

TEST(AnimationState, QueueOnAnEmptyOrClearedTrackStartsAtOnce) {
    Rig rig;
    // With nothing playing on the track there is nothing to wait for, so the delay of 5 s is
    // dropped.
    TrackEntry* first = rig.state.addAnimation(2, "spin", false, 5.0f);
    EXPECT_EQ(rig.take(), (Log_{"start spin"}));
    EXPECT_EQ(rig.state.getCurrent(2), first);
    rig.state.clearTrack(2);
    EXPECT_EQ(rig.take(), (Log_{"end spin"}));
    EXPECT_EQ(rig.state.getCurrent(2), nullptr);
    TrackEntry* again = rig.state.addAnimation(2, "spin", false, 0);
    EXPECT_EQ(rig.state.getCurrent(2), again);
    rig.take();
    rig.step(0.25f);
    EXPECT_NEAR(again->getTime(), 0.25f, 1e-6);
    EXPECT_NEAR(rig.hipRotation(), 90 + 22.5f, 1e-3);
    CapturedLog log;
    // A negative track and an unknown animation each give null and one log line.
    EXPECT_EQ(rig.state.addAnimation(-1, "spin", false, 0), nullptr);
    EXPECT_EQ(rig.state.setAnimation(0, "ghost", false), nullptr);
    EXPECT_EQ(log.lines.size(), 2u);
}

TEST(AnimationState, EntryMixingOutReportsNothingAndItsReplacementCompletesOnce) {
    Rig rig;
    rig.state.setMix("spin", "poseB", 0.4f);
    rig.state.setAnimation(0, "spin", true);
    rig.step(0.8f);
    int completions = 0;
    std::string nameInListener;
    // Replaces the recorder of the Rig, so this test counts for itself. Inside the listener the
    // current entry must already be poseB, not the one mixing out.
    rig.state.setListener([&](TrackEntry& entry, AnimationEventType type, const SkeletonEvent*, int) {
        if (type == AnimationEventType::Complete) {
            ++completions;
            nameInListener = entry.getAnimation().getName();
            nameInListener += "/" + rig.state.getCurrent(0)->getAnimation().getName();
        }
        if (type == AnimationEventType::Event) {
            ADD_FAILURE() << "event from an entry mixing out";
        }
    });
    rig.state.setAnimation(0, "poseB", false);
    rig.step(0.3f); // spin's loop ends (at 1.0) and its event key passes while it mixes out
    // poseB reaches 0.6 s here, past its 0.5 s, and completes; the third step must not complete it
    // again.
    rig.step(0.3f);
    rig.step(0.3f);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(nameInListener, "poseB/poseB");
}

TEST(AnimationState, ListenerMayClearAllTracksInsideACompletion) {
    Rig rig;
    rig.state.setAnimation(0, "spin", true);
    rig.state.setAnimation(1, "poseB", false);
    rig.state.addAnimation(1, "spin", false, 0);
    rig.state.setListener([&](TrackEntry& entry, AnimationEventType type, const SkeletonEvent*, int) {
        if (type == AnimationEventType::Complete) {
            // The "end" lines come after "complete spin" although the tracks are cleared before
            // that line is written, so events raised inside a listener wait their turn. The second
            // completion clears again and finds nothing, which is why each spin ends only once.
            rig.state.clearTracks();
            rig.log.push_back("complete " + entry.getAnimation().getName());
            rig.step(1.0f); // ignored: no update inside another
        }
        if (type == AnimationEventType::End) {
            rig.log.push_back("end " + entry.getAnimation().getName());
        }
    });
    TrackEntry* spin = rig.state.getCurrent(0);
    spin->setListener([&](TrackEntry& entry, AnimationEventType type, const SkeletonEvent*, int) {
        if (type == AnimationEventType::End) {
            // The lambda still uses its captured rig after this call, so the state must keep the
            // running function alive until it returns.
            entry.setListener(nullptr); // replacing itself while running
            rig.log.push_back("entry end");
        }
    });
    rig.take();
    CapturedLog log;
    rig.step(1.1f);
    // Track 1 moved from poseB to its queued spin in the same step, hence two "end spin" lines.
    // "entry end" follows the first, as the state's listener is called before the entry's own.
    EXPECT_EQ(rig.take(),
              (Log_{"complete spin", "end poseB", "complete poseB", "end spin", "entry end", "end spin"}));
    EXPECT_EQ(rig.state.getCurrent(0), nullptr);
    EXPECT_EQ(rig.state.getCurrent(1), nullptr);
    rig.step(1.0f);
    EXPECT_TRUE(rig.take().empty());
}

TEST(AnimationState, NegativeTimeScalePlaysBackwards) {
    Rig rig;
    TrackEntry* loop = rig.state.setAnimation(0, "spin", true);
    loop->setTime(0.2f);
    loop->setTimeScale(-1);
    rig.take();
    // 0.2 - 0.5 = -0.3, which wraps to 0.7 and turns the hip by 0.7 * 90 = 63 degrees. Crossing 0
    // backwards counts as a completed loop.
    rig.step(0.5f); // wraps below 0 into the end of the loop
    EXPECT_NEAR(loop->getAnimationTime(), 0.7f, 1e-5);
    EXPECT_NEAR(rig.hipRotation(), 90 + 63, 1e-3);
    EXPECT_EQ(rig.take(), (Log_{"complete spin 1"}));
    rig.step(0.25f); // passes the key at 0.5 going down
    EXPECT_EQ(rig.take(), (Log_{"event spin left"}));

    TrackEntry* once = rig.state.setAnimation(0, "spin", false);
    once->setTime(0.3f);
    once->setTimeScale(-2);
    rig.take();
    // 0.3 - 2 * 1.0 is far below 0, but without looping the time stops at 0 and completes once.
    // The key at 0.5 lies above the start and is not passed.
    rig.step(1.0f); // stops at 0
    EXPECT_FLOAT_EQ(once->getTime(), 0);
    EXPECT_NEAR(rig.hipRotation(), 90, 1e-4);
    EXPECT_EQ(rig.take(), (Log_{"complete spin 1"}));
    rig.step(1.0f);
    EXPECT_TRUE(rig.take().empty());

    once->setTimeScale(0); // paused
    rig.step(1.0f);
    EXPECT_FLOAT_EQ(once->getTime(), 0);
}

TEST(AnimationState, HugeStepCostsOneCompletionAndKeepsPhase) {
    Rig rig;
    TrackEntry* loop = rig.state.setAnimation(0, "spin", true);
    rig.take();
    // The loop end and the key are passed 10000 times or more, yet each is reported once, with the
    // total in the loop count. Floats near 10000 are about 0.001 apart, hence the wider tolerance
    // on the phase.
    rig.step(10000.25f);
    EXPECT_EQ(rig.take(), (Log_{"complete spin 10000", "event spin left"}));
    EXPECT_NEAR(loop->getAnimationTime(), 0.25f, 1e-3);
    rig.step(0.5f);
    EXPECT_EQ(rig.take(), (Log_{"event spin left"}));

    TrackEntry* once = rig.state.setAnimation(0, "spin", false);
    rig.take();
    rig.step(10000.0f);
    EXPECT_EQ(rig.take(), (Log_{"complete spin 1", "event spin left"}));
    EXPECT_EQ(rig.state.getCurrent(0), once);
}

} // namespace
