/*
 * Runs the photo dialog from capture to sharing. create() loads the layout, wraps it in a hidden
 * dialog and installs the button callbacks; capture() then stores a texture of the scene and
 * putPhoto() shows it, after which show() opens the dialog. The frame node holds the current
 * choice in its tag, visibility and file name, which onFrameButton() changes and renderFrame()
 * reads. Sharing renders photo and frame anew at the photo's pixel size before the scene's handler
 * is called, and closing brings the camera button back after a delay.
 */
#include "game/dressup/PhotoDialog.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"
#include "engine/app/Director.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Image.h"
#include "framework/layout/RKLayerJson.h"
#include "framework/nodes/KVPopupMenu.h"
#include "framework/nodes/RKButton.h"
#include "framework/nodes/RKSprite.h"
#include "framework/platform/RKLog.h"
#include "framework/platform/RKUtils.h"
#include "game/dressup/ParticleBurst.h"
#include "game/dressup/SceneSound.h"
#include "game/shell/KVModalDialogEx.h"
#include "game/shell/LayoutParts.h"
#include "game/shell/PBase.h"

using engine::Vec2;

namespace {

constexpr int kShowAnimation = 3;
constexpr const char* kWatermarkFile = "appIcon.png";
constexpr int kWatermarkZOrder = 9000;
const Vec2 kWatermarkInset(40, 60);
constexpr float kPhotoWidth = 768;
constexpr float kPhotoHeight = 1024;
constexpr const char* kParticleFile = "particles/apear.plist";
// One above DIALOG_Z_ORDER: the particles are added to the scene beside the dialog and have to
// draw over it.
constexpr int kParticleZOrder = 2;
constexpr float kBlingDelay = 0.3f;

} // namespace

// The values are positional, in the field order of Style, so reordering its four bools would
// silently change both scenes.
const PhotoDialog::Style PhotoDialog::DRESS_UP{false, true, true, false};
const PhotoDialog::Style PhotoDialog::STUDIO{true, false, false, true};

PhotoDialog::PhotoDialog(PBase* scene, const Style& style) : _scene(scene), _style(style) {}

std::string PhotoDialog::frameFile(int frame) { return RKUtils::stringAddInt(FRAME_FILE_PREFIX, frame, 3) + ".png"; }

bool PhotoDialog::create() {
    _layout = RKLayerJson::create(LAYOUT_FILE);
    if (!_layout) {
        RKLog::line("PhotoDialog::create", std::string("cannot read ") + LAYOUT_FILE);
        return false;
    }
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    // The anchor has to count here, or the window's centre would become the layout's corner
    // instead of its middle.
    _layout->setIgnoreAnchorPointForPosition(false);
    _layout->setAnchorPoint(Vec2(0.5f, 0.5f));
    _layout->setPosition(Vec2(window.width * 0.5f, window.height * 0.5f));
    _dialog = KVModalDialogEx::create(_layout, false);
    if (!_dialog) {
        RKLog::line("PhotoDialog::create", "cannot make the dialog");
        // The layout has not been added to the scene at this point, so the borrowed pointer is not
        // kept.
        _layout = nullptr;
        return false;
    }
    _scene->addChild(_dialog, DIALOG_Z_ORDER);
    _dialog->setOnDialogClose([this](KVModalDialog*) { onDialogClosed(); });
    _holder = LayoutParts::find<engine::Node>(_layout, "Node_1");
    _frame = LayoutParts::sprite(_layout, "p-frame");
    if (_frame) {
        _frame->saveCurrentScale();
        _frame->saveCurrentPosition();
    }
    installCloseAndFrames();
    installShareButtons();
    // Gives the frame the NO_FRAME tag, so the first press of any frame button counts as a new
    // choice.
    hideFrame();
    return true;
}

void PhotoDialog::installTouchEnded(RKSprite* button, std::function<void(engine::Node*)> action) {
    if (!button) {
        return;
    }
    if (_style.filteredButtons) {
        button->setOnTouchAble([](engine::Node*, RKTouchEvent*) { return true; });
        button->setOnWillMoveTo([](engine::Node*, RKTouchEvent*) { return false; });
    } else {
        button->setClickAble(true);
    }
    // The action is moved into the callback, which keeps it for as long as the button holds the
    // callback.
    button->setOnTouchEnded([action = std::move(action)](engine::Node* node, RKTouchEvent*) { action(node); });
}

void PhotoDialog::installCloseAndFrames() {
    installTouchEnded(LayoutParts::sprite(_layout, "close"), [this](engine::Node*) { onClose(); });
    for (int index = 0; index < FRAME_COUNT; ++index) {
        RKSprite* button = LayoutParts::sprite(_layout, RKUtils::stringAddInt("p-frame_", index, 1));
        if (button) {
            // The tag carries the frame number to onFrameButton(): "p-frame_0" gets 1 and thus the
            // picture of frameFile(1). Numbers 1 to 4 can't collide with NO_FRAME.
            button->setTag(index + 1);
        }
        installTouchEnded(button, [this](engine::Node* node) { onFrameButton(node); });
    }
}

