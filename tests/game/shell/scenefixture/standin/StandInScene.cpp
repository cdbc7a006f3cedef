// A scene of the test's own under number 5, in a library linked whole as the game links its scene
// libraries: its registration must survive the link with nothing else referring to it.
#include "tests/game/shell/scenefixture/standin/StandInScene.h"

#include "framework/nodes/RKSprite.h"
#include "game/shell/PLoader.h"

#include <algorithm>

namespace {

const PLoader standInLoader(StandInScene::NUMBER, &PBase::createSceneWith<StandInScene>, [] {});

RKSprite* addPart(StandInScene* scene, const char* name, const engine::Vec2& position) {
    RKSprite* sprite = RKSprite::create("game/loading/icon.png");
    sprite->setName(name);
    sprite->setPosition(position);
    scene->addChild(sprite);
    return sprite;
}

} // namespace

std::vector<std::string> StandInScene::s_events;
std::map<std::string, int> StandInScene::s_counts;

bool StandInScene::setUpScene() {
    if (!PBase::setUpScene()) {
        return false;
    }
    s_events.clear();
    s_counts.clear();
    addPart(this, "target", {600, 400});
    RKSprite* tool = addPart(this, "tool", {200, 900});
    tool->setMoveAble(true);
    tool->setOnTouchAble([](engine::Node*, RKTouchEvent*) { return record("touch-able"); });
    tool->setOnWillMoveTo([](engine::Node*, RKTouchEvent*) { return record("will-move-to"); });
    tool->setOnMoving([](engine::Node*, RKTouchEvent*) { record("moving"); });
    tool->setOnMoveEnded([](engine::Node*, RKTouchEvent*) { record("move-ended"); });
    tool->setOnTouchEnded([](engine::Node*, RKTouchEvent*) { record("touch-ended"); });
    return true;
}

bool StandInScene::record(const std::string& event) {
    if (std::find(s_events.begin(), s_events.end(), event) == s_events.end()) {
        s_events.push_back(event);
    }
    ++s_counts[event];
    return true;
}
