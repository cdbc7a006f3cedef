/*
 * Builds what the scenes share and answers the presses on it. setUpScene measures the screen and
 * creates uiLayer first, since the popup menu hangs in it and the banner moves it; the home page
 * and the map then get a back key, the other scenes a menu, a screenshot panel and a banner
 * placeholder. Once the entrance ends, onSceneShown starts ads and music, and a repeating check
 * slides the placeholder and uiLayer as the ad comes and goes. Buttons are told apart by node tag,
 * the info dialog's parts by layout key. A screenshot hides this chrome, and closing the panel
 * brings it back.
 */
#include "game/shell/PBase.h"

#include "engine/actions/Actions.h"
#include "engine/app/Director.h"
#include "engine/core/Clock.h"
#include "engine/nodes/LayerColor.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/TextureCache.h"
#include "framework/layout/RKLayerJson.h"
#include "framework/layout/RKSkeletonDataCache.h"
#include "framework/nodes/KVModalDialog.h"
#include "framework/nodes/KVPopupMenu.h"
#include "framework/nodes/KVSnapshotLayer.h"
#include "framework/nodes/KVToolbar.h"
#include "framework/nodes/RKButton.h"
#include "framework/nodes/RKSprite.h"
#include "framework/platform/RKLog.h"
#include "framework/platform/RKUtils.h"
#include "game/shell/ConfigLanguageSetting.h"
#include "game/shell/GameSettings.h"
#include "game/shell/Loading.h"

#include <algorithm>
#include <numeric>
#include <random>
#include <string_view>

using engine::Vec2;

// Static, so the choice outlives the scene that made it; 1 stands until something is chosen.
int PBase::s_selectCrownInt = 1;

namespace {

// These three codes select an action on the Java side through RKUtils::callaction_*, so a change
// here needs the same change there.
constexpr int kQuitAction = 16;
constexpr int kMailAction = 2;
constexpr int kVersionAction = 18;
constexpr const char* kRateMessage = "If you like this game please rate it to keep free updates coming. Thanks!";
// Seconds between the scene being shown and the release of unused resources.
constexpr float kReleaseDelay = 0.1f;

// The plain framework layer that holds a scene's interface.
class InterfaceLayer : public RKLayer {
public:
    // A layer whose init fails is deleted by hand because it has not been autoreleased yet. A good
    // one comes back autoreleased, so the caller must add it to a parent to keep it.
    static InterfaceLayer* create() {
        auto* layer = new InterfaceLayer();
        if (!layer->init()) {
            delete layer;
            return nullptr;
        }
        layer->autorelease();
        return layer;
    }
};

// The anchor counts only because ignoring it is switched off here; the bars and the banner rely on
// that to hang from their top edge or stand on their bottom one.
engine::LayerColor* colourLayer(const engine::Color4B& colour, float width, float height, const Vec2& anchor,
                                const Vec2& position) {
    engine::LayerColor* layer = engine::LayerColor::create(colour, width, height);
    layer->setIgnoreAnchorPointForPosition(false);
    layer->setAnchorPoint(anchor);
    layer->setPosition(position);
    return layer;
}

// The fields joined with "|" as the Java side reads them; a field holding "|" is sent anyway, with a
// warning, since the Java side has no escape for it.
std::string joinBarFields(const char* function, std::initializer_list<std::string_view> fields) {
    // The flag, rather than a test for an empty result, keeps the separators right when the first
    // field is empty: "" and "x" give "|x", not "x".
    std::string joined;
    bool first = true;
    for (std::string_view field : fields) {
        if (field.find('|') != std::string_view::npos) {
            RKLog::line(function, "a field holds the separator '|'");
        }
        if (!first) {
            joined += '|';
        }
        joined += field;
        first = false;
    }
    return joined;
}

} // namespace

PBase::PBase() = default;

// Constructor and destructor are defined here because the header only forward declares the types
// held by the RefPtr members, and releasing those needs the complete types included above.
PBase::~PBase() = default;

