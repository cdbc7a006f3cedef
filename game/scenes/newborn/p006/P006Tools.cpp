// The tool bar: taking, moving and releasing soap, shower, toy button, towel and comb.
#include "game/scenes/newborn/p006/P006.h"

#include "engine/actions/Actions.h"
#include "engine/events/Touch.h"
#include "engine/nodes/ParticleSystemQuad.h"
#include "framework/layout/RKLayerJson.h"
#include "framework/layout/RKSkeletonAnimation.h"
#include "framework/nodes/RKLayer.h"
#include "framework/nodes/RKSprite.h"
#include "framework/nodes/RKTouchEvent.h"
#include "framework/platform/RKLog.h"
#include "framework/platform/RKUtils.h"
#include "game/shell/LayoutParts.h"
#include "game/shell/MZUtil.h"

#include <algorithm>
#include <functional>
#include <utility>

using engine::Rect;
using engine::Vec2;

namespace {

// Runs the drag cycle of the tools: touching one disables the others, moving it applies its
// effect, and letting go sends it home, where judgeStar rules on the stars. User tags carry the
// progress: 1 is a soaped target, a wet drop, a foam being rubbed off or an earned star. The soap
// fills _foams, and the shower and towel empty it. Washing runs in a scheduled step, so it goes on
// between moves. Combing leaves the cycle: it takes the comb from the finger and plays its strokes
// before the tools are enabled again.
constexpr const char* kShowerFile = "particles/shower1.plist";
constexpr const char* kJudgeRectKey = "judgeRect";
constexpr const char* kTowelSuffix = "_";
constexpr const char* kTowelHeld = "Hold";
constexpr float kTakeTime = 0.1f;
constexpr float kReturnTime = 0.3f;
// The soap sits left of and above the finger: a finger at (200, 100) puts it at (190, 160).
const Vec2 kSoapOffset(-10, 60);
constexpr float kSoapSquare = 80.0f;
constexpr float kTargetSquare = 10.0f;
constexpr float kTargetShift = 25.0f;
constexpr int kDropWipe = 2;
constexpr int kDropDryOpacity = 100;
constexpr float kFoamWash = 0.01f;
constexpr float kFoamGone = 0.2f;
constexpr const char* kShowerStepKey = "P006::beginShower";

// The finger in the parent's space of the node (the drag callbacks carry the drag target instead).
Vec2 fingerInParent(engine::Node* node, const RKTouchEvent* event) {
    if (event->touch && node->getParent()) {
        return node->getParent()->convertToNodeSpace(event->touch->getLocation());
    }
    return {event->x, event->y};
}

bool meets(engine::Node* a, engine::Node* b) {
    // Boxes in world space let nodes with different parents be compared; a turned node counts by
    // its upright bounding box.
    return RKUtils::calculateAABBInWorld(a).intersectsRect(RKUtils::calculateAABBInWorld(b));
}

RKSprite* asTool(engine::Node* node) { return dynamic_cast<RKSprite*>(node); }

} // namespace

// ---- set-up

void P006::initTools() {
    for (int number = 1; number <= TOOL_COUNT; ++number) {
        RKSprite* tool = LayoutParts::sprite(sceneJson, RKUtils::stringAddInt("tool_", number, 2));
        // A tool missing from the layout leaves _tools shorter than TOOL_COUNT, and judgeFinish
        // then never offers the next button.
        if (tool) {
            initTool(tool);
        }
    }
}

void P006::initTool(RKSprite* tool) {
    // returnTool and combHair send tools back to this place, so it is saved before a drag can
    // change it.
    tool->saveCurrentPosition();
    tool->saveCurrentZOrder();
    tool->setEnabled(true, true);
    makeDraggable(tool, &P006::onToolTouchAble, &P006::onToolWillMoveTo, &P006::onToolTouchEnded);
    _tools.push_back(tool);
    if (RKSprite* star = starOf(tool)) {
        star->setUserTag(0);
        star->setVisible(false);
    }
    if (engine::Node* shadow = tool->getChildByName("shadow")) {
        shadow->setLocalZOrder(-1);
    }
    if (tool->getTag() == SHOWER_TAG) {
        tool->setAnchorPoint(Vec2(0.5f, 0.9f));
        initShowerParticle(tool);
    }
}

