// The nursery entered from the map on seeded progress and played by touches, as a player does.
#include "tests/game/scenes/newborn/p007/P007Fixture.h"

#include "framework/layout/RKLayerJson.h"
#include "framework/layout/RKSkeletonAnimation.h"
#include "framework/nodes/RKLayer.h"
#include "framework/nodes/RKSprite.h"
#include "game/scenes/newborn/p007/P007.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

using engine::Vec2;
using Status = P007::modelStatus;

class P007Test : public P007Fixture {};

// The finger lies on the sprite for the whole wipe, so the wipe advances by steps and not by
// distance: the count of touched steps decides when the nose is done. The second half repeats the
// wipe on the stains, because the star needs both targets.
TEST_F(P007Test, TissueWipesTheNoseAloneWithoutAStarAndLightsItWhenTheStainsAreWipedToo) {
    ASSERT_NE(enterNursery(), nullptr);
    RKSprite* snot = target("tissue", "snot");
    EXPECT_TRUE(scene->hasStatus(P007::Rhinorrhea)) << "the runny nose comes on the first frame";
    EXPECT_TRUE(snot->isVisible());

    // The sprite's position is in its parent's coordinates while touches are in world coordinates,
    // so it goes through the layout node first.
    const Vec2 nose = scene->getSceneJson()->convertToWorldSpace(snot->getPosition());
    pickUpTo("tissue", nose);
    EXPECT_FALSE(part("skin")->isEnabled()) << "the other tools rest while the tissue is in hand";
    // The move inside pickUpTo already counts as the first touched step, so 101 more make 102. One
    // step before the end the snot still shows at opacity 51, a fifth of 255.
    wiggle(101);
    EXPECT_TRUE(scene->hasStatus(P007::Rhinorrhea)) << "102 touched steps leave the nose runny";
    EXPECT_EQ(snot->getOpacity(), 51);
    wiggle(1);
    EXPECT_FALSE(scene->hasStatus(P007::Rhinorrhea)) << "the 103rd step wipes it";
    EXPECT_FALSE(snot->isVisible());
    EXPECT_FALSE(part("tissue")->isEnabled());
    lift();
    // The used tissue needs a moment to fly off after the lift; only then are this tool and the
    // others enabled again.
    advance(0.4);
    EXPECT_FALSE(record("tissue").getReallyTool()->isVisible()) << "the used tissue flew off";
    EXPECT_TRUE(part("tissue")->isEnabled());
    EXPECT_TRUE(part("skin")->isEnabled());
    EXPECT_FALSE(starLit("start_1")) << "the stains were never wiped";

    // Together with the 0.4 s above this makes about 14.8 s since the wipe, just short of the 15 s
    // wait; the next 0.4 s carries the clock to about 15.2 s, just past it.
    advance(14.4);
    EXPECT_FALSE(scene->hasStatus(P007::Rhinorrhea));
    advance(0.4);
    EXPECT_TRUE(scene->hasStatus(P007::Rhinorrhea)) << "the next nose 15 s after the wipe";

    // The nose has just started running again. It is cleared and its timer stopped before the
    // stains are added, since clearNeeds afterwards would remove the stains' status too.
    clearNeeds();
    freezeRunnyNose();
    scene->addMilkStains();
    RKSprite* stains = target("tissue", "debris");
    ASSERT_TRUE(stains->isVisible());
    pickUpTo("tissue", scene->getSceneJson()->convertToWorldSpace(stains->getPosition()));
    // One step from pickUpTo and 102 here make 103, the same number that wiped the nose.
    wiggle(102);
    EXPECT_FALSE(scene->hasStatus(P007::MilkStains));
    EXPECT_TRUE(starLit("start_1")) << "both targets are wiped once each";
    lift();
    advance(0.4);
    EXPECT_TRUE(part("start_1")->isVisible());
    EXPECT_EQ(findNode(PBase::NEXT_BUTTON_NAME), nullptr) << "one star does not finish the scene";
}

