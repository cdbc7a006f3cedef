#pragma once

#include "engine/nodes/MenuItemLabel.h"

#include <string>

namespace engine {

// A menu item with a text label in the system font. The default size and name apply to items made
// later; each item can change its own.
class MenuItemFont : public MenuItemLabel {
public:
    static constexpr int kDefaultFontSize = 32;

    static MenuItemFont* create(const std::string& text, Callback callback = nullptr);
    bool initWithString(const std::string& text, Callback callback);

    static void setFontSize(int size);
    static int getFontSize();
    static void setFontName(const std::string& name);
    static const std::string& getFontName();

    void setFontSizeObj(int size);
    int getFontSizeObj() const { return _fontSize; }
    void setFontNameObj(const std::string& name);
    const std::string& getFontNameObj() const { return _fontName; }

protected:
    MenuItemFont() = default;

private:
    void refreshLabel();

    int _fontSize = kDefaultFontSize;
    std::string _fontName;
};

} // namespace engine