// createSceneWith runs setUpScene while building the arguments, so the layer is already set up, or
// has failed, on entry. addChild keeps the autoreleased layer alive.
engine::Scene* PBase::wrapInScene(PBase* layer, bool setUp) {
    if (!setUp) {
        RKLog::line("createScene", "the scene's set-up failed " + std::to_string(layer->getGameNumber()));
    }
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(layer);
    return scene;
}

// ---- the three engine moments

bool PBase::setUpScene() {
    // A failure here returns before uiLayer and the rest exist, so an override must stop as well
    // when the base version returns false.
    if (!RKLayer::init()) {
        return false;
    }
    // getShuffleVectorWithInt does not depend on this; it seeds a generator of its own.
    RKUtils::randomize();
    engine::Director* director = engine::Director::getInstance();
    winSize = director->getWinSize();
    if (Common::isWideScreenDevice()) {
        visibleSize = engine::Size(Common::DESIGN_WIDTH, Common::DESIGN_HEIGHT);
        // Half the spare height goes below the design area: a window 1663 high and a design height
        // of 1363 give an origin of 150, which is also the height of each white bar.
        visibleOrigin = Vec2(0, (winSize.height - Common::DESIGN_HEIGHT) / 2);
        addWhiteBars();
    } else {
        visibleSize = director->getVisibleSize();
        visibleOrigin = director->getVisibleOrigin();
    }
    visibleRect = engine::Rect(visibleOrigin.x, visibleOrigin.y, visibleSize.width, visibleSize.height);

    uiLayer = InterfaceLayer::create();
    // refreshAdBanner works out both of its slides from this saved position, so it has to be saved
    // before the first one.
    uiLayer->saveCurrentPosition();
    addChild(uiLayer, UI_LAYER_Z_ORDER);

    const GameNumber number = getGameNumber();
    // These steps are virtual calls that reach the scene's overrides, which works because
    // setUpScene runs on a finished object and not from the constructor.
    if (number == Common::HOME_PAGE || number == Common::SCENE_MAP) {
        addBackKeyCatcher(number);
    } else {
        initPopupMenu();
        initSnapshot();
        initAdsBanner();
    }
    return true;
}

// Needs visibleOrigin.y, so it runs after the origin is set. The upper bar hangs from the window's
// top edge, the lower one stands on its bottom edge. Their z order is above the banner's, so the
// upper bar covers a placeholder parked behind it, and below the screenshot panel's.
void PBase::addWhiteBars() {
    const engine::Color4B white{255, 255, 255, 255};
    const float barHeight = visibleOrigin.y;
    addChild(colourLayer(white, winSize.width, barHeight, Vec2(0, 1), Vec2(0, winSize.height)), WHITE_BAR_Z_ORDER);
    addChild(colourLayer(white, winSize.width, barHeight, Vec2(0, 0), Vec2(0, 0)), WHITE_BAR_Z_ORDER);
}

// The scene number is read once, at set-up, to choose the callback. Neither callback captures the
// scene, so neither depends on its lifetime.
void PBase::addBackKeyCatcher(GameNumber number) {
    KVToolbar::BackKeyFunction onBackKey;
    if (number == Common::HOME_PAGE) {
        // The Java side answers by ending the game.
        onBackKey = [] { RKUtils::callaction_void(kQuitAction, ""); };
    } else {
        onBackKey = [] { Loading::gotoScene(Common::HOME_PAGE, nullptr, false); };
    }
    addChild(KVToolbar::createBackKey(std::move(onBackKey)));
}

// This hook and onExit are final and only forward. The base onSceneShown and onSceneExit call the
// RKLayer versions, so an override that leaves out the base call also cuts off the framework
// layer's own handling.
void PBase::onEnterTransitionDidFinish() { onSceneShown(); }

void PBase::onExit() { onSceneExit(); }

void PBase::onSceneShown() {
    RKLayer::onEnterTransitionDidFinish();
    Loading::endSceneChange();
    showGameAds();
    playGameBgMusic();
    // The release runs as a delayed action on this layer, and its callback captures nothing.
    runActionDelay(kReleaseDelay, [] { releaseUnusedResources("PBase::onSceneShown"); });
}

