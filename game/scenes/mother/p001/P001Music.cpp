/*
 * Opens a music player in a dialog, plays one of three songs while a knob slides along a progress
 * bar, and closes the frame when the knob arrives. openMusicFrame wires the buttons and the dialog
 * callbacks; playback waits until the shown callback runs startMusic, and the close callback,
 * closeMusic, gives the scene its own music back. playSong starts the song both at the opening and
 * on a skip. The play state has no member of its own: it lives in the user tags of the play button
 * and the knob, which toggleMusicPause and update read.
 */
#include "game/scenes/mother/p001/P001.h"

#include "engine/actions/Actions.h"
#include "engine/nodes/ParticleSystem.h"
#include "framework/platform/RKLog.h"
#include "framework/platform/RKUtils.h"
#include "game/shell/LayoutParts.h"

using engine::Vec2;

namespace {

constexpr float kPlaying = 1;
constexpr float kPaused = -1;
// The knob's user tag, separate from the play button's: update counts time only while it is
// kKnobCounting.
constexpr float kKnobCounting = 0;
constexpr float kKnobStopped = 1;
constexpr long kCountThrottleMs = 1000;
constexpr const char* kKnob = "mp3_b";
constexpr const char* kPlayImage = "game/P001/mp3/play.png";
constexpr const char* kPauseImage = "game/P001/mp3/pause.png";

} // namespace

// Seconds per song, used as the knob's travel time. The four song tables share one index, so a
// song needs its entry at the same position in each.
const float P001::Mp3_Music_Sound_Time[SONG_COUNT] = {33, 34, 32};
const char* const P001::Mp3_Music_Sound_Key[SONG_COUNT] = {"P001:mp3music1", "P001:mp3music2", "P001:mp3music3"};
const char* const P001::Mp3_Music_Sound_Pic[SONG_COUNT] = {
    "game/P001/mp3/mp3screen001.png", "game/P001/mp3/mp3screen002.png", "game/P001/mp3/mp3screen003.png"};
const char* const P001::Mp3_Music_Sound_Name[SONG_COUNT] = {
    "game/P001/mp3/mp3screen001_name.png", "game/P001/mp3/mp3screen002_name.png", "game/P001/mp3/mp3screen003_name.png"};
// Layout keys of the buttons; the spelling "rigth" has to be the same here, in the lookup and in
// the click handler.
const char* const P001::Mp3_Button_Frame_Key[3] = {"last", "play", "rigth"};

void P001::showHeadset() { PBase::setVisibleWithNode(sceneNode("headset"), true); }

void P001::hideHeadset() { PBase::setVisibleWithNode(sceneNode("headset"), false); }

void P001::stopAllMp3Music() { RKUtils::stopBackgroundMusic(); }

// Steps the index with wrap-around: with three songs, previous from 0 gives 2 and next from 2
// gives 0. Any other state leaves the index alone and just reads it.
int P001::getMusicNo(int state) {
    if (state == MUSIC_PREVIOUS) {
        m_musicIndex = m_musicIndex == 0 ? SONG_COUNT - 1 : m_musicIndex - 1;
    } else if (state == MUSIC_NEXT) {
        m_musicIndex = m_musicIndex == SONG_COUNT - 1 ? 0 : m_musicIndex + 1;
    }
    return m_musicIndex;
}

RKSprite* P001::mp3Part(const std::string& key) const { return LayoutParts::sprite(m_mp3Frame.layout.get(), key); }

// ---- opening and closing

void P001::openMusicFrame(RKSprite* item) {
    if (!openFrameForItem(MP3_FRAME_FILE, 0, m_mp3Frame)) {
        return;
    }
    mp3Frame();
    showHeadset();
    parkItemForFrame(item);
}

void P001::mp3Frame() {
    for (const char* key : Mp3_Button_Frame_Key) {
        if (RKSprite* button = mp3Part(key)) {
            button->setOnClick([this](engine::Node* node, RKTouchEvent* event) { mp3ButtonOnClick(node, event); });
        }
    }
    if (RKSprite* play = mp3Part("play")) {
        play->setUserTag(kPlaying);
    }
    if (RKSprite* next = mp3Part("rigth")) {
        next->runAction(engine::RepeatForever::create(
            engine::Sequence::create(engine::ScaleTo::create(0.5f, 1.1f), engine::ScaleTo::create(0.5f, 1.0f))));
    }
    stopAllMp3Music();
    // The dialog is used without a null check, so mp3Frame may run only after openFrameForItem has
    // succeeded.
    KVModalDialog* dialog = m_mp3Frame.dialog.get();
    dialog->setOnDialogClose([this](KVModalDialog*) { closeMusic(); });
    dialog->setOnDialogShown([this](KVModalDialog* shown) { startMusic(shown); });
}

void P001::startMusic(KVModalDialog*) {
    setAllTouchThingEnable(true);
    if (engine::Node* particle = LayoutParts::find(m_mp3Frame.layout.get(), "musicParticle")) {
        particle->setTag(MUSIC_PARTICLE_TAG);
    }
    scheduleUpdate();
    if (RKSprite* knob = mp3Part(kKnob)) {
        knob->setUserTag(kKnobCounting);
    }
    playSong(getMusicNo(MUSIC_CURRENT));
}

