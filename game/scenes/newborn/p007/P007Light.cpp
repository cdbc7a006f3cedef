// The light switch: off, the baby sleeps to a lullaby while small lights drift across the dark room in
// rows; on again, all of that ends.
#include "game/scenes/newborn/p007/P007.h"

#include "engine/actions/Actions.h"
#include "framework/layout/RKLayerJson.h"
#include "framework/nodes/RKActionSetUserTag.h"
#include "framework/nodes/RKLayer.h"
#include "framework/nodes/RKSprite.h"
#include "framework/platform/RKLog.h"
#include "framework/platform/RKUtils.h"
#include "game/shell/LayoutParts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using engine::Vec2;

namespace {

// Key of the night's timer; beginLightSystem and endLightSystem both unschedule it by this name.
constexpr const char* kLightTimer = "updateLightSystem";
constexpr const char* kLightOnImage = "game/P007/light001.png";
constexpr const char* kLightOffImage = "game/P007/light002.png";
// Both patterns must keep the ending "_00", one digit, ".png": changeOPacity cuts the name at its
// last underscore and puts the new frame number there.
constexpr const char* kRoundLights = "game/P007/light05_00%d.png";
constexpr const char* kTurningLights = "game/P007/light06_00%d.png";
// Seconds a light takes from one side to the other. The time is fixed, so a wider screen makes the
// lights faster.
constexpr float kCrossing = 3.0f;
constexpr int kDimmest = 50;
// Opacity change per tick, not per second. Going from 255 down to 50 takes 103 ticks, and as many
// back up.
constexpr int kPulseStep = 2;
// A light crossing the screen carries 1; 0 once it has arrived.
constexpr float kCrossingTag = 1;
constexpr float kArrivedTag = 0;

std::string lightFile(const char* pattern, int frame) {
    char file[64];
    std::snprintf(file, sizeof file, pattern, frame);
    return file;
}

int randomFrame() { return RKUtils::randomInt(3) + 1; }

} // namespace

// Two draws are added, so middling delays come up more often than the shortest and longest ones.
// The result is in seconds.
float P007::randomRowDelay() { return static_cast<float>(RKUtils::randomInt(3) + RKUtils::randomInt(3) + 1); }

// The switch and the night lights are set up independently: if the switch picture is missing, the
// rows are still measured. No pick-up sound is handed over, as tool7TouchAble plays the switch's
// own.
void P007::initTool7() {
    _lightSprite = LayoutParts::sprite(sceneJson, "light");
    if (_lightSprite) {
        makeToolTouchable(_lightSprite);
        addToolHandlers(_lightSprite, nullptr, &P007::tool7TouchAble, &P007::tool7WillMoveTo, &P007::tool7TouchEnd);
        tool07 record;
        record.setMainTool(_lightSprite);
        record.setTargetTimes(1);
        record.setModelSkeleton(_baby);
        _tools.push_back(record);
    }
    _lightLayer = LayoutParts::layer(sceneJson, "lightLayer");
    setVisibleWithNode(_lightLayer, false);
    measureLightRows();
    _lightFrame = randomFrame();
}

// Divides the screen height into rows as tall as the tallest sample picture and gives each row its
// countdown. With pictures 100 high and 640 visible, h runs from 100 to 600 and six rows result;
// the remaining 40 stay empty.
void P007::measureLightRows() {
    for (const char* pattern : {kRoundLights, kTurningLights}) {
        if (RKSprite* sample = RKSprite::create(lightFile(pattern, 1))) {
            _rowHeight = std::max(_rowHeight, sample->getContentSize().height);
        }
    }
    // Without this the loop below would never end, as h would not grow. No rows also means that
    // updateLightSystem creates no lights.
    if (_rowHeight <= 0) {
        RKLog::line("P007::measureLightRows", "no night-light pictures: the night stays dark");
        return;
    }
    for (float h = _rowHeight; visibleSize.height >= h; h += _rowHeight) {
        _rowCountdowns.push_back(randomRowDelay());
    }
}