void PBase::onSceneExit() {
    RKLayer::onExit();
    RKUtils::hideAds();
}

// The caller's name serves only to label the log line.
void PBase::releaseUnusedResources(const char* caller) {
    RKLog::line(caller, "------------- PBase: release unused resource.------------- ");
    RKSkeletonDataCache::getInstance()->removeUnusedSkeletonData();
    engine::Director::getInstance()->purgeCachedData();
}

// ---- layout, menu, banner

void PBase::initSceneJson(const std::string& file) {
    // The first layout stays: a later call does nothing, even with another file. After a failed
    // read sceneJson is still null, so another call can try again.
    if (sceneJson) {
        return;
    }
    RKLayerJson* layout = RKLayerJson::create(file);
    if (!layout) {
        RKLog::line("initSceneJson", "cannot read " + file);
        return;
    }
    layout->setIgnoreAnchorPointForPosition(false);
    layout->setAnchorPoint(Vec2(0.5f, 0.5f));
    // Centred in the window, not in visibleRect; with white bars the two centres coincide, as the
    // bars are equally high.
    layout->setPosition(Vec2(winSize.width / 2, winSize.height / 2));
    setVisibleWithNode(layout->getSubNode("layer"), false);
    sceneJson = layout;
    addChild(layout, 0);
}

// The menu goes into uiLayer, so it slides with it when the banner appears. If creation fails
// popupMenu stays null, which setVisibleWithNode accepts later.
void PBase::initPopupMenu() {
    if (popupMenu) {
        return;
    }
    popupMenu = KVPopupMenu::create([this](engine::Node* node, RKTouchEvent* event) { onPopupMenuClick(node, event); });
    if (!popupMenu) {
        return;
    }
    popupMenu->setAutoCloseMenu(true);
    popupMenu->setMainButton("button/menu.png", visibleOrigin.x + 60, visibleRect.getMaxY() - 60,
                             KVToolbar::TAG_MAIN_BUTTON, 1.0f, nullptr, nullptr, 100, 0);
    // Gathered so that one loop can give them the same press style; a button that could not be
    // made is null and is skipped there.
    std::vector<RKButton*> buttons;
    buttons.push_back(popupMenu->addHorizontalButton("button/home.png", KVToolbar::TAG_HOME_BUTTON));
    buttons.push_back(popupMenu->addVerticalButton("button/music_on.png", KVToolbar::TAG_MUSIC_BUTTON));
    buttons.push_back(popupMenu->addVerticalButton("button/camera.png", TAG_CAMERA));
    buttons.push_back(popupMenu->addVerticalButton("button/rate.png", TAG_INFO));
    if (RKUtils::isMoreGameEnabled()) {
        buttons.push_back(
            popupMenu->setVerticalMoreGameButton("button/moregame.png", TAG_MORE_GAME, 1.0f, nullptr, nullptr, 0, 0));
    }
    for (RKButton* button : buttons) {
        if (button) {
            button->setClickAniType(RKButton::CLICK_ANI_PRESS);
            button->noClickMoveEffect();
        }
    }
    popupMenu->setMusicButtonFile("button/music_on.png", "button/music_off.png");
    popupMenu->saveCurrentPosition();
    uiLayer->addChild(popupMenu, UI_LAYER_Z_ORDER);
}

// Receives the presses of the whole menu and tells them apart by tag. A scene with buttons of its
// own overrides this and passes the remaining tags to the base version.
void PBase::onPopupMenuClick(engine::Node* node, RKTouchEvent* event) {
    if (!node) {
        return;
    }
    switch (node->getTag()) {
    case TAG_CAMERA:
        if (RKUtils::canClick("camera", 2000)) {
            showSnapshot(nullptr);
        }
        break;
    case TAG_INFO:
        showInfoDialog();
        break;
    case TAG_MORE_GAME:
        RKUtils::showMoreGameDialog(GameSettings::get().applicationKey.c_str(),
                                    GameSettings::get().storeListingUrl.c_str());
        break;
    // initPopupMenu adds no button with this tag; a scene that adds one answers it by overriding
    // onCustomCameraClick.
    case TAG_CUSTOM_CAMERA:
        onCustomCameraClick(node, event);
        break;
    case KVToolbar::TAG_MAIN_BUTTON:
        Common::sound.play("Common:button");
        break;
    case KVToolbar::TAG_CLOSE_BUTTON:
    case KVToolbar::TAG_HOME_BUTTON:
        goToSceneMap();
        break;
    default:
        break;
    }
}

