// The baby's state list, what each change does, the cry and runny-nose timers, the moods, voices and
// the finish check.
#include "game/scenes/newborn/p007/P007.h"

#include "engine/actions/Actions.h"
#include "framework/layout/RKLayerJson.h"
#include "framework/layout/RKSkeletonAnimation.h"
#include "framework/nodes/RKActionSetUserTag.h"
#include "framework/nodes/RKSprite.h"
#include "framework/platform/RKLog.h"
#include "framework/platform/RKUtils.h"
#include "game/shell/LayoutParts.h"

#include <algorithm>
#include <utility>

using engine::Vec2;

namespace {

// Keeps an ordered list of the baby's states and turns changes of it into pictures, animations,
// sounds and timers. addOneModelStatus and removeModelStatus alter the list first and then call
// runStatusHandler, so a handler already sees the new list. The nose timer adds Rhinorrhea, and
// the cry timer plays aniCry while a runny nose or a dirty diaper calls for it. Moods started here
// go through safePlayAnimation, which asks the list whether they fit. oneSubGameFinish counts the
// finished tools and picks the closing hint or the next button.
constexpr const char* kCryTimer = "updateModelCry";
constexpr const char* kRhinorrheaTimer = "updateRhinorrhea";
constexpr float kRhinorrheaCryDelay = 5.0f;
constexpr float kDiaperCryDelay = 10.0f;
constexpr float kSnotDelay = 15.0f;
constexpr const char* kHintHandImage = "game/common/shouzhi.png";

// A mood animation, the states that refuse it and its voice.
struct Mood {
    const char* animation;
    // An initializer_list does not own its elements. The rows below are brace-initialized in place
    // at namespace scope, so their arrays live as long as the table; a Mood filled from a
    // temporary list would dangle.
    std::initializer_list<P007::modelStatus> refusedBy;
    const char* voice;
};
// Each of the three strong states leaves one row open: with Nipple listed only aniSuck passes,
// with Suckel only aniSuck2, with Sleep only aniSleep.
const Mood kMoods[] = {
    {"aniCry", {P007::Suckel, P007::Nipple, P007::Sleep, P007::SkinPower}, "P005:babyCry"},
    {"aniSuck", {P007::Suckel, P007::Sleep}, "P007:suck"},
    {"aniLaugh", {P007::Suckel, P007::Nipple, P007::Sleep}, "P005:babyLaugh"},
    {"aniSmile", {P007::Suckel, P007::Nipple, P007::Sleep}, "P005:babySmile"},
    {"aniSuck2", {P007::Nipple, P007::Sleep}, "P007:gulp"},
    {"aniSleep", {P007::Nipple, P007::Suckel}, "P005:babySleep"},
};

// Opacity goes back to 255 even when hiding, because rubbing with the tissue lowers it and the
// next appearance must start at full strength.
void showFresh(RKSprite* sprite, bool visible) {
    if (sprite) {
        sprite->setOpacity(255);
        sprite->setVisible(visible);
    }
}

} // namespace

// ---- the list

bool P007::hasStatus(modelStatus status) const { return getStatusInPoorLocation(status) >= 0; }

bool P007::hasAnyStatus(std::initializer_list<modelStatus> statuses) const {
    return std::any_of(statuses.begin(), statuses.end(), [this](modelStatus s) { return hasStatus(s); });
}

// The index is also the order of arrival, since states are appended at the end; updateModelCry
// relies on that. A state not in the list gives -1.
int P007::getStatusInPoorLocation(modelStatus status) const {
    auto found = std::find(_statusList.begin(), _statusList.end(), status);
    return found == _statusList.end() ? -1 : static_cast<int>(found - _statusList.begin());
}

// Returns false and runs no handler for a duplicate, or for SkinPower while the baby has the
// nipple, drinks or sleeps. The list therefore holds a state at most once.
bool P007::addOneModelStatus(modelStatus status) {
    if (hasStatus(status) || (status == SkinPower && hasAnyStatus({Nipple, Suckel, Sleep}))) {
        return false;
    }
    _statusList.push_back(status);
    runStatusHandler(status, true);
    return true;
}

bool P007::removeModelStatus(modelStatus status) {
    const int index = getStatusInPoorLocation(status);
    if (index < 0) {
        return false;
    }
    // Erased before the handler runs, so closeCryNeed judges by the needs that are left.
    _statusList.erase(_statusList.begin() + index);
    runStatusHandler(status, false);
    return true;
}

void P007::runStatusHandler(modelStatus status, bool added) {
    switch (status) {
    case Rhinorrhea: caseRhinorrhea(added); break;
    case MilkStains: caseMilkStains(added); break;
    case DirtyDiaper: caseDirtyDiaper(added); break;
    case SkinPower: caseSkinPower(added); break;
    case QuiteOn: caseQuiteOn(added); break;
    case Suckel: caseSuckel(added); break;
    case Nipple: caseNipple(added); break;
    case Sleep: caseSleep(added); break;
    }
}