// Once the powder is over the baby it leaves the finger and moves by itself, so the test lifts at
// once and then watches every frame until the star lights.
TEST_F(P007Test, PowderDabsTwoToFourSpotsThenLightsItsStarAndFreesTheTools) {
    ASSERT_NE(enterNursery(), nullptr);
    freezeRunnyNose();
    clearNeeds();
    RKSprite* powder = part("skin");
    const Vec2 rest = powder->getPosition();
    // Each spot is a bone of the baby plus an offset in the coordinates of the powder's parent.
    const std::pair<const char*, Vec2> spots[] = {
        {"drip05", {100, 20}}, {"drip07", {80, 60}}, {"stains02", {80, 60}}, {"point06", {100, 60}}};

    // The powder is judged at a point 80 left of the finger: 620 gives x 540, still outside, and
    // 600 gives 520, inside. The baby's edge at this height lies between the two.
    pickUpTo("skin", {620, 700});
    EXPECT_TRUE(powder->isEnabled()) << "80 left of the finger is still off the baby";
    touchMoved(1, {600, 700});
    step();
    EXPECT_FALSE(powder->isEnabled()) << "80 left of the finger is over the baby: the powder works by itself";
    lift();
    std::set<int> dabbed;
    bool othersRested = true;
    bool babyPowdered = false;
    // The loop ends with the star or after 480 frames, which is 8 s, so a powder that never
    // finishes fails the checks below instead of hanging the test.
    for (int frame = 0; frame < 60 * 8 && !starLit("start_5"); ++frame) {
        step();
        for (int i = 0; i < 4; ++i) {
            // The spot is worked out anew in each frame because it follows its bone, which the
            // baby's animation may move.
            const Vec2 spot = powder->getParent()->convertToNodeSpace(boneWorld(spots[i].first)) + spots[i].second;
            if (powder->getPosition().distance(spot) < 0.5f) {
                // A set counts a spot once, however many frames the powder rests on it.
                dabbed.insert(i);
            }
        }
        // The tissue is checked only in frames with the powder status, so othersRested would stay
        // true if that status never came; babyPowdered rules that case out.
        if (scene->hasStatus(P007::SkinPower)) {
            othersRested = othersRested && !part("tissue")->isEnabled();
        }
        babyPowdered = babyPowdered || scene->hasStatus(P007::SkinPower);
    }
    EXPECT_TRUE(starLit("start_5"));
    EXPECT_GE(dabbed.size(), 2u);
    EXPECT_LE(dabbed.size(), 4u);
    EXPECT_TRUE(othersRested);
    EXPECT_TRUE(babyPowdered);
    // The star lights slightly before the scene has tidied up, so two more frames are allowed for
    // the status to go and the powder to return to its place.
    step(2);
    EXPECT_FALSE(scene->hasStatus(P007::SkinPower));
    EXPECT_TRUE(part("tissue")->isEnabled());
    EXPECT_TRUE(powder->isEnabled());
    EXPECT_TRUE(powder->isVisible());
    EXPECT_LT(powder->getPosition().distance(rest), 0.5f);
}

TEST_F(P007Test, OpenNeedsSetHowOftenTheBabyCriesAndWhetherTheCryTimerRuns) {
    ASSERT_NE(enterNursery(), nullptr);
    freezeRunnyNose();
    // With the nose and diaper clocks both stopped, no need can arise by itself and upset the
    // counts.
    scene->stopUpdateDiaper();
    struct Case {
        std::vector<Status> needs;
        double seconds;
        int cries;
        bool timerRuns;
    };
    // The order of the needs matters: a dirty diaper followed by QuiteOn gives one cry in 10.5 s,
    // the reverse order gives none. In the last row the timer runs although no cry is heard, since
    // Suckel blocks the cry animation but leaves the timer alone.
    const Case cases[] = {
        {{}, 0.5, 0, false},
        {{P007::Rhinorrhea}, 10.5, 2, true},
        {{P007::DirtyDiaper}, 10.5, 1, true},
        {{P007::Rhinorrhea, P007::DirtyDiaper}, 10.5, 2, true},
        {{P007::DirtyDiaper, P007::QuiteOn}, 10.5, 1, true},
        {{P007::QuiteOn, P007::DirtyDiaper}, 10.5, 0, true},
        {{P007::Rhinorrhea, P007::Suckel}, 5.5, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.needs));
        clearNeeds();
        for (Status need : c.needs) {
            EXPECT_TRUE(scene->addOneModelStatus(need));
        }
        // The list keeps the statuses in the order they were added, which the two rows with
        // swapped needs rely on.
        EXPECT_EQ(scene->getStatusList(), c.needs);
        EXPECT_EQ(countCries(c.seconds), c.cries);
        EXPECT_EQ(scene->isCryTimerScheduled(), c.timerRuns);
    }

    // The timer belongs to the needs as a group: removing one leaves it running while another is
    // open, and it stops when the last one goes.
    clearNeeds();
    scene->addOneModelStatus(P007::Rhinorrhea);
    scene->addOneModelStatus(P007::DirtyDiaper);
    scene->removeModelStatus(P007::Rhinorrhea);
    EXPECT_TRUE(scene->isCryTimerScheduled()) << "the diaper still needs changing";
    // A status already in the list is refused, and so is the removal of one that is not there;
    // both report false and change nothing the later checks rely on.
    EXPECT_FALSE(scene->addOneModelStatus(P007::DirtyDiaper));
    EXPECT_FALSE(scene->removeModelStatus(P007::MilkStains));
    scene->addOneModelStatus(P007::Nipple);
    EXPECT_FALSE(scene->addOneModelStatus(P007::SkinPower));
    // The list is now DirtyDiaper, Nipple, so the zero-based position of Nipple is 1. SkinPower
    // was turned away while Nipple was present.
    EXPECT_EQ(scene->getStatusInPoorLocation(P007::Nipple), 1);
    scene->removeModelStatus(P007::DirtyDiaper);
    EXPECT_FALSE(scene->isCryTimerScheduled());
}

