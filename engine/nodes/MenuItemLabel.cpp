/*
 * Wraps a label node as the item's child and gives the item, and so its touch area, the label's
 * size. The size is copied, not linked, so it follows a change of text only when that goes through
 * the item.
 */
#include "engine/nodes/MenuItemLabel.h"

#include "engine/nodes/Label.h"

namespace engine {

MenuItemLabel* MenuItemLabel::create(Node* label, Callback callback) {
    auto* item = new MenuItemLabel();
    if (!item->initWithLabel(label, std::move(callback))) {
        delete item;
        return nullptr;
    }
    item->autorelease();
    return item;
}

bool MenuItemLabel::initWithLabel(Node* label, Callback callback) {
    if (!label || !initWithCallback(std::move(callback))) {
        return false;
    }
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    setLabel(label);
    return true;
}

void MenuItemLabel::setLabel(Node* label) {
    if (_label) {
        removeChild(_label.get(), true);
    }
    _label = label;
    if (label) {
        // With its bottom left corner at the item's origin, the label covers the touch rectangle.
        // It must have no parent yet, as addChild() refuses one that has.
        label->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
        label->setPosition(Vec2::ZERO);
        addChild(label);
        setContentSize(label->getContentSize());
    }
}

void MenuItemLabel::setString(const std::string& text) {
    if (auto* label = dynamic_cast<Label*>(_label.get())) {
        label->setString(text);
        setContentSize(label->getContentSize());
    }
}

void MenuItemLabel::setEnabled(bool enabled) {
    // Only a real change saves the colour: disabling twice would otherwise store the disabled
    // colour as the enabled one.
    if (enabled != isEnabled() && _label) {
        if (!enabled) {
            _enabledColor = _label->getColor();
        }
        _label->setColor(enabled ? _enabledColor : _disabledColor);
    }
    // Comes last because the test above needs the old state.
    MenuItem::setEnabled(enabled);
}

} // namespace engine