// ---- the handlers

void P007::caseRhinorrhea(bool added) {
    if (added) {
        openCryNeed(DirtyDiaper, kRhinorrheaCryDelay);
        return;
    }
    closeCryNeed(DirtyDiaper, kRhinorrheaCryDelay);
    showFresh(_snotSprite, false);
}

void P007::caseMilkStains(bool added) { showFresh(_stainsSprite, added); }

void P007::caseDirtyDiaper(bool added) {
    if (added) {
        openCryNeed(Rhinorrhea, kDiaperCryDelay);
    } else {
        closeCryNeed(Rhinorrhea, kDiaperCryDelay);
    }
    if (tool07* diaper = getToolFromVector(_diaperSprite)) {
        diaper->setOneNormalSlotImage(DIAPER_SLOT, added ? DIRTY_DIAPER_IMAGE : CLEAN_DIAPER_IMAGE);
    }
}

void P007::caseSkinPower(bool added) {
    if (added && !isJoyPlaying()) {
        playRandomJoy();
    }
}

void P007::caseQuiteOn(bool added) { caseSkinPower(added); }

void P007::caseSuckel(bool) {}

void P007::caseNipple(bool) {}

void P007::caseSleep(bool added) {
    // The check keeps a sleep animation that is already running on track 0 from starting over,
    // along with its voice.
    if (added && _baby->getPlayingAnimationName(0) != "aniSleep") {
        safePlayAnimation("aniSleep");
    }
}

// ---- crying

void P007::openCryNeed(modelStatus otherNeed, float seconds) {
    if (hasStatus(otherNeed) && isCryTimerScheduled()) {
        _cryCountdown = std::min(_cryCountdown, seconds);
        return;
    }
    _cryCountdown = seconds;
    scheduleCryTimer();
}

// The timer stops only when the last need goes; while the other one lasts, its countdown runs on
// untouched.
void P007::closeCryNeed(modelStatus otherNeed, float seconds) {
    if (hasStatus(otherNeed)) {
        return;
    }
    unschedule(kCryTimer);
    _cryCountdown = seconds;
}

void P007::scheduleCryTimer() {
    unschedule(kCryTimer);
    schedule([this](float dt) { updateModelCry(dt); }, kCryTimer);
}

bool P007::isCryTimerScheduled() const { return isScheduled(kCryTimer); }

// Pushes a near cry back to at least 5 seconds: 2 left becomes 5, 8 left stays 8.
void P007::resetNextCryTime() { _cryCountdown = std::max(_cryCountdown, kRhinorrheaCryDelay); }

void P007::updateModelCry(float dt) {
    _cryCountdown -= dt;
    if (_cryCountdown > 0) {
        return;
    }
    // These are the states that refuse aniCry in the mood table, so the cry is put off by 5
    // seconds and the timer keeps running.
    if (hasAnyStatus({Suckel, Nipple, Sleep, SkinPower})) {
        _cryCountdown = kRhinorrheaCryDelay;
    } else if (hasStatus(Rhinorrhea)) {
        _cryCountdown = kRhinorrheaCryDelay;
        safePlayAnimation("aniCry");
    } else if (hasStatus(DirtyDiaper) &&
               (!hasStatus(QuiteOn) || getStatusInPoorLocation(DirtyDiaper) < getStatusInPoorLocation(QuiteOn))) {
        // A dirty diaper counts here if QuiteOn is absent or came later. The list {DirtyDiaper,
        // QuiteOn} gives 0 < 1 and the baby cries; {QuiteOn, DirtyDiaper} gives 1 < 0, so it stays
        // quiet and is asked again in 5 seconds.
        safePlayAnimation("aniCry");
        _cryCountdown = kDiaperCryDelay;
    } else {
        _cryCountdown = kRhinorrheaCryDelay;
        // A diaper hushed by QuiteOn also ends up here and must keep the timer, so it stops only
        // with both needs gone.
        if (!hasAnyStatus({Rhinorrhea, DirtyDiaper})) {
            unschedule(kCryTimer);
        }
    }
}

// ---- the runny nose

void P007::resetUpdateRhinorrhea() {
    unschedule(kRhinorrheaTimer);
    // The first run starts at 0, so the nose runs at the first tick; after that it takes 15
    // seconds from each reset.
    _snotCountdown = _firstSnot ? 0 : kSnotDelay;
    _firstSnot = false;
    showFresh(_snotSprite, false);
    schedule([this](float dt) { updateRhinorrhea(dt); }, kRhinorrheaTimer);
}