TEST_F(P007Test, MoodAnimationsAreRefusedWhileTheBabyIsBusy) {
    ASSERT_NE(enterNursery(), nullptr);
    freezeRunnyNose();
    struct Case {
        const char* animation;
        std::vector<Status> state;
        bool plays;
    };
    // Each row names the animation asked for, the statuses held at that moment and whether it may
    // start. aniSuck needs Nipple where aniSuck2 needs Suckel, and aniIdle01 is refused even with
    // no status at all.
    const Case cases[] = {
        {"aniCry", {}, true},
        {"aniCry", {P007::SkinPower}, false},
        {"aniCry", {P007::Suckel}, false},
        {"aniSuck", {P007::Nipple}, true},
        {"aniSuck", {P007::Suckel}, false},
        {"aniSuck2", {P007::Suckel}, true},
        {"aniSuck2", {P007::Nipple}, false},
        {"aniLaugh", {P007::SkinPower}, true},
        {"aniLaugh", {P007::Nipple}, false},
        {"aniSmile", {P007::Sleep}, false},
        {"aniSleep", {P007::Sleep}, true},
        {"aniSleep", {P007::Suckel}, false},
        {"aniIdle01", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.animation + (" with " + testing::PrintToString(c.state)));
        // Statuses outlive a row, so without this a Suckel left from one row would refuse the
        // animations of the next.
        clearNeeds();
        for (Status status : c.state) {
            scene->addOneModelStatus(status);
        }
        // A known idle is started first, so that a refusal shows as aniIdle03 still playing and
        // not merely as a false result.
        scene->getBaby()->playAnimation("aniIdle03", false, 0);
        EXPECT_EQ(scene->safePlayAnimation(c.animation), c.plays);
        EXPECT_EQ(scene->getBaby()->getAnimationName(0), c.plays ? c.animation : "aniIdle03");
    }
}