void PhotoDialog::installShareButtons() {
    const std::pair<const char*, int> buttons[] = {
        {"share", PBase::TAG_SNAPSHOT_SHARE}, {"email", PBase::TAG_SNAPSHOT_EMAIL}, {"photos", PBase::TAG_SNAPSHOT_PHOTOS}};
    for (const auto& [name, tag] : buttons) {
        RKSprite* button = LayoutParts::sprite(_layout, name);
        if (!button) {
            continue;
        }
        // The button itself is later passed to the scene's snapshot handler, so its tag travels
        // with it and tells the three buttons apart.
        button->setTag(tag);
        button->setOnClick([this](engine::Node* node, RKTouchEvent* event) { onShareButton(node, event); });
        if (_style.swallowingShareButtons) {
            button->setTouchSwallowsTouches(true);
        }
    }
}

RKButton* PhotoDialog::addPhotoButton(KVPopupMenu* menu) {
    RKButton* button = menu ? menu->addFixedVerticalButton(PHOTO_BUTTON_FILE, PBase::TAG_CUSTOM_CAMERA, 1.0f, nullptr, nullptr, 0)
                            : nullptr;
    if (!button) {
        RKLog::line("PhotoDialog::addPhotoButton", "no photo button in the popup menu");
        return nullptr;
    }
    button->setName(PHOTO_BUTTON_NAME);
    button->setClickAniType(RKButton::CLICK_ANI_PRESS);
    button->noClickMoveEffect();
    return button;
}

bool PhotoDialog::capture(RKLayerJson* sceneJson, const engine::Rect& visibleRect,
                          const std::function<void(bool)>& showControls) {
    engine::Node* nextButton = sceneJson->getChildByName(PBase::NEXT_BUTTON_NAME);
    // Read before anything is hidden, so that a next button that was already invisible stays so
    // after the capture.
    const bool nextWasVisible = nextButton && nextButton->isVisible();
    showControls(false);
    PBase::setVisibleWithNode(nextButton, false);
    engine::Sprite* watermark = engine::Sprite::create(kWatermarkFile);
    if (watermark) {
        watermark->setScale(TO_SCALE_HEIGHT);
        watermark->setAnchorPoint(Vec2(1, 0));
        // With the anchor at its lower right corner, the picture ends 40 left of and 60 above the
        // visible corner: a right edge of 768 and a bottom of 0 give (728, 60).
        watermark->setPosition(Vec2(visibleRect.getMaxX(), visibleRect.getMinY()) + Vec2(-kWatermarkInset.x, kWatermarkInset.y));
        sceneJson->addChild(watermark, kWatermarkZOrder);
    } else {
        RKLog::line("PhotoDialog::capture", std::string("no watermark ") + kWatermarkFile);
    }
    engine::Texture2D* texture = RKUtils::captureScreen(sceneJson, engine::Rect(), true);
    // Controls, next button and watermark are put back before the texture is checked, so a failed
    // capture leaves the scene as it was too.
    showControls(true);
    PBase::setVisibleWithNode(nextButton, nextWasVisible);
    if (watermark) {
        watermark->removeFromParent();
    }
    if (!texture) {
        RKLog::line("PhotoDialog::capture", "the scene could not be captured: no photo");
        return false;
    }
    // Reached only on success; after a failure the former texture and the photo in the holder
    // remain.
    _photoTexture = texture;
    putPhoto();
    return true;
}

void PhotoDialog::putPhoto() {
    if (!_holder) {
        return;
    }
    // Each capture replaces the photo found by name, so repeated captures don't pile up in the
    // holder.
    if (engine::Node* former = _holder->getChildByName(PHOTO_NAME)) {
        former->removeFromParentAndCleanup(true);
    }
    RKSprite* photo = RKSprite::createWithTexture(_photoTexture.get(), nullptr);
    if (!photo) {
        return;
    }
    photo->setName(PHOTO_NAME);
    photo->setPosition(Vec2());
    const engine::Size content = photo->getContentSize();
    // Without a frame node the photo gets this full size.
    engine::Size target(kPhotoWidth, kPhotoHeight);
    if (_frame && _style.photoFitsFrameContent) {
        target = _frame->getContentScaleSize();
    } else if (_frame) {
        target = engine::Size(_frame->getScaleX() * kPhotoWidth, _frame->getScaleY() * kPhotoHeight);
    }
    // Width and height scale separately, so the photo fills the target even if the proportions
    // differ. A texture 1536 wide with a frame scale of 0.5 has a target width of 384 and a scale
    // of 0.25.
    photo->setScaleX(target.width / content.width);
    photo->setScaleY(target.height / content.height);
    _holder->addChild(photo);
}

