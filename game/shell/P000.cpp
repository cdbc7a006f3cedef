/*
 * Builds and runs the home page, from its registration with the loader to the buttons shown by the
 * platform. The layout is read first, and the later set-up steps look up their sprites and
 * skeletons in it. Play leads to the scene map through Loading::gotoScene, while toolbar clicks
 * are told apart by the tags given to the buttons. Whatever the platform draws outside the scene
 * is switched on when the page is shown and off again when it exits.
 */
#include "game/shell/P000.h"

#include "engine/actions/Actions.h"
#include "framework/layout/RKLayerJson.h"
#include "framework/layout/RKLayerJsonPreload.h"
#include "framework/layout/RKSkeletonAnimation.h"
#include "framework/nodes/KVModalDialog.h"
#include "framework/nodes/KVToolbar.h"
#include "framework/nodes/RKButton.h"
#include "framework/nodes/RKSprite.h"
#include "framework/platform/RKLog.h"
#include "framework/platform/RKUtils.h"
#include "game/shell/GameSettings.h"
#include "game/shell/Loading.h"
#include "game/shell/PLoader.h"

#include <utility>

using engine::Vec2;

namespace {


// Nothing here uses this object by name. Constructing it during static initialization ties
// HOME_PAGE to the two functions, which Loading later fetches through PLoader::getLoader.
const PLoader homePageLoader(Common::HOME_PAGE, &P000::createScene, &P000::asyncLoadSceneResource);

struct SlotDress {
    const char* slot;
    const char* image;
};

constexpr SlotDress kMotherDress[] = {
    {"dress01", "game/P008/mirelle/dress01/clothes05.png"}, {"dress02", "game/P008/mirelle/dress02/clothes02.png"},
    {"dress03", "game/P008/mirelle/dress03/clothes02.png"}, {"dress05", "game/P008/mirelle/dress05/clothes06.png"},
    {"dress06", "game/P008/mirelle/dress06/clothes02.png"},
};
constexpr SlotDress kBabyDress[] = {
    {"dress02", "game/P008/baby/dress02/clothes08.png"},
    {"dress03", "game/P008/baby/dress03/clothes01.png"},
};

} // namespace

engine::Scene* P000::createScene(void* data) { return createSceneWith<P000>(data); }

void P000::asyncLoadSceneResource() {
    RKLayerJsonPreload* preload = RKLayerJsonPreload::getInstance();
    // When the page is reached through the loading scene, that scene counts the start and
    // completion events of these requests and waits for them before it calls createScene.
    preload->asyncPreload(LAYOUT_FILE, nullptr, {});
    preload->asyncPreload(INFO_DIALOG_FILE, nullptr, {});
    Common::loadGroupEffect("Homepage");
}

bool P000::setUpScene() {
    if (!PBase::setUpScene()) {
        return false;
    }
    // Must stay ahead of the animation and click set-up, which both search sceneJson for the play
    // button.
    initSceneJson(LAYOUT_FILE);
    initSceneAni();
    initWithEvent();
    initToolbar();
    return true;
}

void P000::initSceneJson(const std::string& file) {
    // The base call comes first because dressSkeletons works on sceneJson.
    PBase::initSceneJson(file);
    dressSkeletons();
    // Registered once for the whole run, not again on every visit.
    RKUtils::addEffectOnce("sound/button.mp3");
    RKUtils::addEffectOnce("sound/close.mp3");
}

void P000::dressSkeletons() {
    if (!sceneJson) {
        return;
    }
    // The table is taken by reference to a generic type, so its array size survives and one loop
    // serves both the five-entry and the two-entry table. A missing skeleton is logged and the
    // other one is still dressed.
    auto dress = [this](const char* name, const auto& slots) {
        RKSkeletonAnimation* skeleton = sceneJson->getSubSkeleton(name);
        if (!skeleton) {
            RKLog::line("P000::initSceneJson", std::string("no skeleton ") + name);
            return;
        }
        for (const SlotDress& item : slots) {
            skeleton->setSlotTexture(item.slot, item.image, "RGBA8888", false);
        }
    };
    dress("womanOsse", kMotherDress);
    dress("babyOsse", kBabyDress);
}