void P007::updateRhinorrhea(float dt) {
    _snotCountdown -= dt;
    if (_snotCountdown > 0) {
        return;
    }
    // A nose that is still running just restarts the wait, so the state is not added twice.
    if (hasStatus(Rhinorrhea)) {
        _snotCountdown = kSnotDelay;
        return;
    }
    if (addOneModelStatus(Rhinorrhea)) {
        showFresh(_snotSprite, true);
        _snotCountdown = kSnotDelay;
    }
}

void P007::addMilkStains() {
    if (!hasStatus(MilkStains) && addOneModelStatus(MilkStains)) {
        showFresh(_stainsSprite, true);
    }
    // voice28 is also heard when the stains were there already, but it does not talk over voice29,
    // the voice of the finish.
    if (!Common::sound.isPlaying("P007:voice29")) {
        Common::sound.play("P007:voice28");
    }
}

// ---- moods and voices

bool P007::safePlayAnimation(const std::string& name, bool, int) {
    auto mood = std::find_if(std::begin(kMoods), std::end(kMoods), [&](const Mood& m) { return name == m.animation; });
    if (mood == std::end(kMoods) || hasAnyStatus(mood->refusedBy)) {
        return false;
    }
    _baby->playAnimation(name, false, 0);
    babyPlayVoice(mood->voice);
    return true;
}

// Silences the other listed voices first, so the baby has one voice at a time. A key outside the
// list still stops them all but is not played itself.
void P007::babyPlayVoice(const std::string& key) {
    bool listed = false;
    for (const std::string& voice : _voiceList) {
        if (voice == key) {
            listed = true;
        } else {
            Common::sound.stop(voice);
        }
    }
    if (listed) {
        Common::sound.play(key);
    }
}

// ---- the finish

void P007::oneSubGameFinish() {
    if (_finishCheckFlag) {
        return;
    }
    // The quilt and the lamp belong to the ending, so they do not count towards STAR_COUNT.
    const auto starred = std::count_if(_tools.begin(), _tools.end(), [this](const tool07& record) {
        RKSprite* tool = record.getMainTool();
        return tool != _quiltSprite && tool != _lightSprite && record.getSucceedSprite();
    });
    if (starred < STAR_COUNT) {
        return;
    }
    _finishCheckFlag = true;
    Common::sound.play("P007:voice29");
    // The ending goes in order: first the quilt, then the lamp, then the next button. Steps
    // already done are skipped.
    if (_quiltSprite && !isQuiltUpForTheEnding()) {
        showQuiltHint();
    } else if (_lightLayer && _lightLayer->isVisible()) {
        showNextButtonOnce();
    } else {
        _endingFlag = true;
        showLightHint();
    }
}

void P007::showNextButtonOnce() {
    _endingFlag = true;
    _nextShown = true;
    Common::sound.play("Common:finish");
    _nextButton = showNextButton(NUMBER, 1, false);
}

RKSprite* P007::addHintHand(const Vec2& layoutPoint) {
    RKSprite* hand = sceneJson ? RKSprite::create(kHintHandImage) : nullptr;
    if (!hand) {
        RKLog::line("P007::addHintHand", std::string("no hint hand ") + kHintHandImage);
        return nullptr;
    }
    hand->setUserTag(0);
    hand->setPosition(layoutPoint);
    // The hand is a child of the layout, so callers must pass a point in the layout's own space.
    sceneJson->addChild(hand, _holdZOrder);
    return hand;
}

void P007::showQuiltHint() {
    RKSprite* quiltOff = LayoutParts::sprite(sceneJson, "qulitOFF");
    if (!quiltOff) {
        return;
    }
    RKSprite* hand = addHintHand(sceneJson->convertToNodeSpace(quiltOff->getPositionWorld() + Vec2(-30, -50)));
    if (!hand) {
        return;
    }
    // Waits 1 second, glides up 250 in 2 seconds and hides. The user tag, 0 from addHintHand,
    // turns 1 at the end and so marks the gesture as over after 3 seconds.
    hand->runAction(engine::Sequence::create(engine::DelayTime::create(1.0f), engine::MoveBy::create(2.0f, Vec2(0, 250)),
                                             engine::Hide::create(), RKActionSetUserTag::create(1)));
    _quiltHintHand = hand;
}

void P007::showLightHint() {
    if (!_lightSprite) {
        return;
    }
    RKSprite* hand = addHintHand(_lightSprite->getPosition() + Vec2(-65, -95));
    if (!hand) {
        return;
    }
    // Blinks without end, 1.6 seconds a round, so the hand stays until something else stops or
    // removes it.
    hand->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::FadeOut::create(0.8f), engine::FadeIn::create(0.8f))));
    _lightHintHand = hand;
}
