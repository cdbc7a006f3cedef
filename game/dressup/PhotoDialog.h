#pragma once

#include "engine/core/Rect.h"
#include "engine/core/RefPtr.h"
#include "engine/render/Texture2D.h"

#include <functional>

namespace engine {
class Node;
}

class KVModalDialogEx;
class KVPopupMenu;
class PBase;
class RKButton;
class RKLayerJson;
class RKSprite;
class RKTouchEvent;

// The photo dialog of the two photo scenes: a capture of the scene layout (without its controls, the
// app icon stamped in the lower right corner) in a modal dialog, one of four frames laid over it or
// none, and share, e-mail and album buttons that render the framed photo into last_screenshot_image
// before the scene's snapshot handler sends it. What differs between the scenes is its Style.
//
// Owned by its scene, which outlives every node it installs callbacks on. The dialog (and with it the
// layout, the holder, the frame and the photo) is a child of the scene; the photo texture is counted
// here, since the render reads it long after the capture. The camera button is the popup menu's.
// Main thread only.
class PhotoDialog {
public:
    static constexpr const char* LAYOUT_FILE = "game/json/p009_photo.json";
    static constexpr const char* PHOTO_BUTTON_FILE = "game/P009/photoButton.png";
    static constexpr const char* PHOTO_NAME = "capturePhoto";
    // The photo button's node name, by which scripts find it.
    static constexpr const char* PHOTO_BUTTON_NAME = "photoButton";
    static constexpr const char* FRAME_FILE_PREFIX = "game/P009/photo/photoFrame";
    static constexpr int DIALOG_Z_ORDER = 1;
    static constexpr int FRAME_COUNT = 4;
    static constexpr int NO_FRAME = -1;
    static constexpr float CAMERA_BACK_SECONDS = 0.6f;

    struct Style {
        // Close and frame buttons through touch filters (always accepted, never moved) instead of
        // making them click-able.
        bool filteredButtons;
        // Share, e-mail and album also swallow the touches they claim.
        bool swallowingShareButtons;
        // Frame sounds: "Common:button02" and "Common:bling2" restarted, else "Common:button02" and
        // "Common:bling" 0.3 s later.
        bool restartedFrameSounds;
        // The photo sized to the frame's scaled content, else to the frame's scale times 768 x 1024.
        bool photoFitsFrameContent;
    };
    static const Style DRESS_UP;
    static const Style STUDIO;

    PhotoDialog(PBase* scene, const Style& style);
    PhotoDialog(const PhotoDialog&) = delete;
    PhotoDialog& operator=(const PhotoDialog&) = delete;

    // ---- set-up
    // The dialog at the scene's z 1, hidden, around the layout centred in the window; false, with a
    // line, without the layout. A part the layout lacks is skipped with a line.
    bool create();
    // The photo button in the popup menu (tag 132); null without a menu.
    static RKButton* addPhotoButton(KVPopupMenu* menu);
    void setCameraButton(RKButton* button) { _cameraButton = button; }
    RKButton* getCameraButton() const { return _cameraButton; }

    // ---- a photo
    // Hides the controls (showControls(false)), stamps the watermark, captures the scene layout and
    // shows the controls again; the capture then stands alone in the holder. False, with a line, when
    // nothing was captured.
    bool capture(RKLayerJson* sceneJson, const engine::Rect& visibleRect, const std::function<void(bool)>& showControls);
    void hideFrame();
    void show();

    // ---- the dialog's buttons
    void onFrameButton(engine::Node* button);
    // The framed photo into last_screenshot_image; false, with a line, when it cannot be rendered
    // (last_screenshot_image is then left as it was).
    bool renderFrame();
    void onShareButton(engine::Node* button, RKTouchEvent* event);
    void onClose();

    // ---- what the scenes and tests read
    RKLayerJson* getLayout() const { return _layout; }
    KVModalDialogEx* getDialog() const { return _dialog; }
    engine::Node* getHolder() const { return _holder; }
    RKSprite* getFrame() const { return _frame; }
    engine::Texture2D* getPhotoTexture() const { return _photoTexture.get(); }
    static std::string frameFile(int frame);

private:
    void installCloseAndFrames();
    void installShareButtons();
    void installTouchEnded(RKSprite* button, std::function<void(engine::Node*)> action);
    void putPhoto();
    void playFrameSounds();
    void playFrameParticle();
    // The camera button back once the dialog has closed, however it closed.
    void onDialogClosed();

    PBase* _scene;
    Style _style;
    RKLayerJson* _layout = nullptr;
    KVModalDialogEx* _dialog = nullptr;
    engine::Node* _holder = nullptr;
    RKSprite* _frame = nullptr;
    engine::RefPtr<engine::Texture2D> _photoTexture;
    RKButton* _cameraButton = nullptr;
};