void P006::initShowerParticle(RKSprite* shower) {
    // Looked up before the particles can fail to load, since wetting and washing depend on this
    // node and not on them.
    _showerSpray = LayoutParts::find(sceneJson, kJudgeRectKey);
    _showerParticle = engine::ParticleSystemQuad::create(kShowerFile);
    if (!_showerParticle) {
        RKLog::line("initShowerParticle", std::string("cannot read ") + kShowerFile);
        return;
    }
    _showerParticle->setPositionType(engine::ParticleSystem::PositionType::FREE);
    _showerParticle->setPosition(Vec2(8, shower->getContentSize().height - 62));
    shower->addChild(_showerParticle);
    _showerParticle->stopSystem();
}

RKSprite* P006::getTool(int tag) const {
    auto found = std::find_if(_tools.begin(), _tools.end(), [tag](RKSprite* tool) { return tool->getTag() == tag; });
    return found == _tools.end() ? nullptr : *found;
}

void P006::turnOffOtherTools(RKSprite* keep) {
    for (RKSprite* tool : _tools) {
        if (tool != keep) {
            tool->setEnabled(false, true);
        }
    }
}

void P006::turnOnAllTools() {
    for (RKSprite* tool : _tools) {
        tool->setEnabled(true, true);
    }
}

// ---- taking

bool P006::onToolTouchAble(engine::Node* node, RKTouchEvent* event) {
    RKSprite* tool = asTool(node);
    if (!tool) {
        return false;
    }
    showPart(tool, "shadow", false);
    turnOffOtherTools(tool);
    // A tool caught on its way home must lose the pending return, or its last step would judge the
    // star and restore the z order while the tool is held.
    tool->stopAllActions();
    tool->setLocalZOrder(HELD_TOOL_Z_ORDER);
    takeTool(tool, fingerInParent(tool, event));
    // Placed after takeTool so that the toy button works as a toggle. With the frame away,
    // slideToyFrameIn has just begun and _frameOpen is still false, so nothing happens here. With
    // the frame open, the slide in was refused and this call closes it. Taking another tool closes
    // an open frame too.
    slideToyFrameBack();
    return true;
}

void P006::takeTool(RKSprite* tool, const Vec2& point) {
    switch (tool->getTag()) {
    case SOAP_TAG:
        tool->runAction(engine::MoveTo::create(kTakeTime, point + kSoapOffset));
        showPart(tool, "star", false);
        if (!_blots.empty()) {
            RKSprite* blot = _blots[static_cast<std::size_t>(MZUtil::getRandomInt(static_cast<int>(_blots.size())))];
            // One blot is drawn at random and gets the tip only if unsoaped, so some takes show
            // none.
            if (blot->getUserTag() == 0) {
                showTip(blot->getParent()->convertToWorldSpace(blot->getPosition()));
            }
        }
        Common::sound.play("P006:soap");
        break;
    case SHOWER_TAG:
        // A shower taken again before it got home has not reached stopShower, so its step is still
        // scheduled and must not be added twice.
        if (!_showering) {
            _showering = true;
            // An interval of 0 runs the step each frame, so foam washes away even while the finger
            // rests.
            schedule([this](float elapsed) { beginShower(elapsed); }, 0, kShowerStepKey);
        }
        tool->runAction(engine::MoveTo::create(kTakeTime, point));
        if (_showerParticle) {
            _showerParticle->resetSystem();
        }
        Common::sound.play("P006:water");
        showPart(tool, "star", false);
        break;
    case TOY_BUTTON_TAG:
        slideToyFrameIn();
        break;
    case TOWEL_TAG:
        Common::sound.play("Common:pickRight");
        tool->loadSpriteTextureAddSuffix(kTowelSuffix, kTowelHeld, false);
        tool->runAction(engine::MoveTo::create(kTakeTime, point));
        showPart(tool, "star", false);
        break;
    case COMB_TAG:
        Common::sound.play("Common:pickRight");
        tool->runAction(engine::MoveTo::create(kTakeTime, point));
        showPart(tool, "star", false);
        break;
    default:
        break;
    }
}

