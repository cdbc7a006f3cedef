#pragma once

#include "engine/core/RefPtr.h"
#include "engine/core/WeakPtr.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/MenuItem.h"

#include <initializer_list>

namespace engine {

class Touch;

// A layer of menu items that hears touches through the event dispatcher (scene-graph priority,
// swallowing the touches it claims). A touch that begins on an enabled, visible item selects it;
// moving selects the item under the finger; lifting it activates the selected item. The menu is
// stage-sized and centred, so an item at (0, 0) is at the centre of the stage.
class Menu : public Layer {
public:
    static Menu* create();
    static Menu* create(std::initializer_list<MenuItem*> items);
    static Menu* createWithArray(const Vector<MenuItem>& items);
    bool init() override;
    bool initWithArray(const Vector<MenuItem>& items);

    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    using Layer::addChild;

    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }
    MenuItem* getSelectedItem() const { return _selectedItem.get(); }

    void onExit() override;

protected:
    Menu() = default;

private:
    bool onTouchBegan(Touch* touch);
    void onTouchMoved(Touch* touch);
    void onTouchEnded();
    void onTouchCancelled();
    // The front-most enabled, visible item under the touch.
    MenuItem* itemForTouch(const Touch* touch) const;
    bool isShownUpToTheRoot() const;
    void select(MenuItem* item);

    WeakPtr<MenuItem> _selectedItem;
    bool _tracking = false;
    bool _enabled = true;
};

} // namespace engine
