#pragma once

#include "engine/core/Rect.h"
#include "engine/core/RefPtr.h"
#include "engine/core/Vector.h"
#include "engine/nodes/Sprite.h"
#include "framework/nodes/RKButton.h"
#include "framework/nodes/RKLayer.h"

#include <string>

namespace engine {
class Texture2D;
}

// Shows a screenshot just taken: the picture framed on a background panel, a close button at the
// frame's corner and a row of action buttons under the picture, optionally after a white camera flash.
// While shown the panel covers the window and takes every touch (also during the flash, when its
// buttons are hidden and disabled); the back key hides it. Created hidden and disabled, once per
// screen. Main thread only.
class KVSnapshotLayer : public RKLayer {
public:
    using ClickCallback = RKBase::TouchCallback;

    static constexpr const char* BACKGROUND_FILE = "snapshotBg.png";
    static constexpr const char* FLASH_FILE = "snapshotEffect.png";
    static constexpr int CLOSE_BUTTON_TAG = 3104;
    static constexpr int BACKGROUND_Z_ORDER = 0;
    static constexpr int PICTURE_Z_ORDER = 1;
    static constexpr int BUTTON_Z_ORDER = 2;
    static constexpr int FLASH_Z_ORDER = 10010;
    static constexpr float FLASH_FADE_DURATION = 0.25f;
    static constexpr float FLASH_WAIT = 0.3f;

    // Null when the background image cannot be loaded.
    static KVSnapshotLayer* create(ClickCallback onClick);
    virtual bool init(ClickCallback onClick);
    using RKLayer::init;

    // The button starts disabled. Tag 3104 makes it the close button; any other joins the row. A
    // position of (0, 0) leaves the placing to show. Null, with one log line, when the image cannot be
    // loaded. With both suffix strings the pressed effect is off.
    RKButton* addButton(const std::string& file, int tag, float scale = 1.0f, float x = 0, float y = 0,
                        const char* selectedSuffix = nullptr, const char* selectedSecondString = nullptr,
                        int touchPriority = 0);
    void setOnButtonClick(ClickCallback onClick) { _onClick = std::move(onClick); }
    // The close button hides the panel first; every click then reaches the callback.
    void onButtonClick(engine::Node* node, RKTouchEvent* event);

    // With notify, a click of the close button (null event) is reported.
    void hide(bool notify);
    void setControlVisibleEnabled(bool on);

    // Capture the node within the rectangle (in its parent's space; empty: the visible area) and show it.
    void snapShow(engine::Node* node, const engine::Rect& rect, bool flash, bool frameSize);
    void snapShow(engine::Node* node, bool flash, bool frameSize);
    void snapShow(const char* imageFile, bool flash);
    // Lays the panel out around the texture and shows it; nothing for a null or empty texture.
    void show(engine::Texture2D* texture, bool flash);
    void playCameraEffect();
    void onCameraEffectEnded();

    void setScaleToWidth(float scale) { _scaleToWidth = scale; }
    float getScaleToWidth() const { return _scaleToWidth; }
    void setScaleToHeight(float scale) { _scaleToHeight = scale; }
    float getScaleToHeight() const { return _scaleToHeight; }
    // Null before the first show.
    engine::Sprite* getSnapshotSprite() const { return _picture.get(); }
    engine::Sprite* getBackgroundSprite() const { return _background.get(); }
    RKButton* getCloseButton() const { return _closeButton.get(); }
    const engine::Vector<RKButton>& getRowButtons() const { return _rowButtons; }

    // On the first entry every row button remembers whether it is visible.
    void onEnter() override;

protected:
    KVSnapshotLayer() = default;

private:
    // Scales the background to the picture; answers its bounding box.
    engine::Rect layOutBackground(const engine::Size& picture, bool portrait);
    void placeCloseButton(const engine::Rect& background, bool portrait);
    // Scales and places the picture; answers its bounding box.
    engine::Rect layOutPicture(const engine::Size& picture, const engine::Rect& background, bool portrait);
    void placeRowButtons(const engine::Rect& picture, const engine::Rect& background);
    void fitToVisibleSize(const engine::Rect& background);

    float _scaleToWidth = 1.0f;
    float _scaleToHeight = 1.0f;
    bool _firstEntry = true;
    engine::RefPtr<engine::Sprite> _picture;
    engine::RefPtr<engine::Sprite> _flash;
    engine::RefPtr<engine::Sprite> _background;
    engine::RefPtr<RKButton> _closeButton;
    engine::Vector<RKButton> _rowButtons;
    ClickCallback _onClick;
};
