#pragma once

#include "engine/core/WeakPtr.h"
#include "framework/nodes/RKLayer.h"
#include "framework/nodes/RKSprite.h"

#include <string>

// A row of page dots: one image per page and a marker image over the selected page. The dots are
// framework sprites tagged 0 to count - 1 (z order 0); the marker is tagged -1 (z order 1). The bar's
// position is the middle of the row. The dots are laid out by the marker's size, so the two images
// are expected to have the same size.
class RKTrackBar : public RKLayer {
public:
    static RKTrackBar* create();

    // The layer's initialisation, then anchored at its middle.
    bool init() override;
    // The file names are copied. Rebuilds the dots.
    void setSpriteFile(const std::string& dotFile, const std::string& selectedDotFile, float scale, float spacing);
    // A count above 0 rebuilds the dots and selects index 1 (nothing with a single dot); 0 or less is
    // ignored.
    void setCount(int count);
    int getCount() const { return _count; }
    // -1 when none.
    int getSelectedIndex() const { return _selectedIndex; }
    // Out of range, or without dots, nothing changes.
    void setSelectIndex(int index);
    // Rebuilds the dots; a selection that is still in range stays selected.
    void recreateSprites();
    RKBase* clone(bool withTouch, bool deep) override;

    static constexpr int SELECTED_DOT_TAG = -1;

private:
    RKTrackBar() = default;

    int _selectedIndex = -1;
    int _count = 0;
    std::string _dotFile;
    std::string _selectedDotFile;
    float _scale = 1.0f;
    float _spacing = 0;
    engine::WeakPtr<RKSprite> _selectedDot;
};
