/*
 * Sets up the photo dialog and takes the picture when the camera button is tapped: the button is
 * disabled, capture gets a callback that toggles the bar and panel, and the dialog opens on
 * success.
 */
#include "game/dressup/p008/P008.h"

#include "framework/nodes/RKButton.h"
#include "framework/nodes/RKLayer.h"
#include "game/dressup/PhotoDialog.h"

void P008::initPhotoJson() {
    auto photo = std::make_unique<PhotoDialog>(this, PhotoDialog::DRESS_UP);
    if (!photo->create()) {
        return;
    }
    // Stored only once create has succeeded, so a null _photo makes onCustomCameraClick ignore the
    // tap.
    _photo = std::move(photo);
    _photo->addPhotoButton(popupMenu);
}

void P008::onCustomCameraClick(engine::Node* node, RKTouchEvent* event) {
    auto* camera = dynamic_cast<RKButton*>(node);
    if (!_photo || !camera) {
        return;
    }
    _photo->setCameraButton(camera);
    camera->setEnabled(false, true);
    onTakePhoto(node, event);
}

void P008::onTakePhoto(engine::Node*, RKTouchEvent*) {
    const bool captured = _photo->capture(sceneJson, visibleRect, [this](bool visible) {
        setVisibleWithNode(_bar, visible);
        setVisibleWithNode(_panel, visible);
    });
    if (!captured) {
        _photo->getCameraButton()->setEnabled(true, true);
        return;
    }
    Common::sound.play("Common:camera");
    _photo->hideFrame();
    _photo->show();
}
