// The microscope: a lens the player drags over moving blood cells, drawn every frame through two
// render textures so that the cells show only inside the lens; three marked cells to find, then Next.
#include "game/scenes/mother/p004/P004.h"

#include "engine/actions/Actions.h"
#include "engine/app/Director.h"
#include "engine/nodes/LayerColor.h"
#include "engine/nodes/RenderTexture.h"
#include "framework/layout/RKLayerJson.h"
#include "framework/nodes/KVPopupMenu.h"
#include "framework/nodes/RKSprite.h"
#include "framework/nodes/RKTouchEvent.h"
#include "framework/platform/RKLog.h"
#include "game/shell/KVModalDialogEx.h"
#include "game/shell/LayoutParts.h"
#include "game/shell/SpriteAnimation.h"

#include <cmath>
#include <string>

using engine::Vec2;

namespace {

constexpr const char* kMicroscopeFile = "game/json/p004_chouxue.json";
constexpr const char* kNextFile = "button/next.png";
constexpr int kMicroscopeZOrder = 1;
constexpr int kBackdropZOrder = 2;
constexpr int kNextZOrder = 100;
constexpr int kPanelZOrder = 200;
// Seconds without a drag before the hint gesture plays. The shared _timer counts them, and both a
// drag and the hint itself set it back to zero.
constexpr float kIdleStroke = 3.1f;
constexpr float kStrokeLength = 200;
// Greatest distance in world units between a cell and the lens centre at which the cell counts as
// found. A cell at exactly 60 still counts.
constexpr float kCellReach = 60;
constexpr int kTallyCount = 3;
// Two of the five cells are dropped at random in _initCellPanel, which leaves three, one for each
// mark of kTallyCount. Changing one count means changing the others.
constexpr int kCellCount = 5;
constexpr float kLensLowMargin = 250;
constexpr float kLensSideOverhang = 40;
// The order is the drawing order: drawCellPicture visits the background first, so each later layer
// lies on top of it.
const char* const kCellLayers[] = {"cell_bg", "celllayer1", "celllayer2", "whitecell"};

// The node must have a parent, since its position is given in the parent's space. Read the world
// position before detaching a node, not after.
engine::Vec2 worldOf(engine::Node* node) { return node->getParent()->convertToWorldSpace(node->getPosition()); }

void placeAtWorld(engine::Node* node, const Vec2& world) {
    node->setPosition(node->getParent()->convertToNodeSpace(world));
}

// Up and down for ever.
void bob(engine::Node* node, float distance, float seconds) {
    if (!node) {
        return;
    }
    node->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::MoveBy::create(seconds, Vec2(0, distance)), engine::MoveBy::create(seconds, Vec2(0, -distance)))));
}

} // namespace

// ---- set-up

void P004::initMicroJson() {
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    _microLayout = RKLayerJson::create(kMicroscopeFile);
    if (!_microLayout) {
        RKLog::line("P004::initMicroJson", std::string("cannot read ") + kMicroscopeFile);
        return;
    }
    _microLayout->setIgnoreAnchorPointForPosition(false);
    _microLayout->setAnchorPoint(Vec2(0.5f, 0.5f));
    // With the anchor in the middle and respected, this position is the layout's centre, so the
    // layout sits centred on the window.
    _microLayout->setPosition(toSceneSpace(Vec2(window.width / 2, window.height / 2)));
    initMicroscopeNext();
    // The panel is taken out of the layout before the dialog receives the layout, so the dialog
    // never shows it. Once kept, it is not looked up again.
    if (!_infoPanel) {
        keepInfoPanel();
    }
    _microDialog = KVModalDialogEx::create(_microLayout, false);
    if (_microDialog) {
        // Closed by its Next button only: the popup menu is hidden meanwhile, so Back would reach the
        // dialog and leave the backdrop up with the lens disabled.
        _microDialog->setKeyEscapeClose(false);
        addChild(_microDialog, kMicroscopeZOrder);
    }
    initLens();
    // These layers stay hidden in the dialog. They are visible only for the moment in which
    // drawCellPicture draws them into its texture.
    for (const char* key : {"celllayer1", "celllayer2", "whitecell"}) {
        PBase::setVisibleWithNode(_microLayout->getSubNode(key), false);
    }
    if (RKSprite* background = LayoutParts::sprite(_microLayout, "cell_bg")) {
        background->setIgnoreAnchorPointForPosition(false);
        background->setAnchorPoint(Vec2(0, 0));
        background->setPosition(Vec2(0, 0));
        background->setVisible(false);
    }
}

