/*
 * Runs the drink half of the scene as a loop around one bottle. Touching the empty bottle opens a
 * frame with a shuffled recipe. Dragging the matching fruits into the juicer starts a chain of
 * animations that closes the frame and fills the bottle, and dragging the full bottle to the mouth
 * plays the drinking animation and empties it again. The bottle's state lives in its user tag, and
 * m_juiceColor, chosen when the frame opens, picks the animations for pouring, filling and
 * drinking. Touch handlers hand over to timed actions, which lock the scene's touch while
 * something flies.
 */
#include "game/scenes/mother/p001/P001.h"

#include "engine/actions/Actions.h"
#include "framework/layout/RKSkeletonAnimation.h"
#include "framework/platform/RKUtils.h"
#include "game/shell/LayoutParts.h"

#include <algorithm>

using engine::Vec2;

namespace {

constexpr const char* kBottle = "bottleSpine";
constexpr const char* kJuicer = "makeJuicer";
constexpr const char* kJuice = "drinkJuice";
constexpr int kFruitCount = 7;
// User tag of a recipe picture whose fruit has been accepted; drinkFrame resets the tag to 0,
// which means still wanted.
constexpr float kFruitInJuicer = 1;
// A relative offset for MoveBy, so the pouring position depends on where the layout puts the
// juicer.
const Vec2 kJuicerPourShift(65, 150);
const engine::Color3B kUsedRecipeTint(127, 127, 127);

// By juice colour: the bottle's filling, the juicer's pouring, the juice, the bottle's drinking.
struct JuiceAnimations {
    const char* fill;
    const char* pour;
    const char* juice;
    const char* drink;
};
// Rows are indexed by m_juiceColor, and the asset suffixes do not follow the row order: colour 1
// uses the 03 set and colour 2 the 02 set. Keep the four names of a row together, because they are
// played at different moments of the same drink.
const JuiceAnimations kJuiceAnimations[3] = {
    {"aniFull01", "aniMakejuicer2-1", "aniMakejuicer01", "aniDrinkjuice01"},
    {"aniFull03", "aniMakejuicer2-3", "aniMakejuicer03", "aniDrinkjuice03"},
    {"aniFull02", "aniMakejuicer2-2", "aniMakejuicer02", "aniDrinkjuice02"},
};

// An index out of range falls to the nearest row instead of reading past the table: -1 gives row 0
// and 5 gives row 2.
const JuiceAnimations& juiceAnimations(int colour) { return kJuiceAnimations[std::clamp(colour, 0, 2)]; }

} // namespace

const char* const P001::Random_Fruit_Frame_key[RECIPE_SIZE] = {"fruit01_b", "fruit02_b", "fruit03_b"};

// The name built here is also the fruit's identity, since isLikeThisFruit compares file names. The
// fruits in the layout must therefore carry the same names.
std::string P001::fruitFile(int number) { return RKUtils::stringAddInt("game/P001/frame/fruit", number, 2) + ".png"; }

// ---- the bottle

void P001::initBottleEvents() {
    RKSkeletonAnimation* bottle = sceneSkeleton(kBottle);
    if (!bottle) {
        return;
    }
    bottle->noClickMoveEffect();
    // The resting place is stored before any drag, because both finishDrinking and
    // bottleSpineOnTouchEnded fly the bottle back to it.
    bottle->saveCurrentPosition();
    bottle->setOnTouchAble([this](engine::Node* node, RKTouchEvent* event) { return bottleSpineOuTouchAble(node, event); });
    bottle->setOnWillMoveTo([this](engine::Node* node, RKTouchEvent* event) { return bottleSpineOnWillMoveTo(node, event); });
    bottle->setOnTouchEnded([this](engine::Node* node, RKTouchEvent* event) { bottleSpineOnTouchEnded(node, event); });
}