void P000::initSceneAni() {
    // A missing layout and a missing sprite end in the same log line, and the page goes on without
    // the pulse.
    RKSprite* play = sceneJson ? sceneJson->getSubSprite("play") : nullptr;
    if (!play) {
        RKLog::line("P000::initSceneAni", "no play button");
        return;
    }
    // One pulse lasts 2.6 s, shrinking to 0.9 and growing to 1.1. The first one starts from
    // whatever scale the layout gave the button.
    play->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::ScaleTo::create(1.3f, 0.9f), engine::ScaleTo::create(1.3f, 1.1f))));
}

void P000::initWithEvent() {
    if (sceneJson) {
        sceneJson->setSubNodeOnClick("play", [this](engine::Node*, RKTouchEvent*) { onPlayClick(); }, 2, 0, true);
    }
}

void P000::onPlayClick() {
    // A second tap while the change runs does nothing at all, not even the interstitial.
    if (Loading::isChangingScene()) {
        return;
    }
    if (RKUtils::getPlatformStoreName() != "GOOGLE_PLAY") {
        Common::showChartBoostOnPlayButton(true);
    }
    Common::hideHuaweiSignInButton();
    // Ads are turned off for this change, so the loading scene asks for no interstitial on top of
    // the one requested above.
    Loading::gotoScene(Common::SCENE_MAP, nullptr, false);
    // Played after gotoScene, which stops all effects on its way; started earlier, the click would
    // be cut off.
    Common::sound.play("Common:button02");
}

void P000::initToolbar() {
    _toolbar = KVToolbar::create([this](engine::Node* node, RKTouchEvent* event) { onToolbarClick(node, event); });
    if (!_toolbar) {
        return;
    }
    // Each anchor is the corner of the button nearest the matching screen corner, so the offsets
    // act as margins: anchor (0,1) at left + 20 and top - 20 leaves 20 units free on both sides.
    auto add = [this](const char* file, const Vec2& position, const Vec2& anchor, int tag) {
        if (RKButton* button = _toolbar->addButton(file, position.x, position.y, tag, 1.0f, nullptr, nullptr, 0, 0)) {
            button->setAnchorPoint(anchor);
        }
    };
    const float left = visibleOrigin.x;
    const float bottom = visibleOrigin.y;
    add("button/forParents.png", Vec2(left + 20, visibleRect.getMaxY() - 20), Vec2(0, 1), TAG_FOR_PARENTS);
    add("button/uiButton014.png", Vec2(left + 20, bottom + 20), Vec2(0, 0), TAG_INFO_BUTTON);
    // The music button keeps 160 units from the right edge on small screens and 115 on others.
    const Vec2 music = RKUtils::isSmallScreen() ? Vec2(visibleRect.getMaxX() - 160, bottom + 20)
                                                : Vec2(visibleRect.getMaxX() - 115, bottom + 25);
    add("base/none.png", music, Vec2(1, 0), KVToolbar::TAG_MUSIC_BUTTON);
    _toolbar->setMusicButtonFile("button/uiButton015.png", "button/uiButton016.png");
    addChild(_toolbar, TOOLBAR_Z_ORDER);
}

// Clicks with another tag, such as the music button's, pass through without effect here.
void P000::onToolbarClick(engine::Node* node, RKTouchEvent*) {
    if (!node) {
        return;
    }
    if (node->getTag() == TAG_INFO_BUTTON) {
        showInfoDialog();
    } else if (node->getTag() == TAG_FOR_PARENTS) {
        Common::sound.play("Common:button01");
        RKUtils::showForParentDialog(GameSettings::get().applicationKey.c_str(),
                                     GameSettings::get().forParentsUrl.c_str());
    }
}

void P000::showInfoDialog() {
    KVModalDialog* dialog = createInfoDialog("Common:windowOut");
    // Without a dialog the page simply stays as it is.
    if (!dialog) {
        return;
    }
    addChild(dialog, INFO_DIALOG_Z_ORDER);
    dialog->show(1);
}

void P000::onSceneShown() {
    PBase::onSceneShown();
    Common::sound.play("Homepage:voice38");
    const GameSettings& settings = GameSettings::get();
    RKUtils::showMoreGameButton(-1, -1, 74, 74, settings.applicationKey.c_str(), settings.storeListingUrl.c_str(),
                                RKAlignmentOrigin, '1');
    Common::showHuaweiSignInButton();
}

void P000::onSceneExit() {
    // These buttons are not children of the scene, so removing the scene would not take them away.
    // The Huawei button may already be hidden by onPlayClick; this call covers the other ways out.
    RKUtils::hideMoreGameButton();
    Common::hideHuaweiSignInButton();
    PBase::onSceneExit();
}