void PBase::goToSceneMap() {
    Loading::gotoScene(Common::SCENE_MAP, nullptr, true);
    Common::sound.play("Common:button");
}

void PBase::initAdsBanner() {
    if (adsBannerLayer) {
        return;
    }
    const float bannerHeight = Common::getAdsSize().height;
    // Parked out of sight with its top at bannerHeight + 5 above the visible area. With a visible
    // top of 1363 and a height of 100 the top is at 1468 and the lower edge at 1368, 5 clear of
    // the area.
    adsBannerLayer = colourLayer(engine::Color4B{110, 110, 110, 125}, winSize.width, bannerHeight, Vec2(0, 1),
                                 Vec2(0, visibleRect.getMaxY() + bannerHeight + 5));
    // Must agree with the parked position, since refreshAdBanner moves things only when the
    // visibility differs from this flag.
    isBannerShown = false;
    addChild(adsBannerLayer, BANNER_Z_ORDER);
    // Duration 0 puts everything in place at once if an ad is already showing; later changes slide
    // over one check interval.
    refreshAdBanner(0);
    // Runs on the scene itself: refreshAdBanner stops the actions of the placeholder and of
    // uiLayer, and would end its own polling if it ran on either.
    runActionRepeatForever(BANNER_CHECK_INTERVAL, [this] { refreshAdBanner(BANNER_CHECK_INTERVAL); });
}

void PBase::refreshAdBanner(float duration) {
    if (!adsBannerLayer) {
        return;
    }
    const bool visible = RKUtils::isAdsReallyVisible();
    if (visible == isBannerShown) {
        return;
    }
    isBannerShown = visible;
    const float bannerHeight = adsBannerLayer->getContentSize().height;
    // A slide still under way is dropped first, so two moves never pull the same node in different
    // directions.
    adsBannerLayer->stopAllActions();
    uiLayer->stopAllActions();
    if (visible) {
        adsBannerLayer->runAction(engine::MoveTo::create(duration, Vec2(0, visibleRect.getMaxY())));
        // Measured from the saved position, not the current one, so interrupted slides do not add
        // up. A banner 100 high moves the interface 110 down, which leaves a gap of 10.
        uiLayer->runAction(engine::MoveTo::create(duration, uiLayer->getSavedPosition() - Vec2(0, bannerHeight + 10)));
    } else {
        adsBannerLayer->runAction(engine::MoveTo::create(duration, Vec2(0, visibleRect.getMaxY() + bannerHeight + 5)));
        uiLayer->restoreSavedPosition(duration);
    }
}

void PBase::showGameAds() {
    if (getGameNumber() != Common::HOME_PAGE) {
        Common::showAds();
    }
}

// Chosen by scene number; several scenes share a track. A number outside 0 to 10 returns without
// touching the music that is playing.
void PBase::playGameBgMusic() {
    const char* key = nullptr;
    switch (getGameNumber()) {
    case 0:
    case 10:
        key = "BG:bg001";
        break;
    case 1:
    case 3:
    case 6:
    case 7:
    case 8:
        key = "BG:bg002";
        break;
    case 2:
    case 4:
    case 5:
        key = "BG:bg003";
        break;
    case 9:
        key = "BG:bg004";
        break;
    default:
        return;
    }
    Common::sound.playBackgroundMusic(key, -1.0f);
}

// ---- screenshot

