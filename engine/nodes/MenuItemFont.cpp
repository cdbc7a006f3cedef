/*
 * Gives menu items a system-font label and keeps the shared defaults for its size and name. Each
 * item copies the defaults when initialised, so later changes to them leave existing items alone;
 * the per-item setters store the new value and push it into the label.
 */
#include "engine/nodes/MenuItemFont.h"

#include "engine/nodes/Label.h"

namespace engine {

namespace {

int& defaultFontSize() {
    // A function-local static is initialised on first use, even when another file's static
    // initialiser asks for it.
    static int size = MenuItemFont::kDefaultFontSize;
    return size;
}

std::string& defaultFontName() {
    static std::string name = "sans-serif";
    return name;
}

} // namespace

MenuItemFont* MenuItemFont::create(const std::string& text, Callback callback) {
    auto* item = new MenuItemFont();
    if (!item->initWithString(text, std::move(callback))) {
        delete item;
        return nullptr;
    }
    item->autorelease();
    return item;
}

bool MenuItemFont::initWithString(const std::string& text, Callback callback) {
    _fontSize = defaultFontSize();
    _fontName = defaultFontName();
    Label* label = Label::createWithSystemFont(text, _fontName, static_cast<float>(_fontSize));
    return label && initWithLabel(label, std::move(callback));
}

void MenuItemFont::setFontSize(int size) { defaultFontSize() = size; }

int MenuItemFont::getFontSize() { return defaultFontSize(); }

void MenuItemFont::setFontName(const std::string& name) { defaultFontName() = name; }

const std::string& MenuItemFont::getFontName() { return defaultFontName(); }

void MenuItemFont::setFontSizeObj(int size) {
    _fontSize = size;
    refreshLabel();
}

void MenuItemFont::setFontNameObj(const std::string& name) {
    _fontName = name;
    refreshLabel();
}

void MenuItemFont::refreshLabel() {
    // setLabel() may have put in another kind of node; then only the stored values change. The
    // size is copied again so that the touch area follows the text.
    if (auto* label = dynamic_cast<Label*>(getLabel())) {
        label->setSystemFontName(_fontName);
        label->setSystemFontSize(static_cast<float>(_fontSize));
        setContentSize(label->getContentSize());
    }
}

} // namespace engine
