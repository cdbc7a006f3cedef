// The category column, the sliding ornament panel, the stars and the finish.
#include "game/scenes/mother/p003/P003.h"

#include "engine/actions/Actions.h"
#include "engine/core/Color.h"
#include "framework/layout/RKLayerJson.h"
#include "framework/nodes/RKSprite.h"
#include "framework/platform/RKLog.h"
#include "framework/platform/RKUtils.h"
#include "game/shell/LayoutParts.h"

#include <algorithm>

using engine::Vec2;

namespace {

constexpr const char* kColumnKey = "frame01";
constexpr const char* kPanelKey = "frame02";
constexpr const char* kStarKey = "star";
constexpr const char* kButtonSeparator = "_";
constexpr const char* kSelectedSuffix = "01";
constexpr const char* kIconSeparator = "-";
constexpr const char* kIconSuffix = "s";
constexpr float kSlideTime = 0.5f;
constexpr float kOpenTime = 0.2f;
constexpr float kChangeWait = 0.5f;

} // namespace

// ---- set-up

void P003::initCategoryColumn() {
    _categoryColumn = LayoutParts::sprite(sceneJson, kColumnKey);
    if (_categoryColumn) {
        _categoryColumn->setPosition(Vec2(visibleOrigin.x, visibleOrigin.y - 10));
    }
    for (int index = 0; index < CATEGORY_COUNT; ++index) {
        initCategoryButton(index);
    }
}

void P003::initCategoryButton(int index) {
    RKSprite* button = LayoutParts::sprite(sceneJson, RKUtils::stringAddInt("item_", index, 1));
    // A button the layout lacks never enters the pending list, so it cannot hold up the finish.
    if (!button) {
        return;
    }
    makeClickable(button, &P003::onCategoryItemTouchAble, &P003::onCategoryItemTouchEnded);
    RKLog::line("initCategoryButton", "categoryPriority == " + std::to_string(button->getTouchPriority()));
    _pendingCategories.push_back(button);
    if (RKSprite* star = starOf(button)) {
        star->setVisible(false);
        star->setEnabled(false, true);
    }
    // The panel starts open, so one button has to be shown as chosen from the beginning; the icons
    // get the matching first category in initOrnamentPanel.
    if (index == 0) {
        selectCategoryButton(button);
        _selectedCategoryButton = button;
    }
}

void P003::initOrnamentPanel() {
    _ornamentPanel = LayoutParts::sprite(sceneJson, kPanelKey);
    if (!_ornamentPanel) {
        return;
    }
    for (engine::Node* child : _ornamentPanel->getChildren()) {
        auto* icon = dynamic_cast<RKSprite*>(child);
        if (!icon) {
            continue;
        }
        makeClickable(icon, &P003::onOrnamentItemTouchAble, &P003::onCatOrnamentItemTouchEnded);
        // An icon's user tag is 100 plus the category it shows, so every icon starts at 101.
        icon->setUserTag(ICON_USER_TAG_BASE + 1);
    }
    _ornamentPanel->setPositionX(visibleSize.width);
}

RKSprite* P003::starOf(engine::Node* button) {
    auto* star = dynamic_cast<RKSprite*>(button->getChildByName(kStarKey));
    if (!star) {
        RKLog::line("starOf", std::string("no ") + kStarKey + " on " + button->getName());
    }
    return star;
}

// ---- the category column

bool P003::onCategoryItemTouchAble(engine::Node* node, RKTouchEvent*) {
    auto* button = dynamic_cast<RKSprite*>(node);
    if (_categoryTouchAble && button) {
        plainCategoryButton(_selectedCategoryButton);
        // The lock must come before the slide starts: without a panel runPanelSlide unlocks at
        // once, and locking afterwards would leave the buttons dead.
        setTouchAble(false);
        const int category = button->getTag();
        // The closed state is tested first because _selectedCategoryButton keeps its value after
        // closing. Touching that same button again must open the panel, not push it out a second
        // time.
        if (!_panelOpen) {
            openPanelWithCategory(category);
        } else if (button == _selectedCategoryButton) {
            closePanel();
        } else {
            slidePanelToCategory(category);
        }
        // Read again after the slide was started, since closePanel has cleared it by now: a closed
        // panel leaves no button highlighted.
        if (_panelOpen) {
            selectCategoryButton(button);
            _selectedCategoryButton = button;
        }
    }
    hideTipFinger();
    return true;
}

void P003::onCategoryItemTouchEnded(engine::Node*, RKTouchEvent*) {}

void P003::selectCategoryButton(RKSprite* button) {
    if (button) {
        button->loadSpriteTextureAddSuffix(kButtonSeparator, kSelectedSuffix, false);
    }
}

