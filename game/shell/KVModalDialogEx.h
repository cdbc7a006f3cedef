#pragma once

#include "framework/nodes/KVModalDialog.h"

#include <string>
#include <vector>

namespace engine {
class FiniteTimeAction;
}
class RKSprite;

// The game's modal dialog around a layout: the framework dialog's mask, touch trap, closing and timing,
// with seven numbered show and close animations (KVModalDialog's own two among them), and a row of the
// layout's sprites that pop in one after another once a show begins.
//
// Show types: 1 pop, 2 ease-back grow, 3 fade in with a bounce, 4 grow from nothing, 5 fade in while
// shrinking from 1.5 times, 6 a slower 4, 7 drop in from above the window. Close types: 1 pop away,
// 2 ease-back shrink and fade, 3 fade out with a bounce (stays visible, transparent), 4 bounce to
// nothing, 5 fade out while growing to 1.5 times, 6 a slower 4, 7 fly out through the top. Other
// types animate nothing (a show leaves the content hidden). Scales are relative to the content's saved
// scale, positions to its saved position. Main thread only.
class KVModalDialogEx : public KVModalDialog {
public:
    static constexpr float DEFAULT_BUTTON_INTERVAL = 0.2f;
    // The first pop waits this long after the show begins.
    static constexpr float BUTTON_FIRST_DELAY = 0.2f;

    // As KVModalDialog::create; null when initialisation fails.
    static KVModalDialogEx* create(RKBase* content, bool autoRemove);

    // A sprite of the layout, by its name, that pops in after a show.
    void addAniButton(const std::string& name);
    void setAddButtonInterval(float seconds) { _buttonInterval = seconds; }
    float getAddButtonInterval() const { return _buttonInterval; }
    // Pops the animated buttons in list order, interval apart; names the layout lacks are skipped.
    void playButtonShowAni();

    void doShowAnimation(int type) override;
    void doCloseAnimation(int type) override;

protected:
    KVModalDialogEx() = default;

private:
    // The sprite of that name in the layout's name table; null when the content is no layout.
    RKSprite* findLayoutSprite(const std::string& name) const;
    // Just above the top edge of the window, over the content's saved position.
    engine::Vec2 aboveTheWindow() const;
    engine::FiniteTimeAction* showAction(int type);
    engine::FiniteTimeAction* closeAction(int type);

    std::vector<std::string> _animatedButtons;
    float _buttonInterval = DEFAULT_BUTTON_INTERVAL;
};