// The button is created without a parent. It lives through the reference in _microNext until
// moveReusedNodesIntoBackdrop attaches it to the backdrop.
void P004::initMicroscopeNext() {
    _microNext = RKSprite::create(kNextFile);
    if (!_microNext) {
        return;
    }
    _microNext->setName("microscopeNext");
    _microNext->saveCurrentScale();
    _microNext->setOnTouchAble([](engine::Node*, RKTouchEvent*) { return true; });
    _microNext->setOnWillMoveTo([](engine::Node*, RKTouchEvent*) { return false; });
    _microNext->setOnTouchEnded([this](engine::Node*, RKTouchEvent*) { onNextBtnButtonClick(); });
}

void P004::keepInfoPanel() {
    engine::Node* panel = LayoutParts::find<engine::Node>(_microLayout, "info_panel");
    if (!panel) {
        return;
    }
    // The world position has to be read while the panel still has its parent.
    // moveReusedNodesIntoBackdrop uses it later to put the panel back where the layout had it.
    _infoPanelWorld = worldOf(panel);
    // The reference is taken before the removal, otherwise the parent could drop the last hold on
    // the node and destroy it.
    _infoPanel = panel;
    panel->setVisible(false);
    panel->removeFromParentAndCleanup(false);
}

void P004::initLens() {
    _lens = LayoutParts::sprite(_microLayout, "mask");
    RKSprite* frame = LayoutParts::sprite(_microLayout, "microscope");
    if (frame) {
        frame->setAnchorPoint(Vec2(0.5f, 0.5f));
        // As with the info panel, the member takes hold of the frame before it leaves the layout.
        // From then on the frame has to be moved along with the lens by hand.
        _microFrame = frame;
        frame->removeFromParentAndCleanup(false);
    }
    if (!_lens) {
        return;
    }
    _lens->setAnchorPoint(Vec2(0.5f, 0.5f));
    _lens->noClickMoveEffect();
    _lens->setOnTouchAble([](engine::Node*, RKTouchEvent*) { return true; });
    _lens->setOnWillMoveTo([this](engine::Node*, RKTouchEvent* event) { return onMicroCamWillMoveTo(event); });
    _lens->setOnTouchEnded([](engine::Node*, RKTouchEvent*) {});
    // The lens takes no touches until buildMicroscopeView has made the textures and the backdrop,
    // and enables it as its last step.
    _lens->setEnabled(false, true);
}

// ---- the cells to find

void P004::_initCellPanel() {
    // Both lists are rebuilt from the layout, so nothing from an earlier filling is counted again.
    // A mark or cell that the layout lacks is simply left out.
    _tally.clear();
    _cells.clear();
    if (!_microLayout) {
        return;
    }
    for (int n = 1; n <= kTallyCount; ++n) {
        auto* info = dynamic_cast<RKSprite*>(findInPanel("circle_info" + std::to_string(n)));
        auto* mark = info ? dynamic_cast<RKSprite*>(info->getChildByName("whitecell")) : nullptr;
        if (mark) {
            // The scale is saved before it becomes 0, since the mark's real size could not be read
            // back afterwards. The mark then stays invisible until _showOneCellFill shows it.
            mark->saveCurrentScale();
            mark->setScale(0);
            _tally.push_back(mark);
        }
    }
    engine::Node* cellLayer = _microLayout->getSubNode("whitecell");
    for (int n = 1; cellLayer && n <= kCellCount; ++n) {
        engine::Node* cell = cellLayer->getChildByName("cell_" + std::to_string(n));
        if (!cell) {
            continue;
        }
        cell->setVisible(true);
        PBase::setVisibleWithNode(cell->getChildByName("circleHint"), false);
        _cells.push_back(cell);
    }
    // Shuffling first makes the two cells dropped from the end random ones. Cells 1 to 5 shuffled
    // to 4, 1, 5, 2, 3 lose 3 and then 2, and leave 4, 1 and 5 to find. With fewer than two cells
    // the loop stops at an empty list.
    shuffleInPlace(_cells);
    for (int dropped = 0; dropped < 2 && !_cells.empty(); ++dropped) {
        _cells.back()->setVisible(false);
        _cells.pop_back();
    }
}

engine::Node* P004::findInPanel(const std::string& name) const {
    // Without a kept panel the parts are looked up in the layout itself, so _microLayout must be
    // set here. _initCellPanel checks that before its first call.
    if (!_infoPanel) {
        return _microLayout->getSubNode(name);
    }
    return _infoPanel->getChildByName(name);
}

