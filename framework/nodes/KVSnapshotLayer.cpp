/*
 * Builds a hidden panel once and lays it out afresh around each captured picture. The snapShow
 * calls obtain a texture and pass it to show, where each layout step measures what the step before
 * it placed: background, close button, picture, button row, then the scale of the whole layer. The
 * controls then appear at once or when the flash sequence ends, both through
 * setControlVisibleEnabled. Button clicks and the back key end in the same stored callback.
 */
#include "framework/nodes/KVSnapshotLayer.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/Hide.h"
#include "engine/actions/Sequence.h"
#include "engine/app/Director.h"
#include "engine/core/WeakPtr.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Texture2D.h"
#include "framework/nodes/KVToolbar.h"
#include "framework/nodes/RKButton.h"
#include "framework/nodes/RKCreate.h"
#include "framework/platform/RKLog.h"
#include "framework/platform/RKUtils.h"

using engine::Rect;
using engine::Size;
using engine::Vec2;

namespace {

Size windowSize() { return engine::Director::getInstance()->getWinSize(); }
Size visibleSize() { return engine::Director::getInstance()->getVisibleSize(); }

} // namespace

KVSnapshotLayer* KVSnapshotLayer::create(ClickCallback onClick) {
    return rkFinishCreate(new KVSnapshotLayer(), [&](KVSnapshotLayer* panel) { return panel->init(std::move(onClick)); });
}

bool KVSnapshotLayer::init(ClickCallback onClick) {
    if (!RKLayer::init()) {
        return false;
    }
    // Loaded before anything else: the layout and visibility methods use _background without a
    // null check, so init must fail when it is missing.
    _background = engine::Sprite::create(BACKGROUND_FILE);
    if (!_background) {
        RKLog::line("KVSnapshotLayer::init", "cannot load snapshotBg.png");
        return false;
    }
    _onClick = std::move(onClick);
    // While shown the panel is a touch trap over the whole window.
    setClickAble(true);
    noClickMoveEffect();
    setTouchSwallowsTouches(true);
    setCustomizeTouchRect({{0, 0}, windowSize()}, false);
    setVisible(false);
    setEnabled(false, true);

    addChild(_background.get(), BACKGROUND_Z_ORDER);
    const Size background = _background->getContentSize();
    // Factors that stretch the background to the full visible width or height: 720 visible over an
    // image width of 600 gives 1.2. layOutBackground uses the first in portrait and the second in
    // landscape.
    _scaleToWidth = visibleSize().width / background.width;
    _scaleToHeight = visibleSize().height / background.height;

    // A child of the hidden panel: it hears the back key only while the panel is shown.
    engine::WeakPtr<KVSnapshotLayer> self(this);
    // The bar is a child of this panel, so its function holds the panel weakly instead of owning
    // its own parent.
    KVToolbar* backKey = KVToolbar::createBackKey([self] {
        if (KVSnapshotLayer* panel = self.get()) {
            panel->hide(true);
        }
    });
    if (!backKey) {
        return false;
    }
    addChild(backKey);
    return true;
}

// ---- buttons

RKButton* KVSnapshotLayer::addButton(const std::string& file, int tag, float scale, float x, float y,
                                     const char* selectedSuffix, const char* selectedSecondString,
                                     int touchPriority) {
    RKButton* button = RKButton::create(file);
    if (!button) {
        RKLog::line("KVSnapshotLayer::addButton", "cannot load " + file + " " + std::to_string(tag));
        return nullptr;
    }
    button->setGlobalZOrder(getGlobalZOrder());
    button->setTag(tag);
    button->setScale(scale);
    button->setSelectedSpriteSuffix(selectedSuffix, selectedSecondString, false);
    if (selectedSuffix && selectedSecondString) {
        button->noClickMoveEffect();
    }
    button->setTouchPriority(touchPriority);
    button->setTouchSwallowsTouches(true);
    engine::WeakPtr<KVSnapshotLayer> self(this);
    button->setOnClick([self](engine::Node* node, RKTouchEvent* event) {
        if (KVSnapshotLayer* panel = self.get()) {
            panel->onButtonClick(node, event);
        }
    });
    // Buttons are added after init has disabled the panel, so each must be disabled here;
    // setControlVisibleEnabled switches it on later.
    button->setEnabled(false, true);
    // The close button is kept out of the row, so placeRowButtons does not count it when sharing
    // out the gaps.
    if (tag == CLOSE_BUTTON_TAG) {
        _closeButton = button;
    } else {
        _rowButtons.pushBack(button);
    }
    // A position given here lasts until the next successful show, which places the close button
    // and the whole row anew.
    if (x != 0 || y != 0) {
        button->setPosition(x, y);
    }
    addChild(button, BUTTON_Z_ORDER);
    return button;
}