void PBase::initSnapshot() {
    if (snapshotLayer) {
        return;
    }
    // The panel is a child of the scene, not of uiLayer, so it stays visible while
    // onSnapshotBefore hides the interface.
    snapshotLayer =
        KVSnapshotLayer::create([this](engine::Node* node, RKTouchEvent* event) { onSnapshotClick(node, event); });
    if (!snapshotLayer) {
        return;
    }
    snapshotLayer->addButton("button/snapshot/close.png", TAG_SNAPSHOT_CLOSE, 1.0f, 0, 0, nullptr, nullptr, 0);
    snapshotLayer->addButton("button/snapshot/facebook.png", TAG_SNAPSHOT_SHARE, TO_SCALE_HEIGHT * 0.8f, 0, 0, "_",
                             "selected", 0);
    snapshotLayer->addButton("button/snapshot/email.png", TAG_SNAPSHOT_EMAIL, TO_SCALE_HEIGHT * 0.7f, 0, 0, "_",
                             "selected", 0);
    snapshotLayer->addButton("button/snapshot/photos.png", TAG_SNAPSHOT_PHOTOS, TO_SCALE_HEIGHT * 0.7f, 0, 0, "_",
                             "selected", 0);
    addChild(snapshotLayer, SNAPSHOT_Z_ORDER);
}

// Hides the chrome, adds the frame and the watermark to the scene, takes the picture and removes
// both again. They must be children of the scene while snapShow runs, or they would be missing
// from the picture.
void PBase::showSnapshot(const char* frameFile) {
    onSnapshotBefore();
    Common::sound.play("Common:camera");

    engine::Sprite* frame = frameFile ? engine::Sprite::create(frameFile) : nullptr;
    engine::Rect frameRect;
    if (frame) {
        // Fitted to the width alone, the height following in proportion: a frame 1536 wide over an
        // area of 768 is scaled by 0.5.
        frame->setScale(visibleSize.width / frame->getContentSize().width);
        frame->setAnchorPoint(Vec2(0, 0));
        frame->setPosition(visibleOrigin);
        addChild(frame, SNAPSHOT_Z_ORDER);
        // Read after scale, anchor and position are set, since the box depends on them. Without a
        // frame the rectangle keeps its default value and snapShow is told so by its third
        // argument.
        frameRect = frame->getBoundingBox();
    } else if (frameFile) {
        RKLog::line("showSnapshot", std::string("cannot load ") + frameFile);
    }
    engine::Sprite* watermark = engine::Sprite::create("appIcon.png");
    if (watermark) {
        watermark->setScale(TO_SCALE_HEIGHT);
        watermark->setAnchorPoint(Vec2(1, 0));
        watermark->setPosition(Vec2(visibleRect.getMaxX() - 20, visibleOrigin.y + 20));
        addChild(watermark, SNAPSHOT_Z_ORDER);
    }

    if (snapshotLayer) {
        snapshotLayer->snapShow(this, frameRect, frame == nullptr, true);
    }

    if (watermark) {
        watermark->removeFromParent();
    }
    if (frame) {
        // Fetched before the removal, because the scene may hold the last reference to the sprite.
        // Dropping the texture from the cache means the next framed picture loads the file again.
        engine::Texture2D* texture = frame->getTexture();
        frame->removeFromParent();
        engine::TextureCache::getInstance()->removeTexture(texture);
    }
    onSnapshotAfter();
    // No panel to close: give the scene its chrome back now rather than never.
    if (!snapshotLayer || !snapshotLayer->isVisible()) {
        RKLog::line("showSnapshot", "no screenshot panel shown");
        restoreChrome();
    }
}

// The popup menu is hidden separately although it lies in uiLayer, so restoreChrome has to show
// both again. The refresh with duration 0 comes after hideAds, so that a visibility change it
// causes is applied without a slide.
void PBase::onSnapshotBefore() {
    setVisibleWithNode(popupMenu, false);
    setVisibleWithNode(adsBannerLayer, false);
    setVisibleWithNode(uiLayer, false);
    RKUtils::hideAds();
    refreshAdBanner(0);
}

// Called once the temporary frame and watermark are gone, before the check that the panel is
// really showing.
void PBase::onSnapshotAfter() {}

void PBase::onSnapshotClosed() {
    restoreChrome();
    Common::showChartBoost(true, false, static_cast<RKChartboostLocation>(0));
}

