#pragma once

#include "engine/core/RefPtr.h"
#include "engine/core/WeakPtr.h"
#include "engine/nodes/LayerColor.h"
#include "framework/nodes/KVModalDialogAnimationType.h"
#include "framework/nodes/RKLayer.h"

#include <cstdint>
#include <functional>

namespace engine {
class Touch;
}

class KVToolbar;

// Shows one content node (usually a layout) as a modal dialog: a full-window layer that takes every
// touch outside the content, a black mask fading in behind it, a show animation, and a close
// animation after which the dialog hides (and, when asked, removes) itself. The back key closes it,
// and so does a tap outside the content once setClickOutsideClose(true) is set; both press the
// content's close button (tag 3103, else 3104) when it has one with a click handler.
//
// Hidden after init; show makes it visible and enables the content, close disables the content at
// once (so a second close does nothing), calls the close callback, hides the dialog HIDE_DELAY later
// and removes it REMOVE_DELAY later with auto-remove. Main thread only.
class KVModalDialog : public RKLayer {
public:
    using DialogCallback = std::function<void(KVModalDialog*)>;

    static constexpr int CLOSE_BUTTON_TAG = 3103;
    static constexpr int SECOND_CHOICE_TAG = 3104;
    // close(CLOSE_WITH_SHOW_TYPE) closes with the animation type of the last show.
    static constexpr int CLOSE_WITH_SHOW_TYPE = -1;
    static constexpr int BACK_KEY_Z_ORDER = -1;
    static constexpr int MASK_Z_ORDER = 1;
    static constexpr int CONTENT_Z_ORDER = 100;
    static constexpr std::uint8_t DEFAULT_MASK_OPACITY = 150;
    static constexpr float DEFAULT_MASK_DURATION = 0.5f;
    static constexpr float HIDE_DELAY = 0.6f;
    static constexpr float REMOVE_DELAY = 0.7f;

    // Null when init fails (a null content among others).
    static KVModalDialog* create(RKBase* content, bool autoRemove);

    virtual void doEventClosed();
    // Presses the content's close button, or closes.
    virtual void invokeOrClose();
    virtual void doCloseHide();
    virtual void doShowAnimation(int type);
    virtual void doCloseAnimation(int type);
    virtual void onDialogShown();
    virtual void doShowMaskLayer();
    virtual void doHideMaskLayer();
    // The content's node becomes the dialog's child (taken from a parent it may have).
    virtual bool init(RKBase* content, bool autoRemove);
    using RKLayer::init;
    virtual void show(KVModalDialogAnimationType type);
    // Nothing while the dialog is visible.
    virtual void show(int type);
    // Nothing without content or while the content is disabled (a close is under way).
    virtual void close(int type);

    bool isShowing() const { return isVisible(); }
    // Visible and its show animation has finished.
    bool isShown() const { return isVisible() && _shown; }
    // Null once the content's node is gone.
    engine::Node* getContentNode() const { return _contentNode.get(); }
    RKBase* getContent() const { return _contentNode.get() ? _content : nullptr; }

    void setMaskOpacity(std::uint8_t opacity) { _maskOpacity = opacity; }
    std::uint8_t getMaskOpacity() const { return _maskOpacity; }
    void setMaskDuration(float seconds) { _maskDuration = seconds; }
    float getMaskDuration() const { return _maskDuration; }
    // An empty callback clears the stored one.
    void setOnDialogClose(DialogCallback callback) { _onClose = std::move(callback); }
    void setOnDialogShown(DialogCallback callback) { _onShown = std::move(callback); }

    // The dialog layer's own click handler, fired by a tap outside the content. Clearing it keeps the
    // dialog modal: the layer still takes those touches.
    void setOnClickOutside(TouchCallback callback);
    // True: a tap outside runs invokeOrClose. False clears the outside click handler.
    void setClickOutsideClose(bool on);
    // True adds (once) a back-key catcher that runs invokeOrClose; false removes it.
    void setKeyEscapeClose(bool on);

    // Takes a touch only while visible and enabled, and only outside the content.
    bool touchBegan(engine::Touch* touch, engine::Event* event) override;

protected:
    KVModalDialog() = default;

    // The type of the last show.
    int getAnimationType() const { return _animationType; }
    engine::LayerColor* getMaskLayer() const { return _mask.get(); }

private:
    // The mask covers the whole window wherever the dialog itself is placed.
    void fitMaskToWindow();
    // Calls fn with the dialog while it exists.
    std::function<void()> whileAlive(void (KVModalDialog::*fn)());

    RKBase* _content = nullptr;
    engine::WeakPtr<engine::Node> _contentNode;
    std::uint8_t _maskOpacity = DEFAULT_MASK_OPACITY;
    float _maskDuration = DEFAULT_MASK_DURATION;
    bool _autoRemove = false;
    bool _shown = false;
    engine::WeakPtr<KVToolbar> _backKeyCatcher;
    engine::RefPtr<engine::LayerColor> _mask;
    int _animationType = 0;
    DialogCallback _onClose;
    DialogCallback _onShown;
};
