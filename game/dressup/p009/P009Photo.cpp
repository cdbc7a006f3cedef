/*
 * Takes the studio's photo: a camera click captures the scene into the photo dialog, shows that
 * dialog, and the first success brings the Next button. initPhotoJson has to run first, since
 * without its dialog a click does nothing.
 */
#include "game/dressup/p009/P009.h"

#include "framework/nodes/RKButton.h"
#include "framework/nodes/RKSprite.h"
#include "game/dressup/PhotoDialog.h"

namespace {

// The value handed to the Next button; it is stored by nobody.
constexpr int kNextValue = 3;

} // namespace

void P009::initPhotoJson() {
    auto photo = std::make_unique<PhotoDialog>(this, PhotoDialog::STUDIO);
    // Only a dialog that could be created is kept, so a null _photo tells the click handler there
    // is none.
    if (!photo->create()) {
        return;
    }
    _photo = std::move(photo);
    initPhotoGame();
}

void P009::initPhotoGame() {
    if (_photo) {
        _photo->hideFrame();
    }
}

void P009::onCustomCameraClick(engine::Node* node, RKTouchEvent* event) { ontakePhotoButtonClick(node, event); }

void P009::ontakePhotoButtonClick(engine::Node* node, RKTouchEvent*) {
    auto* camera = dynamic_cast<RKButton*>(node);
    if (!_photo || !camera) {
        return;
    }
    _photo->setCameraButton(camera);
    if (!camera->isEnabled()) {
        return;
    }
    initPhotoGame();
    Common::sound.play("Common:camera");
    if (!_takePhoto()) {
        return;
    }
    Common::sound.play("Common:windowIn");
    _photo->show();
    camera->setEnabled(false, true);
}

bool P009::_takePhoto() {
    // The caller must have checked _photo. The callback lets the capture hide the board and show
    // it again.
    const bool captured =
        _photo->capture(sceneJson, visibleRect, [this](bool visible) { setVisibleWithNode(_board, visible); });
    if (captured) {
        finishOnce();
    }
    return captured;
}

bool P009::isFinished() const { return _nextBtn ? _nextBtn->getTag() == 1 : _finishedWithoutNextBtn; }

void P009::finishOnce() {
    if (isFinished()) {
        return;
    }
    // The button's tag doubles as the finished mark, so later photos do not call showNextButton
    // again.
    if (_nextBtn) {
        _nextBtn->setTag(1);
    } else {
        _finishedWithoutNextBtn = true;
    }
    showNextButton(NUMBER, kNextValue, false);
}