// Changes the look and the stored state together, so callers should not set the tag themselves.
// Other state values are ignored. For BOTTLE_FULL, m_juiceColor must already be chosen, as it
// selects the filling animation.
void P001::setFruitBottleState(int state) {
    RKSkeletonAnimation* bottle = sceneSkeleton(kBottle);
    if (!bottle || (state != BOTTLE_FULL && state != BOTTLE_EMPTY)) {
        return;
    }
    if (state == BOTTLE_FULL) {
        restartParticle("bottleFullParticle");
        Common::sound.play("Common:bling2");
    }
    // Slots keep the attachments and colours of the last animation, so they are reset before the
    // next one starts.
    bottle->setSlotsToSetupPose();
    bottle->playAnimation(state == BOTTLE_FULL ? juiceAnimations(m_juiceColor).fill : "aniIdle01", false, 0);
    bottle->setUserTag(static_cast<float>(state));
}

// Anything but an exact BOTTLE_EMPTY tag counts as full, and so does a missing bottle. The tag is
// a float, but it is written from the same small integers, so comparing for equality works.
int P001::getFruitBottleState() const {
    const RKSkeletonAnimation* bottle = sceneSkeleton(kBottle);
    return bottle && bottle->getUserTag() == static_cast<float>(BOTTLE_EMPTY) ? BOTTLE_EMPTY : BOTTLE_FULL;
}

bool P001::bottleSpineOuTouchAble(engine::Node*, RKTouchEvent*) {
    if (isCombGateClosed()) {
        Common::sound.play("Common:pickRong");
        pointAtComb();
        return false;
    }
    hideFoodScrollAni();
    // An empty bottle acts as a button: it opens the juicer frame and refuses the drag. The frame
    // is wired up only when openTaskFrame reports success.
    if (getFruitBottleState() == BOTTLE_EMPTY) {
        if (openTaskFrame(DRINK_FRAME_FILE, 150, m_drinkFrame)) {
            drinkFrame();
        }
        return false;
    }
    Common::sound.play("Common:pickRight");
    PBase::setVisibleWithNode(sceneSprite("star004"), false);
    return true;
}

// Watches the drag until the bottle's "suck" bone enters the mouth rectangle. Up to then it
// returns true; once drinking starts it returns false, as the bottle then follows the character's
// bone and not the finger.
bool P001::bottleSpineOnWillMoveTo(engine::Node* node, RKTouchEvent*) {
    auto* bottle = dynamic_cast<RKSkeletonAnimation*>(node);
    engine::Node* mouth = sceneNode(KEY_MOUTH_RECT);
    RKSkeletonAnimation* mirelle = sceneSkeleton(KEY_MIRELLE);
    if (!bottle || !bottle->isMoveAble() || !mouth || !mirelle) {
        return true;
    }
    // Both in the space of the mouth's parent, whatever the window's shape.
    const Vec2 suck = mouth->getParent()->convertToNodeSpace(bottle->getBoneWorldPosition("suck"));
    if (!mouth->getBoundingBox().containsPoint(suck)) {
        return true;
    }
    Common::sound.play("P001:drink");
    setAllTouchThingEnable(false);
    // Cleared before the touch is ended, so that bottleSpineOnTouchEnded leaves at its first check
    // and starts no flight home while the bottle is bound to the mouth. finishDrinking sets it
    // again.
    bottle->setMoveAble(false);
    bottle->endThisTouch(nullptr);
    // The negated offset makes the "suck" bone, and not the bottle's origin, meet the mouth. If
    // the bone sits at (10, 80) in the bottle, the bottle is shifted by (-10, -80).
    mirelle->bindNodeToBone(bottle, "mouth", -bottle->getBonePosition("suck"), false, 0, false, 1);
    const std::string drinking = juiceAnimations(m_juiceColor).drink;
    bottle->playAnimation(drinking, false, 0);
    bottle->setCompleteListener([this, bottle, drinking](int track, int) {
        // The idle and filling animations complete on this track too.
        if (track == 0 && bottle->getAnimationName(0) == drinking) {
            bottle->setCompleteListener(nullptr);
            finishDrinking(bottle);
        }
    });
    return false;
}

