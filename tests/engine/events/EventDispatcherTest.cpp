/*
 * Drives the event dispatcher with simulated touches, keys and custom events and checks who hears
 * them and in which order. Most tests put named nodes into the running scene, attach listeners
 * that write their name and phase into a shared journal, send input through the fixture and
 * compare the journal with the expected sequence. The order of addNode calls matters, because
 * among siblings of equal z the later one is in front and hears first.
 */
#include "engine/events/EventCustom.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerCustom.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/EventListenerTouchAllAtOnce.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/Scene.h"
#include "tests/support/DirectorFixture.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace engine {
namespace {

using ::testing::ElementsAre;
using Code = EventKeyboard::KeyCode;

class EventDispatcherTest : public test::DirectorFixture {
protected:
    // The base fixture is set up before the scene is run. Nodes added to this scene are on stage
    // at once, which scene graph listeners need in order to be called.
    void SetUp() override {
        DirectorFixture::SetUp();
        scene = runScene();
    }

    EventDispatcher* dispatcher() { return EventDispatcher::getInstance(); }

    // The returned pointer is kept alive by the parent. A test that takes the node off the stage
    // and uses it afterwards holds it in a RefPtr first.
    Node* addNode(Node* parent, const std::string& name, int localZ = 0) {
        Node* node = Node::create();
        node->setName(name);
        parent->addChild(node, localZ);
        return node;
    }

    // A one-by-one listener that writes "<name> <phase>" and claims (or not) at began.
    EventListenerTouchOneByOne* touchListener(const std::string& name, bool claims = true, bool swallows = false) {
        // The callbacks copy the name and the claim answer but write to the fixture's journal
        // through this. A test can replace one of them after creation, as several below do.
        auto* listener = EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(swallows);
        listener->onTouchBegan = [this, name, claims](Touch*, Event*) {
            journal.push_back(name + " began");
            return claims;
        };
        listener->onTouchMoved = [this, name](Touch*, Event*) { journal.push_back(name + " moved"); };
        listener->onTouchEnded = [this, name](Touch*, Event*) { journal.push_back(name + " ended"); };
        listener->onTouchCancelled = [this, name](Touch*, Event*) { journal.push_back(name + " cancelled"); };
        return listener;
    }

    EventListenerTouchOneByOne* listenOn(Node* node, bool claims = true, bool swallows = false) {
        // The node's name labels the listener, so a journal entry tells which node was reached.
        auto* listener = touchListener(node->getName(), claims, swallows);
        dispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
        return listener;
    }

