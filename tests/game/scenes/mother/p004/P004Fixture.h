#pragma once

#include "tests/support/SceneFixture.h"

#include "engine/core/Log.h"
#include "engine/events/EventKeyboard.h"
#include "engine/render/Image.h"
#include "engine/skeleton/Skin.h"
#include "framework/layout/RKLayerJson.h"
#include "framework/layout/RKSkeletonAnimation.h"
#include "framework/nodes/KVModalDialog.h"
#include "framework/nodes/RKSprite.h"
#include "game/scenes/mother/p004/P004.h"
#include "game/shell/KVModalDialogEx.h"
#include "game/shell/ProgressKeys.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>


// The hospital entered from the map as a player does, with the log captured, and the steps a
// player takes in it: the gown and the box, each treatment, the microscope's cells.
class P004Fixture : public SceneFixture {
protected:
    using Vec2 = engine::Vec2;

    void SetUp() override {
        SceneFixture::SetUp();
        _previousSink = engine::Log::setSink([this](const std::string&, const std::string& text) { _log += text + "\n"; });
    }
    void TearDown() override {
        engine::Log::setSink(_previousSink);
        SceneFixture::TearDown();
    }

    // The hospital from the map, the treatments after the gown in the order oxygen mask, blood sample,
    // transfusion (taken from the back).
    P004* enterHospital() {
        seedProgress(4, 4);
        auto* scene = dynamic_cast<P004*>(enterSceneFromMap(P004::NUMBER));
        if (scene) {
            scene->setTreatmentQueue({P004::TRANSFUSION_DUE, P004::BLOOD_DUE, P004::OXYGEN_DUE});
            step();
        }
        return scene;
    }

    RKSprite* part(P004* scene, const std::string& key) const { return scene->getSceneJson()->getSubSprite(key); }
    static RKSprite* starOf(RKSprite* tool) { return dynamic_cast<RKSprite*>(tool->getChildByName("star")); }
    static Vec2 worldOf(engine::Node* node) { return node->getParent()->convertToWorldSpace(node->getPosition()); }

    // Drops the gown on the mother and waits for the box.
    void dressMother(P004* scene) {
        dragAlong({centreOf(scene->getGown()), Vec2(300, 500), Vec2(400, 700)}, 0.3);
        advance(0.5);
    }

    // The box filled and closed; the oxygen mask is due unless the queue says otherwise.
    P004* enterAfterTheBox(std::vector<int> queue = {}) {
        P004* scene = enterHospital();
        if (!scene) {
            return nullptr;
        }
        if (!queue.empty()) {
            scene->setTreatmentQueue(queue);
        }
        dressMother(scene);
        fillBox(scene);
        advance(1);
        EXPECT_EQ(scene->getState(), queue.empty() ? P004::WAIT_OXYGEN : queue.back() + 1);
        return scene;
    }

    // Down at the tool, a pause for its jump to the finger, then along the points and up at the last.
    void dragToolAlong(engine::Node* tool, const std::vector<Vec2>& points) {
        touchBegan(1, centreOf(tool));
        advance(0.2);
        for (const Vec2& point : points) {
            touchMoved(1, point);
            step();
        }
        touchEnded(1, points.back());
    }

    // From the arm to the full slide: the syringe filled, then pinches down and to the right.
    int drawBloodOntoTheSlide(P004* scene) {
        const Vec2 arm = scene->getMother()->getBoneWorldPosition("arm");
        dragToolAlong(part(scene, "blood"), {arm + Vec2(60, -60), arm, arm + Vec2(2, 0)});
        advance(2.8);
        return pinchTheSlideFull(scene);
    }

    // Pinches down and to the right, one push a frame, until the slide is full; the pushes it took.
    // firstPushHeard: whether "P004:push02" played after the first push.
    int pinchTheSlideFull(P004* scene, bool* firstPushHeard = nullptr) {
        Vec2 finger = centreOf(part(scene, "pin_hand"));
        touchBegan(2, finger);
        int pushes = 0;
        while (part(scene, "bloodslide")->getScale() < 1 && pushes < 60) {
            finger += Vec2(4, -4);
            touchMoved(2, finger);
            if (pushes == 0 && firstPushHeard) {
                *firstPushHeard = Common::sound.isPlaying("P004:push02");
            }
            step();
            ++pushes;
        }
        touchEnded(2, finger);
        return pushes;
    }

    void dragProxyToBone(P004* scene, const char* tool, const char* bone) {
        const Vec2 target = scene->getMother()->getBoneWorldPosition(bone);
        dragToolAlong(part(scene, tool), {target + Vec2(60, -60), target, target + Vec2(1, 0)});
    }

    // The microscope's three cells found and its Next pressed.
    void findTheCells(P004* scene) {
        advance(1);
        const std::vector<engine::Node*> cells = scene->getCellsToFind();
        for (engine::Node* cell : cells) {
            lensAt(scene, cell, Vec2(0, 0));
        }
        advance(0.5);
        tapNode(scene->getMicroscopeNext());
        advance(1.5);
    }

    // Plays the treatment the scene waits for; false when it waits for none.
    bool treatWhatIsDue(P004* scene) {
        switch (scene->getState()) {
        case P004::WAIT_BLOOD:
            drawBloodOntoTheSlide(scene);
            advance(2.1);
            findTheCells(scene);
            return true;
        case P004::WAIT_OXYGEN:
            dragProxyToBone(scene, "oxygenMask", "mouth");
            advance(5.6);
            return true;
        case P004::WAIT_TRANSFUSION:
            dragProxyToBone(scene, "Transfusion", "hand");
            advance(3.7);
            return true;
        case P004::WAIT_ANAESTHESIA:
            dragProxyToBone(scene, "mazhuizhen", "arm");
            advance(3);
            return true;
        default:
            return false;
        }
    }

    // Puts the lens where its frame is that far from the cell and lets a frame pass.
    void lensAt(P004* scene, engine::Node* cell, const Vec2& offset) {
        RKSprite* lens = scene->getMicroscopeLayout()->getSubSprite("mask");
        lens->setPosition(lens->getParent()->convertToNodeSpace(worldOf(cell) + offset));
        step();
    }

    void placeJewel(P004* scene, const std::string& jewel) {
        RKLayerJson* box = scene->getBoxLayout();
        dragNodeTo(box->getSubSprite(jewel), box->getSubSprite(jewel + "_1"), 0.3);
        advance(0.6);
    }

    void fillBox(P004* scene) {
        for (const char* jewel : {"crown", "bracelet", "earring002", "earring001"}) {
            placeJewel(scene, jewel);
        }
        step(2);
    }

    std::string _log;
    engine::Log::Sink _previousSink;
};

class P004StrippedLayoutFixture : public P004Fixture {
protected:
    void stripPart(const std::string& name, const std::string& file = P004::LAYOUT_FILE) {
        std::ifstream in(std::string(ASSET_PACK_DIR) + "/" + file);
        std::stringstream text;
        text << in.rdbuf();
        std::string layout = text.str();
        const std::string key = "\"Name\": \"" + name + "\"";
        const auto at = layout.find(key);
        ASSERT_NE(at, std::string::npos);
        layout.replace(at, key.size(), "\"Name\": \"" + name + "Gone\"");
        writeResource(file, layout);
    }
};