void KVSnapshotLayer::onButtonClick(engine::Node* node, RKTouchEvent* event) {
    // The callback may release the panel; this reference keeps it alive until the method returns.
    engine::RefPtr<KVSnapshotLayer> keep(this);
    if (node && node->getTag() == CLOSE_BUTTON_TAG) {
        // No notification from hide, because the callback below already reports this click;
        // hide(true) would report it twice.
        hide(false);
    }
    if (_onClick) {
        // Called through a copy, so a callback that replaces _onClick does not destroy the
        // function still running.
        const ClickCallback callback = _onClick;
        callback(node, event);
    }
}

// ---- showing and hiding

void KVSnapshotLayer::hide(bool notify) {
    if (_flash) {
        _flash->stopAllActions(); // its end would bring the controls back
        _flash->setVisible(false);
    }
    setVisible(false);
    setControlVisibleEnabled(false);
    // The close button is passed as the clicked node, so a panel without one hides without
    // reporting.
    if (notify && _closeButton && _onClick) {
        engine::RefPtr<KVSnapshotLayer> keep(this);
        const ClickCallback callback = _onClick;
        callback(_closeButton.get(), nullptr);
    }
}

void KVSnapshotLayer::setControlVisibleEnabled(bool on) {
    setEnabled(on, true);
    if (_closeButton) {
        _closeButton->setEnabled(on, true);
        _closeButton->setVisible(on);
    }
    for (RKButton* button : _rowButtons) {
        button->setEnabled(on, true);
        // A row button that was invisible at the first entry stays hidden even when the controls
        // come on.
        button->setVisible(on && button->getSavedVisible());
    }
    // The frame and picture follow the controls too, so during the flash they are hidden and
    // appear together with the buttons at its end.
    _background->setVisible(on);
    if (_picture) {
        _picture->setVisible(on);
    }
}

void KVSnapshotLayer::snapShow(engine::Node* node, const Rect& rect, bool flash, bool frameSize) {
    show(RKUtils::captureScreen(node, rect, frameSize), flash);
}

void KVSnapshotLayer::snapShow(engine::Node* node, bool flash, bool frameSize) {
    show(RKUtils::captureScreen(node, frameSize), flash);
}

void KVSnapshotLayer::snapShow(const char* imageFile, bool flash) {
    show(RKUtils::captureScreenFromFile(imageFile), flash);
}

void KVSnapshotLayer::show(engine::Texture2D* texture, bool flash) {
    // Both sizes are divisors in the layout, so zero must stop here. Returning before any change
    // leaves the picture already on show in place.
    if (!texture || texture->getPixelsWide() <= 0 || texture->getPixelsHigh() <= 0) {
        return;
    }
    if (_picture) {
        _picture->removeFromParentAndCleanup(true);
    }
    _picture = engine::Sprite::createWithTexture(texture);
    addChild(_picture.get(), PICTURE_Z_ORDER);

    const Size picture(static_cast<float>(texture->getPixelsWide()), static_cast<float>(texture->getPixelsHigh()));
    // A square window counts as landscape.
    const bool portrait = windowSize().height > windowSize().width;
    const Rect background = layOutBackground(picture, portrait);
    placeCloseButton(background, portrait);
    const Rect placed = layOutPicture(picture, background, portrait);
    placeRowButtons(placed, background);
    // Must come before the flash, whose position is converted with the layer's final scale.
    fitToVisibleSize(background);
    setVisible(true);
    if (flash) {
        playCameraEffect();
    } else {
        setControlVisibleEnabled(true);
    }
}

// Fixes one side to the visible size and derives the other from the picture's proportions, less a
// small trim. With default factors, a 720 wide portrait view and a 720x1280 picture give a frame
// 720 wide and 1280 - 15 = 1265 high.
Rect KVSnapshotLayer::layOutBackground(const Size& picture, bool portrait) {
    const Size b = _background->getContentSize();
    if (portrait) {
        _background->setScale(_scaleToWidth,
                              (b.width * _scaleToWidth * picture.height / picture.width - 15) / b.height);
    } else {
        _background->setScale((b.height * _scaleToHeight * picture.width / picture.height - 20) / b.width,
                              _scaleToHeight);
    }
    _background->setPosition(windowSize().width / 2, windowSize().height / 2);
    return _background->getBoundingBox();
}

void KVSnapshotLayer::placeCloseButton(const Rect& background, bool portrait) {
    if (!_closeButton) {
        return;
    }
    if (portrait) {
        _closeButton->setAnchorPoint({1, 1});
        _closeButton->setPosition(background.getMaxX() - 5, background.getMaxY());
    } else {
        // The offsets are in unscaled background units; multiplying by its scale keeps the button
        // on the same spot of the stretched image.
        _closeButton->setAnchorPoint({0.5f, 0.5f});
        _closeButton->setPosition(background.getMaxX() - 66 * _background->getScaleX(),
                                  background.getMaxY() - 42 * _background->getScaleY());
    }
}