// ---- the toy frame

void P006::slideToyFrameIn() {
    if (_frameOut || !_toyFrame) {
        return;
    }
    // _frameOut holds from the start of the slide in to the end of the slide out, and _frameOpen
    // only for the rest between them. The first prevents overlapping slides, the second tells when
    // toys can be taken.
    _frameOut = true;
    slideToyFrame("Common:slideIn", -FRAME_SLIDE, [this] { _frameOpen = true; });
}

// Only an open frame slides back: one still sliding in is left to finish.
void P006::slideToyFrameBack() {
    if (!_frameOut || !_frameOpen) {
        return;
    }
    _frameOpen = false;
    slideToyFrame("Common:slideOut", FRAME_SLIDE, [this] { _frameOut = false; });
}

void P006::slideToyFrame(const char* sound, float dx, std::function<void()> done) {
    // The callback keeps the bare sound pointer, so it must outlive the call, as the string
    // literals passed here do.
    _toyFrame->runAction(engine::Sequence::create(engine::CallFunc::create([sound] { Common::sound.play(sound); }),
                                                  engine::MoveBy::create(0.5f, Vec2(dx, 0)),
                                                  engine::CallFunc::create(std::move(done))));
}

// ---- moving

bool P006::onToolWillMoveTo(engine::Node* node, RKTouchEvent* event) {
    RKSprite* tool = asTool(node);
    // combHair disables the comb for its strokes, so further finger moves cannot pull it away.
    if (tool && tool->isEnabled()) {
        moveTool(tool, fingerInParent(tool, event));
    }
    return false;
}

void P006::moveTool(RKSprite* tool, const Vec2& point) {
    switch (tool->getTag()) {
    case SOAP_TAG:
        tool->setPosition(point + kSoapOffset);
        soapTargets(tool);
        break;
    case SHOWER_TAG:
        tool->setPosition(point);
        wetDropsUnder();
        break;
    case TOWEL_TAG:
        tool->setPosition(point);
        dryWithTowel(tool);
        break;
    case COMB_TAG:
        tool->setPosition(point);
        combHair(tool);
        break;
    default:
        break;
    }
}

// A target's square lies at its place in world space; the soap's reaches up and right of its centre.
void P006::soapTargets(RKSprite* soap) {
    const Rect soapRect = soap->getContentRectInWorld();
    const Rect reach(soapRect.getMidX(), soapRect.getMidY(), kSoapSquare, kSoapSquare);
    for (RKSprite* target : _soapTargets) {
        const bool isBlot = std::find(_blots.begin(), _blots.end(), target) != _blots.end();
        // The blots keep their place in the baby's own space.
        const Vec2 place =
            isBlot ? target->getPosition() : target->getParent()->convertToWorldSpace(target->getPosition());
        // A marker at world (300, 200) gives a square from 275 to 285 across and 200 to 210 up.
        // Soap centred on (200, 150) reaches 200 to 280 and 150 to 230, so they meet.
        const Rect square(place.x - kTargetShift, place.y, kTargetSquare, kTargetSquare);
        if (target->getUserTag() != 0 || !square.intersectsRect(reach)) {
            continue;
        }
        RKSprite* foam = RKSprite::create("game/P006/SoapBubble.png");
        if (!foam) {
            RKLog::line("soapTargets", "cannot load game/P006/SoapBubble.png");
            return;
        }
        Common::sound.play("P006:soap");
        // As a child of the target the foam moves with it; _foams merely points to the sprite.
        target->addChild(foam);
        foam->setPosition(Vec2(0, 0));
        foam->setUserTag(0);
        target->setUserTag(1);
        _foams.push_back(foam);
    }
    soapBlotsUnderFoam();
}