    Scene* scene = nullptr;
    std::vector<std::string> journal;
};

// Hearing order is the reverse of drawing order. The global z of 5 brings raised to the front
// although its parent is at the back. Next comes later, added after parent; then parent's subtree,
// where child is drawn over parent and behindParent, at -1, under it.
TEST_F(EventDispatcherTest, TheNodeDrawnInFrontHearsFirstHiddenNodesIncluded) {
    Node* back = addNode(scene, "back", -1);
    Node* parent = addNode(scene, "parent");
    Node* child = addNode(parent, "child");
    Node* behindParent = addNode(parent, "behindParent", -1);
    Node* later = addNode(scene, "later");
    Node* raised = addNode(back, "raised");
    raised->setGlobalZOrder(5);
    later->setVisible(false);
    // Nobody claims or swallows, so the touch passes through all six and the journal shows the
    // complete order.
    for (Node* node : {back, parent, child, behindParent, later, raised}) {
        listenOn(node, false);
    }

    touchBegan(1, {10, 10});

    EXPECT_THAT(journal, ElementsAre("raised began", "later began", "child began", "parent began", "behindParent began",
                                     "back began"));
}

TEST_F(EventDispatcherTest, OnlyRunningNodesOfTheRunningSceneTakePart) {
    // Two ways of being off the stage: this node has no parent at all, while elsewhere sits in a
    // scene that is not the running one. Both have registered listeners, yet neither is called.
    RefPtr<Node> offStage = Node::create();
    offStage->setName("offStage");
    listenOn(offStage.get(), false);
    RefPtr<Scene> other = Scene::create();
    Node* elsewhere = addNode(other.get(), "elsewhere");
    listenOn(elsewhere, false);
    listenOn(addNode(scene, "onStage"), false);

    touchBegan(1, {10, 10});

    EXPECT_THAT(journal, ElementsAre("onStage began"));
}

TEST_F(EventDispatcherTest, ANodeTakenOffTheStageByAListenerInFrontDoesNotHearThatTouch) {
    // The reference keeps the node alive while it has no parent, so that it can be added again
    // below.
    RefPtr<Node> back(addNode(scene, "back"));
    listenOn(back.get());
    auto* front = listenOn(addNode(scene, "front"), false);
    front->onTouchBegan = [&](Touch*, Event*) {
        journal.push_back("front began");
        // Passing false skips the cleanup, so back's listener stays registered. It misses this
        // touch because its node is no longer running, and hears again once the node returns,
        // without a new registration.
        back->removeFromParentAndCleanup(false);
        return false;
    };

    touchBegan(1, {1, 1});
    touchMoved(1, {2, 2});
    touchEnded(1, {3, 3});
    EXPECT_THAT(journal, ElementsAre("front began"));

    journal.clear();
    // Without a began callback, front writes nothing, claims nothing and cannot remove back a
    // second time.
    front->onTouchBegan = nullptr;
    scene->addChild(back.get());
    touchBegan(2, {1, 1});
    touchEnded(2, {3, 3});
    EXPECT_THAT(journal, ElementsAre("back began", "back ended"));
}

// A claim ties the touch to the listener and not to the state of its node. Hiding the node,
// disabling the listener and removing the node each leave the later phases of that touch arriving.
TEST_F(EventDispatcherTest, AClaimedTouchReachesItsClaimerWhateverHappenedToItsNode) {
    Node* node = addNode(scene, "node");
    EventListenerTouchOneByOne* listener = listenOn(node);
    // This listener hears began, since the claimer in front does not swallow. Having declined the
    // touch, it gets no moved or ended.
    listenOn(addNode(scene, "unclaimed", -1), false);

    touchBegan(1, {10, 10});
    node->setVisible(false);
    listener->setEnabled(false);
    touchMoved(1, {20, 20});
    // Removal drops the parent's hold on the node, so the test takes its own first.
    RefPtr<Node> keep(node);
    node->removeFromParent();
    touchEnded(1, {30, 30});
    // The claim ended with touchEnded, so this move has no receiver and adds nothing to the
    // journal.
    touchMoved(1, {40, 40});

    EXPECT_THAT(journal, ElementsAre("node began", "unclaimed began", "node moved", "node ended"));
}

TEST_F(EventDispatcherTest, ASwallowingClaimerKeepsTheTouchFromLowerListeners) {
    struct Case {
        // Swallowing takes effect only together with a claim, so the table covers both flags set
        // and each of them alone.
        bool frontSwallows;
        bool frontClaims;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {true, true, {"front began", "front moved", "front ended"}},
        {false, true, {"front began", "back began", "front moved", "back moved", "front ended", "back ended"}},
        // A swallowing listener that does not claim lets the touch through.
        {true, false, {"front began", "back began", "back moved", "back ended"}},
    };
    for (const Case& c : cases) {
        // Each case starts without the listeners, nodes and journal entries of the one before.
        // Leftover listeners would add their own lines to the next result.
        dispatcher()->removeAllEventListeners();
        scene->removeAllChildren();
        journal.clear();
        listenOn(addNode(scene, "back"), true, false);
        // Added after back at the same z, this node is in front and is asked first.
        listenOn(addNode(scene, "front"), c.frontClaims, c.frontSwallows);

        touchBegan(1, {1, 1});
        touchMoved(1, {2, 2});
        touchEnded(1, {3, 3});

        EXPECT_EQ(journal, c.expected) << "swallows " << c.frontSwallows << ", claims " << c.frontClaims;
    }
}

TEST_F(EventDispatcherTest, TheSwallowFlagCanChangeWhileRegistered) {
    listenOn(addNode(scene, "back"));
    EventListenerTouchOneByOne* front = listenOn(addNode(scene, "front"), true, true);

    touchBegan(1, {1, 1});
    // The flag is read at dispatch, not stored at registration: touch 1 stops at front, while
    // touch 2, begun after this call, reaches back as well.
    front->setSwallowTouches(false);
    touchBegan(2, {1, 1});

    EXPECT_THAT(journal, ElementsAre("front began", "front began", "back began"));
}

// Swallowing is looked at again in each phase, even among listeners that have already claimed the
// touch. All three claim it at began; then the first move stops at middle, and the second stops at
// top, once top swallows too.
TEST_F(EventDispatcherTest, SwallowingTurnedOnAfterSeveralClaimsStopsTheMovesAtTheFrontMostSwallower) {
    listenOn(addNode(scene, "bottom"));
    EventListenerTouchOneByOne* middle = listenOn(addNode(scene, "middle"));
    EventListenerTouchOneByOne* top = listenOn(addNode(scene, "top"));

    touchBegan(1, {1, 1});
    middle->setSwallowTouches(true);
    touchMoved(1, {2, 2});
    top->setSwallowTouches(true);
    touchMoved(1, {3, 3});

    EXPECT_THAT(journal, ElementsAre("top began", "middle began", "bottom began", "top moved", "middle moved",
                                     "top moved"));
}

TEST_F(EventDispatcherTest, AllAtOnceListenersHearTheTouchesNobodySwallowed) {
    Node* node = addNode(scene, "button");
    node->setContentSize(Size(100, 100));
    auto* button = touchListener("button", true, true);
    // Claims only touches inside its node: the others go on.
    button->onTouchBegan = [this, node](Touch* touch, Event*) {
        journal.push_back("button began");
        // The location is converted to the node's own space, where the content rectangle starts at
        // zero. With a size of 100 by 100, a touch at 50, 50 is claimed and one at 500, 500 is
        // declined.
        return Rect(Vec2::ZERO, node->getContentSize()).containsPoint(node->convertToNodeSpace(touch->getLocation()));
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(button, node);
    std::vector<std::vector<int>> heard;
    auto* all = EventListenerTouchAllAtOnce::create();
    // One entry is stored per call, holding the ids that came with it. This shows how touches were
    // grouped as well as which ones arrived.
    all->onTouchesBegan = [&heard](const std::vector<Touch*>& touches, Event*) {
        std::vector<int> ids;
        for (Touch* touch : touches) {
            ids.push_back(touch->getId());
        }
        heard.push_back(ids);
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(all, addNode(scene, "pinch"));

    // Two fingers in one event: the one on the button is swallowed.
    Vec2 inside = designToView({50, 50}), outside = designToView({500, 500});
    // Both touches go into one event, so the dispatcher has to split it: the button takes touch 1
    // and the remaining list holds touch 2 alone.
    view()->queueTouches(EventTouch::EventCode::BEGAN, {{1, inside.x, inside.y}, {2, outside.x, outside.y}});
    view()->dispatchQueuedInput();
    touchBegan(3, {50, 50});

    // A single call is expected. Touch 3 was swallowed too, and an event with no touches left does
    // not call the listener with an empty list.
    EXPECT_THAT(heard, ElementsAre(ElementsAre(2)));
    // Swallowing concerns listeners only; the view still counts all three fingers as down.
    EXPECT_EQ(view()->getAllTouches().size(), 3u);
}

TEST_F(EventDispatcherTest, TouchesKeepTheirStartAndPreviousLocationsAndTheViewKeepsTheFingersDown) {
    // Registered first and at a lower priority, the all-at-once listener still hears after the other.
    auto* all = EventListenerTouchAllAtOnce::create();
    all->onTouchesMoved = [this](const std::vector<Touch*>&, Event*) { journal.push_back("all moved"); };
    dispatcher()->addEventListenerWithFixedPriority(all, -5);
    std::vector<Vec2> seen;
    auto* one = touchListener("one");
    one->onTouchMoved = [this, &seen](Touch* touch, Event*) {
        journal.push_back("one moved");
        // The entries are current, previous, start and delta. After the second move the delta is
        // measured from the previous point: 18 - 15 = 3 and 29 - 25 = 4, while the start stays at
        // 10, 20.
        seen = {touch->getLocation(), touch->getPreviousLocation(), touch->getStartLocation(), touch->getDelta()};
        EXPECT_EQ(touch->getLocationInView(), designToView(touch->getLocation()));
    };
    dispatcher()->addEventListenerWithFixedPriority(one, 5);

    touchBegan(1, {10, 20});
    touchBegan(2, {30, 40});
    touchMoved(1, {15, 25});
    touchMoved(1, {18, 29});
    EXPECT_EQ(seen, (std::vector<Vec2>{{18, 29}, {15, 25}, {10, 20}, {3, 4}}));
    EXPECT_THAT(journal, ElementsAre("one began", "one began", "one moved", "all moved", "one moved", "all moved"));

    // The ids of the fingers the view holds as down, in the order the view returns them.
    auto ids = [this] {
        std::vector<int> down;
        for (Touch* touch : view()->getAllTouches()) {
            down.push_back(touch->getId());
        }
        return down;
    };
    EXPECT_THAT(ids(), ElementsAre(1, 2));
    // An ended touch leaves the view's list, and so does a cancelled one below. The repeated press
    // of finger 2 neither adds a second entry nor moves it behind finger 3.
    touchEnded(1, {18, 29});
    touchBegan(3, {1, 1});
    touchBegan(2, {5, 5}); // already down: the first press stands
    EXPECT_THAT(ids(), ElementsAre(2, 3));
    touchCancelled(2, {5, 5});
    EXPECT_THAT(ids(), ElementsAre(3));
}

// Negative priorities are served before the scene graph and positive ones after it, each from the
// lowest up. Here that gives -5, -1, the graph, 2, 10.
TEST_F(EventDispatcherTest, FixedPrioritiesGoLowestFirstAroundTheSceneGraph) {
    listenOn(addNode(scene, "graph"), false);
    EventListenerTouchOneByOne* late = touchListener("late", false);
    dispatcher()->addEventListenerWithFixedPriority(late, 10);
    dispatcher()->addEventListenerWithFixedPriority(touchListener("after", false), 2);
    dispatcher()->addEventListenerWithFixedPriority(touchListener("first", false), -5);
    dispatcher()->addEventListenerWithFixedPriority(touchListener("before", false), -1);
    // Zero is not accepted as a fixed priority: the listener is not registered, a log line says
    // so, and its name is absent from the journal.
    dispatcher()->addEventListenerWithFixedPriority(touchListener("refused", false), 0);

    touchBegan(1, {1, 1});
    // Changing the priority of a registered listener reorders it for the next event: at -10, late
    // moves from the last place to the first.
    dispatcher()->setPriority(late, -10);
    journal.push_back("--");
    touchBegan(2, {1, 1});

    EXPECT_THAT(journal, ElementsAre("first began", "before began", "graph began", "after began", "late began", "--",
                                     "late began", "first began", "before began", "graph began", "after began"));
    EXPECT_TRUE(logContains("fixed priority 0"));
}

TEST_F(EventDispatcherTest, ListenersAddedOrRemovedDuringADispatchWaitForTheNextEvent) {
    Node* back = addNode(scene, "back");
    EventListenerTouchOneByOne* backListener = listenOn(back, false);
    Node* front = addNode(scene, "front");
    auto* remover = touchListener("front", false);
    remover->onTouchBegan = [&](Touch*, Event*) {
        journal.push_back("front began");
        // A removal counts within the running dispatch: back was registered when the touch began,
        // but its turn has not come and it is no longer called.
        dispatcher()->removeEventListener(backListener);
        // An addition waits for the next event. With priority -1 the new listener is then served
        // before the scene graph, so it comes ahead of front.
        dispatcher()->addEventListenerWithFixedPriority(touchListener("added", false), -1);
        return false;
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(remover, front);

    touchBegan(1, {1, 1});
    EXPECT_THAT(journal, ElementsAre("front began"));
    EXPECT_FALSE(backListener->isRegistered());

    journal.clear();
    touchBegan(2, {1, 1});
    EXPECT_THAT(journal, ElementsAre("added began", "front began"));
}

// Keys are not claimed or swallowed, so both listeners hear each release. The z of 10 on dialog
// lifts its whole subtree, and dialogBar therefore goes before bar.
TEST_F(EventDispatcherTest, EveryKeyboardListenerHearsKeyReleasesFrontMostFirst) {
    std::vector<std::string> heard;
    auto keys = [&heard](const std::string& name) {
        auto* listener = EventListenerKeyboard::create();
        listener->onKeyReleased = [&heard, name](Code code, Event*) {
            heard.push_back(name + (code == Code::KEY_BACK ? " back" : " menu"));
        };
        return listener;
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(keys("scene bar"), addNode(scene, "bar"));
    Node* dialog = addNode(scene, "dialog", 10);
    dispatcher()->addEventListenerWithSceneGraphPriority(keys("dialog bar"), addNode(dialog, "dialogBar"));

    pressKey(Code::KEY_BACK);
    pressKey(Code::KEY_MENU);

    EXPECT_THAT(heard, ElementsAre("dialog bar back", "scene bar back", "dialog bar menu", "scene bar menu"));
}

TEST_F(EventDispatcherTest, AKeyDoesNotReachANodeThatAListenerInFrontTookOffTheStage) {
    std::vector<std::string> heard;
    RefPtr<Node> page(addNode(scene, "page"));
    auto* pageKeys = EventListenerKeyboard::create();
    pageKeys->onKeyReleased = [&heard](Code, Event*) { heard.push_back("page"); };
    dispatcher()->addEventListenerWithSceneGraphPriority(pageKeys, page.get());
    auto* dialogKeys = EventListenerKeyboard::create();
    dialogKeys->onKeyReleased = [&](Code, Event*) {
        heard.push_back("dialog");
        // The page stays alive through the RefPtr and, without cleanup, its listener stays
        // registered. It is skipped because its node has left the running scene by the time its
        // turn comes.
        page->removeFromParentAndCleanup(false);
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(dialogKeys, addNode(scene, "dialog", 10));

    pressKey(Code::KEY_BACK);

    EXPECT_THAT(heard, ElementsAre("dialog"));
}

TEST_F(EventDispatcherTest, CustomEventsReachTheirNameWithThePayload) {
    std::vector<std::string> heard;
    int payload = 42;
    EventListenerCustom* first = dispatcher()->addCustomEventListener("ready", [&](EventCustom* event) {
        // The event carries the bare pointer given to dispatchCustomEvent, so the receiver must
        // cast it to the type that was sent.
        heard.push_back("first " + std::to_string(*static_cast<int*>(event->getUserData())));
    });
    dispatcher()->addCustomEventListener("ready", [&](EventCustom*) {
        heard.push_back("second");
        // In the first dispatch, first has already run when second removes it. The second dispatch
        // therefore adds only one more "second".
        dispatcher()->removeEventListener(first);
    });
    dispatcher()->addCustomEventListener("other", [&](EventCustom*) { heard.push_back("other"); });

    dispatcher()->dispatchCustomEvent("ready", &payload);
    dispatcher()->dispatchCustomEvent("ready", &payload);

    EXPECT_THAT(heard, ElementsAre("first 42", "second", "second"));
}

TEST_F(EventDispatcherTest, RemovingTheListenersOfANodeCanIncludeItsChildren) {
    Node* parent = addNode(scene, "parent");
    Node* child = addNode(parent, "child");
    listenOn(parent, false);
    listenOn(child, false);

    // Without the flag only the parent's own listeners go, so touch 1 still reaches child. The
    // call with true includes the children, and touch 2 reaches nobody.
    dispatcher()->removeEventListenersForTarget(parent);
    touchBegan(1, {1, 1});
    dispatcher()->removeEventListenersForTarget(parent, true);
    touchBegan(2, {1, 1});

    EXPECT_THAT(journal, ElementsAre("child began"));
}

} // namespace
} // namespace engine