// ---- state 8: the view, built once a visit

void P004::updateMicroscope(float dt) {
    // Every state other than the first two closes the view, so this must be called only while the
    // microscope's states are running. As long as the state stays MICROSCOPE_CLOSE, each call
    // closes again.
    if (_state == MICROSCOPE_BUILD) {
        buildMicroscopeView();
    } else if (_state == MICROSCOPE_OPEN) {
        lookThroughLens(dt);
    } else {
        closeMicroscope();
    }
}

void P004::buildMicroscopeView() {
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    const Vec2 centre(window.width / 2, window.height / 2);
    // Without a lens or textures the treatment is marked as done, so the player is not stuck. The
    // next update closes the view, and as no backdrop was built, closeMicroscope only unlocks the
    // tools at once.
    if (!_lens || !makeRenderTextures(window)) {
        RKLog::line("P004::buildMicroscopeView", "no lens to look through: the sample counts as seen");
        setStarTag(_currentTool, 1);
        _state = MICROSCOPE_CLOSE;
        return;
    }
    _timer = 0;
    placeAtWorld(_lens, centre);
    // The lens stays hidden while the backdrop grows. The callback at the end of popBackdropIn
    // shows it.
    _lens->setVisible(false);
    _backdrop = engine::LayerColor::create(engine::Color4B(0, 0, 0, 255), window.width, window.height);
    // With cascading on, the backdrop's black would be multiplied into its children, and the lens
    // view, the frame and the button would turn black too.
    _backdrop->setCascadeColorEnabled(false);
    _backdrop->setPosition(toSceneSpace(Vec2(0, 0)));
    addChild(_backdrop, kBackdropZOrder);
    // The view shows its texture from its bottom left: at the backdrop's origin it covers the window,
    // centred on it.
    _backdrop->addChild(_lensView.get());
    _lensView->setPosition(Vec2(0, 0));
    popBackdropIn();
    moveReusedNodesIntoBackdrop();
    // The layers move with different distances and speeds, so they drift against each other. The
    // cells ride on the whitecell layer, which is why findCellUnderLens reads their world
    // positions anew each time.
    bob(_microLayout->getSubNode("celllayer1"), 15, 0.8f);
    bob(_microLayout->getSubNode("celllayer2"), 15, 1.0f);
    bob(_microLayout->getSubNode("whitecell"), 10, 1.3f);
    _state = MICROSCOPE_OPEN;
    _lens->setEnabled(true, true);
}

bool P004::makeRenderTextures(const engine::Size& window) {
    const int width = static_cast<int>(window.width);
    const int height = static_cast<int>(window.height);
    // RGBA4444 takes two bytes a texel and still has an alpha channel. drawLensView needs that
    // alpha, because it holds the shape of the lens.
    _lensView = engine::RenderTexture::create(width, height, engine::Texture2D::PixelFormat::RGBA4444);
    _cellPicture = engine::RenderTexture::create(width, height);
    if (!_lensView || !_cellPicture) {
        // Either both textures exist or neither does, so the caller has a single failure to
        // handle.
        _lensView = nullptr;
        _cellPicture = nullptr;
        return false;
    }
    _lensView->setRenderQueueMode(false);
    _cellPicture->setRenderQueueMode(false);
    _cellPicture->setPosition(Vec2(window.width / 2, window.height / 2));
    return true;
}

void P004::popBackdropIn() {
    _backdrop->setVisible(false);
    _backdrop->setScale(0);
    // Show comes first because the backdrop was hidden above. It grows to 1.1 and settles at 1,
    // 0.15 seconds each, so the lens appears and the popup menu goes after 0.3 seconds.
    _backdrop->runAction(engine::Sequence::create(
        {engine::Show::create(), engine::EaseOut::create(engine::ScaleTo::create(0.15f, 1.1f), 1),
         engine::EaseOut::create(engine::ScaleTo::create(0.15f, 1), 1), engine::CallFunc::create([this] {
             SpriteAnimation::show(_lens, 0, 0);
             if (popupMenu) {
                 popupMenu->setVisible(false);
             }
         })}));
}

