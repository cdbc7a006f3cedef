/*
 * Wires the studio's background buttons and runs the movement and sound of the background chosen.
 * initEvent binds the buttons and then clicks the first itself, so a background is in place from
 * the start. A click goes through onItemButtonClick to _changeBackground, which retires the former
 * background and its sounds and hands the new one to _doObjectAnim, where the number picks an
 * animate method. _currentBackground carries the choice from one click to the next. The animate
 * methods look up children by name, and a missing child drops only the effect that needs it.
 */
#include "game/dressup/p009/P009.h"

#include "engine/actions/BezierTo.h"
#include "engine/actions/Blink.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/ParameterEase.h"
#include "engine/actions/Place.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateBy.h"
#include "engine/actions/RotateTo.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/SkewTo.h"
#include "engine/actions/Spawn.h"
#include "engine/actions/TintTo.h"
#include "engine/actions/TweenEase.h"
#include "engine/app/Director.h"
#include "engine/skeleton/TrackEntry.h"
#include "framework/layout/RKLayerJson.h"
#include "framework/layout/RKSkeletonAnimation.h"
#include "framework/nodes/RKButton.h"
#include "framework/nodes/RKSprite.h"
#include "framework/platform/RKLog.h"
#include "framework/platform/RKUtils.h"
#include "game/dressup/SceneSound.h"
#include "game/shell/LayoutParts.h"

using engine::Vec2;

namespace {

constexpr const char* kBurstFile = "particles/chick.plist";
constexpr float kBurstScale = 3.3f;
constexpr float kSwingRate = 1.8f;

engine::Vec2 windowCentre() {
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    return Vec2(window.width * 0.5f, window.height * 0.5f);
}

// Null is accepted, so the result of element() can be passed straight in.
void runForever(engine::Node* node, engine::FiniteTimeAction* action) {
    if (node) {
        node->runAction(engine::RepeatForever::create(action));
    }
}

// Down 5 and up again, `seconds` each way.
engine::FiniteTimeAction* bob(float seconds) {
    // The two moves cancel out, so endless repeats do not drift: a node at y 100 goes to 95 and
    // ends the round at 100 again.
    return engine::Sequence::create(engine::MoveBy::create(seconds, Vec2(0, -5)), engine::MoveBy::create(seconds, Vec2(0, 5)));
}

// With 0.8 and 0.5 a round takes 1.3 s, with 0.8 and 1.0 it takes 1.8 s, which keeps two stars out
// of step.
engine::FiniteTimeAction* blinkThenWait(float blink, float wait) {
    return engine::Sequence::create(engine::Blink::create(blink, 1), engine::DelayTime::create(wait));
}

// Three quick shakes of a toy.
engine::FiniteTimeAction* wobble() {
    // RotateTo turns to absolute angles, so the toy ends upright at 0 whatever its rotation was
    // before. One shake lasts 0.3 s, the three together 0.9 s.
    return engine::Repeat::create(engine::Sequence::create(engine::RotateTo::create(0.1f, -5), engine::RotateTo::create(0.1f, 5),
                                                           engine::RotateTo::create(0.1f, 0)),
                                  3);
}

// From its saved rotation, eased from -40 to 40 degrees and back for ever.
void swing(engine::Node* node) {
    RKBase* base = node ? RKBase::convertToRKBase(node) : nullptr;
    if (!base) {
        return;
    }
    // An earlier visit may have been cut off in mid-swing; starting from the saved rotation undoes
    // that leftover angle.
    node->setRotation(base->getSavedRotation());
    base->saveCurrentRotation();
    // The ease spans the whole two-second sequence, not each turn, so the pace is slowest where a
    // round begins and ends and quickest around the turn at -40.
    runForever(node, engine::EaseInOut::create(engine::Sequence::create(engine::RotateTo::create(1, -40),
                                                                        engine::RotateTo::create(1, 40)),
                                               kSwingRate));
}

// Back at its saved position (and rotation), which are then saved again.
void putBack(engine::Node* node, bool rotation) {
    RKBase* base = node ? RKBase::convertToRKBase(node) : nullptr;
    if (!base) {
        return;
    }
    // The steps run on these nodes afterwards are relative moves. Without this reset, a round cut
    // off halfway would become the new rest place and the node would creep a little further on
    // each visit.
    base->restoreSavedPosition(0);
    base->saveCurrentPosition();
    if (rotation) {
        node->setRotation(base->getSavedRotation());
        base->saveCurrentRotation();
    }
}

} // namespace

void P009::initEvent() {
    for (int number = 1; number <= BACKGROUND_COUNT; ++number) {
        RKButton* button = LayoutParts::find<RKButton>(sceneJson, RKUtils::stringAddInt("bg", number, 3));
        // A button missing from the layout is passed over and the others are still wired.
        if (!button) {
            continue;
        }
        button->setTouchSwallowsTouches(true);
        button->setOnClick([this](engine::Node* node, RKTouchEvent* event) { onItemButtonClick(node, event); });
        // The tag is how the click handler learns the background number, so it has to be set
        // before the direct click below.
        button->setTag(number);
        if (number == 1) {
            // The event may be null here because onItemButtonClick does not use it. The opening
            // choice takes the same path as a tap, button sound included.
            onItemButtonClick(button, nullptr);
        }
    }
}