// A blot fades once, when it becomes soaped.
void P006::soapBlotsUnderFoam() {
    for (RKSprite* blot : _blots) {
        if (blot->getUserTag() != 0) {
            continue;
        }
        const bool underFoam =
            std::any_of(_foams.begin(), _foams.end(), [blot](RKSprite* foam) { return meets(blot, foam); });
        if (underFoam) {
            blot->setUserTag(1);
            blot->runAction(engine::FadeOut::create(1.0f));
        }
    }
}

// A drop's fade-in starts once, when it becomes wet.
void P006::wetDropsUnder() {
    if (!_showerSpray) {
        return;
    }
    for (RKSprite* drop : _drops) {
        if (drop->getUserTag() == 0 && meets(drop, _showerSpray)) {
            drop->setUserTag(1);
            // Ends a fade-out the towel may have started, which would pull against the new
            // fade-in.
            drop->stopAllActions();
            drop->runAction(engine::Sequence::create(engine::DelayTime::create(1.0f), engine::FadeIn::create(1.0f)));
        }
    }
}

void P006::dryWithTowel(RKSprite* towel) {
    for (RKSprite* drop : _drops) {
        if (drop->getUserTag() == 0 || !meets(drop, towel)) {
            continue;
        }
        Common::sound.play("P006:stroke");
        // A fully opaque drop loses 2 a move, so from 255 it takes 78 moves to reach 99 and count
        // as dry. One at 102 or less, such as a drop whose fade-in has hardly begun, dries at the
        // first touch. The clamp keeps the cast to a byte from wrapping below zero.
        const int opacity = std::max(0, static_cast<int>(drop->getOpacity()) - kDropWipe);
        drop->setOpacity(static_cast<std::uint8_t>(opacity));
        if (opacity <= kDropDryOpacity) {
            // A fade-in still waiting would bring a dried drop back, wet-looking and beyond the towel.
            drop->stopAllActions();
            drop->runActionFadeOut(0.5f, 0, false);
            // Back to 0, so the shower can wet this drop again.
            drop->setUserTag(0);
        }
    }
    for (RKSprite* foam : _foams) {
        if (foam->getUserTag() == 0 && meets(foam, towel)) {
            rubOffFoam(foam);
        }
    }
    // The hair slots come in only after the blots are soaped; combHair later fades out the same
    // three, one a stroke.
    if (_hair && isEveryBlotSoaped() && meets(towel, _hair)) {
        for (const char* slot : {"babyhair01", "babyhair02", "babyhair03"}) {
            _baby->slotFadeIn(slot, 3.0f);
        }
    }
}

// A foam shrinks once and then leaves the list, unless the shower washed it away meanwhile.
void P006::rubOffFoam(RKSprite* foam) {
    foam->setUserTag(1);
    foam->runAction(engine::Sequence::create(engine::ScaleTo::create(1.0f, 0), engine::CallFunc::create([this, foam] {
                                                 // Searched for afresh, since other foams may have
                                                 // left the vector during the second the shrink took.
                                                 auto found = std::find(_foams.begin(), _foams.end(), foam);
                                                 if (found != _foams.end()) {
                                                     _foams.erase(found);
                                                 }
                                             })));
}

// Foam under the spray washes away a hundredth of its size a frame.
void P006::beginShower(float) {
    if (!_showerSpray) {
        return;
    }
    for (auto foam = _foams.begin(); foam != _foams.end();) {
        if (!meets(*foam, _showerSpray)) {
            ++foam;
            continue;
        }
        // From full size a foam needs about 80 frames under the spray to get from 1 down to 0.2.
        const float scale = (*foam)->getScale() - kFoamWash;
        if (scale <= kFoamGone) {
            (*foam)->setScale(0);
            // The sprite remains a child of its target, which is why it is scaled to 0 before it
            // leaves the list. erase returns the next element, so the iterator is not advanced as
            // well.
            foam = _foams.erase(foam);
        } else {
            (*foam)->setScale(scale);
            ++foam;
        }
    }
}

// Called once the shower is home, so spray and washing go on during the way back. Clearing the
// flag lets takeTool schedule the step again.
void P006::stopShower() {
    if (_showerParticle) {
        _showerParticle->stopSystem();
    }
    if (_showering) {
        unschedule(kShowerStepKey);
        _showering = false;
    }
}