void P003::plainCategoryButton(RKSprite* button) {
    if (button) {
        button->loadSpriteTextureRemoveSuffix(kButtonSeparator, false);
    }
}

void P003::setTouchAble(bool on) {
    _categoryTouchAble = on;
    _iconTouchAble = on;
}

// ---- the panel's slides

void P003::closePanel() {
    // The flag changes when the slide starts, not when it ends; the touch lock covers the time
    // between.
    _panelOpen = false;
    runPanelSlide(engine::Sequence::create(engine::CallFunc::create([] { Common::sound.play("Common:slideOut"); }),
                                           engine::MoveBy::create(kSlideTime, Vec2(PANEL_SLIDE, 0))));
}

void P003::slidePanelToCategory(int category) {
    // The icons change while the panel is out of view, and the two moves of 140 cancel, so it ends
    // where it began. Two slides and the wait take 0.5 + 0.5 + 0.5 = 1.5 seconds, during which
    // _panelOpen stays true.
    runPanelSlide(engine::Sequence::create(
        engine::CallFunc::create([] { Common::sound.play("Common:slideOut"); }),
        engine::MoveBy::create(kSlideTime, Vec2(PANEL_SLIDE, 0)),
        engine::CallFunc::create([this, category] { changeOrnamentItems(category); }),
        engine::DelayTime::create(kChangeWait), engine::CallFunc::create([] { Common::sound.play("Common:slideIn"); }),
        engine::MoveBy::create(kSlideTime, Vec2(-PANEL_SLIDE, 0))));
}

void P003::openPanelWithCategory(int category) {
    _panelOpen = true;
    runPanelSlide(
        engine::Sequence::create(engine::CallFunc::create([this, category] { changeOrnamentItems(category); }),
                                 engine::MoveBy::create(kOpenTime, Vec2(-PANEL_SLIDE, 0))));
}

// Without a panel the slide has nothing to move: the touches come back at once.
void P003::runPanelSlide(engine::FiniteTimeAction* slide) {
    if (!_ornamentPanel) {
        setTouchAble(true);
        return;
    }
    // The unlocking is added here for all three slides, so a new slide gets it by going through
    // this method.
    _ornamentPanel->runAction(
        engine::Sequence::create(slide, engine::CallFunc::create([this] { setTouchAble(true); })));
}

void P003::changeOrnamentItems(int category) {
    if (!_ornamentPanel) {
        return;
    }
    for (engine::Node* child : _ornamentPanel->getChildren()) {
        showOrnamentIcon(child, category);
    }
}

void P003::showOrnamentIcon(engine::Node* child, int category) {
    auto* icon = dynamic_cast<RKSprite*>(child);
    if (!icon) {
        return;
    }
    // The category suffix goes on before the icon suffix, each with its own separator, so the
    // order of these two calls shapes the file name.
    icon->loadSpriteTextureAddSuffix(kButtonSeparator, RKUtils::stringAddInt("", category, 2), false);
    icon->loadSpriteTextureAddSuffix(kIconSeparator, kIconSuffix, false);
    // Keeps the category on the icon itself: category 4 gives 104.
    icon->setUserTag(ICON_USER_TAG_BASE + category);
    // White removes any tint the icon still carries from the category shown before.
    icon->setColor(engine::Color3B::WHITE);
}

// ---- stars and the finish

void P003::lightCategoryStar(int category) {
    // Buttons are matched by tag, the same number the touch handler takes as the category. A
    // category chosen earlier is no longer in the list, so its star is not animated twice.
    auto pending = std::find_if(_pendingCategories.begin(), _pendingCategories.end(),
                                [category](RKSprite* button) { return button->getTag() == category; });
    if (pending == _pendingCategories.end()) {
        return;
    }
    if (RKSprite* star = starOf(*pending)) {
        star->setVisible(true);
        star->setEnabled(true, true);
        showStarAni(star);
    }
    // Erased last, because the iterator is still needed to reach the star and is invalid
    // afterwards.
    _pendingCategories.erase(pending);
}

// The finish is judged when the finger leaves an icon, not when it goes down.
void P003::onCatOrnamentItemTouchEnded(engine::Node*, RKTouchEvent*) { nextJudge(); }

// A pending button leaves the list when its category is chosen, star or no star: an empty list is the
// finish.
void P003::nextJudge() {
    if (_pendingCategories.empty()) {
        showNextBtn();
    }
}

void P003::showNextBtn() {
    // Once the list is empty every further release of an icon arrives here, and the flag keeps the
    // button and the voice from being repeated.
    if (_nextShown) {
        return;
    }
    showNextButton(NUMBER, 2, false);
    _nextShown = true;
    Common::sound.play("P003:voice06");
}