// The node must carry the tag set in initEvent. Clicking the current button again still sounds and
// selects it, while _changeBackground returns early.
void P009::onItemButtonClick(engine::Node* node, RKTouchEvent*) {
    SceneSound::restart("Common:button02");
    _changeBackground(node->getTag());
    _selectOne(node);
}

void P009::_selectOne(engine::Node* button) {
    // All the buttons are visited, not just the clicked one, because selecting one must also clear
    // the one selected before.
    for (int number = 1; number <= BACKGROUND_COUNT; ++number) {
        engine::Node* each = number == button->getTag() ? button : sceneJson->getSubNode(RKUtils::stringAddInt("bg", number, 3));
        if (RKBase* base = each ? RKBase::convertToRKBase(each) : nullptr) {
            base->setIsSelected(number == button->getTag());
        }
    }
}

void P009::_changeBackground(int number) {
    RKSprite* background = LayoutParts::sprite(sceneJson, RKUtils::stringAddInt("background_", number, 1));
    // Choosing the background already shown leaves its running actions and sounds alone instead of
    // starting them a second time.
    if (!background || background == _currentBackground) {
        return;
    }
    if (_currentBackground) {
        _currentBackground->restoreSavedPosition(0);
        _stopAllAct(_currentBackground);
    }
    _currentBackground = background;
    // The place has to be saved before the move to the centre, since the next change restores it;
    // saved afterwards, the old background would stay in the middle of the window.
    background->saveCurrentPosition();
    background->setPosition(windowCentre());
    // This has to come before _doObjectAnim, which starts the new background's voice at once; the
    // other way round the new voice would be cut off too.
    _stopAllSceneSnd();
    _doObjectAnim(background, number);
    SceneSound::restart("Common:bling2");
    _playStarAtPos(windowCentre(), kBurstFile, 0, kBurstScale);
}

void P009::_playRandomMusic(engine::Node* background, const std::string& key, bool first) {
    // The first round starts without a wait, later ones after the seconds drawn by _randRng. The
    // wait counts from the start of the previous sound, not from its end.
    const float wait = first ? 0.0f : static_cast<float>(_randRng(3, 5));
    // The chain lives as an action on the background and each round starts the next from its
    // callback, so stopping that node's actions ends the chain for good.
    background->runAction(engine::Sequence::create(engine::DelayTime::create(wait), engine::CallFunc::create([this, background, key] {
        _playSound(key, false);
        _playRandomMusic(background, key, false);
    })));
}

engine::Node* P009::element(engine::Node* background, const std::string& name) {
    engine::Node* found = background->getChildByName(name);
    if (!found) {
        RKLog::line("P009::element", "no " + name + " in " + background->getName());
    }
    return found;
}

void P009::_doObjectAnim(RKSprite* background, int number) {
    switch (number) {
    case 1: animatePalace(background); break;
    case 2: animateRoom(background); break;
    case 3: animateOutdoor(background); break;
    case 4: animateBeach(background); break;
    case 5: animateChristmas(background); break;
    // A number without a case gets neither movement nor voice, though the background itself has
    // already been shown.
    default: break;
    }
}

void P009::animatePalace(RKSprite* background) {
    _playSound("P009:voice35", false);
    _playRandomMusic(background, "P009:palace", true);
    runForever(element(background, "starlight001_63"), blinkThenWait(0.8f, 0.5f));
    runForever(element(background, "starlight002_64"), blinkThenWait(0.8f, 1.0f));
}

void P009::animateRoom(RKSprite* background) {
    _playSound("P009:voice33", false);
    runForever(element(background, "balloon_26"), bob(1.5f));
    // One round lasts 4.5 s: two tints of 1.8 s, then the sound at 3.6 s together with the start
    // of the 0.9 s wobble.
    runForever(element(background, "tool_25"),
               engine::Sequence::create(engine::TintTo::create(1.8f, 100, 255, 255), engine::TintTo::create(1.8f, 255, 255, 255),
                                        engine::CallFunc::create([this] { _playSound("P009:bear", false); }), wobble()));
    // The different blink times, 1.5, 1.3 and 1.0 s, keep the three stars from flashing together.
    runForever(element(background, "star001_62"), engine::Blink::create(1.5f, 1));
    runForever(element(background, "star002_63"), engine::Blink::create(1.3f, 1));
    runForever(element(background, "star003_64"), engine::Blink::create(1.0f, 1));
    swing(element(background, "hat_24"));
}

