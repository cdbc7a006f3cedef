/*
 * Runs the bar and the sliding panel. A button's user tag tells whether it is selected, and the
 * panel's position against its saved one tells whether it is out; a tap reads both, picks a slide
 * and then moves the selection. Choosing a character puts the panel away and leaves it there,
 * while choosing a category brings it out with that list. If the panel is already out, it goes
 * away first and the list changes there. The bar is disabled during a slide, so a second tap on it
 * cannot start another.
 */
#include "game/dressup/p008/P008.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/Sequence.h"
#include "framework/nodes/RKLayer.h"
#include "framework/nodes/RKSprite.h"
#include "framework/nodes/RKVScrollLayer.h"
#include "framework/platform/RKUtils.h"
#include "game/dressup/DecorationScrollConfig.h"
#include "game/dressup/MirelleDecoration.h"
#include "game/dressup/BabyDecoration.h"

namespace {

constexpr const char* kUnselectedSuffix = "00.png";
constexpr const char* kSelectedSuffix = "01.png";

} // namespace

void P008::setButtonSelected(RKSprite* button, bool selected) {
    if (!button) {
        return;
    }
    button->setUserTag(selected ? 1 : 0);
    std::string file = button->getSpriteFileName();
    // The picture follows the selection by file name: selecting turns 00.png in the name into
    // 01.png, deselecting turns it back. The texture is loaded again only when replace reports a
    // change.
    if (RKUtils::replace(file, selected ? kUnselectedSuffix : kSelectedSuffix, selected ? kSelectedSuffix : kUnselectedSuffix)) {
        button->loadSpriteTexture(file, false, true);
    }
}

void P008::setCharacterButtonEffect(RKSprite* button, bool selected) {
    // No category stays marked after a change of character, so the buttons of the newly shown
    // container accept a tap. _currentCategory keeps its old value until one is chosen.
    for (int list = 1; list < LIST_SLOTS; ++list) {
        setButtonSelected(_categoryButtons[list], false);
    }
    setButtonSelected(_mirelleButton, false);
    setButtonSelected(_babyButton, false);
    setButtonSelected(button, selected);
}

void P008::setDecorationButtonEffect(RKSprite* button, bool selected) {
    for (int list = 1; list < LIST_SLOTS; ++list) {
        setButtonSelected(_categoryButtons[list], false);
    }
    setButtonSelected(button, selected);
}

bool P008::onChooseCharacterAble(engine::Node* node, RKTouchEvent*) {
    return RKBase::convertToRKBase(node)->getUserTag() != 1;
}

bool P008::onChooseDecorationAble(engine::Node* node, RKTouchEvent* event) { return onChooseCharacterAble(node, event); }

// An exact comparison, so a panel still on its way counts as out; without a panel the answer is
// false.
bool P008::isPanelPutAway() const { return _panel && _panel->getPosition() == _panel->getSavedPosition(); }

void P008::onChooseCharacterEnded(engine::Node* node, RKTouchEvent*) {
    if (RKBase::convertToRKBase(node)->getUserTag() == 1) {
        return;
    }
    Common::sound.play("Common:button02");
    const bool baby = node->getTag() == 1;
    _currentCharacter = baby ? CHARACTER_BABY : CHARACTER_MIRELLE;
    setVisibleWithNode(_mirelleChooseContainer, !baby);
    setVisibleWithNode(_babyChooseContainer, baby);
    if (_panel && !isPanelPutAway()) {
        hideClothContainer(NONE, false);
    }
    setCharacterButtonEffect(dynamic_cast<RKSprite*>(node), true);
}

void P008::onChooseDecorationEnded(engine::Node* node, RKTouchEvent*) {
    const int list = node->getTag();
    if (RKBase::convertToRKBase(node)->getUserTag() == 1) {
        return;
    }
    Common::sound.play("Common:button02");
    if (_panel && !isPanelPutAway()) {
        hideClothContainer(list, true);
    } else {
        showClothContainer(list);
    }
    setDecorationButtonEffect(dynamic_cast<RKSprite*>(node), true);
    _currentCategory = list;
}

void P008::setBarEnabled(bool enabled) {
    if (_bar) {
        _bar->setEnabled(enabled, true);
    }
}

void P008::showClothContainer(int list) {
    Common::sound.play("Common:slideIn");
    resetDecorationScrollLayer(list);
    if (!_panel) {
        return;
    }
    // One panel width to the left of its put-away place, the same x that initVariable gives it at
    // the start.
    const engine::Vec2 out(_panel->getSavedPosition().x - _panel->getContentSize().width, _panel->getSavedPosition().y);
    _panel->runAction(engine::Sequence::create(engine::CallFunc::create([this] { setBarEnabled(false); }),
                                               engine::MoveTo::create(SLIDE_SECONDS, out),
                                               engine::CallFunc::create([this] { setBarEnabled(true); })));
}

void P008::hideClothContainer(int list, bool showAfterwards) {
    Common::sound.play("Common:slideOut");
    if (!_panel) {
        return;
    }
    _panel->runAction(engine::Sequence::create(engine::CallFunc::create([this] { setBarEnabled(false); }),
                                               engine::MoveTo::create(SLIDE_SECONDS, _panel->getSavedPosition()),
                                               engine::CallFunc::create([this, list, showAfterwards] {
                                                   // The bar is enabled before the follow-up show,
                                                   // whose first step disables it again for the way
                                                   // back out.
                                                   setBarEnabled(true);
                                                   if (showAfterwards) {
                                                       showClothContainer(list);
                                                   }
                                               })));
}

void P008::resetDecorationScrollLayer(int list) {
    // Hiding the lists first keeps at most one visible; NONE would leave them hidden.
    for (int each = 1; each < LIST_SLOTS; ++each) {
        setVisibleWithNode(_lists[each], false);
    }
    if (list != NONE) {
        setVisibleWithNode(_lists[list], true);
    }
}

CharacterDecoration* P008::ownerOf(int list) const {
    // The baby's lists start at 5: list 4 goes to _mirelle, list 5 to _baby. Callers must allow
    // for a null result, as a character may not exist.
    if (list >= BABY_HEADDRESSES) {
        return _baby;
    }
    return _mirelle;
}

void P008::onTakeOff(engine::Node*, RKTouchEvent*) {
    const DecorationScrollConfig* first = DecorationScrollConfig::at(_currentCategory, 0);
    CharacterDecoration* character = _currentCharacter == CHARACTER_BABY ? static_cast<CharacterDecoration*>(_baby)
                                                                         : static_cast<CharacterDecoration*>(_mirelle);
    if (first && character) {
        character->onTakeOffDecoration(first->category, first->item);
    }
    Common::sound.play("P008:takeoff");
}