TEST_F(P007Test, HeldAwayAToolBlinksItsHintEveryFewSecondsUntilItReachesItsTarget) {
    ASSERT_NE(enterNursery(), nullptr);
    freezeRunnyNose();
    scene->addMilkStains();
    // The same two arrows serve the different tools: the tissue uses both, one for each target,
    // and the powder later moves the first one to the baby.
    RKSprite* first = scene->getFirstArrow();
    RKSprite* second = scene->getSecondArrow();
    ASSERT_NE(first, nullptr);

    // This point is far from both targets, so the time away starts to run. The hint is due after 3
    // s: 2.9 s is too early, 3.1 s is enough.
    pickUpTo("tissue", {600, 1150});
    advance(2.9);
    EXPECT_FALSE(first->isVisible());
    advance(0.2);
    EXPECT_TRUE(first->isVisible()) << "the nose's arrow after 3 s away";
    EXPECT_TRUE(second->isVisible()) << "the stains' own arrow";
    EXPECT_LT(first->getPosition().distance(target("tissue", "snot")->getPosition() + Vec2(-10, 0)), 0.5f);
    touchMoved(1, boneWorld("nose") + Vec2(0, 22));
    step();
    EXPECT_FALSE(first->isVisible()) << "on the nose its hint stops at once";
    EXPECT_TRUE(second->isVisible());
    lift();
    // The tissue has to be back in its place before another tool can be picked up.
    advance(0.5);

    pickUpTo("skin", {700, 1150});
    advance(3.1);
    EXPECT_TRUE(scene->isHintShowing());
    const Vec2 arrowWorld = first->getParent()->convertToWorldSpace(first->getPosition());
    RKLayer* babyLayer = scene->getSceneJson()->getSubLayer("babyLayer");
    // The expected point is the middle of the baby layer, raised by 80. It is compared in world
    // coordinates because the arrow and the layer need not share a parent.
    const Vec2 expected = babyLayer->getPositionWorld() +
                          Vec2(babyLayer->getContentSize().width / 2, babyLayer->getContentSize().height / 2 + 80);
    EXPECT_LT(arrowWorld.distance(expected), 0.5f) << "the arrow points at the baby";
    // The blink starts at 3 s and ends at about 5.3 s, so at 5.5 s it is over. The wait then
    // starts afresh: at 8.0 s nothing shows yet, and at 8.6 s the blink due at about 8.3 s is
    // running.
    advance(2.4);
    EXPECT_FALSE(scene->isHintShowing()) << "one blink cycle lasts 2.3 s";
    advance(2.5);
    EXPECT_FALSE(scene->isHintShowing());
    advance(0.6);
    EXPECT_TRUE(scene->isHintShowing()) << "again after another 3 s away";
    touchMoved(1, {500, 700});
    step();
    EXPECT_FALSE(first->isVisible()) << "reaching the baby ends the hint";
}

// What the scene looks up in its own files, each of the kind it needs.
TEST_F(P007Test, EveryPartAndAnimationTheSceneNamesExists) {
    ASSERT_NE(enterNursery(), nullptr);
    const RKLayerJson* layout = scene->getSceneJson();
    // The keys must match the layout letter by letter, including spellings such as
    // nippleBackgroung and qulitOFF, so change them only together with the layout and the scene.
    for (const char* key : {"tissue", "tissue_s", "skin", "skin_s", "diaper", "diaper_s", "feeder", "feeder_s", "nipple",
                            "nippleBackgroung", "quiltOn", "qulitOFF", "light", "start_1", "start_2", "start_3",
                            "start_4", "start_5", "layer", "nip001", "nip002", "nip003"}) {
        EXPECT_NE(layout->getSubSprite(key), nullptr) << key;
    }
    for (const char* key : {"babyLayer", "lightLayer"}) {
        EXPECT_NE(layout->getSubLayer(key), nullptr) << key;
    }
    EXPECT_NE(layout->getSubScrollLayer("nippleView"), nullptr);
    RKSkeletonAnimation* baby = scene->getBaby();
    for (const char* bone : {"nose", "mouth", "dress03", "dress04", "drip05", "drip07", "stains02", "point06"}) {
        EXPECT_NE(baby->getSkeleton().findBone(bone), nullptr) << bone;
    }
    // The name dress04 is looked up both as a bone and as a slot, which are separate lists in a
    // skeleton, so finding one does not prove the other.
    EXPECT_NE(baby->getSkeleton().findSlot("dress04"), nullptr);
    for (const char* animation : {"aniIdle01", "aniIdle02", "aniIdle03", "aniClap", "aniNutcracker", "aniCry", "aniSuck",
                                  "aniSuck2", "aniLaugh", "aniSmile", "aniSleep"}) {
        EXPECT_NE(baby->getAnimation(animation), nullptr) << animation;
    }
    // The powder's animations belong to the skeleton of the tool record, not to the sprite with
    // the key skin.
    RKSkeletonAnimation* powder = record("skin").getReallyToolSkeleton();
    ASSERT_NE(powder, nullptr);
    for (const char* animation : {"aniSkinPowder01", "aniSkinPowder02", "aniSkinPowder03"}) {
        EXPECT_NE(powder->getAnimation(animation), nullptr) << animation;
    }
    RKSkeletonAnimation* feeder = layout->getSubSkeleton("feederSkeleton");
    ASSERT_NE(feeder, nullptr);
    for (const char* animation : {"aniFeeder01", "aniFeeder02", "aniFeeder03"}) {
        EXPECT_NE(feeder->getAnimation(animation), nullptr) << animation;
    }
}