void P009::animateOutdoor(RKSprite* background) {
    _playSound("P009:voice32", false);
    _playRandomMusic(background, "P009:outdoor", true);
    runForever(element(background, "balloon001_71"), bob(1.5f));
    runForever(element(background, "balloon002_70"), bob(1.3f));
    runForever(element(background, "flower_73"), bob(1.0f));
    engine::Node* toy = element(background, "toy_74");
    // Only the position needs restoring, because the moves below are relative while wobble() sets
    // absolute angles.
    putBack(toy, false);
    // One round lasts 3.8 s: the eased bob takes 2.6 s, the pause 0.3 s, and the sound comes at
    // 2.9 s with the wobble.
    runForever(toy, engine::Sequence::create(engine::EaseBackIn::create(engine::Sequence::create(
                                                 engine::MoveBy::create(1.3f, Vec2(0, -3)), engine::MoveBy::create(1.3f, Vec2(0, 3)))),
                                             engine::DelayTime::create(0.3f),
                                             engine::CallFunc::create([this] { _playSound("P009:bear", false); }), wobble()));
    if (auto* idle = dynamic_cast<RKSkeletonAnimation*>(element(background, "butterflyAnim1"))) {
        if (engine::TrackEntry* entry = idle->playAnimation("aniIdle", true, 0)) {
            entry->setTimeScale(0.8f);
        }
    }
    animateButterfly(background);
}

void P009::animateButterfly(RKSprite* background) {
    auto* butterfly = dynamic_cast<RKSkeletonAnimation*>(element(background, "butterflyAnim3"));
    engine::Node* start = element(background, "butterflystart");
    engine::Node* end = element(background, "butterflyend");
    // The flight needs the butterfly and both marker nodes; with one of them missing the butterfly
    // is left as the layout has it.
    if (!butterfly || !start || !end) {
        return;
    }
    // The blends are set before anything plays, so the change from flying to idling at the end of
    // the path takes 0.1 s instead of jumping.
    butterfly->setAnimationMix("aniButterfly", "aniIdle", 0.1f, 0);
    butterfly->setAnimationMix("aniIdle", "aniButterfly", 0.1f, 0);
    if (engine::TrackEntry* entry = butterfly->playAnimation("aniButterfly", true, 0)) {
        entry->setTimeScale(1.0f);
    }
    const Vec2 s = start->getPosition();
    const Vec2 e = end->getPosition();
    butterfly->setPosition(s);
    // The negative x scale mirrors the picture. Start point and scale are set anew on each visit,
    // as an earlier flight may have left the butterfly large and at its end point.
    butterfly->setScaleX(-0.1f);
    butterfly->setScaleY(0.1f);
    // The end point comes first, then the two control points. From (100, 300) to (500, 200) the
    // controls are (200, 200) and (550, 300).
    const engine::BezierConfig path{e, Vec2(s.x + 100, s.y - 100), Vec2(e.x + 50, e.y + 100)};
    // This runs once, not for ever: 1 s of waiting, 8 s of flight while growing from 0.1 to 0.4,
    // then idling at the end point.
    butterfly->runAction(engine::Sequence::create(
        engine::DelayTime::create(1), engine::Spawn::create({engine::BezierTo::create(8, path), engine::ScaleTo::create(8, -0.4f, 0.4f)}),
        engine::CallFunc::create([butterfly] { butterfly->playAnimation("aniIdle", true, 0); })));
}

void P009::animateBeach(RKSprite* background) {
    _playSound("P009:voice34", false);
    _playRandomMusic(background, "P009:beach", true);
    const float windowWidth = engine::Director::getInstance()->getWinSize().width;
    const std::pair<const char*, float> clouds[] = {{"cloud001_45", 15}, {"cloud002_46", 10}};
    for (const auto& [name, seconds] : clouds) {
        if (engine::Node* cloud = element(background, name)) {
            const float y = cloud->getPositionY();
            // The first crossing starts at the layout position, later ones at x 0. In a window
            // 1200 wide the later crossings run at 80 units a second for the first cloud and 120
            // for the second.
            runForever(cloud, engine::Sequence::create(engine::MoveTo::create(seconds, Vec2(windowWidth, y)),
                                                       engine::Place::create(Vec2(0, y))));
        }
    }
    runForever(element(background, "tree003_44"),
               engine::Sequence::create(engine::SkewTo::create(1.5f, -5, 5), engine::SkewTo::create(1.5f, 5, -5)));
    runForever(element(background, "tree001_41"),
               engine::Sequence::create(engine::MoveBy::create(1.5f, Vec2(-3, 4)), engine::MoveBy::create(1.5f, Vec2(3, -4))));
    runForever(element(background, "balloon001_47"), bob(1.5f));
}

void P009::animateChristmas(RKSprite* background) {
    _playSound("P009:voice36", false);
    _playRandomMusic(background, "P009:Christmas", true);
    engine::Node* tool = element(background, "tool001_85");
    // Both position and rotation are reset, because the pushes below change both by relative
    // amounts.
    putBack(tool, true);
    auto push = [](float degrees, float x) {
        return engine::EaseBackOut::create(
            engine::Spawn::create({engine::RotateBy::create(0.6f, degrees), engine::MoveBy::create(0.6f, Vec2(x, 0))}));
    };
    // The second push undoes the first, -10 and 10 degrees, -50 and 50 in x, so the 5.6 s round
    // ends where it began.
    runForever(tool, engine::Sequence::create(push(-10, -50), engine::DelayTime::create(2.2f), push(10, 50),
                                              engine::DelayTime::create(2.2f)));
    swing(element(background, "bell_90"));
}
