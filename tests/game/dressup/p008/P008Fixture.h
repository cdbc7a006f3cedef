#pragma once

#include "game/dressup/p008/P008.h"
#include "tests/support/SceneFixture.h"

#include "engine/nodes/ParticleSystem.h"
#include "framework/layout/RKLayerJson.h"
#include "framework/nodes/RKScrollItem.h"
#include "framework/nodes/RKSprite.h"
#include "framework/nodes/RKVScrollLayer.h"

#include <gtest/gtest.h>

// The real dress-up scene entered from the map, with what its tests touch and look at.
class P008Fixture : public SceneFixture {
protected:
    P008* enter() {
        seedProgress(10, 10);
        scene = dynamic_cast<P008*>(enterSceneFromMap(P008::NUMBER));
        return scene;
    }

    engine::Node* icon(int list, int index) const { return scene->getList(list)->getItem(index)->getContentNode(); }

    // The first steps go straight left, so that the icon lifts; then on to the point.
    void dragOut(engine::Node* from, const engine::Vec2& to, bool release = true) {
        const engine::Vec2 start = centreOf(from);
        const engine::Vec2 left = start + engine::Vec2(-40, 0);
        touchBegan(1, start);
        for (int frame = 1; frame <= 6; ++frame) {
            step();
            touchMoved(1, start + (left - start) * (frame / 6.0f));
        }
        for (int frame = 1; frame <= 24; ++frame) {
            step();
            touchMoved(1, left + (to - left) * (frame / 24.0f));
        }
        step();
        if (release) {
            touchEnded(1, to);
        }
    }

    // Whether a copy of a lifted icon stands in the scene layout.
    bool hasClone() const {
        for (engine::Node* child : scene->getSceneJson()->getChildren()) {
            if (child->getLocalZOrder() == 100 && dynamic_cast<RKSprite*>(child)) {
                return true;
            }
        }
        return false;
    }

    static bool hasParticle(engine::Node* node) {
        for (engine::Node* child : node->getChildren()) {
            if (dynamic_cast<engine::ParticleSystem*>(child)) {
                return true;
            }
        }
        return false;
    }

    static bool isSelected(RKSprite* button) {
        return button->getUserTag() == 1 && button->getSpriteFileName().ends_with("01.png");
    }

    P008* scene = nullptr;
};