// Releases the bottle from the mouth bone before moving it, since a bound node would keep
// following the bone. Touch, locked when drinking began, comes back after the flight, together
// with the empty state, so the bottle cannot be picked up on its way.
void P001::finishDrinking(RKSkeletonAnimation* bottle) {
    Common::sound.play("P001:voice02");
    if (RKSkeletonAnimation* mirelle = sceneSkeleton(KEY_MIRELLE)) {
        mirelle->removeBindNode(bottle);
    }
    bottle->runAction(engine::Sequence::create(engine::MoveTo::create(GO_HOME_TIME, bottle->getSavedPosition()),
                                               engine::CallFunc::create([this, bottle] {
                                                   setFruitBottleState(BOTTLE_EMPTY);
                                                   setAllTouchThingEnable(true);
                                                   bottle->setMoveAble(true);
                                                   bottle->playAnimation("aniIdle01", false, 0);
                                                   finishTask("drink");
                                               })));
}

void P001::bottleSpineOnTouchEnded(engine::Node* node, RKTouchEvent*) {
    auto* bottle = dynamic_cast<RKSkeletonAnimation*>(node);
    // A bottle that is being drunk from is not movable, and its way home belongs to
    // finishDrinking.
    if (!bottle || !bottle->isMoveAble()) {
        return;
    }
    bottle->runAction(engine::Sequence::create(engine::CallFunc::create([this] { setAllTouchThingEnable(false); }),
                                               engine::MoveTo::create(GO_HOME_TIME, bottle->getSavedPosition()),
                                               engine::CallFunc::create([this] {
                                                   setAllTouchThingEnable(true);
                                                   finishTask("drink");
                                               })));
}

// ---- the juicer frame

RKSprite* P001::drinkPart(const std::string& key) const { return LayoutParts::sprite(m_drinkFrame.layout.get(), key); }

void P001::drinkFrame() {
    // The callbacks below hold their own copy of the frame, so they act on the one they were made
    // for even if m_drinkFrame is later replaced.
    const TaskFrame frame = m_drinkFrame;
    if (RKSprite* close = drinkPart("closeButton")) {
        close->setOnClick([frame](engine::Node*, RKTouchEvent*) {
            closeTaskFrame(frame);
            Common::sound.play("Common:windowOut");
        });
    }
    frame.dialog->setOnDialogClose([frame](KVModalDialog*) {
        Common::sound.stop("P001:shake");
        // Closed mid-chain, the hidden juicer must not fill the bottle of a frame the player left.
        if (RKSkeletonAnimation* juicer = LayoutParts::skeleton(frame.layout.get(), kJuicer)) {
            juicer->setCompleteListener(nullptr);
            // Also cancels the lift started in juicerStepDone, whose last action would play the
            // next animation.
            juicer->stopAllActions();
        }
    });
    const std::vector<int> numbers = PBase::getShuffleVectorWithInt(1, kFruitCount);
    // Taking the front of one shuffled list avoids repeated fruits: 4, 2, 7, 1, 6, 3, 5 gives the
    // recipe 4, 2, 7. A repeat could never be completed, because isLikeThisFruit stops at the
    // first matching picture. kFruitCount must not be smaller than RECIPE_SIZE.
    const std::vector<int> chosen(numbers.begin(), numbers.begin() + RECIPE_SIZE);
    for (int n = 0; n < RECIPE_SIZE; ++n) {
        if (RKSprite* recipe = drinkPart(Random_Fruit_Frame_key[n])) {
            recipe->loadSpriteTexture(fruitFile(chosen[n]), false, true);
            recipe->setUserTag(0);
        }
    }
    for (int number = 1; number <= kFruitCount; ++number) {
        wireFruit(drinkPart(RKUtils::stringAddInt("fruit", number, 2)));
    }
    changeBottleAndFruitColor(chosen);
}