// Builds the JSON of one 100 by 100 sprite anchored at its centre. Name and file are pasted in
// without escaping, so they must hold no quotes or backslashes.
std::string spriteNode(const char* name, int x, int y, const char* file) {
    return std::string(R"({"Name":")") + name + R"(","Tag":-1,"Size":{"X":100,"Y":100},)" +
           R"("AnchorPoint":{"ScaleX":0.5,"ScaleY":0.5},"Position":{"X":)" + std::to_string(x) + R"(,"Y":)" +
           std::to_string(y) + R"(},"FileData":{"Type":"Normal","Path":")" + file + R"(","Plist":""},"ctype":"SpriteObjectData"})";
}

// Wraps finished child nodes in a root layer of 768 by 1363. A comma goes before each child but
// the first, so an empty list still gives valid JSON.
std::string layoutWith(const std::vector<std::string>& children) {
    std::string list;
    for (const std::string& child : children) {
        list += (list.empty() ? "" : ",") + child;
    }
    return R"({"Name":"p007","Content":{"Content":{"ObjectData":{"Name":"p007","Size":{"X":768,"Y":1363},)"
           R"("AnchorPoint":{"ScaleX":0,"ScaleY":0},"Position":{"X":0,"Y":0},"Children":[)" +
           list + R"(],"ctype":"LayerObjectData"}}}})";
}

// Each case leaves out parts the scene normally looks up, then uses both tools anyway, so that
// their code runs with the targets, arrows or stars absent.
TEST_F(P007Test, AStrippedLayoutIsLoggedAndPlaysWithoutCrashing) {
    const std::string baby =
        R"({"Name":"model","Tag":-1,"AnchorPoint":{"ScaleX":0.5,"ScaleY":0.5},"Position":{"X":384,"Y":420},)"
        R"("JsonFile":{"Type":"Normal","Path":"game/skeleton/p007/baby/baby.json","Plist":""},"ctype":"KVOsseObjectData"})";
    const std::string tissue = spriteNode("tissue", 100, 1040, "game/P007/tissue/paper_Hold.png");
    const std::string powder = spriteNode("skin", 668, 1040, "game/P007/tissue/paper_Hold.png");
    struct Case {
        const char* name;
        std::vector<std::string> children;
        const char* logged;
    };
    const Case cases[] = {{"no baby", {tissue, powder}, "no baby"}, {"no baby layer nor stars", {baby, tissue, powder}, "babyLayer"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a restarted game, and the stripped layout is written before the
        // scene is entered so that the scene is built from it.
        restart();
        writeResource("game/json/p007.json", layoutWith(c.children));
        seedProgress(7, 7);
        PBase* entered = enterSceneFromMap(7);
        ASSERT_NE(entered, nullptr);
        const bool logged = std::any_of(logLines().begin(), logLines().end(),
                                        [&](const std::string& line) { return line.find(c.logged) != std::string::npos; });
        EXPECT_TRUE(logged);
        // The touch helpers reach the tools through this member, which enterNursery would
        // otherwise have set.
        scene = dynamic_cast<P007*>(entered);
        pickUpTo("tissue", {384, 900});
        // This is more than the 103 steps that finish a wipe in the full layout, so the tissue is
        // also held past that point.
        wiggle(110);
        lift();
        pickUpTo("skin", {500, 700});
        lift();
        advance(5);
        EXPECT_NE(running<P007>(), nullptr);
    }
}

TEST_F(P007Test, AScriptedPlayerWipesTheNoseAndPowdersTheBaby) {
    seedProgress(7, 7);
    // The game runs from a script and reports through its exit status; its output is attached to a
    // failure. The pictures are only checked to exist, not compared.
    const ScriptOutcome outcome = runGameScript(std::string(SCRIPTS_DIR) + "/p007.txt", "--size 270x480");
    EXPECT_EQ(outcome.status, 0) << outcome.output;
    for (const char* shot : {"p007_nose.png", "p007_powder.png", "p007_done.png"}) {
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(screenshotsDir()) / shot)) << shot;
    }
}

} // namespace