void PhotoDialog::hideFrame() {
    if (_frame) {
        _frame->setVisible(false);
        // Tag and visibility change together: a tag left at the old number would make the next
        // press of that button hide the frame instead of showing it.
        _frame->setTag(NO_FRAME);
    }
}

void PhotoDialog::show() {
    if (_dialog) {
        _dialog->show(kShowAnimation);
    }
}

void PhotoDialog::onFrameButton(engine::Node* button) {
    const int frame = button->getTag();
    if (_style.restartedFrameSounds) {
        SceneSound::restart("Common:button02");
    } else {
        Common::sound.play("Common:button02");
    }
    if (!_frame) {
        return;
    }
    // Pressing the button of the frame already shown takes it off: pressing button 2 twice shows
    // frame 2, then none.
    if (frame == _frame->getTag()) {
        hideFrame();
        return;
    }
    if (!_style.restartedFrameSounds) {
        Common::sound.play("Common:bling", 0, kBlingDelay, false, nullptr, 1.0f);
    }
    playFrameParticle();
    _frame->setVisible(true);
    _frame->setTag(frame);
    _frame->loadSpriteTexture(frameFile(frame), false, true);
    if (_style.restartedFrameSounds) {
        SceneSound::restart("Common:bling2");
    }
}

// Needs a frame node; onFrameButton() returns earlier when there is none.
void PhotoDialog::playFrameParticle() { ParticleBurst::addAtNode(_scene, _frame, kParticleFile, kParticleZOrder); }

bool PhotoDialog::renderFrame() {
    if (!_photoTexture) {
        RKLog::line("PhotoDialog::renderFrame", "no photo to frame");
        return false;
    }
    const int width = _photoTexture->getPixelsWide();
    const int height = _photoTexture->getPixelsHigh();
    engine::RefPtr<engine::RenderTexture> canvas = engine::RenderTexture::create(width, height);
    if (!canvas) {
        RKLog::line("PhotoDialog::renderFrame", "cannot make a render texture: nothing sent");
        return false;
    }
    const Vec2 centre(width * 0.5f, height * 0.5f);
    // Fresh sprites are used because those in the dialog are scaled and placed for the screen,
    // while this canvas has the photo's own pixel size.
    RKSprite* photo = RKSprite::createWithTexture(_photoTexture.get(), nullptr);
    photo->setPosition(centre);
    RKSprite* frame = _frame ? RKSprite::create(_frame->getSpriteFileName(), true) : nullptr;
    if (frame) {
        frame->setPosition(centre);
        // Stretches the frame over the whole canvas: artwork 768 wide on a photo 1536 wide gets
        // scale 2.
        frame->setScaleX(width / frame->getContentSize().width);
        frame->setScaleY(height / frame->getContentSize().height);
        // Taking off a frame only hides its node and keeps the file name, so visibility has to be
        // copied; visit() draws nothing for an invisible sprite.
        frame->setVisible(_frame->isVisible());
    }
    canvas->setRenderQueueMode(false);
    canvas->beginWithClear(0, 0, 0, 0);
    // The photo is drawn first so that the frame lies over it.
    photo->visit();
    if (frame) {
        frame->visit();
    }
    canvas->end();
    // The pixels are read only after end() has closed the drawing.
    engine::Image* image = canvas->newImage(true);
    if (!image) {
        RKLog::line("PhotoDialog::renderFrame", "cannot read the framed photo: nothing sent");
        return false;
    }
    RKUtils::setLastScreenShotImage(image);
    return true;
}

void PhotoDialog::onShareButton(engine::Node* button, RKTouchEvent* event) {
    // Rendering on each press picks up the frame chosen last, and a failed render sends nothing,
    // so an older image isn't shared in its place.
    if (renderFrame()) {
        _scene->onSnapshotClick(button, event);
    }
}

void PhotoDialog::onClose() {
    Common::sound.play("Common:windowOut");
    if (_dialog) {
        _dialog->close(KVModalDialog::CLOSE_WITH_SHOW_TYPE);
    }
}

void PhotoDialog::onDialogClosed() {
    if (!_cameraButton) {
        return;
    }
    // The delay runs as an action on the dialog, after its close callback.
    _dialog->runAction(engine::Sequence::create(engine::DelayTime::create(CAMERA_BACK_SECONDS),
                                                engine::CallFunc::create([this] {
                                                    // Checked again because setCameraButton() may have
                                                    // cleared the pointer during the 0.6 s wait.
                                                    if (_cameraButton) {
                                                        _cameraButton->setEnabled(true, true);
                                                    }
                                                })));
}
