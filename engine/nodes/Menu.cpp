/*
 * Turns one touch at a time into a selection among the child items and, on release, into the
 * chosen item's callback. A touch is claimed only when it begins on an item; moves reselect
 * through the same hit test, and both end and cancel clear the selection and the tracking flag.
 * The selection is a weak pointer changed in one method, which also tells the old and new items
 * about it.
 */
#include "engine/nodes/Menu.h"

#include "engine/core/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"
#include "engine/nodes/Scene.h"

namespace engine {

Menu* Menu::create() {
    return createWithArray(Vector<MenuItem>());
}

Menu* Menu::create(std::initializer_list<MenuItem*> items) {
    Vector<MenuItem> list;
    for (MenuItem* item : items) {
        if (item) {
            list.pushBack(item);
        }
    }
    return createWithArray(list);
}

Menu* Menu::createWithArray(const Vector<MenuItem>& items) {
    auto* menu = new Menu();
    if (!menu->initWithArray(items)) {
        delete menu;
        return nullptr;
    }
    menu->autorelease();
    return menu;
}

bool Menu::init() {
    return initWithArray(Vector<MenuItem>());
}

bool Menu::initWithArray(const Vector<MenuItem>& items) {
    if (!Layer::init()) {
        return false;
    }
    const Size& stage = Scene::getStageSize();
    // With the anchor ignored, the position places the bottom left corner: on an 800 x 600 stage
    // it lands at (400, 300), so children count from the centre.
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setContentSize(stage);
    setPosition(Vec2(stage.width / 2, stage.height / 2));
    int z = 0;
    for (MenuItem* item : items) {
        addChild(item, z++);
    }
    // The dispatcher holds the listener; this node's destructor removes it.
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](Touch* touch, Event*) { return onTouchBegan(touch); };
    listener->onTouchMoved = [this](Touch* touch, Event*) { onTouchMoved(touch); };
    listener->onTouchEnded = [this](Touch*, Event*) { onTouchEnded(); };
    listener->onTouchCancelled = [this](Touch*, Event*) { onTouchCancelled(); };
    EventDispatcher::getInstance()->addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

void Menu::addChild(Node* child, int localZOrder, int tag) {
    if (!dynamic_cast<MenuItem*>(child)) {
        Log::debug("Menu", "only menu items can be added to a menu");
        return;
    }
    Layer::addChild(child, localZOrder, tag);
}

void Menu::addChild(Node* child, int localZOrder, const std::string& name) {
    if (!dynamic_cast<MenuItem*>(child)) {
        Log::debug("Menu", "only menu items can be added to a menu");
        return;
    }
    Layer::addChild(child, localZOrder, name);
}

void Menu::onExit() {
    // A menu leaving the stage in mid-touch is reset here, since onTouchBegan() refuses new
    // touches while _tracking is set.
    onTouchCancelled();
    Layer::onExit();
}

bool Menu::isShownUpToTheRoot() const {
    for (const Node* node = this; node; node = node->getParent()) {
        if (!node->isVisible()) {
            return false;
        }
    }
    return true;
}

MenuItem* Menu::itemForTouch(const Touch* touch) const {
    Vec2 location = touch->getLocation();
    const auto& children = getChildren().raw();
    // Walked from last to first because later children draw on top, which relies on the sort done
    // in onTouchBegan(). The touch is taken into each item's own space, so the item's rotation and
    // scale count.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (item && item->isVisible() && item->isEnabled() &&
            item->getTouchRect().containsPoint(item->convertToNodeSpace(location))) {
            return item;
        }
    }
    return nullptr;
}

void Menu::select(MenuItem* item) {
    MenuItem* previous = _selectedItem.get();
    // Moves within one item end here, so selected() and unselected() run only on a change.
    if (previous == item) {
        return;
    }
    if (previous) {
        previous->unselected();
    }
    _selectedItem = item;
    if (item) {
        item->selected();
    }
}

bool Menu::onTouchBegan(Touch* touch) {
    // A second finger is refused while one is tracked, and a hidden ancestor hides the menu from
    // touches too.
    if (_tracking || !_enabled || !isShownUpToTheRoot()) {
        return false;
    }
    sortAllChildren(); // the front-most item is the last drawn
    MenuItem* item = itemForTouch(touch);
    if (!item) {
        return false;
    }
    _tracking = true;
    select(item);
    return true;
}

void Menu::onTouchMoved(Touch* touch) {
    if (_tracking) {
        // Sliding off the items selects nothing but keeps tracking, so sliding back selects again.
        select(itemForTouch(touch));
    }
}

void Menu::onTouchEnded() {
    RefPtr<Menu> keep(this); // the item's callback may remove the menu
    // Taken before select(nullptr) clears the pointer. Selection and tracking are reset before
    // activate(), so the callback finds the menu idle.
    RefPtr<MenuItem> item(_selectedItem.get());
    select(nullptr);
    _tracking = false;
    if (item) {
        item->activate();
    }
}

void Menu::onTouchCancelled() {
    select(nullptr);
    _tracking = false;
}

} // namespace engine