// The switch acts when the touch begins and refuses it, so nothing drags or ends.
bool P007::tool7TouchAble(engine::Node*, RKTouchEvent*, const Vec2&, const Vec2&) {
    // A repeated click refused by canClick leaves the light as it is. If the baby is awake the
    // tools are enabled again; in the dark they stay as switchLightOff left them.
    if (!RKUtils::canClick("lightOpenAndClose", 500)) {
        if (!hasStatus(Sleep)) {
            enableAllTools();
        }
        return false;
    }
    // The Sleep status is itself the state of the switch; there is no separate flag for the light
    // that could disagree with it.
    if (hasStatus(Sleep)) {
        switchLightOn();
    } else {
        switchLightOff();
    }
    Common::sound.play("P007:switch");
    // The tag 1 marks the hint hand as dismissed, so later clicks leave it alone.
    if (RKSprite* hand = _lightHintHand.get(); hand && hand->getUserTag() != 1) {
        hand->stopAllActions();
        hand->setVisible(false);
        hand->setUserTag(1);
    }
    return false;
}

bool P007::tool7WillMoveTo(engine::Node*, RKTouchEvent*, const Vec2&, const Vec2&) { return false; }

void P007::tool7TouchEnd(engine::Node*, RKTouchEvent*, const Vec2&, const Vec2&) {}

// Undoes switchLightOff step by step: status, tools, lights, music and picture. A step added to
// one of the two needs its counterpart in the other.
void P007::switchLightOn() {
    removeModelStatus(Sleep);
    enableAllTools();
    endLightSystem();
    playSleepMusic(false);
    _lightSprite->loadSpriteTexture(kLightOnImage, false, true);
}

void P007::switchLightOff() {
    addOneModelStatus(Sleep);
    controlOtherTool(_lightSprite, true, true);
    beginLightSystem();
    playSleepMusic(true);
    _lightSprite->loadSpriteTexture(kLightOffImage, false, true);
    // If both flags are already set when the light goes off, the next button is brought up here,
    // unless it has been shown before.
    if (_finishCheckFlag && _endingFlag && !_nextShown) {
        showNextButtonOnce();
    }
}

void P007::playSleepMusic(bool on) { Common::sound.playBackgroundMusic(on ? "General:lullaby" : "BG:bg002", -1); }

// ---- the night lights

void P007::beginLightSystem() {
    // Begins from a clean state even if a night is still running: the old timer and lights go
    // first, then the rows, the direction and the pulse are set anew.
    unschedule(kLightTimer);
    removeAllLights();
    for (float& countdown : _rowCountdowns) {
        // Some rows begin almost at once, so the dark room does not stay empty: a draw of 3 gives
        // 0.3 seconds. The others wait for a full random delay.
        countdown = RKUtils::randomInt(2) == 1 ? static_cast<float>(RKUtils::randomInt(5)) / 10 : randomRowDelay();
    }
    // Drawn once per night, so all rows move the same way until the light is switched on. Zero
    // means from right to left.
    _lightDirection = RKUtils::randomInt(2);
    setVisibleWithNode(_lightLayer, true);
    _opacityRising = false;
    _lightOpacity = 255;
    _lightFrame = randomFrame();
    schedule([this](float dt) { updateLightSystem(dt); }, kLightTimer);
}

void P007::endLightSystem() {
    // The timer stops before the lights are removed, so no further tick can add new ones.
    unschedule(kLightTimer);
    removeAllLights();
    for (float& countdown : _rowCountdowns) {
        countdown = randomRowDelay();
    }
    setVisibleWithNode(_lightLayer, false);
    _opacityRising = false;
    _lightOpacity = 255;
    _lightFrame = randomFrame();
}

// The nodes leave the scene while _lights still knows them; clearing the list first would leave
// them behind on the screen.
void P007::removeAllLights() {
    for (RKSprite* light : _lights) {
        light->removeFromParent();
    }
    _lights.clear();
}