Rect KVSnapshotLayer::layOutPicture(const Size& picture, const Rect& background, bool portrait) {
    // One factor for both axes keeps the proportions. A 1440 wide picture in a 720 wide portrait
    // view gets 720 / 1440 * 0.8 = 0.4, so it is 576 wide.
    const float scale = portrait ? visibleSize().width / picture.width * 0.8f
                                 : visibleSize().height / picture.height * 0.775f;
    _picture->setScale(scale);
    _picture->setAnchorPoint({0.5f, 1});
    const Size scaled = _picture->getBoundingBox().size;
    // With the top-centre anchor this is the picture's upper edge. In portrait the top margin
    // equals half the spare width: (720 - 16 - 576) / 2 = 64 at scale 1. In landscape 40% of the
    // spare height goes above the picture and 60% below.
    const float top = portrait
                          ? background.getMaxY() - (background.size.width - 16 * _background->getScaleX() - scaled.width) / 2
                          : background.getMaxY() - 0.4f * (background.size.height - scaled.height);
    _picture->setPosition(windowSize().width / 2, top);
    return _picture->getBoundingBox();
}

void KVSnapshotLayer::placeRowButtons(const Rect& picture, const Rect& background) {
    if (_rowButtons.size() == 0) {
        return;
    }
    const float y = (picture.getMinY() + background.getMinY() + 34 * _background->getScaleY()) / 2;
    auto widthOf = [](RKButton* button) { return button->getContentSize().width * button->getScaleX(); };
    if (_rowButtons.size() == 1) {
        RKButton* button = _rowButtons.at(0);
        // A lone button is not centred: its right edge ends 20 inside the picture's right edge.
        button->setPosition(picture.getMaxX() - widthOf(button) / 2 - 20, y);
        return;
    }
    float widths = 0;
    for (RKButton* button : _rowButtons) {
        widths += widthOf(button);
    }
    // n buttons leave n + 1 equal gaps, both ends included. Three buttons of 100 under a 600 wide
    // picture get gaps of 75 and centres 125, 300 and 475 from its left edge. Hidden buttons keep
    // their place; buttons wider in total than the picture give a negative gap and overlap.
    const float gap = (picture.size.width - widths) / static_cast<float>(_rowButtons.size() + 1);
    // This is the picture's left edge, since picture and background share the window's centre
    // line.
    float x = background.getMinX() + (background.size.width - picture.size.width) / 2;
    for (RKButton* button : _rowButtons) {
        const float half = widthOf(button) / 2;
        x += gap + half;
        button->setPosition(x, y);
        x += half;
    }
}

void KVSnapshotLayer::fitToVisibleSize(const Rect& background) {
    const Size visible = visibleSize();
    // Width is tested first, and height only when the width fits. A 1260 wide frame in a 1050 wide
    // view scales the whole layer, buttons included, by 0.833.
    if (background.size.width > visible.width) {
        setScale(visible.width / background.size.width);
    } else if (background.size.height > visible.height) {
        setScale(visible.height / background.size.height);
    }
}

// ---- the camera flash

void KVSnapshotLayer::playCameraEffect() {
    if (!_flash) {
        _flash = engine::Sprite::create(FLASH_FILE);
        if (!_flash) {
            RKLog::line("playCameraEffect", "cannot load snapshotEffect.png");
            // Without the flash image the controls come on at once, so the panel stays usable.
            setControlVisibleEnabled(true);
            return;
        }
        _flash->setScale(1000);
        addChild(_flash.get(), FLASH_Z_ORDER);
    }
    // Converted on each flash because the layer may have been rescaled since the last one.
    _flash->setPosition(convertToNodeSpace({windowSize().width / 2, windowSize().height / 2}));
    // This also disables the panel itself, so the line that enables it again must follow.
    setControlVisibleEnabled(false);
    setEnabled(true, false); // the panel itself still takes every touch
    // A sequence left from an earlier flash would otherwise bring the controls back in the middle
    // of this one.
    _flash->stopAllActions();
    _flash->setVisible(true);
    // The previous run ended faded out and hidden, so both opacity and visibility are restored.
    _flash->setOpacity(255);
    engine::WeakPtr<KVSnapshotLayer> self(this);
    // The controls return after 0.25 + 0.3 = 0.55 seconds: the fade, then a pause with the flash
    // already hidden.
    _flash->runAction(engine::Sequence::create(engine::FadeOut::create(FLASH_FADE_DURATION), engine::Hide::create(),
                                               engine::DelayTime::create(FLASH_WAIT),
                                               engine::CallFunc::create([self] {
                                                   if (KVSnapshotLayer* panel = self.get()) {
                                                       panel->onCameraEffectEnded();
                                                   }
                                               })));
}

void KVSnapshotLayer::onCameraEffectEnded() { setControlVisibleEnabled(true); }

void KVSnapshotLayer::onEnter() {
    RKLayer::onEnter();
    // Recorded once only: on a later entry the row may be hidden by hide, and saving that state
    // would keep the buttons hidden in later shows.
    if (_firstEntry) {
        _firstEntry = false;
        for (RKButton* button : _rowButtons) {
            button->saveCurrentVisible();
        }
    }
}