// Also used by showSnapshot when no panel appears. It does not move the placeholder: the repeating
// check does that once the ad reports itself visible.
void PBase::restoreChrome() {
    setVisibleWithNode(popupMenu, true);
    setVisibleWithNode(adsBannerLayer, true);
    setVisibleWithNode(uiLayer, true);
    showGameAds();
}

void PBase::onSnapshotClick(engine::Node* node, RKTouchEvent*) {
    if (!node) {
        return;
    }
    switch (node->getTag()) {
    case TAG_SNAPSHOT_EMAIL: {
        Common::sound.play("Common:button");
        // An empty path means nothing was saved, and the mail or the share is then given up; the
        // button sound has already played.
        const std::string path = RKUtils::saveLastScreenShot(true, false);
        if (path.empty()) {
            RKLog::line("onSnapshotClick", "no screenshot saved: no mail sent");
            break;
        }
        const std::string body = "Look at the best app for you!\n\nIt's the most fun Kids game.\n\nHere is a link to "
                                 "Cradlewick in the App Store: " +
                                 GameSettings::get().storePageUrl;
        RKUtils::sendEMail("", "Cradlewick!", body.c_str(), path.c_str());
        break;
    }
    case TAG_SNAPSHOT_SHARE: {
        Common::sound.play("Common:button");
        const std::string path = RKUtils::saveLastScreenShot(true, false);
        if (path.empty()) {
            RKLog::line("onSnapshotClick", "no screenshot saved: nothing shared");
            break;
        }
        RKUtils::sharePhoto(path.c_str(), "", GameSettings::get().socialNetworkAppId.c_str());
        break;
    }
    case TAG_SNAPSHOT_PHOTOS:
        if (RKUtils::canClick("photos", 2000)) {
            Common::sound.play("Common:button");
            RKUtils::saveLastScreenShotToSystemAlbum("Cradlewick", true, false);
        }
        break;
    case TAG_SNAPSHOT_CLOSE:
        Common::sound.play("Common:close");
        onSnapshotClosed();
        break;
    default:
        break;
    }
}

void PBase::onCustomCameraClick(engine::Node*, RKTouchEvent*) {}

// ---- info dialog

RKLayerJson* PBase::createCentredLayout(const std::string& file) {
    // Played before the file is read, so it is heard even when the layout is missing. The position
    // is left to the caller.
    Common::sound.play("Common:windowIn");
    RKLayerJson* layout = RKLayerJson::create(file);
    if (!layout) {
        RKLog::line("createLayout", "cannot read " + file);
        return nullptr;
    }
    layout->setIgnoreAnchorPointForPosition(false);
    layout->setAnchorPoint(Vec2(0.5f, 0.5f));
    return layout;
}

KVModalDialog* PBase::createInfoDialog(const char* closeSound) {
    RKLayerJson* layout = createCentredLayout(INFO_DIALOG_FILE);
    if (!layout) {
        return nullptr;
    }
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    layout->setPosition(Vec2(window.width / 2, window.height / 2));
    // A missing part is logged and the others still work. The callback keeps the closeSound
    // pointer, not a copy of its text, so the text must outlive the dialog, as a string literal
    // does.
    for (const char* part : {"close", "likeUs", "contactUs", "rateUs"}) {
        RKBase* button = layout->setSubNodeOnClick(
            part, [this, closeSound](engine::Node* node, RKTouchEvent*) { onInfoDialogClick(node, closeSound); }, 2, 0,
            true);
        if (!button) {
            RKLog::line("showInfoDialog", std::string("no part ") + part);
        }
    }
    if (engine::Node* close = layout->getSubNode("close")) {
        close->setTag(KVModalDialog::CLOSE_BUTTON_TAG);
    }
    return KVModalDialog::create(layout, true);
}

void PBase::showInfoDialog() {
    KVModalDialog* dialog = createInfoDialog("Common:close");
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    if (!dialog || !running) {
        return;
    }
    // Added to the running scene rather than to this layer, so it does not move or hide with the
    // scene's interface.
    running->addChild(dialog);
    dialog->show(1);
}