// Fruits 3 and 5 decide the colour: 5 without 3 gives 0, 3 without 5 gives 1, both give 0 or 1 at
// random, and neither gives 2. So {5, 1, 2} gives 0, {3, 6, 7} gives 1 and {1, 2, 4} gives 2. The
// frame opens while the bottle is empty, so a new colour does not alter juice already in it.
void P001::changeBottleAndFruitColor(const std::vector<int>& numbers) {
    const bool has5 = std::find(numbers.begin(), numbers.end(), 5) != numbers.end();
    const bool has3 = std::find(numbers.begin(), numbers.end(), 3) != numbers.end();
    m_juiceColor = 0;
    if (has3 && has5) {
        m_juiceColor = RKUtils::randomInt(2) == 1 ? 1 : 0;
    } else if (has3) {
        m_juiceColor = 1;
    } else if (!has5) {
        m_juiceColor = 2;
    }
}

void P001::wireFruit(RKSprite* fruit) {
    if (!fruit) {
        return;
    }
    fruit->saveCurrentPosition();
    fruit->setTouchSwallowsTouches(true);
    fruit->setOnTouchAble([this](engine::Node* node, RKTouchEvent* event) { return fruitOnTouchAble(node, event); });
    fruit->setOnWillMoveTo([this](engine::Node* node, RKTouchEvent* event) { return fruitOnWillMoveTo(node, event); });
    fruit->setOnTouchEnded([this](engine::Node* node, RKTouchEvent* event) { fruitOnTouchEnd(node, event); });
}

// ---- fruits

bool P001::fruitOnTouchAble(engine::Node* node, RKTouchEvent*) {
    auto* fruit = dynamic_cast<RKSprite*>(node);
    if (!fruit) {
        return false;
    }
    // Removes a copy left from an earlier drag before m_fruitHoldSprite is overwritten, as the
    // field holds one copy at a time. The fruit itself is hidden while its copy follows the
    // finger.
    dropCopy(m_fruitHoldSprite);
    fruit->setVisible(false);
    m_fruitHoldSprite = addFollowingCopy(fruit, m_drinkFrame.layout.get());
    Common::sound.play("Common:pickRight");
    return true;
}

bool P001::fruitOnWillMoveTo(engine::Node* node, RKTouchEvent* event) {
    auto* fruit = dynamic_cast<RKSprite*>(node);
    RKLayerJson* layout = m_drinkFrame.layout.get();
    engine::Node* slot = LayoutParts::find(layout, "juicer_t");
    if (!fruit || !fruit->isMoveAble() || !slot) {
        return true;
    }
    // The position is tested first because isLikeThisFruit marks the recipe when it matches. In
    // the other order a right fruit would be ticked off as soon as it moved, before reaching the
    // juicer.
    if (!isTouchInNode(LayoutParts::find(layout, "juicer_s"), event, Vec2()) || !isLikeThisFruit(fruit)) {
        return true;
    }
    Common::sound.play("P001:friut");
    // Keeps fruitOnTouchEnd from sending the accepted fruit home while it flies into the juicer.
    fruit->setMoveAble(false);
    fruit->endThisTouch(nullptr);
    engine::WeakPtr<RKSprite> copy = m_fruitHoldSprite;
    fruit->runAction(engine::Sequence::create(engine::CallFunc::create([this] { setAllTouchThingEnable(false); }),
                                              engine::MoveTo::create(GO_HOME_TIME, slot->getPosition()),
                                              engine::CallFunc::create([this, copy]() mutable {
                                                  // Touch is restored before selectFruitFinish, so
                                                  // that when the recipe is complete its disabling of
                                                  // the fruits comes last.
                                                  setAllTouchThingEnable(true);
                                                  selectFruitFinish();
                                                  // This fruit's own copy: a fruit picked up meanwhile has its own.
                                                  dropCopy(copy);
                                              })));
    return false;
}

