#pragma once

#include "tests/support/SceneFixture.h"

#include "framework/layout/RKLayerJson.h"
#include "framework/layout/RKSkeletonAnimation.h"
#include "framework/nodes/RKSprite.h"
#include "game/scenes/newborn/p007/P007.h"

#include <functional>
#include <string>
#include <vector>

// The nursery entered from the map on seeded progress, with the touches and clocks its tests share.
class P007Fixture : public SceneFixture {
protected:
    using Vec2 = engine::Vec2;
    using Status = P007::modelStatus;

    P007* enterNursery() {
        seedProgress(7, 7);
        scene = dynamic_cast<P007*>(enterSceneFromMap(7));
        return scene;
    }

    RKSprite* part(const char* key) const { return scene->getSceneJson()->getSubSprite(key); }
    tool07& record(const char* key) const { return *scene->getToolFromVector(part(key)); }
    RKSprite* target(const char* tool, const char* name) const {
        return record(tool).getTargetSpriteByName(name)->node.get();
    }
    bool starLit(const char* key) const { return part(key)->getUserString() == "get"; }

    // The runny nose stays as it is: the tables set the needs themselves.
    void freezeRunnyNose() const { scene->unschedule("updateRhinorrhea"); }

    void clearNeeds() const {
        for (Status status : std::vector<Status>(scene->getStatusList())) {
            scene->removeModelStatus(status);
        }
    }

    // Picks the tool up and moves it to the point in one step; the finger stays down.
    void pickUpTo(const char* tool, const Vec2& point) {
        touchBegan(1, centreOf(part(tool)));
        step();
        touchMoved(1, point);
        step();
        fingerAt = point;
    }

    // Further drag steps one unit to and fro round the finger's point.
    void wiggle(int steps) {
        for (int i = 0; i < steps; ++i) {
            touchMoved(1, fingerAt + Vec2((i % 2 == 0) ? 1.0f : 0.0f, 0));
            step();
        }
    }

    void lift() {
        touchEnded(1, fingerAt);
        step();
    }

    // How often the baby starts crying in that time.
    int countCries(double seconds) {
        int cries = 0;
        std::string last = scene->getBaby()->getAnimationName(0);
        for (int frame = 0; frame < static_cast<int>(seconds * 60); ++frame) {
            step();
            const std::string now = scene->getBaby()->getAnimationName(0);
            cries += (now == "aniCry" && last != "aniCry") ? 1 : 0;
            last = now;
        }
        return cries;
    }

    // The finger, down on the tool already, moves in small steps towards the goal until `done`
    // holds or it arrives; false when it arrived and `done` never held.
    bool moveFingerUntil(const Vec2& goal, const std::function<bool()>& done) {
        for (int i = 0; i < 200 && !done(); ++i) {
            const Vec2 way = goal - fingerAt;
            fingerAt = way.length() <= 8 ? goal : fingerAt + way * (8 / way.length());
            touchMoved(1, fingerAt);
            step();
        }
        return done();
    }

    // Down on the dialog's flap of that tab, sideways by dx in three steps, up.
    void pullTab(int tab, float dx) {
        engine::Node* flap = findNode("c00" + std::to_string(tab) + "_002");
        ASSERT_NE(flap, nullptr) << tab;
        const Vec2 from = centreOf(flap);
        touchBegan(2, from);
        step();
        for (int k = 1; k <= 3; ++k) {
            touchMoved(2, from + Vec2(dx * static_cast<float>(k) / 3, 0));
            step();
        }
        touchEnded(2, from + Vec2(dx, 0));
        step();
    }

    // The clean diaper dropped on the dirty one: the close-up opens.
    void dropDiaperOnTheBaby() {
        pickUpTo("diaper", centreOf(part("diaper")) + Vec2(0, 5));
        const Vec2 slot = scene->getBaby()->getSlotWorldPosition(P007::DIAPER_SLOT);
        moveFingerUntil(slot - Vec2(0, 45), [this] { return !part("diaper")->isEnabled(); });
        lift();
        advance(0.8);
    }

    void dragQuiltBy(float dy) {
        pickUpTo("quiltOn", centreOf(part("quiltOn")) + Vec2(0, dy / 2));
        touchMoved(1, fingerAt + Vec2(0, dy / 2));
        step();
        fingerAt = fingerAt + Vec2(0, dy / 2);
        lift();
    }

    void tapLight() {
        tapNode(part("light"));
        step();
    }

    Vec2 boneWorld(const char* bone) const { return scene->getBaby()->getBoneWorldPosition(bone); }

    P007* scene = nullptr;
    Vec2 fingerAt;
};
