/*
 * Builds a row of page dots in which the marker stands in for the selected dot, hidden meanwhile.
 * Both setters and clone go through recreateSprites, which discards the children, builds new ones
 * and restores the selection through setSelectIndex. Call setSpriteFile before setCount: selecting
 * needs the marker, so in the other order no dot is selected until setSelectIndex is called.
 */
#include "framework/nodes/RKTrackBar.h"

#include "framework/nodes/RKCreate.h"

RKTrackBar* RKTrackBar::create() {
    return rkFinishCreate(new RKTrackBar(), [](RKTrackBar* bar) { return bar->init(); });
}

bool RKTrackBar::init() {
    if (!RKLayer::init()) {
        return false;
    }
    setIgnoreAnchorPointForPosition(false);
    setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    return true;
}

void RKTrackBar::setSpriteFile(const std::string& dotFile, const std::string& selectedDotFile, float scale,
                               float spacing) {
    _dotFile = dotFile;
    _selectedDotFile = selectedDotFile;
    _scale = scale;
    _spacing = spacing;
    recreateSprites();
}

void RKTrackBar::setCount(int count) {
    if (count <= 0) {
        return;
    }
    _count = count;
    // Cleared so that the rebuild does not restore the old selection before index 1 is chosen.
    _selectedIndex = -1;
    recreateSprites();
    setSelectIndex(1);
}

void RKTrackBar::recreateSprites() {
    // Kept aside because the reset below clears it.
    const int selected = _selectedIndex;
    removeAllChildrenWithCleanup(true);
    _selectedDot = nullptr;
    _selectedIndex = -1;
    if (_count < 1 || _dotFile.empty()) {
        return;
    }
    RKSprite* marker = RKSprite::create(_selectedDotFile, true);
    if (!marker) {
        return;
    }
    marker->setScale(_scale);
    marker->setAnchorPoint(engine::Vec2::ANCHOR_BOTTOM_LEFT);
    marker->setVisible(false);
    addChild(marker, 1, SELECTED_DOT_TAG);
    _selectedDot = marker;
    const engine::Size dot = marker->getBoundingBox().size;
    // The bounding box already includes the scale: three dots 20 wide with spacing 10 give a width
    // of 80, with dots at x 0, 30 and 60.
    setContentSize({static_cast<float>(_count) * dot.width + static_cast<float>(_count - 1) * _spacing, dot.height});
    for (int i = 0; i < _count; ++i) {
        if (RKSprite* sprite = RKSprite::create(_dotFile, true)) {
            sprite->setScale(_scale);
            sprite->setAnchorPoint(engine::Vec2::ANCHOR_BOTTOM_LEFT);
            sprite->setPosition(static_cast<float>(i) * (dot.width + _spacing), 0);
            addChild(sprite, 0, i);
        }
    }
    setSelectIndex(selected);
}

void RKTrackBar::setSelectIndex(int index) {
    RKSprite* marker = _selectedDot.get();
    if (index < 0 || index >= _count || !marker) {
        return;
    }
    // -1 must not be looked up, as it is the marker's tag. Showing the previous dot before hiding
    // the new one keeps reselecting the same index correct.
    if (_selectedIndex >= 0) {
        if (engine::Node* previous = getChildByTag(_selectedIndex)) {
            previous->setVisible(true);
        }
    }
    engine::Node* dot = getChildByTag(index);
    if (dot) {
        marker->setPosition(dot->getPosition());
        dot->setVisible(false);
    }
    marker->setVisible(true);
    _selectedIndex = index;
}

RKBase* RKTrackBar::clone(bool /*withTouch*/, bool /*deep*/) {
    RKTrackBar* copy = create();
    if (!copy) {
        return nullptr;
    }
    // The touch settings always come along.
    copyProperties(this, copy, true);
    copy->_dotFile = _dotFile;
    copy->_selectedDotFile = _selectedDotFile;
    copy->_scale = _scale;
    copy->_spacing = _spacing;
    copy->_count = _count;
    copy->recreateSprites();
    // The copy starts without a selection, so its rebuild had none to restore.
    copy->setSelectIndex(_selectedIndex);
    return copy;
}