// ---- the comb

void P006::combHair(RKSprite* comb) {
    if (!_hair || !_hair->isEnabled()) {
        return;
    }
    // The test uses the hair's position as a single point, not its outline, and is made in world
    // space because the parents may differ.
    const Vec2 hairWorld = _hair->getParent()->convertToWorldSpace(_hair->getPosition());
    if (!comb->getContentRectInWorld().containsPoint(hairWorld)) {
        return;
    }
    babyPlays("aniIdle03", true, 0);
    // Worked out once, in the space the comb's MoveTo uses, so the strokes aim at where the hair
    // is now and do not follow the bone afterwards.
    const Vec2 h = comb->getParent()->convertToNodeSpace(hairWorld);
    // Disabled before the touch is ended, so an end callback returns early in onToolTouchEnded.
    // Otherwise returnTool could carry the comb home and the other tools would wake during the
    // strokes.
    comb->setEnabled(false, true);
    comb->endThisTouch(nullptr);
    // A stroke takes 0.2 seconds to its start, waits 0.2, sweeps 50 left and 100 down in 0.5, then
    // fades its slot during the last wait. Starting at h + (-50, 50), the first ends at h + (-100,
    // -50).
    auto stroke = [this](const Vec2& to, const char* slot, float wait) {
        return engine::Sequence::create(
            engine::MoveTo::create(0.2f, to), engine::DelayTime::create(0.2f),
            engine::CallFunc::create([] { Common::sound.play("P006:comb"); }),
            engine::MoveBy::create(0.5f, Vec2(-50, -100)),
            engine::CallFunc::create([this, slot] { _baby->slotFadeOut(slot, 1.0f); }),
            engine::DelayTime::create(wait));
    };
    // Strokes of 1.4, 1.4 and 1.1 seconds and 0.3 for the way home make about 4.2 in all.
    comb->runAction(engine::Sequence::create(stroke(h + Vec2(-50, 50), "babyhair01", 0.5f),
                                             stroke(h + Vec2(50, 100), "babyhair02", 0.5f),
                                             stroke(h + Vec2(150, 30), "babyhair03", 0.2f),
                                             engine::MoveTo::create(0.3f, comb->getSavedPosition()),
                                             engine::CallFunc::create([this, comb] { finishCombing(comb); })));
}

void P006::finishCombing(RKSprite* comb) {
    comb->setEnabled(true, true);
    _hair->runAction(engine::FadeOut::create(1.0f));
    showPart(comb, "shadow", true);
    // Closes the test at the top of combHair, so later passes start no new strokes.
    _hair->setEnabled(false, true);
    showStarOfTool(comb);
    turnOnAllTools();
    // Follows showStarOfTool because judgeFinish counts visible stars.
    judgeFinish();
    showMagicParticle(babyPosition() + Vec2(0, 300));
}

// ---- releasing

void P006::onToolTouchEnded(engine::Node* node, RKTouchEvent*) {
    RKSprite* tool = asTool(node);
    if (!tool || !tool->isEnabled()) {
        return;
    }
    returnTool(tool);
    // The tools are enabled while this one is still travelling, so the next can be taken at once.
    turnOnAllTools();
    hideTip();
    Common::sound.stop("P006:water");
}

void P006::returnTool(RKSprite* tool) {
    // Clears a take move that may still be running and would compete with the return.
    tool->stopAllActions();
    tool->runAction(engine::Sequence::create(engine::MoveTo::create(kReturnTime, tool->getSavedPosition()),
                                             engine::CallFunc::create([this, tool] {
                                                 showPart(tool, "shadow", true);
                                                 judgeStar(tool);
                                                 tool->restoreSavedZOrder();
                                             })));
}

void P006::showPart(RKSprite* tool, const char* part, bool visible) {
    // The user tag is left alone, which is how an earned star hidden by takeTool can be shown
    // again.
    setVisibleWithNode(tool->getChildByName(part), visible);
}
