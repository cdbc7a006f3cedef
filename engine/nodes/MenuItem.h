#pragma once

#include "engine/nodes/Node.h"

#include <functional>

namespace engine {

// Something a Menu can be tapped on: a tap that starts and ends on an enabled item runs its callback
// with the item as sender.
class MenuItem : public Node {
public:
    using Callback = std::function<void(Ref* sender)>;

    static MenuItem* create(Callback callback = nullptr);
    bool initWithCallback(Callback callback);

    void setCallback(Callback callback) { _callback = std::move(callback); }
    // Runs the callback when enabled; the item stays alive through it even if the callback removes it.
    virtual void activate();
    virtual void selected() { _selected = true; }
    virtual void unselected() { _selected = false; }
    bool isSelected() const { return _selected; }
    virtual void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }
    // The area that takes taps, in the item's own space.
    Rect getTouchRect() const { return Rect(Vec2::ZERO, getContentSize()); }

protected:
    MenuItem() = default;

private:
    Callback _callback;
    bool _selected = false;
    bool _enabled = true;
};

} // namespace engine