void P001::closeMusic() {
    unscheduleUpdate();
    hideHeadset();
    // Has to come before the scene's music starts: both songs and scene music play as background
    // music, so stopping later would silence it.
    stopAllMp3Music();
    Common::sound.playBackgroundMusic("BG:bg002", -1);
    PBase::setVisibleWithNode(m_holdSprite.get(), true);
    restorePosWithSprite(sceneSprite("mp3"), 0.3f, true);
    Common::sound.play("Common:windowOut");
    Common::sound.play("P001:voice01");
}

// ---- the player

void P001::playSong(int index) {
    progressBarRunAction(Mp3_Music_Sound_Time[index]);
    Common::sound.playBackgroundMusic(Mp3_Music_Sound_Key[index], -1);
    if (RKSprite* screen = mp3Part("screen002")) {
        screen->loadSpriteTexture(Mp3_Music_Sound_Pic[index], false, true);
    }
    if (RKSprite* title = mp3Part("name")) {
        title->loadSpriteTexture(Mp3_Music_Sound_Name[index], false, true);
    }
}

void P001::progressBarRunAction(float duration) {
    RKLayerJson* layout = m_mp3Frame.layout.get();
    RKSprite* knob = mp3Part(kKnob);
    engine::Node* start = LayoutParts::find(layout, "mp3_b_start");
    engine::Node* finish = LayoutParts::find(layout, "mp3_b_finish");
    if (!knob || !start || !finish) {
        return;
    }
    // Drops the former slide together with its pending close. Without this, skipping song 1 after
    // 20 of its 33 seconds would still shut the frame 13 seconds into the next song.
    knob->stopAllActions();
    knob->setUserTag(kKnobCounting);
    knob->setPosition(start->getPosition());
    // A copy, so the callback does not depend on what m_mp3Frame holds by the time the knob
    // arrives.
    const TaskFrame frame = m_mp3Frame;
    knob->runAction(engine::Sequence::create(engine::MoveTo::create(duration, finish->getPosition()),
                                             engine::CallFunc::create([frame] { closeTaskFrame(frame); })));
    const engine::Size size = knob->getContentSize();
    if (!RKUtils::playParticle("particles/progress.plist", knob, 0, false, false, Vec2(size.width / 2, size.height / 2),
                               1.0f, 0.0f)) {
        RKLog::line("P001::progressBarRunAction", "missing particles/progress.plist");
    }
}

void P001::mp3ButtonOnClick(engine::Node* node, RKTouchEvent*) {
    RKLayerJson* layout = m_mp3Frame.layout.get();
    const char* found = layout ? layout->getSubKeyByNode(node) : nullptr;
    const std::string key = found ? found : "";
    Common::sound.play("Common:button02");
    RKSprite* play = mp3Part("play");
    if (key == "last" || key == "rigth") {
        stopAllMp3Music();
        playSong(getMusicNo(key == "last" ? MUSIC_PREVIOUS : MUSIC_NEXT));
        // A skip starts the new song at once even from pause, so the button goes back to its
        // playing state.
        if (play) {
            play->setUserTag(kPlaying);
            play->loadSpriteTexture(kPlayImage, false, true);
        }
    } else if (key == "play" && play) {
        toggleMusicPause(play);
    }
}

// The button's tag decides the direction: 1 means playing, so a click pauses and writes -1; the
// next click finds -1 and resumes. Pausing the knob holds its slide as well, so the frame does not
// close while the song is halted.
void P001::toggleMusicPause(RKSprite* play) {
    const bool resuming = play->getUserTag() != kPlaying;
    play->setUserTag(resuming ? kPlaying : kPaused);
    play->loadSpriteTexture(resuming ? kPlayImage : kPauseImage, false, true);
    RKSprite* knob = mp3Part(kKnob);
    if (resuming) {
        RKUtils::resumeBackgroundMusic();
    } else {
        RKUtils::pauseBackgroundMusic();
    }
    if (knob) {
        if (resuming) {
            knob->resume();
        } else {
            knob->pause();
        }
        knob->setUserTag(resuming ? kKnobCounting : kKnobStopped);
    }
    RKLayerJson* layout = m_mp3Frame.layout.get();
    auto* particle = layout ? dynamic_cast<engine::ParticleSystem*>(layout->getChildByTag(MUSIC_PARTICLE_TAG)) : nullptr;
    if (particle && resuming) {
        particle->resetSystem();
    } else if (particle) {
        particle->stopSystem();
    }
}

void P001::update(float) {
    // Called every frame, also while paused, so the shared key's clock runs on meanwhile.
    const bool passed = RKUtils::canClick("", kCountThrottleMs);
    RKSprite* knob = mp3Part(kKnob);
    if (passed && knob && knob->getUserTag() == kKnobCounting) {
        ++m_mp3TaskTime;
    }
}