void P004::moveReusedNodesIntoBackdrop() {
    // A node can have only one parent, so each reused node leaves its old one first. Removing it
    // without cleanup keeps its actions and callbacks for the next use.
    if (_microFrame) {
        _microFrame->removeFromParentAndCleanup(false);
        _backdrop->addChild(_microFrame.get());
        placeAtWorld(_microFrame.get(), worldOf(_lens));
    }
    if (_microNext) {
        _microNext->removeFromParentAndCleanup(false);
        _backdrop->addChild(_microNext.get(), kNextZOrder);
        placeMicroscopeNext();
    }
    if (_infoPanel) {
        _infoPanel->removeFromParentAndCleanup(false);
        _backdrop->addChild(_infoPanel.get(), kPanelZOrder);
        _infoPanel->setPosition(_backdrop->convertToNodeSpace(_infoPanelWorld) + visibleOrigin);
        _infoPanel->setVisible(true);
    }
}

void P004::placeMicroscopeNext() {
    const engine::Size size = _microNext->getContentSize();
    const float banner = Common::getAdsSize().height;
    // The world point lies in the top right corner, below the ad banner. With a right edge at 960
    // and a button 100 wide, x is 960 - 50 - 20 = 890.
    _microNext->setPosition(_backdrop->convertToNodeSpace(
        Vec2(visibleRect.getMaxX() - size.width / 2 - 20, visibleRect.getMaxY() - banner - size.height / 2 - 20)));
    // The button waits disabled and invisible until _showOneCellFill has filled the last mark.
    _microNext->setEnabled(false, true);
    _microNext->setVisible(false);
    _microNext->setTag(-1);
}

// ---- state 9: every frame

void P004::lookThroughLens(float dt) {
    _timer += dt;
    if (_timer > kIdleStroke && !_cells.empty()) {
        const Vec2 from = worldOf(_lens);
        const float half = engine::Director::getInstance()->getWinSize().width / 2;
        // The hint points towards the middle so that it stays on the screen. In a window 960 wide,
        // a lens at 600 is past the half of 480, so the stroke runs left to 400.
        const float direction = _lens->getPositionX() >= half ? -1 : 1;
        _makeGestureAnim(from, from + Vec2(direction * kStrokeLength, 0), 0);
        _timer = 0;
    }
    // The order matters: the lens view is made from the cell picture, so the cells must be drawn
    // first or the lens would show the previous frame.
    drawCellPicture();
    drawLensView();
    if (_microFrame) {
        placeAtWorld(_microFrame.get(), worldOf(_lens));
    }
    findCellUnderLens();
}

void P004::drawCellPicture() {
    // Visiting a hidden node draws nothing, so the layers are shown just for this pass. Hiding
    // them afterwards keeps the dialog from drawing them outside the lens.
    for (const char* key : kCellLayers) {
        PBase::setVisibleWithNode(_microLayout->getSubNode(key), true);
    }
    _cellPicture->beginWithClear(0, 0, 0, 0);
    for (const char* key : kCellLayers) {
        if (engine::Node* layer = _microLayout->getSubNode(key)) {
            layer->visit();
        }
    }
    _cellPicture->end();
    for (const char* key : kCellLayers) {
        PBase::setVisibleWithNode(_microLayout->getSubNode(key), false);
    }
}

void P004::drawLensView() {
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    engine::Sprite* cells = _cellPicture->getSprite();
    // Centred on the window, the picture covers the view texel for texel.
    cells->setAnchorPoint(Vec2(0.5f, 0.5f));
    cells->setPosition(Vec2(window.width / 2, window.height / 2));
    // The cells are multiplied by the alpha already in the texture, and what was there is dropped.
    // Where the lens left alpha 1 they show in full, at 0.5 a colour of 0.8 becomes 0.4, and at 0
    // nothing remains.
    cells->setBlendFunc({GL_DST_ALPHA, GL_ZERO});
    // The lens replaces the cleared texels with its own colour and alpha, which makes it the mask.
    // It must be visited before the cells, and while it is hidden the view stays empty.
    _lens->setBlendFunc({GL_ONE, GL_ZERO});
    _lensView->beginWithClear(0, 0, 0, 0);
    _lens->visit();
    cells->visit();
    _lensView->end();
}

void P004::findCellUnderLens() {
    const Vec2 lens = _microFrame ? worldOf(_microFrame.get()) : worldOf(_lens);
    for (auto cell = _cells.begin(); cell != _cells.end(); ++cell) {
        if (worldOf(*cell).distance(lens) > kCellReach) {
            continue;
        }
        if (auto* hint = dynamic_cast<RKSprite*>((*cell)->getChildByName("circleHint"))) {
            SpriteAnimation::show(hint, 1, 0);
            _showOneCellFill();
            Common::sound.play("P004:cell");
        }
        // Removing the cell makes it count only once, however long the lens rests on it. The erase
        // invalidates the iterator, so the method returns here and finds at most one cell a frame.
        _cells.erase(cell);
        if (_cells.empty()) {
            _stopGestureAnim();
        }
        return;
    }
}