// Finds the pressed part through the node's parent, so the button must be a direct child of the
// layout. A null node, another kind of parent or an unknown key ends the call without effect.
void PBase::onInfoDialogClick(engine::Node* node, const char* closeSound) {
    auto* layout = dynamic_cast<RKLayerJson*>(node ? node->getParent() : nullptr);
    const char* key = layout ? layout->getSubKeyByNode(node) : nullptr;
    if (!key) {
        return;
    }
    const GameSettings& settings = GameSettings::get();
    // Copied into a string so that the comparisons below look at the text and not at the pointer.
    const std::string part = key;
    if (part == "close") {
        Common::sound.play(closeSound);
        if (auto* dialog = dynamic_cast<KVModalDialog*>(layout->getParent())) {
            dialog->close(KVModalDialog::CLOSE_WITH_SHOW_TYPE);
        }
    } else if (part == "likeUs") {
        Common::sound.play("Common:button");
        const bool chinese = ConfigLanguageSetting::instance()->getCurLanguage() == 1;
        RKUtils::openURL(chinese ? settings.socialPageChinese.c_str() : settings.socialPageInternational.c_str());
    } else if (part == "contactUs") {
        Common::sound.play("Common:button");
        const std::string version = RKUtils::callaction_retstr(kVersionAction, "");
        // The recipient, then the subject: version "1.2" gives a second field ending in "V1.2".
        // The views point at strings that live until this statement ends, and joinBarFields has
        // copied them by then.
        const std::string mail = joinBarFields("contactUs", {settings.supportMail, "Feedback about Cradlewick!(Android) V" + version});
        RKUtils::callaction_void(kMailAction, mail.c_str());
    } else if (part == "rateUs") {
        Common::sound.play("Common:button");
        RKUtils::promptForRating(nullptr, kRateMessage, settings.storePageUrl.c_str(), false);
    }
}

// ---- helpers

std::string PBase::getGameName() { return Common::getGameName(getGameNumber()); }

// On the virtual clock the microseconds are cut to their low 32 bits. Two shuffles of the same
// range at the same virtual instant therefore give the same order.
std::uint32_t PBase::getShuffleSeed() {
    return engine::Clock::isVirtual() ? static_cast<std::uint32_t>(engine::Clock::nowMicros()) : std::random_device{}();
}

std::vector<int> PBase::getShuffleVectorWithInt(int from, int to) {
    std::vector<int> values;
    if (from > to) {
        return values;
    }
    // Widened before subtracting, since a span such as -2000000000 to 2000000000 does not fit in
    // an int. For 1 to 9 the size is 9 - 1 + 1 = 9.
    values.resize(static_cast<std::size_t>(static_cast<long long>(to) - from + 1));
    std::iota(values.begin(), values.end(), from);
    std::mt19937 generator(getShuffleSeed());
    // Fisher-Yates shuffle from the end: with nine values the first pick is from indexes 0 to 8,
    // the last from 0 to 1. The pick must include i - 1 itself, or no value could stay in place
    // and the orders would not be equally likely.
    for (std::size_t i = values.size(); i > 1; --i) {
        std::uniform_int_distribution<std::size_t> pick(0, i - 1);
        std::swap(values[i - 1], values[pick(generator)]);
    }
    return values;
}

// Accepts null, so callers can pass the menu, panel or banner of a scene that has none.
void PBase::setVisibleWithNode(engine::Node* node, bool visible) {
    if (node) {
        node->setVisible(visible);
    }
}

// Tints to about half brightness, 127 of 255; the tint is set, not multiplied, so a second call
// darkens no further.
void PBase::darkeningThisSprite(engine::Sprite* sprite) {
    if (sprite) {
        sprite->setColor(engine::Color3B{127, 127, 127});
    }
}

// White shows the texture in its own colours, which undoes darkeningThisSprite and replaces any
// other tint.
void PBase::lightThisSprite(engine::Sprite* sprite) {
    if (sprite) {
        sprite->setColor(engine::Color3B{255, 255, 255});
    }
}
