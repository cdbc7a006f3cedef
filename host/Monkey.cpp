/*
 * Plays the running game at random from a seed and stops at the first thing that goes wrong. play
 * alternates random inputs with regular walks back to the map and checks of the settings file.
 * Inputs are written as script text and go through perform, which logs and then executes each
 * command, so the log can be replayed as a script. The random choices share one generator, so
 * adding, dropping or reordering a draw changes what follows for a given seed. Methods that answer
 * a string for their outcome use the empty one for success.
 */
#include "host/Monkey.h"

#include "host/Host.h"
#include "host/SceneQuery.h"

#include "engine/app/Director.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/TransitionScene.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/UserDefault.h"
#include "framework/nodes/KVModalDialog.h"
#include "framework/nodes/RKBase.h"

#include <pugixml.hpp>

#include <cstdio>

namespace host {

namespace {

using engine::Director;

constexpr std::int64_t kFramesPerSecond = 60;
// 1800 frames, counted from the end of the previous walk.
constexpr std::int64_t kWalkHomeEveryFrames = 30 * kFramesPerSecond;
constexpr int kWalkHomeSeconds = 10;
constexpr std::int64_t kSettingsCheckEveryFrames = kFramesPerSecond;
// The classes of the home page and the map layers, as the running scene's first child.
constexpr const char* kHomePage = "P000";
constexpr const char* kMap = "P010";
constexpr const char* kHomePagePlayButton = "play";

// Nodes without an area are left out, since a touch at their centre could not hit them. The cast
// is there only because the conversion takes a non-const node.
bool isTouchEnabled(const engine::Node* node) {
    const RKBase* base = RKBase::convertToRKBase(const_cast<engine::Node*>(node));
    return base && base->isEnabled() && node->getContentSize().width > 0 && node->getContentSize().height > 0;
}

bool isDialogShown() {
    auto isDialog = [](const engine::Node* node) { return dynamic_cast<const KVModalDialog*>(node) != nullptr; };
    return !SceneQuery::findShown(Director::getInstance()->getRunningScene(), isDialog).empty();
}

// A transition is itself the running scene while it lasts.
bool isChangingScene() {
    return dynamic_cast<engine::TransitionScene*>(Director::getInstance()->getRunningScene()) != nullptr;
}

} // namespace

Monkey::Monkey(Host& host, std::uint32_t seed, const std::string& logPath)
    : _host(host), _runner(host, "monkey"), _seed(seed), _random(seed) {
    // Without a path the stream stays closed and writing to it has no effect, so the other methods
    // need no check.
    if (!logPath.empty()) {
        _log.open(logPath, std::ios::binary | std::ios::trunc);
    }
}

// The limit is looked at only between inputs, so the last one may run past it: a drag begun on the
// last frame can still take its full second.
int Monkey::play(std::int64_t frameLimit, const Script* before) {
    _log << "# random play from seed " << _seed << "\n";
    if (before) {
        for (const ScriptCommand& command : before->commands()) {
            _log << command.source << "\n";
        }
    }
    std::int64_t nextWalkHome = frameCount() + kWalkHomeEveryFrames;
    // Due at once, so the first check follows the first input.
    std::int64_t nextSettingsCheck = frameCount();
    std::string failure;
    while (failure.empty() && frameCount() < frameLimit) {
        if (frameCount() >= nextWalkHome) {
            failure = walkBackToMap();
            nextWalkHome = frameCount() + kWalkHomeEveryFrames;
        } else {
            failure = playOneInput();
        }
        if (failure.empty() && frameCount() >= nextSettingsCheck) {
            failure = checkSettingsParse();
            nextSettingsCheck = frameCount() + kSettingsCheckEveryFrames;
        }
    }
    _log.flush();
    if (!failure.empty()) {
        std::fprintf(stderr, "monkey: seed %u: %s (frame %lld)\n", _seed, failure.c_str(),
                     static_cast<long long>(frameCount()));
        return Host::kExitFailed;
    }
    return Host::kExitOk;
}

std::string Monkey::playOneInput() {
    // Out of 100: 30 taps, 30 drags, 10 two-finger moves, 10 back keys, 6 trips to the background
    // and 14 waits.
    const int dice = std::uniform_int_distribution<int>(0, 99)(_random);
    if (dice < 30) {
        return perform(tapLine());
    }
    if (dice < 60) {
        return perform(dragLine());
    }
    if (dice < 70) {
        return perform(twoFingerLines());
    }
    if (dice < 80) {
        // The back key on the home page asks the Java side to quit, as the menu key does everywhere: a
        // player who does that has left on purpose, so neither is pressed there, nor during a scene
        // change, which may end on the home page in the very frame that takes the key.
        return perform(runningLayerClass() == kHomePage || isChangingScene() ? "wait 0.1" : "key back");
    }
    if (dice < 86) {
        return perform("background " + seconds(randomBetween(0.1, 0.5)));
    }
    return perform("wait " + seconds(randomBetween(0.05, 1.0)));
}

// Looks before it acts, so a run already on the map spends no frame here. Otherwise each of up to
// 10 rounds sends one input and waits a second; during a scene change it only waits.
std::string Monkey::walkBackToMap() {
    for (int second = 0; second < kWalkHomeSeconds; ++second) {
        const std::string layer = runningLayerClass();
        if (layer == kMap) {
            return "";
        }
        // On the home page the back key closes a dialog, else it would ask to quit: play leads on.
        const bool playOn = layer == kHomePage && !isDialogShown();
        std::string failure = isChangingScene()
                                  ? ""
                                  : perform(playOn ? std::string("tap-node ") + kHomePagePlayButton : "key back");
        if (failure.empty()) {
            failure = perform("wait 1");
        }
        if (!failure.empty()) {
            return failure;
        }
    }
    // The wait of the last round may have brought the map, so it is checked once more.
    return runningLayerClass() == kMap ? ""
                                      : "the back key did not lead to the map within " +
                                            std::to_string(kWalkHomeSeconds) + " s (still in " + runningLayerClass() + ")";
}

std::string Monkey::checkSettingsParse() const {
    const std::string path = engine::UserDefault::getInstance()->getFilePath();
    // No file is no failure: the settings may not have been saved yet.
    if (!engine::FileUtils::getInstance()->isFileExist(path)) {
        return "";
    }
    pugi::xml_document document;
    pugi::xml_parse_result parsed = document.load_file(path.c_str());
    return parsed ? "" : "the stored settings do not parse: " + std::string(parsed.description());
}

// The whole text is parsed before its first command runs, so a bad line leaves the game untouched.
std::string Monkey::perform(const std::string& lines) {
    std::string error;
    std::optional<Script> script = Script::parse(lines, &error);
    if (!script) {
        return "the random play wrote a bad line: " + error;
    }
    for (const ScriptCommand& command : script->commands()) {
        // Logged before it runs, so the command that fails is in the log too.
        _log << command.source << "\n";
        std::string failure = _runner.execute(command);
        // Asked before the failure is looked at, because a command cut short by the end may fail
        // as well and would hide the cause. The random play is not meant to quit the game, so an
        // end counts as a failure.
        if (Director::getInstance()->isEndRequested()) {
            return "the program ended";
        }
        if (!failure.empty()) {
            return failure + " (" + command.source + ")";
        }
    }
    return "";
}

std::string Monkey::tapLine() { return "tap " + point(startPoint()); }

std::string Monkey::dragLine() {
    const engine::Vec2 from = startPoint();
    // Half of the drags end on an enabled node, the others anywhere in the visible area.
    const engine::Vec2 to = std::uniform_int_distribution<int>(0, 1)(_random) ? randomNodePoint() : randomPoint();
    return "drag " + point(from) + " " + point(to) + " " + seconds(randomBetween(0.1, 1.0));
}

std::string Monkey::twoFingerLines() {
    // Separate declarators are evaluated in order. Drawn inside one expression, the points could
    // come in another order with another compiler, and the seed would play differently.
    const engine::Vec2 first = startPoint(), second = randomPoint();
    const engine::Vec2 firstTo = randomPoint(), secondTo = randomPoint();
    std::string lines = "down 1 " + point(first) + "\ndown 2 " + point(second) + "\n";
    const int moves = std::uniform_int_distribution<int>(1, 20)(_random);
    for (int k = 1; k <= moves; ++k) {
        // Ends at exactly 1, so the last move reaches the target before the finger lifts: 4 moves
        // give 0.25, 0.5, 0.75 and 1.
        const float t = static_cast<float>(k) / static_cast<float>(moves);
        lines += "move 1 " + point(first + (firstTo - first) * t) + "\nmove 2 " + point(second + (secondTo - second) * t) + "\n";
    }
    return lines + "up 1 " + point(firstTo) + "\nup 2 " + point(secondTo);
}

engine::Vec2 Monkey::randomPoint() {
    const engine::Vec2 origin = Director::getInstance()->getVisibleOrigin();
    const engine::Size size = Director::getInstance()->getVisibleSize();
    // Braces evaluate from left to right, so x is drawn before y.
    return {origin.x + static_cast<float>(randomBetween(0, size.width)),
            origin.y + static_cast<float>(randomBetween(0, size.height))};
}

engine::Vec2 Monkey::randomNodePoint() {
    std::vector<engine::Node*> nodes = SceneQuery::findShown(Director::getInstance()->getRunningScene(), &isTouchEnabled);
    // With no node the upper bound below, size minus 1, would wrap round to a huge index.
    if (nodes.empty()) {
        return randomPoint();
    }
    const auto pick = std::uniform_int_distribution<std::size_t>(0, nodes.size() - 1)(_random);
    return SceneQuery::centreOf(nodes[pick]);
}

engine::Vec2 Monkey::startPoint() {
    return std::uniform_int_distribution<int>(0, 1)(_random) ? randomNodePoint() : randomPoint();
}

double Monkey::randomBetween(double from, double to) { return std::uniform_real_distribution<double>(from, to)(_random); }

// Rounds to one decimal. The play itself runs from this text, so a replay gets the very same
// points.
std::string Monkey::point(const engine::Vec2& p) {
    char text[64];
    std::snprintf(text, sizeof text, "%.1f %.1f", static_cast<double>(p.x), static_cast<double>(p.y));
    return text;
}

// Whole frames, so that the replay waits exactly as long.
std::string Monkey::seconds(double value) {
    // 0.1234 s is 7.4 frames, becomes 7 and is written as 0.116667, which Host::stepFor turns back
    // into 7. At least one frame is kept.
    const long long frames = std::max(1LL, std::llround(value * kFramesPerSecond));
    char text[32];
    std::snprintf(text, sizeof text, "%.6f", static_cast<double>(frames) / kFramesPerSecond);
    return text;
}

// Answers an empty name when there is no scene or the scene has no child; it equals neither page,
// so walkBackToMap treats it like any other layer.
std::string Monkey::runningLayerClass() const {
    engine::Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene || scene->getChildren().empty()) {
        return "";
    }
    return SceneQuery::className(scene->getChildren().front());
}

std::int64_t Monkey::frameCount() const { return static_cast<std::int64_t>(Director::getInstance()->getFrameCount()); }

} // namespace host