bool P004::onMicroCamWillMoveTo(RKTouchEvent* event) {
    _stopGestureAnim();
    _timer = 0;
    const engine::Size size = _lens->getContentSize();
    const float w = size.width * _lens->getScaleX();
    const float h = size.height * _lens->getScaleY();
    const float banner = Common::getAdsSize().height;
    // The event's point is in the space of the lens's parent. It is turned into world space
    // because the limits below come from the visible screen.
    Vec2 world = _lens->getParent()->convertToWorldSpace(Vec2(event->x, event->y));
    world.y = std::max(world.y, visibleOrigin.y + kLensLowMargin);
    world.y = std::min(world.y, visibleRect.getMaxY() - banner / 2 - h / 2);
    // The lens may pass the side edges by 40 units. With edges at 0 and 960 and a lens 300 wide,
    // its centre stays between 0 + 150 - 40 = 110 and 960 - 150 + 40 = 850.
    world.x = std::max(world.x, visibleRect.getMinX() + w / 2 - kLensSideOverhang);
    world.x = std::min(world.x, visibleRect.getMaxX() - w / 2 + kLensSideOverhang);
    const Vec2 local = _lens->getParent()->convertToNodeSpace(world);
    _lens->setPosition(std::trunc(local.x), std::trunc(local.y));
    // The lens has already been placed above, within its limits, so the event asks for no further
    // move.
    return false;
}

void P004::_showOneCellFill() {
    if (!_tally.empty()) {
        SpriteAnimation::show(_tally.front(), 0, 0);
        _tally.erase(_tally.begin());
        // While marks remain, the method ends here. With three marks the first two cells stop at
        // this point, and the third empties the list and goes on to bring up Next.
        if (!_tally.empty()) {
            return;
        }
    }
    if (!_microNext) {
        return;
    }
    _microNext->setEnabled(true, true);
    SpriteAnimation::show(_microNext.get(), 0, 0);
    Common::sound.play("Common:tips01");
    _playStar(_microNext.get(), "particles/apear.plist");
}

void P004::onNextBtnButtonClick() {
    // Once a visit: a second press during the close would close again and skip a treatment.
    if (_state != MICROSCOPE_OPEN || !_microNext->isEnabled()) {
        return;
    }
    _microNext->setEnabled(false, true);
    RKSprite* next = _microNext.get();
    // The state changes in an action of the button and not inside its touch callback. The next
    // updateMicroscope then closes the view.
    next->runAction(engine::CallFunc::create([this] {
        setStarTag(_currentTool, 1);
        _state = MICROSCOPE_CLOSE;
    }));
}

// ---- state 10: closing, once a visit

void P004::closeMicroscope() {
    // Only the members let go here. The lens view is still a child of the backdrop, which keeps it
    // alive while it shrinks.
    _cellPicture = nullptr;
    _lensView = nullptr;
    _stopGestureAnim();
    if (_lens) {
        _lens->setVisible(false);
    }
    if (_backdrop) {
        engine::LayerColor* backdrop = _backdrop;
        // The member is cleared before the animation starts, so no other code reaches a backdrop
        // that is on its way out. The local pointer is enough to run the action.
        _backdrop = nullptr;
        // The steps run on the backdrop itself, so RemoveSelf has to be last. The dialog closes,
        // the tools unlock and the menu returns only after the half second of shrinking.
        backdrop->runAction(engine::Sequence::create(
            {engine::ScaleTo::create(0.5f, 0), engine::Hide::create(), engine::CallFunc::create([this] {
                 Common::sound.play("Common:windowOut");
                 if (_microDialog) {
                     _microDialog->close(KVModalDialog::CLOSE_WITH_SHOW_TYPE);
                 }
                 _enableAll(true);
                 if (popupMenu) {
                     popupMenu->setVisible(true);
                 }
             }),
             engine::RemoveSelf::create()}));
    } else {
        _enableAll(true);
    }
    // These two calls do not wait for the animation: the star and the next state are settled while
    // the backdrop is still shrinking.
    lightFinishedStar(_currentTool);
    _randomOneState();
}
