#pragma once

#include "engine/app/Application.h"
#include "engine/app/Director.h"
#include "engine/app/GLView.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"
#include "engine/nodes/Scene.h"
#include "engine/scheduler/Scheduler.h"
#include "engine/storage/UserDefault.h"

#include <cstdint>
#include <string>

// The hosts' test application and its scene, for the host's tests in and out of a window.
namespace host_test {

using engine::Director;
using engine::Node;
using engine::Vec2;

// A node that logs the touches it claims: "<name> tapped" on release, "<name> dragged to (x, y)".
inline Node* touchableNode(const std::string& name, const Vec2& position, int z = 0) {
    Node* node = Node::create();
    node->setName(name);
    node->setContentSize({100, 100});
    node->setPosition(position);
    node->setLocalZOrder(z);
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [node](engine::Touch* touch, engine::Event*) {
        Vec2 local = node->convertToNodeSpace(touch->getLocation());
        return node->isVisible() && local.x >= 0 && local.y >= 0 && local.x < 100 && local.y < 100;
    };
    listener->onTouchEnded = [node](engine::Touch* touch, engine::Event*) {
        Vec2 at = touch->getLocation();
        engine::Log::debugf("test", "%s released at (%.0f, %.0f)", node->getName().c_str(),
                            static_cast<double>(at.x), static_cast<double>(at.y));
    };
    engine::EventDispatcher::getInstance()->addEventListenerWithSceneGraphPriority(listener, node);
    return node;
}

// A test scene: "button" at (300, 600); two overlapping "card"s, the front one at z 1; an invisible
// "hidden"; a "target" to drag onto. Back key: "back pressed"; the lifecycle steps log and stop or
// restart the frame loop; a per-frame counter shows whether frames tick.
class TestApplication : public engine::Application {
public:
    bool onLaunch() override {
        Director* director = Director::getInstance();
        director->getOpenGLView()->setDesignResolutionSize(768, 1363, engine::ResolutionPolicy::NO_BORDER);
        director->onDesignResolutionChanged();
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(touchableNode("button", {300, 600}));
        Node* back = touchableNode("card", {500, 200});
        back->setTag(1);
        scene->addChild(touchableNode("card", {520, 220}, 1));
        scene->addChild(back);
        Node* hidden = touchableNode("hidden", {0, 0});
        hidden->setVisible(false);
        scene->addChild(hidden);
        scene->addChild(touchableNode("target", {100, 1000}));

        auto* keys = engine::EventListenerKeyboard::create();
        keys->onKeyReleased = [](engine::EventKeyboard::KeyCode code, engine::Event*) {
            engine::Log::debug("test", code == engine::EventKeyboard::KeyCode::KEY_BACK ? "back pressed" : "menu pressed");
            if (code == engine::EventKeyboard::KeyCode::KEY_MENU) {
                Director::getInstance()->end();
            }
        };
        engine::EventDispatcher::getInstance()->addEventListenerWithSceneGraphPriority(keys, scene);
        engine::Scheduler::getInstance()->scheduleUpdate(this, 0, false, [this](float) { ++ticks; });
        engine::UserDefault::getInstance()->setIntegerForKey("launches", 1);
        engine::UserDefault::getInstance()->setFloatForKey("volume", 0.5f);
        director->runWithScene(scene);
        return true;
    }
    void onBackground() override {
        engine::Log::debugf("test", "background at %lld ticks", static_cast<long long>(ticks));
        backgroundAt = engine::Clock::nowMillis();
        Director::getInstance()->stopAnimation();
    }
    void onForeground() override {
        Director::getInstance()->startAnimation();
        engine::Log::debugf("test", "foreground after %lld ms at %lld ticks",
                            static_cast<long long>(engine::Clock::nowMillis() - backgroundAt),
                            static_cast<long long>(ticks));
    }

    std::int64_t ticks = 0;
    std::int64_t backgroundAt = 0;
};

} // namespace host_test