// More than a test: a match tints the recipe picture and tags it as used, which
// isSelectAllLikeFruit reads later. Call it once the fruit is really being dropped in.
bool P001::isLikeThisFruit(RKSprite* fruit) {
    for (const char* key : Random_Fruit_Frame_key) {
        RKSprite* recipe = drinkPart(key);
        if (recipe && RKUtils::equals(recipe->getSpriteFileName(), fruit->getSpriteFileName().c_str())) {
            recipe->setColor(kUsedRecipeTint);
            recipe->setUserTag(kFruitInJuicer);
            return true;
        }
    }
    return false;
}

// Handles fruits that were not accepted, whether wrong or released elsewhere; they go back home
// with touch locked on the way.
void P001::fruitOnTouchEnd(engine::Node* node, RKTouchEvent*) {
    auto* fruit = dynamic_cast<RKSprite*>(node);
    if (!fruit || !fruit->isMoveAble()) {
        return;
    }
    returnHome(fruit, m_fruitHoldSprite, [this] { setAllTouchThingEnable(false); }, [this] { setAllTouchThingEnable(true); });
}

// A missing recipe picture counts as unfinished, so the juicer does not start on an incomplete
// layout.
bool P001::isSelectAllLikeFruit() const {
    for (const char* key : Random_Fruit_Frame_key) {
        RKSprite* recipe = drinkPart(key);
        if (!recipe || recipe->getUserTag() == 0) {
            return false;
        }
    }
    return true;
}

// ---- the juicer chain

void P001::selectFruitFinish() {
    RKSkeletonAnimation* juicer = LayoutParts::skeleton(m_drinkFrame.layout.get(), kJuicer);
    // Runs after every accepted fruit and does nothing until the last one completes the recipe.
    if (!isSelectAllLikeFruit() || !juicer) {
        return;
    }
    juicer->playAnimation("aniIdle", false, 0);
    Common::sound.play("P001:cover");
    Common::sound.play("P001:shake");
    for (int number = 1; number <= kFruitCount; ++number) {
        if (RKSprite* fruit = drinkPart(RKUtils::stringAddInt("fruit", number, 2))) {
            fruit->setEnabled(false, true);
        }
    }
    const TaskFrame frame = m_drinkFrame;
    // The animation that has just ended serves as the chain's state, so no separate step counter
    // is kept.
    juicer->setCompleteListener([this, frame, juicer](int track, int) {
        if (track == 0) {
            juicerStepDone(frame, juicer, juicer->getAnimationName(0));
        }
    });
}

// Starts the next step according to the animation that ended. For colour 1 the order is aniIdle,
// the lift, aniMakejuicer1, aniMakejuicer2-3, aniMakejuicer3, and then the frame closes and the
// bottle fills. Names outside the chain are ignored. m_juiceColor must stay unchanged meanwhile,
// or the end of the pouring would not be recognised.
void P001::juicerStepDone(const TaskFrame& frame, RKSkeletonAnimation* juicer, const std::string& done) {
    const JuiceAnimations& animations = juiceAnimations(m_juiceColor);
    if (done == "aniIdle") {
        // The lift is an action and not an animation, so it reports no completion to the listener;
        // the callback at its end starts the next animation instead.
        juicer->runAction(engine::Sequence::create(engine::MoveBy::create(0.3f, kJuicerPourShift), engine::CallFunc::create([juicer] {
                                                       juicer->playAnimation("aniMakejuicer1", false, 0);
                                                   })));
        Common::sound.stop("P001:shake");
    } else if (done == "aniMakejuicer1") {
        Common::sound.play("P001:pouring");
        juicer->playAnimation(animations.pour, false, 0);
        if (RKSkeletonAnimation* juice = LayoutParts::skeleton(frame.layout.get(), kJuice)) {
            juice->playAnimation(animations.juice, false, 0);
        }
    } else if (done == animations.pour) {
        juicer->playAnimation("aniMakejuicer3", false, 0);
    } else if (done == "aniMakejuicer3") {
        juicer->setCompleteListener(nullptr);
        Common::sound.play("P001:hit");
        closeTaskFrame(frame);
        setFruitBottleState(BOTTLE_FULL);
    }
}
