#pragma once

#include "engine/core/RefPtr.h"
#include "engine/nodes/MenuItem.h"

#include <string>

namespace engine {

// A menu item showing a label (any node; texts are set on a Label). Its size is the label's; a
// disabled item shows its label in the disabled colour.
class MenuItemLabel : public MenuItem {
public:
    static MenuItemLabel* create(Node* label, Callback callback = nullptr);
    bool initWithLabel(Node* label, Callback callback);

    void setLabel(Node* label);
    Node* getLabel() const { return _label.get(); }
    // For a Label: its text, and the item's size follows it.
    void setString(const std::string& text);
    void setDisabledColor(const Color3B& color) { _disabledColor = color; }
    const Color3B& getDisabledColor() const { return _disabledColor; }
    void setEnabled(bool enabled) override;

protected:
    MenuItemLabel() = default;

private:
    RefPtr<Node> _label;
    Color3B _disabledColor{126, 126, 126};
    Color3B _enabledColor = Color3B::WHITE;
};

} // namespace engine