// Each row has its own countdown and sends out a light when it runs down. The row gets a new delay
// even if the picture could not be created. New lights come before the pulse, so they take part in
// it on the same tick, and arrived ones are removed last.
void P007::updateLightSystem(float dt) {
    for (std::size_t row = 0; row < _rowCountdowns.size(); ++row) {
        _rowCountdowns[row] -= dt;
        if (_rowCountdowns[row] <= 0) {
            createNewLight(static_cast<int>(row));
            _rowCountdowns[row] = randomRowDelay();
        }
    }
    changeOPacity();
    removeOutLight();
}

void P007::createNewLight(int row) {
    const bool turning = RKUtils::randomInt(2) != 0;
    RKSprite* light = RKSprite::create(lightFile(turning ? kTurningLights : kRoundLights, _lightFrame));
    if (!light) {
        return;
    }
    if (turning) {
        light->runAction(engine::RepeatForever::create(engine::RotateBy::create(0, 1)));
    }
    // One step above the dark layer, or the lights would be hidden by it.
    sceneJson->addChild(light, (_lightLayer ? _lightLayer->getLocalZOrder() : _holdZOrder) + 1);
    const Vec2 origin = sceneJson->convertToNodeSpace(visibleOrigin);
    const float width = light->getContentSize().width;
    // Middle of the row, counted from the bottom: row 2 with a height of 100 and an origin of 0
    // gives 250.
    const float y = std::trunc(origin.y + static_cast<float>(row) * _rowHeight + _rowHeight * 0.5f);
    // Start and end lie outside the visible area. With an origin of 0, 1000 visible and a picture
    // 80 wide, a light goes from -40 to 1080, or for direction 0 from 1080 to -80.
    const float farRight = std::trunc(origin.x + width + visibleSize.width);
    float from = std::trunc(origin.x - width * 0.5f);
    float to = farRight;
    if (_lightDirection == 0) {
        light->setScaleX(-1);
        from = farRight;
        to = std::trunc(origin.x - width);
    }
    light->setPosition(Vec2(from, y));
    light->setOpacity(static_cast<std::uint8_t>(_lightOpacity));
    light->setUserTag(kCrossingTag);
    // Arrival just changes the tag, and removeOutLight takes the light away on the next tick.
    // Removing it inside its own action would leave _lights with a pointer to a node that has
    // gone.
    light->runAction(engine::Sequence::create(engine::MoveTo::create(kCrossing, Vec2(to, y)),
                                              RKActionSetUserTag::create(kArrivedTag)));
    _lights.push_back(light);
}

// One opacity and one frame number serve all lights, so they pulse together. The value falls to 50
// and climbs back to 255, and the picture changes at the darkest point, where the swap shows
// least.
void P007::changeOPacity() {
    if (_opacityRising) {
        _lightOpacity += kPulseStep;
        if (_lightOpacity > 254) {
            _lightOpacity = 255;
            _opacityRising = false;
        }
    } else if (_lightOpacity - kPulseStep > kDimmest) {
        _lightOpacity -= kPulseStep;
    } else {
        _lightOpacity = kDimmest;
        _opacityRising = true;
        const int previous = _lightFrame;
        // Draws until the number differs from the last one, so each dimming really brings another
        // picture.
        while (_lightFrame == previous) {
            _lightFrame = randomFrame();
        }
    }
    for (RKSprite* light : _lights) {
        light->setOpacity(static_cast<std::uint8_t>(_lightOpacity));
        const std::string& current = light->getSpriteFileName();
        // Keeps the kind of light and changes the frame: "game/P007/light05_001.png" with frame 3
        // becomes "game/P007/light05_003.png". The comparison below saves loading the same texture
        // on every tick.
        const std::string file = current.substr(0, current.rfind('_')) + "_00" + std::to_string(_lightFrame) + ".png";
        if (file != current) {
            light->loadSpriteTexture(file, false, true);
        }
    }
}

void P007::removeOutLight() {
    // Moves the arrived lights to the end and keeps the others in order, so that they can be taken
    // out of the scene and then erased in one go.
    auto arrived = std::stable_partition(_lights.begin(), _lights.end(),
                                         [](RKSprite* light) { return light->getUserTag() != kArrivedTag; });
    for (auto it = arrived; it != _lights.end(); ++it) {
        (*it)->removeFromParent();
    }
    _lights.erase(arrived, _lights.end());
}
