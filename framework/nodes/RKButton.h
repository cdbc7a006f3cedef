#pragma once

#include "engine/core/Color.h"
#include "engine/core/RefPtr.h"
#include "engine/nodes/Label.h"
#include "framework/nodes/RKSpriteImageView.h"

#include <string>

// The framework's push button: a scale-9 image view with an optional title label (in its protected
// node, centred), a click animation, an idle animation while it is on the stage, and a click sound. It
// works through the touch protocol: its dispatchers animate, then call RKBase's, so the installed
// callbacks keep working. Every scale is relative to the saved scale, which the button saves when its
// entrance transition has finished. The button keeps its content size when its image changes.
class RKButton : public RKSpriteImageView {
public:
    enum ClickAniType {
        CLICK_ANI_NONE = 0,
        // A scale bounce on each click.
        CLICK_ANI_SCALE = 1,
        // A squash while the finger is down inside the button, a bounce back when it leaves or lifts.
        CLICK_ANI_PRESS = 2,
    };
    enum NormalAniType {
        NORMAL_ANI_NONE = 0,
        // A short bounce every 5 s.
        NORMAL_ANI_BOUNCE = 1,
        NORMAL_ANI_PULSE = 2,
        // Width and height squeezed in turn.
        NORMAL_ANI_BREATH = 3,
    };

    // Action tags of the button's animations.
    static constexpr int TAG_CLICK_BOUNCE = 6387;
    static constexpr int TAG_NORMAL = 6388;
    static constexpr int TAG_JUMP = 6389;
    static constexpr int TAG_PRESS = 6390;
    static constexpr int TAG_RELEASE = 6391;

    // Class defaults for buttons made afterwards.
    static ClickAniType s_defaultClickAniType;
    static NormalAniType s_defaultNormalAniType;
    static std::string s_defaultClickSoundName;
    static void setDefaultClickAniType(ClickAniType type) { s_defaultClickAniType = type; }
    static void setDefaultNormalAniType(NormalAniType type) { s_defaultNormalAniType = type; }
    static void setDefaultClickSoundName(const std::string& name) { s_defaultClickSoundName = name; }

    // Null when the image cannot be loaded.
    static RKButton* create(const std::string& file);
    static RKButton* create();

    // Shown for a non-empty text, hidden for an empty one (null is empty).
    void setTitle(const char* text);
    // Only while the button has no label yet: a TrueType label of the text.
    void setTitle(const char* text, const std::string& fontFile, float fontSize, const engine::Color3B& color);
    void setTitleSystemFont(const char* text, const std::string& fontName, float fontSize, const engine::Color3B& color);
    // Makes an empty, hidden label when there is none.
    void checkLabelControl();
    // Null before any title call.
    engine::Label* getTitleControl() const { return _titleLabel.get(); }
    void setTitleFont(const std::string& fontFile);
    void setTitleColor(const engine::Color3B& color);
    void setTitleFontSize(float fontSize);

    void setClickAniType(ClickAniType type);
    virtual ClickAniType getClickAniType() const { return _clickAniType; }
    void setNormalAniType(NormalAniType type);
    virtual NormalAniType getNormalAniType() const { return _normalAniType; }
    // An effect key of the audio manager; empty clicks silently.
    virtual void setClickSoundName(const std::string& name) { _clickSoundName = name; }
    virtual const std::string& getClickSoundName() const { return _clickSoundName; }

    void playNormalAni();
    // False, doing nothing, while the last bounce still runs.
    bool playClickAniScale();
    void playJumpAni();

    void doEventClick(engine::Node* node, RKTouchEvent* event) override;
    bool doEventTouchAble(engine::Node* node, RKTouchEvent* event) override;
    // A press-type button never moves: the answer is always false for it.
    bool doEventWillMoveTo(engine::Node* node, RKTouchEvent* event) override;
    void doEventTouchEnded(engine::Node* node, RKTouchEvent* event) override;

    void onEnterTransitionDidFinish() override;

protected:
    RKButton();

private:
    void addTitleLabel(engine::Label* label);
    bool isAnimating() const;
    void runTagged(engine::Action* action, int tag);
    void pressDown();
    void pressLeave();
    void releasePress();
    // A press that ends without the release step (refused, or dropped by program) goes back to the
    // saved scale.
    void restoreScale();
    void watchPress(float);

    engine::RefPtr<engine::Label> _titleLabel;
    ClickAniType _clickAniType;
    NormalAniType _normalAniType;
    std::string _clickSoundName;
    bool _pressed = false;
};
